// One character's coverage: its fixed cell and the ink that passes the cell's edges (the slant
// of an italic, strokes reaching above the top row or past the advance), which is drawn over
// the neighbouring cells and lines.
#pragma once

#include <cstdint>

namespace plat {

// `rows` rows of `columns` coverage bytes (0 none .. 255 full); the cell itself starts at
// row `top`, column `left`. coverage is null when there is nothing to draw.
struct GlyphCell {
  const uint8_t* coverage = nullptr;
  int left = 0;  // ink columns left of the cell
  int top = 0;   // ink rows above the cell
  int columns = 0;
  int rows = 0;
};

// Ink is kept up to this many pixels past each edge of a cell of `size` rows, and cut beyond.
constexpr int MaxGlyphOverhang(int size) { return size / 2 + 2; }

}  // namespace plat
