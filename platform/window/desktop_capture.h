// A picture of the whole desktop for the screenshot writer: the X server's root window, or,
// without an X server under the main window (the null backend, SDL's other video drivers), the
// main window's own picture. Call it on the UI thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat {

// The desktop as a device-independent bitmap: rows bottom-up (the first row is the bottom of
// the picture), each bytes_per_row long (a multiple of 4). At 32 bits a pixel is blue, green,
// red and an unused byte; at 16 bits a little-endian word of 5-bit channels, red in bits
// 10-14, green in 5-9, blue in 0-4. A screen of another depth gives its depth and no bits.
struct DesktopBits {
  int width = 0;
  int height = 0;
  int bits_per_pixel = 0;
  size_t bytes_per_row = 0;
  std::vector<uint8_t> bits;
};

// Bytes per row of a bitmap of that width and depth.
size_t DesktopRowBytes(int width, int bits_per_pixel);

// False when there is nothing to take the picture of.
bool CaptureDesktop(DesktopBits* out);

}  // namespace plat
