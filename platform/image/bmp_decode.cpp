// BMP and ICO files: a file header or an icon directory in front of a bitmap (dib_decode.h);
// an icon's image may also be a whole PNG file.
#include <cstring>

#include "platform/image/dib_decode.h"
#include "platform/image/image_files.h"

namespace plat {
namespace {

uint32_t U16(const uint8_t* p) { return p[0] | p[1] << 8; }
// The top byte is widened first, since shifting it as an int could reach the sign bit.
uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t{p[3]} << 24; }

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kIconDirectorySize = 6;
constexpr size_t kIconEntrySize = 16;
constexpr uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

}  // namespace

// Leaves an empty picture when the signature or length is wrong.
bool DecodeBmp(const uint8_t* data, size_t length, Picture* out) {
  *out = Picture{};
  if (data == nullptr || length < kFileHeaderSize || data[0] != 'B' || data[1] != 'M') {
    return false;
  }
  DibSource source;
  source.data = data;
  source.length = length;
  source.header_at = kFileHeaderSize;
  source.pixels_at = U32(data + 10);
  // Zero is refused because DecodeDib takes it to mean that pixels follow the colour table.
  return source.pixels_at != 0 && DecodeDib(source, out);
}

// Reads the first directory entry only; type 1 is an icon and 2 a cursor.
bool DecodeIco(const uint8_t* data, size_t length, Picture* out) {
  *out = Picture{};
  if (data == nullptr || length < kIconDirectorySize + kIconEntrySize) return false;
  const uint32_t type = U16(data + 2);
  if (U16(data) != 0 || (type != 1 && type != 2) || U16(data + 4) == 0) return false;
  const uint8_t* entry = data + kIconDirectorySize;
  const uint64_t size = U32(entry + 8);
  const uint64_t at = U32(entry + 12);
  // With length 100 and offset 50, a size of 60 exceeds the 50 bytes left and fails.
  if (at > length || size > length - at) return false;
  const uint8_t* image = data + at;
  if (size >= sizeof kPngSignature &&
      std::memcmp(image, kPngSignature, sizeof kPngSignature) == 0) {
    return DecodePng(image, size, out);
  }
  DibSource source;
  // Narrowed to the entry's own bytes, so later bounds checks stop at its end.
  source.data = image;
  source.length = size;
  source.with_mask = true;
  return DecodeDib(source, out);
}

}  // namespace plat
