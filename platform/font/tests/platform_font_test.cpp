// The font lookup and the glyph cells. Tests that draw need the CJK font (fonts-wqy-microhei,
// installed by scripts/setup.sh) and skip without it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/font/font_library.h"
#include "platform/tests/support/cjk_font.h"

namespace {

std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

constexpr char32_t kZhong = 0x4E2D;  // 中

// A rendered cell, copied, read in cell coordinates: the cell is [0, width) x [0, size), the
// ink around it at negative coordinates and past those edges.
struct Cell {
  plat::GlyphCell frame;  // its coverage pointer is not kept
  std::vector<uint8_t> coverage;

  int At(int x, int y) const {
    x += frame.left;
    y += frame.top;
    if (x < 0 || y < 0 || x >= frame.columns || y >= frame.rows) return 0;
    return coverage[size_t(y) * frame.columns + x];
  }
  int Ink() const {
    int sum = 0;
    for (uint8_t c : coverage) sum += c;
    return sum;
  }
  // The coverage-weighted mean column of a row; -1 for an empty row.
  double Centre(int y) const {
    int sum = 0, weighted = 0;
    for (int x = -frame.left; x < frame.columns - frame.left; ++x) {
      sum += At(x, y);
      weighted += x * At(x, y);
    }
    return sum ? double(weighted) / sum : -1.0;
  }
};

Cell Render(plat::FontLibrary& fonts, int face, const plat::GlyphCellRequest& request) {
  const plat::GlyphCell cell = fonts.RenderCell(face, request);
  if (cell.coverage == nullptr) return {};
  return {cell,
          std::vector<uint8_t>(cell.coverage, cell.coverage + size_t(cell.rows) * cell.columns)};
}

plat::GlyphCellRequest Italic(char32_t code, int size, int width) {
  plat::GlyphCellRequest request{code, size, width};
  request.italic = true;
  return request;
}

TEST(FontLookup, TheChineseSystemFacesStandForTheCjkFont) {
  for (const std::string& face : {U8(u8"宋体"), U8(u8"黑体"), U8(u8"幼圆"), std::string()}) {
    EXPECT_EQ(plat::FontFamilyFor(face), plat::kCjkFontFamily) << face;
  }
  EXPECT_EQ(plat::FontFamilyFor("DejaVu Sans"), "DejaVu Sans");
  EXPECT_EQ(plat::FontFamilyFor(U8(u8"楷体")), U8(u8"楷体"));
}

TEST(FontLookup, FindsTheCjkFontFile) {
  SKIP_WITHOUT_CJK_FONT();
  plat::FontLibrary fonts;
  ASSERT_TRUE(fonts.IsReady());
  plat::FontLibrary::FaceInfo song, hei;
  const int a = fonts.OpenFace(U8(u8"宋体"), &song);
  const int b = fonts.OpenFace(U8(u8"黑体"), &hei);
  ASSERT_GE(a, 0);
  EXPECT_EQ(a, b) << "one file, one face";
  EXPECT_TRUE(song.has_cjk);
  EXPECT_NE(song.file.path.find("wqy-microhei.ttc"), std::string::npos) << song.file.path;
  EXPECT_EQ(song.file.index, 1) << "the face with half-width Latin characters";
}

TEST(FontLibrary, BaselineRowsOfTheCjkFont) {
  SKIP_WITHOUT_CJK_FONT();
  plat::FontLibrary fonts;
  const int face = fonts.OpenFace("");
  // ascender 1918, descender -483 of 2048 units.
  EXPECT_EQ(fonts.BaselineRow(face, 12), 9);
  EXPECT_EQ(fonts.BaselineRow(face, 14), 11);
  EXPECT_EQ(fonts.BaselineRow(face, 20), 15);
  EXPECT_EQ(fonts.BaselineRow(-1, 20), 20);
}

TEST(FontLibrary, CellsKeepTheInkThatPassesTheirEdges) {
  SKIP_WITHOUT_CJK_FONT();
  plat::FontLibrary fonts;
  const int face = fonts.OpenFace("");
  for (int size : {1, 12, 14, 20, 58, 300}) {
    const Cell full = Render(fonts, face, {kZhong, size, size});
    ASSERT_FALSE(full.coverage.empty()) << size;
    EXPECT_GT(full.Ink(), 0) << size;
    EXPECT_GE(full.frame.rows, size);
    EXPECT_GE(full.frame.columns, size);
    // In a cell half as wide, what passes its right edge is kept: all of the glyph is there.
    const Cell narrow = Render(fonts, face, {kZhong, size, size / 2 + 1});
    EXPECT_EQ(narrow.Ink(), full.Ink()) << size;
  }
  // The top strokes of 中 reach above a cell of 20 rows (its baseline is at row 15).
  const Cell zhong = Render(fonts, face, {kZhong, 20, 20});
  EXPECT_GT(zhong.frame.top, 0);
  int above = 0;
  for (int x = 0; x < 20; ++x) above += zhong.At(x, -1);
  EXPECT_GT(above, 0);

  EXPECT_EQ(fonts.RenderCell(face, {kZhong, 0, 12}).coverage, nullptr);
  EXPECT_EQ(fonts.RenderCell(face, {kZhong, 301, 12}).coverage, nullptr);
  EXPECT_EQ(fonts.RenderCell(face, {kZhong, 12, 0}).coverage, nullptr);
  EXPECT_EQ(fonts.RenderCell(-1, {kZhong, 12, 12}).coverage, nullptr);
  EXPECT_EQ(fonts.RenderCell(face + 1, {kZhong, 12, 12}).coverage, nullptr);
}

TEST(FontLibrary, ItalicLeansAboutTheMiddleRowAndKeepsEveryStroke) {
  SKIP_WITHOUT_CJK_FONT();
  plat::FontLibrary fonts;
  const int face = fonts.OpenFace("");
  for (int size : {12, 14, 20}) {
    const int half = (size + 1) / 2;
    for (char32_t code : {U'i', U'I', U'l', U'W', kZhong}) {
      SCOPED_TRACE(testing::Message() << "size " << size << " U+" << std::hex << int(code));
      const int width = code < 0x80 ? half : size;
      const Cell plain = Render(fonts, face, {code, size, width});
      const Cell italic = Render(fonts, face, Italic(code, size, width));
      // The shear moves ink, it neither adds nor drops any.
      EXPECT_NEAR(italic.Ink(), plain.Ink(), plain.Ink() * 0.1);
      // The same in a cell twice as wide: nothing is cut at the right edge.
      EXPECT_EQ(Render(fonts, face, Italic(code, size, 2 * width)).Ink(), italic.Ink());
    }
    // The stem of "l": its top leans right, its bottom left.
    const Cell plain = Render(fonts, face, {'l', size, half});
    const Cell italic = Render(fonts, face, Italic('l', size, half));
    const int top = size / 4, bottom = fonts.BaselineRow(face, size) - 1;
    EXPECT_GT(italic.Centre(top) - plain.Centre(top), 0.25 * (size / 2 - top) - 0.6) << size;
    EXPECT_LT(italic.Centre(bottom) - plain.Centre(bottom), -0.25 * (bottom - size / 2) + 0.6)
        << size;
  }
}

TEST(FontLibrary, BoldOverstrikesAndUnderlinesSpanTheCell) {
  SKIP_WITHOUT_CJK_FONT();
  plat::FontLibrary fonts;
  const int face = fonts.OpenFace("");
  const int size = 20;
  plat::GlyphCellRequest request{'W', size, 10};
  const Cell plain = Render(fonts, face, request);
  request.bold = true;
  const Cell bold = Render(fonts, face, request);
  // Overstrike covers every pixel the plain glyph does, and one more column to the right.
  for (int y = -plain.frame.top; y < plain.frame.rows - plain.frame.top; ++y) {
    for (int x = -plain.frame.left; x < plain.frame.columns - plain.frame.left; ++x) {
      ASSERT_GE(bold.At(x, y), plain.At(x, y)) << x << "," << y;
      ASSERT_GE(bold.At(x + 1, y), plain.At(x, y)) << x << "," << y;
    }
  }
  EXPECT_GT(bold.Ink(), plain.Ink());

  request = {' ', size, 10};
  request.underline = true;
  const Cell underline = Render(fonts, face, request);
  EXPECT_EQ(underline.frame.rows, size);
  EXPECT_EQ(underline.frame.columns, 10);
  const int baseline = fonts.BaselineRow(face, size);
  for (int y = 0; y < size; ++y) {
    const bool line = y == baseline + 1 || y == baseline + 2;  // two rows from 20 pixels
    for (int x = 0; x < 10; ++x) ASSERT_EQ(underline.At(x, y), line ? 255 : 0) << y;
  }
  request = {0, 12, 6};
  request.underline = true;
  const Cell thin = Render(fonts, face, request);
  EXPECT_EQ(thin.Ink(), 255 * 6) << "one row below 20 pixels";
  EXPECT_EQ(thin.At(0, fonts.BaselineRow(face, 12) + 1), 255);
  // An underlined glyph: the line spans the cell, not the ink around it.
  request = Italic('W', size, 10);
  request.underline = true;
  const Cell under_italic = Render(fonts, face, request);
  ASSERT_GT(under_italic.frame.left + under_italic.frame.columns, 10);
  EXPECT_EQ(under_italic.At(0, baseline + 1), 255);
  EXPECT_EQ(under_italic.At(9, baseline + 1), 255);
}

TEST(FontLibrary, CharactersAFaceLacksComeFromTheCjkFont) {
  SKIP_WITHOUT_CJK_FONT();
  const std::optional<plat::FontFile> dejavu = plat::FindFontFile("DejaVu Sans");
  if (!dejavu || dejavu->path.find("DejaVuSans") == std::string::npos) {
    GTEST_SKIP() << "DejaVu Sans is not installed";
  }
  plat::FontLibrary fonts;
  plat::FontLibrary::FaceInfo info;
  const int face = fonts.OpenFace("DejaVu Sans", &info);
  ASSERT_GE(face, 0);
  EXPECT_FALSE(info.has_cjk);
  EXPECT_GT(Render(fonts, face, {kZhong, 14, 14}).Ink(), 0);
}

TEST(FontLibrary, CellsAreCachedAndTheCacheIsBounded) {
  SKIP_WITHOUT_CJK_FONT();
  plat::FontLibrary fonts;
  const int face = fonts.OpenFace("");
  const plat::GlyphCell first = fonts.RenderCell(face, {kZhong, 16, 16});
  EXPECT_EQ(fonts.RenderCell(face, {kZhong, 16, 16}).coverage, first.coverage);
  EXPECT_EQ(fonts.GetCachedBytes(), size_t(first.rows) * first.columns);
  for (char32_t c = 0x4E00; c < 0x4E00 + 200; ++c) fonts.RenderCell(face, {c, 300, 300});
  EXPECT_LE(fonts.GetCachedBytes(), plat::FontLibrary::kCacheBytes);
}

}  // namespace
