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

std::vector<uint8_t> Cell(plat::FontLibrary& fonts, int face,
                          const plat::GlyphCellRequest& request) {
  const uint8_t* cell = fonts.RenderCell(face, request);
  if (cell == nullptr) return {};
  return std::vector<uint8_t>(cell, cell + size_t(request.size) * request.width);
}

int Ink(const std::vector<uint8_t>& cell) {
  int sum = 0;
  for (uint8_t c : cell) sum += c;
  return sum;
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

TEST(FontLibrary, CellsHoldTheGlyphInsideTheirSize) {
  SKIP_WITHOUT_CJK_FONT();
  plat::FontLibrary fonts;
  const int face = fonts.OpenFace("");
  for (int size : {12, 14, 20, 300}) {
    const std::vector<uint8_t> full = Cell(fonts, face, {kZhong, size, size});
    ASSERT_EQ(full.size(), size_t(size) * size);
    EXPECT_GT(Ink(full), 0) << size;
    // The vertical stroke of 中 crosses the middle row of a cell of any width.
    const std::vector<uint8_t> narrow = Cell(fonts, face, {kZhong, size, size / 2});
    EXPECT_GT(*std::max_element(narrow.begin(), narrow.end()), 0) << size;
  }
  EXPECT_EQ(fonts.RenderCell(face, {kZhong, 0, 12}), nullptr);
  EXPECT_EQ(fonts.RenderCell(face, {kZhong, 301, 12}), nullptr);
  EXPECT_EQ(fonts.RenderCell(face, {kZhong, 12, 0}), nullptr);
  EXPECT_EQ(fonts.RenderCell(-1, {kZhong, 12, 12}), nullptr);
  EXPECT_EQ(fonts.RenderCell(face + 1, {kZhong, 12, 12}), nullptr);
}

TEST(FontLibrary, BoldItalicAndUnderlineKeepTheCellWidth) {
  SKIP_WITHOUT_CJK_FONT();
  plat::FontLibrary fonts;
  const int face = fonts.OpenFace("");
  const int size = 20;
  const std::vector<uint8_t> plain = Cell(fonts, face, {'l', size, 10});
  plat::GlyphCellRequest request{'l', size, 10};
  request.bold = true;
  const std::vector<uint8_t> bold = Cell(fonts, face, request);
  // Overstrike covers every pixel the plain glyph does, and more.
  for (size_t i = 0; i < plain.size(); ++i) ASSERT_GE(bold[i], plain[i]) << i;
  EXPECT_GT(Ink(bold), Ink(plain));

  // The shear moves the top of the stroke right and leaves the bottom row in place.
  request = {'l', size, 10};
  request.italic = true;
  const std::vector<uint8_t> italic = Cell(fonts, face, request);
  auto centre = [&](const std::vector<uint8_t>& cell, int row) {
    int sum = 0, weighted = 0;
    for (int x = 0; x < 10; ++x) {
      sum += cell[row * 10 + x];
      weighted += x * cell[row * 10 + x];
    }
    return sum ? double(weighted) / sum : -1.0;
  };
  const int top = 4, base = fonts.BaselineRow(face, size) - 1;
  EXPECT_GT(centre(italic, top) - centre(plain, top), 2.0);
  EXPECT_GT(centre(italic, top) - centre(italic, base), 1.5);

  request = {' ', size, 10};
  request.underline = true;
  const std::vector<uint8_t> underline = Cell(fonts, face, request);
  const int baseline = fonts.BaselineRow(face, size);
  for (int y = 0; y < size; ++y) {
    const bool line = y == baseline + 1 || y == baseline + 2;  // two rows from 20 pixels
    for (int x = 0; x < 10; ++x) ASSERT_EQ(underline[y * 10 + x], line ? 255 : 0) << y;
  }
  request = {0, 12, 6};
  request.underline = true;
  const std::vector<uint8_t> thin = Cell(fonts, face, request);
  EXPECT_EQ(Ink(thin), 255 * 6) << "one row below 20 pixels";
  EXPECT_EQ(thin[(fonts.BaselineRow(face, 12) + 1) * 6], 255);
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
  EXPECT_GT(Ink(Cell(fonts, face, {kZhong, 14, 14})), 0);
}

TEST(FontLibrary, CellsAreCachedAndTheCacheIsBounded) {
  SKIP_WITHOUT_CJK_FONT();
  plat::FontLibrary fonts;
  const int face = fonts.OpenFace("");
  const uint8_t* first = fonts.RenderCell(face, {kZhong, 16, 16});
  EXPECT_EQ(fonts.RenderCell(face, {kZhong, 16, 16}), first);
  EXPECT_EQ(fonts.GetCachedBytes(), 256u);
  for (char32_t c = 0x4E00; c < 0x4E00 + 200; ++c) fonts.RenderCell(face, {c, 300, 300});
  EXPECT_LE(fonts.GetCachedBytes(), plat::FontLibrary::kCacheBytes);
}

}  // namespace
