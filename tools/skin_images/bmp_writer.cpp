/*
 * Builds a BMP of a picture's first frame front to back in one vector. The sizes are worked out
 * first because the headers that carry them precede the rows.
 */
#include "tools/skin_images/bmp_writer.h"

namespace {

constexpr uint32_t kFileHeaderBytes = 14;
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr int32_t kPixelsPerMetre = 3780;  // 96 dpi

// Low byte first, whatever the host's byte order.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

}  // namespace

std::vector<uint8_t> EncodeBmp24(const plat::Picture& picture) {
  if (!plat::HoldsItsPixels(picture) || picture.width == 0 || picture.height == 0) return {};
  const std::vector<uint8_t> bgra = plat::FrameToBgra(picture, 0);
  const uint32_t w = picture.width;
  const uint32_t h = picture.height;
  // Rounds up to a multiple of 4: 5 pixels take 15 bytes and get a stride of 16.
  const uint32_t stride = (w * 3 + 3) / 4 * 4;
  const uint32_t pixels_at = kFileHeaderBytes + kInfoHeaderBytes;
  const uint32_t size = pixels_at + stride * h;
  std::vector<uint8_t> out;
  out.reserve(size);
  out.push_back('B');
  out.push_back('M');
  Put32(out, size);
  Put32(out, 0);  // reserved
  Put32(out, pixels_at);
  Put32(out, kInfoHeaderBytes);
  Put32(out, w);
  Put32(out, h);  // positive: bottom row first
  Put16(out, 1);  // planes
  Put16(out, 24);
  Put32(out, 0);  // BI_RGB
  Put32(out, stride * h);
  Put32(out, kPixelsPerMetre);
  Put32(out, kPixelsPerMetre);
  Put32(out, 0);  // colours used
  Put32(out, 0);  // colours important
  // Testing before decrementing lets the unsigned counter run from h - 1 to 0 without wrapping.
  for (uint32_t row = h; row-- > 0;) {
    const uint8_t* p = &bgra[static_cast<size_t>(row) * w * 4];
    // Taking three of every four bytes drops the alpha.
    for (uint32_t x = 0; x < w; ++x, p += 4) out.insert(out.end(), {p[0], p[1], p[2]});
    out.resize(out.size() + (stride - w * 3), 0);
  }
  return out;
}
