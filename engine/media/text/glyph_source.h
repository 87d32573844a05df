// Where the text renderer gets its glyphs: coverage cells of a fixed size, for GBK codes.
// The renderer's own source draws them with the installed fonts; tests give it a fake.
#pragma once

#include <cstdint>

#include "platform/font/glyph_cell.h"

// The font the cells that follow are drawn in.
struct GlyphFont {
  const char* face = "";  // GBK, zero-terminated
  int size = 0;           // pixel size: the em and the rows of a cell
  int weight = 0;
  bool italic = false;
  bool underline = false;
};

class CGlyphSource {
 public:
  virtual ~CGlyphSource() = default;
  // False when no glyph can ever be drawn (the font library could not start).
  virtual bool IsReady() const { return true; }
  virtual void SelectFont(const GlyphFont& font) = 0;
  // The coverage (0 .. 255) of one character in a cell of the font's size rows and `advance`
  // columns, with the ink that passes the cell's edges (at most plat::MaxGlyphOverhang of the
  // size); no coverage draws nothing. code is a one-byte character, or lead << 8 | trail.
  // Valid until the next call.
  virtual plat::GlyphCell GetCell(uint16_t code, int advance) = 0;
};
