/*
 * Clamps rectangles to a surface and moves the pixels inside them from a 32-bit source to a 32-,
 * 24- or 16-bit destination. Source and destination share the same width and coordinates, so a
 * pixel keeps its place and everything outside the rectangle stays untouched. The copying
 * functions check no bounds themselves, so their rectangle must already be clamped.
 */
#include "engine/media/paint/screen_format.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

void ClampRectToSurface(RECT* rect, int width, int height) {
  rect->left = std::max(rect->left, 0);
  rect->top = std::max(rect->top, 0);
  rect->right = std::min(rect->right, width);
  rect->bottom = std::min(rect->bottom, height);
  // Must follow the clamps above: {100, 100, 120, 120} on 64 x 48 has right 64 and bottom 48 by
  // now, and pulling left and top back makes it empty instead of inverted.
  rect->left = std::min(rect->left, rect->right);
  rect->top = std::min(rect->top, rect->bottom);
}

void CopyRect32(const uint32_t* source, uint32_t* destination, int width, const RECT& rect) {
  // Right must not be less than left, as a negative difference would turn into a huge unsigned
  // count.
  const size_t count = static_cast<size_t>(rect.right - rect.left);
  if (count == 0) return;
  for (int y = rect.top; y < rect.bottom; ++y) {
    const size_t at = static_cast<size_t>(y) * width + rect.left;
    std::memcpy(destination + at, source + at, count * sizeof(uint32_t));
  }
}

void ConvertRectTo24(const uint32_t* source, uint8_t* destination, int width, const RECT& rect) {
  for (int y = rect.top; y < rect.bottom; ++y) {
    const uint32_t* from = source + static_cast<size_t>(y) * width;
    uint8_t* to = destination + static_cast<size_t>(y) * width * 3;
    for (int x = rect.left; x < rect.right; ++x) {
      const uint32_t p = from[x];
      to[x * 3] = static_cast<uint8_t>(p);
      to[x * 3 + 1] = static_cast<uint8_t>(p >> 8);
      to[x * 3 + 2] = static_cast<uint8_t>(p >> 16);
    }
  }
}

void ConvertRectTo16(const uint32_t* source, uint8_t* destination, int width, const RECT& rect) {
  for (int y = rect.top; y < rect.bottom; ++y) {
    const uint32_t* from = source + static_cast<size_t>(y) * width;
    uint8_t* to = destination + static_cast<size_t>(y) * width * 2;
    for (int x = rect.left; x < rect.right; ++x) {
      const uint16_t w = PixelTo565(from[x]);
      to[x * 2] = static_cast<uint8_t>(w);
      to[x * 2 + 1] = static_cast<uint8_t>(w >> 8);
    }
  }
}
