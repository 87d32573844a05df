/*
 * Hands the bytes to the decoder of the format the caller names, without comparing their signature
 * with it.
 */
#include "platform/image/image_files.h"

namespace plat {

bool DecodeImageFile(ImageFileFormat format, const uint8_t* data, size_t length, Picture* out) {
  switch (format) {
    case ImageFileFormat::kBmp:
      return DecodeBmp(data, length, out);
    case ImageFileFormat::kGif:
      return DecodeGif(data, length, out);
    case ImageFileFormat::kJpeg:
      return DecodeJpeg(data, length, out);
    case ImageFileFormat::kPng:
      return DecodePng(data, length, out);
    // Leaves the switch for the last return, which a value outside the enum would reach too.
    case ImageFileFormat::kIco:
      break;
  }
  return DecodeIco(data, length, out);
}

}  // namespace plat
