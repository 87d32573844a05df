// The buttons of a modal box found in its picture, as a user sees them, so tests press them
// wherever the layout puts them.
#pragma once

#include <cstdint>
#include <vector>

struct BoxButton {
  int x, y;  // its middle
};

// Runs of the button face at least 40 pixels wide in the first row that has any, left to
// right. Pixels as 0xAARRGGBB values, rows top first.
std::vector<BoxButton> FindBoxButtons(const uint32_t* pixels, int width, int height);
