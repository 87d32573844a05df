// Glyphs in fixed cells, through FreeType. A cell is `size` rows of `width` coverage bytes
// (0 none .. 255 full): the glyph at pixel size `size` with its origin at the cell's left
// edge and its baseline at row BaselineRow. Ink that passes the cell's edges is kept around
// it (glyph_cell.h): the cells lay text out, and no stroke is cut at their edges. Bold and
// italic are drawn from the one regular face as the Chinese system draws them for one-weight
// faces (one pixel of overstrike, a shear about the cell's middle row), without changing the
// cell's width; underlines span the cell.
// Hinting and antialiasing are fixed here (light hinting, grey coverage) and read from no
// configuration, so a cell looks the same on every machine with the same font file.
//
// One library serves one thread at a time. Rendered cells are cached.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/font/font_lookup.h"
#include "platform/font/glyph_cell.h"

namespace plat {

struct GlyphCellRequest {
  char32_t code = 0;  // 0: no glyph (an underline alone)
  int size = 0;       // pixel size: the em and the cell's rows, 1 .. kMaxCellSize
  int width = 0;      // the cell's columns, 1 .. kMaxCellSize
  bool bold = false;
  bool italic = false;
  bool underline = false;  // one row below the baseline, two from 20 pixels
};

class FontLibrary {
 public:
  static constexpr int kMaxCellSize = 300;
  static constexpr size_t kCacheBytes = size_t{8} << 20;  // cells kept before the cache is emptied

  struct FaceInfo {
    FontFile file;
    bool has_cjk = false;  // the face has the common Chinese characters
  };

  FontLibrary();
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // False when FreeType could not be started; then no face opens.
  bool IsReady() const;
  // The face a face name (UTF-8, see FontFamilyFor) stands for, opened once; -1 when no font
  // file is found or it cannot be read. info, when given, gets the face's file and CJK flag.
  int OpenFace(std::string_view face, FaceInfo* info = nullptr);
  // The coverage of one cell with its ink, valid until the next call; no coverage for an
  // unknown face or a size outside 1 .. kMaxCellSize. A character the face lacks is taken
  // from the CJK font when that has it.
  GlyphCell RenderCell(int face, const GlyphCellRequest& request);
  // floor(size * ascender / (ascender - descender)) of the face; size for an unknown face.
  int BaselineRow(int face, int size) const;
  size_t GetCachedBytes() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace plat
