/*
 * Finds buttons by colour alone: each row is split into runs of the face colour, and the first row
 * with a run of at least 40 pixels gives the result.
 */
#include "frame/tests/support/box_buttons.h"

#include <cstddef>

std::vector<BoxButton> FindBoxButtons(const uint32_t* pixels, int width, int height) {
  constexpr uint32_t kFace = 0xE1E1E1;
  constexpr int kMinWidth = 40;
  const auto is_face = [&](int x, int y) {
    return (pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFF) == kFace;
  };
  for (int y = 0; y < height; ++y) {
    std::vector<BoxButton> found;
    for (int x = 0; x < width;) {
      int end = x;
      while (end < width && is_face(end, y)) ++end;
      if (end - x >= kMinWidth) {
        int bottom = y;  // down the run's first column, left of any caption
        while (bottom < height && is_face(x, bottom)) ++bottom;
        found.push_back({(x + end) / 2, (y + bottom) / 2});
      }
      // The pixel at end is not face colour or lies past the edge, so it can be skipped.
      x = end + 1;
    }
    if (!found.empty()) return found;
  }
  return {};
}
