// The renderer's glyphs from the installed fonts: GBK codes to characters, the font's cells,
// and the log line of a face without Chinese characters.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/media/text/font_glyph_source.h"
#include "platform/tests/support/cjk_font.h"
#include "platform/tests/support/temp_program_dir.h"
#include "platform/time/clock.h"

namespace {

// The table covers the branches of the conversion: control characters and 0x7F give 0, ASCII stays
// as it is, the lone byte 0x80 gives "?", and two-byte codes give their character or "?" when GBK
// has none.
TEST(FontGlyphSource, GbkCodesBecomeCharacters) {
  struct Case {
    uint16_t code;
    char32_t character;
  } cases[] = {
      {'a', U'a'},     {' ', U' '},    {0x0D, 0},       {0x09, 0},
      {0x7F, 0},       {0x80, U'?'},   {0xD6D0, U'中'}, {0xA3A1, U'！'},
      {0x8140, U'丂'}, {0xFFFF, U'?'}, {0xA1A0, U'?'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CFontGlyphSource::CodeToUnicode(c.code), c.character) << std::hex << c.code;
  }
}

// Pixels with ink; -1 without coverage.
int Ink(const plat::GlyphCell& cell) {
  // Kept apart from 0, which means that a cell exists but is blank.
  if (cell.coverage == nullptr) return -1;
  const uint8_t* end = cell.coverage + size_t(cell.rows) * cell.columns;
  return static_cast<int>(std::count_if(cell.coverage, end, [](uint8_t c) { return c; }));
}

// The ink limits are low because the shapes depend on the installed font. The underlined space is
// exact: one row across a cell of 7 columns gives 7 pixels.
TEST(FontGlyphSource, CellsOfTheCjkFont) {
  SKIP_WITHOUT_CJK_FONT();
  CFontGlyphSource glyphs;
  ASSERT_TRUE(glyphs.IsReady());
  glyphs.SelectFont({"宋体", 14, 400, false, false});
  EXPECT_GT(Ink(glyphs.GetCell(0xD6D0, 14)), 10);  // 中
  EXPECT_GT(Ink(glyphs.GetCell('A', 7)), 5);
  EXPECT_EQ(Ink(glyphs.GetCell(0x0D, 7)), 0) << "control characters draw nothing";
  // The same letter in the same cell is the measure for the bold one below.
  const int regular = Ink(glyphs.GetCell('l', 7));
  glyphs.SelectFont({"宋体", 14, 700, false, false});
  EXPECT_GT(Ink(glyphs.GetCell('l', 7)), regular) << "weight 700 is drawn bold";
  glyphs.SelectFont({"宋体", 14, 400, false, true});
  EXPECT_EQ(Ink(glyphs.GetCell(' ', 7)), 7) << "an underlined space: one row";
  glyphs.SelectFont({"宋体", 0, 400, false, false});
  EXPECT_EQ(glyphs.GetCell(0xD6D0, 14).coverage, nullptr);
}

TEST(FontGlyphSource, AFaceWithoutChineseCharactersIsLoggedOnce) {
  SKIP_WITHOUT_CJK_FONT();
  const std::optional<plat::FontFile> dejavu = plat::FindFontFile("DejaVu Sans");
  // The lookup may answer with another font's file, and that font could have Chinese characters,
  // so the path is checked too.
  if (!dejavu || dejavu->path.find("DejaVuSans") == std::string::npos) {
    GTEST_SKIP() << "DejaVu Sans is not installed";
  }
  testsupport::TempProgramDir dir;
  plat::FakeClock clock;
  // The date decides the name of the log file read below.
  clock.SetLocalTime({2014, 5, 9, 8, 7, 6, 0});
  CFontGlyphSource glyphs;
  glyphs.SelectFont({"DejaVu Sans", 14, 400, false, false});
  glyphs.GetCell(0xD6D0, 14);
  glyphs.GetCell('a', 7);
  glyphs.SelectFont({"黑体", 14, 400, false, false});
  glyphs.GetCell(0xD6D0, 14);
  // Another face was selected in between, so this one is opened again; the source's memory of
  // reported faces is what keeps a second line out of the log.
  glyphs.SelectFont({"DejaVu Sans", 12, 400, false, false});
  glyphs.GetCell(0xD6D0, 12);
  const std::string log = dir.Read("Game20140509.log");
  const std::string line = "字体创建错误，DejaVu Sans: ";
  const size_t at = log.find(line);
  ASSERT_NE(at, std::string::npos) << log;
  EXPECT_EQ(log.find(line, at + 1), std::string::npos) << "once";
  EXPECT_EQ(log.find("黑体"), std::string::npos);
}

}  // namespace
