// Image file signatures and the sides their headers claim, read by hand: nothing is decoded
// and nothing is allocated.
#include <cstdlib>
#include <cstring>

#include "platform/image/image_files.h"

namespace plat {
namespace {

uint32_t Be16(const uint8_t* p) { return uint32_t{p[0]} << 8 | p[1]; }
uint32_t Be32(const uint8_t* p) { return Be16(p) << 16 | Be16(p + 2); }
uint32_t Le16(const uint8_t* p) { return p[0] | uint32_t{p[1]} << 8; }
uint32_t Le32(const uint8_t* p) { return Le16(p) | Le16(p + 2) << 16; }

bool Starts(const uint8_t* data, size_t length, const char* magic, size_t n) {
  return data != nullptr && length >= n && std::memcmp(data, magic, n) == 0;
}

bool PngSize(const uint8_t* data, size_t length, uint32_t* width, uint32_t* height) {
  // Signature, then the IHDR chunk: length, type, width, height.
  if (length < 24 || std::memcmp(data + 12, "IHDR", 4) != 0) return false;
  *width = Be32(data + 16);
  *height = Be32(data + 20);
  return true;
}

bool GifSize(const uint8_t* data, size_t length, uint32_t* width, uint32_t* height) {
  if (length < 10) return false;
  *width = Le16(data + 6);
  *height = Le16(data + 8);
  return true;
}

bool BmpSize(const uint8_t* data, size_t length, uint32_t* width, uint32_t* height) {
  if (length < 26) return false;
  if (Le32(data + 14) == 12) {  // the old core header: 16-bit sides
    *width = Le16(data + 18);
    *height = Le16(data + 20);
    return true;
  }
  const int64_t w = static_cast<int32_t>(Le32(data + 18));
  const int64_t h = static_cast<int32_t>(Le32(data + 22));  // negative: rows top first
  if (w < 0) return false;
  *width = static_cast<uint32_t>(w);
  *height = static_cast<uint32_t>(std::llabs(h));
  return true;
}

// The markers that start a frame: SOF0 to SOF15 but DHT (C4), JPG (C8) and DAC (CC).
bool IsFrameStart(uint8_t marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool JpegSize(const uint8_t* data, size_t length, uint32_t* width, uint32_t* height) {
  size_t at = 2;
  while (at + 4 <= length) {
    if (data[at] != 0xFF) return false;
    const uint8_t marker = data[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
      at += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) return false;  // the end, or scans before a frame
    const size_t segment = Be16(data + at + 2);
    if (segment < 2) return false;
    if (IsFrameStart(marker)) {
      // Length, precision, height, width.
      if (segment < 7 || at + 9 > length) return false;
      *height = Be16(data + at + 5);
      *width = Be16(data + at + 7);
      return true;
    }
    at += 2 + segment;
  }
  return false;
}

}  // namespace

bool SniffImageFile(const uint8_t* data, size_t length, ImageFileFormat* format) {
  if (Starts(data, length, "\x89PNG\r\n\x1A\n", 8)) {
    *format = ImageFileFormat::kPng;
  } else if (Starts(data, length, "GIF87a", 6) || Starts(data, length, "GIF89a", 6)) {
    *format = ImageFileFormat::kGif;
  } else if (Starts(data, length, "\xFF\xD8\xFF", 3)) {
    *format = ImageFileFormat::kJpeg;
  } else if (Starts(data, length, "BM", 2)) {
    *format = ImageFileFormat::kBmp;
  } else {
    return false;
  }
  return true;
}

bool ReadImageFileSize(ImageFileFormat format, const uint8_t* data, size_t length, uint32_t* width,
                       uint32_t* height) {
  ImageFileFormat sniffed;
  if (!SniffImageFile(data, length, &sniffed) || sniffed != format) return false;
  switch (format) {
    case ImageFileFormat::kPng:
      return PngSize(data, length, width, height);
    case ImageFileFormat::kGif:
      return GifSize(data, length, width, height);
    case ImageFileFormat::kJpeg:
      return JpegSize(data, length, width, height);
    case ImageFileFormat::kBmp:
      return BmpSize(data, length, width, height);
    case ImageFileFormat::kIco:
      break;
  }
  return false;
}

}  // namespace plat
