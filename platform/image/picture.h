// Decoded pictures as the image files of this folder deliver them: frames stacked top to
// bottom, rows top first, in one of three pixel layouts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace plat {

enum class PictureLayout : uint8_t {
  kIndexed,       // one palette index per pixel
  kIndexedAlpha,  // {index, alpha} per pixel
  kBgra,          // blue, green, red, alpha per pixel
};

// Limits every decoder checks before it allocates: sides and frame counts fit 16 bits, and
// all the pixels of a picture fit 256 MiB.
inline constexpr uint64_t kMaxPictureSide = 65535;
inline constexpr uint64_t kMaxPictureFrames = 65535;
inline constexpr uint64_t kMaxPictureBytes = uint64_t{256} << 20;

struct Picture {
  uint16_t width = 0;
  uint16_t height = 0;
  uint16_t frame_count = 0;
  PictureLayout layout = PictureLayout::kBgra;
  // kBgra: the alpha bytes are the image's own. Without it they are 0 on the pixels of the
  // transparent colour and 255 on all others.
  bool alpha = false;
  // key holds the transparent palette index (indexed layouts) or the transparent colour as
  // 0x00BBGGRR (kBgra).
  bool transparent = false;
  uint32_t key = 0;
  std::unique_ptr<uint8_t[]> pixels;
  size_t pixel_bytes = 0;
  std::unique_ptr<uint8_t[]> palette;  // red, green, blue per entry; indexed layouts only
  uint16_t palette_count = 0;
  // Milliseconds per frame as the file gives them (0 stays 0); empty for a still picture.
  std::vector<uint32_t> frame_delays_ms;
};

uint32_t BytesPerPixel(PictureLayout layout);
inline bool IsIndexed(PictureLayout layout) { return layout != PictureLayout::kBgra; }

// The bytes of width x height x frames pixels of the layout, or 0 when a side or the frame
// count is 0 or past its limit or the pixels would pass kMaxPictureBytes.
uint64_t PictureBytesFor(uint64_t width, uint64_t height, uint64_t frames, PictureLayout layout);
// Empties the picture, then sets its size, frame count and layout and gives it zeroed pixels.
// False, with the picture empty, when PictureBytesFor refuses the size or memory runs out.
bool AllocatePicture(Picture* picture, uint64_t width, uint64_t height, uint64_t frames,
                     PictureLayout layout);
// count (1 to 256) entries of red, green, blue bytes; false for another count.
bool SetPalette(Picture* picture, const uint8_t* rgb, size_t count);
// The 2^bits grays 0 .. 255 of a gray image of 1 to 8 bits, as its palette.
bool SetGrayPalette(Picture* picture, int bits);

// True when the pixels hold every frame and an indexed picture has its palette.
bool HoldsItsPixels(const Picture& picture);
// One frame as blue, green, red, alpha pixels: palette entries looked up (an index past the
// palette is black), a transparent index given alpha 0. The picture holds its pixels.
std::vector<uint8_t> FrameToBgra(const Picture& picture, uint32_t frame);

// Zeroed bytes, or null when memory runs out.
std::unique_ptr<uint8_t[]> NewZeroedBytes(size_t count);

}  // namespace plat
