/*
 * Sizes and allocates pixel buffers, installs palettes and turns stored frames into BGRA bytes.
 * PictureBytesFor is the one size rule: AllocatePicture asks it before taking memory and
 * HoldsItsPixels asks it again about a filled picture, and to both its 0 means refused.
 * FrameToBgra checks neither buffer nor frame number, so HoldsItsPixels must be true and the frame
 * below frame_count before it is called.
 */
#include "platform/image/picture.h"

#include <cstring>
#include <new>

namespace plat {

uint32_t BytesPerPixel(PictureLayout layout) {
  switch (layout) {
    case PictureLayout::kIndexed:
      return 1;
    case PictureLayout::kIndexedAlpha:
      return 2;
    case PictureLayout::kBgra:
      break;
  }
  return 4;
}

uint64_t PictureBytesFor(uint64_t width, uint64_t height, uint64_t frames, PictureLayout layout) {
  if (width == 0 || height == 0 || frames == 0) return 0;
  // Limits come before the product, which keeps it from overflowing. 65535 x 2000 x 1 in kBgra
  // passes here, but its 524,280,000 bytes exceed the 268,435,456 allowed and give 0.
  if (width > kMaxPictureSide || height > kMaxPictureSide || frames > kMaxPictureFrames) return 0;
  const uint64_t bytes = width * height * frames * BytesPerPixel(layout);  // below 2^50
  return bytes <= kMaxPictureBytes ? bytes : 0;
}

std::unique_ptr<uint8_t[]> NewZeroedBytes(size_t count) {
  return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[count]());
}

bool AllocatePicture(Picture* picture, uint64_t width, uint64_t height, uint64_t frames,
                     PictureLayout layout) {
  *picture = Picture{};
  const uint64_t bytes = PictureBytesFor(width, height, frames, layout);
  if (bytes == 0) return false;
  picture->pixels = NewZeroedBytes(bytes);
  if (!picture->pixels) return false;
  picture->pixel_bytes = bytes;
  picture->width = static_cast<uint16_t>(width);
  picture->height = static_cast<uint16_t>(height);
  picture->frame_count = static_cast<uint16_t>(frames);
  picture->layout = layout;
  return true;
}

bool SetPalette(Picture* picture, const uint8_t* rgb, size_t count) {
  if (count == 0 || count > 256) return false;
  // The old palette is freed here, before the copy, so rgb must not point into it.
  picture->palette = NewZeroedBytes(count * 3);
  if (!picture->palette) return false;
  std::memcpy(picture->palette.get(), rgb, count * 3);
  picture->palette_count = static_cast<uint16_t>(count);
  return true;
}

bool SetGrayPalette(Picture* picture, int bits) {
  if (bits < 1 || bits > 8) return false;
  const int count = 1 << bits;
  uint8_t rgb[256 * 3];
  for (int i = 0; i < count; ++i) {
    // Stretches the index over 0 to 255: 2 bits give 0, 85, 170 and 255. At least 1 bit keeps the
    // divisor above 0.
    const uint8_t gray = static_cast<uint8_t>(i * 255 / (count - 1));
    rgb[i * 3] = rgb[i * 3 + 1] = rgb[i * 3 + 2] = gray;
  }
  return SetPalette(picture, rgb, count);
}

bool HoldsItsPixels(const Picture& picture) {
  const uint64_t needed =
      PictureBytesFor(picture.width, picture.height, picture.frame_count, picture.layout);
  if (needed == 0 || picture.pixels == nullptr || picture.pixel_bytes < needed) return false;
  return !IsIndexed(picture.layout) || (picture.palette != nullptr && picture.palette_count > 0);
}

std::vector<uint8_t> FrameToBgra(const Picture& picture, uint32_t frame) {
  const size_t count = size_t{picture.width} * picture.height;
  const uint8_t* in = picture.pixels.get() + frame * count * BytesPerPixel(picture.layout);
  std::vector<uint8_t> out(count * 4);
  if (picture.layout == PictureLayout::kBgra) {
    std::memcpy(out.data(), in, out.size());
    return out;
  }
  const bool pairs = picture.layout == PictureLayout::kIndexedAlpha;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t index = pairs ? in[2 * i] : in[i];
    uint8_t* o = &out[4 * i];
    // An index past the palette leaves the three zeros the vector started with; alpha is still set
    // below.
    if (index < picture.palette_count) {
      const uint8_t* rgb = &picture.palette[index * 3];
      o[0] = rgb[2];
      o[1] = rgb[1];
      o[2] = rgb[0];
    }
    if (pairs) {
      o[3] = in[2 * i + 1];
    } else {
      o[3] = picture.transparent && index == picture.key ? 0 : 255;
    }
  }
  return out;
}

}  // namespace plat
