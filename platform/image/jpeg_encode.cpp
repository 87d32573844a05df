// JPEG writing through libjpeg-turbo, into memory. WriteJpeg holds the error jump's target.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/image/image_files.h"
#include "platform/image/jpeg_errors.h"

namespace plat {
namespace {

bool WriteJpeg(jpeg_compress_struct* writer, JpegErrors* errors, unsigned char** bytes,
               unsigned long* length, uint32_t width, uint32_t height, bool gray, int quality,
               const uint8_t* pixels) {
  // Set before the first libjpeg call, as jpeg_create_compress can already fail; an error in any
  // call below comes back here and returns false.
  if (setjmp(errors->jump)) return false;
  jpeg_create_compress(writer);
  jpeg_mem_dest(writer, bytes, length);
  writer->image_width = width;
  writer->image_height = height;
  writer->input_components = gray ? 1 : 4;
  writer->in_color_space = gray ? JCS_GRAYSCALE : JCS_EXT_BGRA;
  // The defaults depend on in_color_space, so it is set first. They also load their own
  // quantization tables, so the quality has to follow them.
  jpeg_set_defaults(writer);
  jpeg_set_quality(writer, std::clamp(quality, 1, 100), TRUE);
  jpeg_start_compress(writer, TRUE);
  const size_t stride = size_t{width} * (gray ? 1 : 4);
  // jpeg_write_scanlines advances next_scanline, which ends the loop.
  while (writer->next_scanline < height) {
    JSAMPROW row = const_cast<uint8_t*>(pixels) + size_t{writer->next_scanline} * stride;
    jpeg_write_scanlines(writer, &row, 1);
  }
  jpeg_finish_compress(writer);
  return true;
}

// Entries such as 80, 80, 80 pass and 80, 80, 81 does not; an empty palette passes.
bool HasOnlyGrays(const Picture& picture) {
  for (int i = 0; i < picture.palette_count; ++i) {
    const uint8_t* rgb = &picture.palette[i * 3];
    if (rgb[0] != rgb[1] || rgb[1] != rgb[2]) return false;
  }
  return true;
}

}  // namespace

std::vector<uint8_t> EncodeJpeg(const Picture& picture, int quality) {
  if (!HoldsItsPixels(picture)) return {};
  const bool gray = picture.layout == PictureLayout::kIndexed && HasOnlyGrays(picture);
  std::vector<uint8_t> converted;
  const uint8_t* pixels = picture.pixels.get();
  if (gray) {
    const size_t count = size_t{picture.width} * picture.height;
    converted.resize(count);
    for (size_t i = 0; i < count; ++i) {
      // In a gray palette the first channel stands for all three. An index past the palette
      // becomes black.
      converted[i] = pixels[i] < picture.palette_count ? picture.palette[pixels[i] * 3] : 0;
    }
    pixels = converted.data();
  } else if (picture.layout != PictureLayout::kBgra) {
    converted = FrameToBgra(picture, 0);
    pixels = converted.data();
  }
  jpeg_compress_struct writer{};
  JpegErrors errors;
  // The handlers must be in place before WriteJpeg creates the compressor, which keeps err.
  writer.err = UseJpegErrors(&errors);
  unsigned char* bytes = nullptr;
  unsigned long length = 0;
  const bool written = WriteJpeg(&writer, &errors, &bytes, &length, picture.width, picture.height,
                                 gray, quality, pixels);
  jpeg_destroy_compress(&writer);
  std::vector<uint8_t> out;
  // jpeg_finish_compress sets the final pointer and length, so they count only when WriteJpeg got
  // that far.
  if (written && bytes != nullptr) out.assign(bytes, bytes + length);
  std::free(bytes);
  return out;
}

}  // namespace plat
