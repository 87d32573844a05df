// Canvas text over a fake glyph source: the canvas's style, centring by its own widths,
// wrapping with dots on the last line that fits, fitted captions and measuring.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/canvas/canvas.h"
#include "engine/tests/support/fake_glyph_source.h"

namespace {

// A canvas joined to a fake renderer, whose drawing is read back from the canvas pixels as text.
// Glyphs gives entries of the form "a@2,3", a character and the top left corner of its cell; Lines
// puts these together into rows for tests that care about wrapping and not about exact positions.
struct TextCanvas {
  TextCanvas(int w, int h, int size = 12) {
    canvas.Create(w, h, kNoColorKey, r.renderer.get());
    canvas.SetFont(size, 400, "宋体");
  }
  std::string Glyphs() {
    const std::vector<uint8_t> pixels(
        canvas.GetPixels(),
        canvas.GetPixels() + 4 * canvas.GetSurfaceWidth() * canvas.GetSurfaceHeight());
    return DrawnGlyphs(*r.glyphs, pixels, canvas.GetSurfaceWidth(), canvas.GetSurfaceHeight());
  }
  // The drawn characters line by line (by the top of their cells), left to right.
  std::vector<std::string> Lines() {
    // The keys are y and then x, so the maps sort the characters into reading order whatever order
    // the glyphs are reported in.
    std::map<int, std::map<int, std::string>> rows;
    std::istringstream in(Glyphs());
    std::string glyph;
    while (in >> glyph) {
      // The search runs from the end, so a drawn "@" is not taken for the separator.
      const size_t at = glyph.rfind('@');
      const size_t comma = glyph.find(',', at);
      // std::stoi stops at the first character that is not a digit, so the x can be read without
      // cutting off the comma and the y behind it.
      rows[std::stoi(glyph.substr(comma + 1))][std::stoi(glyph.substr(at + 1))] =
          glyph.substr(0, at);
    }
    std::vector<std::string> lines;
    for (const auto& [y, row] : rows) {
      std::string line;
      for (const auto& [x, text] : row) line += text;
      lines.push_back(line);
    }
    return lines;
  }

  // The renderer stands before the canvas, so it is built first and destroyed last; the canvas
  // keeps a pointer to it.
  FakeRenderer r;
  CCanvas canvas;
};

TEST(CanvasText, StyleSetters) {
  TextCanvas t(40, 20);
  CCanvas& c = t.canvas;
  c.SetSpacing(3, 2);
  // The two spacings are checked separately: the -1 is ignored while the 4 beside it is taken.
  c.SetSpacing(-1, 4);
  TextStyle style;
  c.GetFontBlock(&style);
  EXPECT_EQ(style.pitch, 3) << "a negative spacing keeps the old one";
  EXPECT_EQ(style.row_space, 4);
  c.SetTextColor(0x123456, 0.5);
  EXPECT_EQ(c.GetTextColor(), 0x123456u);
  c.GetFontBlock(&style);
  EXPECT_EQ(style.alpha, 127);
  c.SetTextColor(0, 3.0);
  c.GetFontBlock(&style);
  EXPECT_EQ(style.alpha, 255);
  // The face name is cut to 31 bytes, which ends it after "thirty".
  c.SetFont(14, 700, "a face name of more than thirty-one bytes");
  c.SetMargins(3, 4);
  // SetPenPos writes the same two style fields as SetMargins, so the later call wins and the
  // margins read 5 and 6, not 3 and 4.
  c.SetPenPos(5, 6);
  c.SetItalic(1);
  c.SetTextOption(1);
  c.GetFontBlock(&style);
  EXPECT_EQ(std::string(style.face), "a face name of more than thirty");
  EXPECT_EQ(style.size, 14);
  EXPECT_EQ(style.weight, 700);
  EXPECT_EQ(style.left_margin, 5);
  EXPECT_EQ(style.right_margin, 6);
  EXPECT_EQ(style.italic, 1);
  EXPECT_EQ(style.underline, 1);
  TextStyle other = style;
  other.size = 30;
  // SetFontBlock replaces the whole style, so a caller changing one field starts from a copy of
  // the current one.
  c.SetFontBlock(other);
  c.GetFontBlock(&style);
  EXPECT_EQ(style.size, 30);
}

TEST(CanvasText, DrawTextUsesTheCanvasStyleAndRestoresTheRenderers) {
  TextCanvas t(40, 20);
  TextStyle before = t.r.renderer->GetStyle();
  t.canvas.DrawText(2, 3, "ab");
  // A one-byte character of size 12 is 6 pixels wide, which puts b at 2 + 6 = 8.
  EXPECT_EQ(t.Glyphs(), "a@2,3 b@8,3");
  EXPECT_EQ(t.r.glyphs->cells[0].font, (FakeGlyphSource::Font{"宋体", 12, 400}));
  const TextStyle after = t.r.renderer->GetStyle();
  // The renderer is shared, so the canvas must put its style back after drawing. Comparing the
  // bytes covers each field without naming it.
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
  EXPECT_TRUE(t.canvas.GetImageInfo().record->flags & IMGREC_CHANGED);
}

// The start is x minus half the counted width and y minus half the font size, both rounded down.
// Widths are counted by bytes, with the spacing added once a byte, so a two-byte character gets it
// twice. The renderer skips an accepted colour tag but the counting does not, which shifts that
// text to the left: 50 - 48 / 2 = 26.
TEST(CanvasText, CentredByTheCanvasWidths) {
  struct Case {
    int size, spacing;
    const char* text;
    std::string glyphs;
  } cases[] = {
      {12, 0, "ab", "a@44,14 b@50,14"},      // width 12: 50 - 6, 20 - 6
      {12, 2, "ab", "a@42,14 b@50,14"},      // (6 + 2) * 2 = 16
      {12, 0, "中a", "中@41,14 a@53,14"},    // 12 + 6 = 18
      {13, 1, "a中", "a@39,14 中@48,14"},    // 7 + 1 + 13 + 2 = 23: 50 - 11, y 20 - 6
      {12, 0, "<c=255>a", "a@26,14"},        // the tag counts: 8 bytes * 6 = 48
      {12, 0, "ab\xB0", "a@44,14 b@50,14"},  // the lone lead byte counts for nothing
  };
  for (const Case& k : cases) {
    TextCanvas t(100, 40, k.size);
    t.canvas.SetSpacing(k.spacing, 0);
    t.canvas.DrawTextCentered(50, 20, k.text);
    EXPECT_EQ(t.Glyphs(), k.glyphs) << k.text;
  }
  TextCanvas t(100, 40);
  t.canvas.DrawTextCentered(50, 20, nullptr);
  t.canvas.DrawTextSpaced(50, 20, "");
  EXPECT_TRUE(t.r.glyphs->cells.empty());
}

// The dots take the place of the last bytes of the line and must not split a two-byte character.
// Ten one-byte characters become seven and three dots; where the third byte from the end belongs
// to a two-byte character, just two bytes are replaced, as in "中文中文ab", which becomes "中文中文..".
TEST(CanvasText, WrappedLinesEndInDotsWhenTextIsLeftOver) {
  // 60 pixels hold ten one-byte or five two-byte characters of size 12; a height of 30 holds
  // two lines.
  struct Case {
    const char* what;
    int width, height;
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"four lines in room for two",
       60,
       30,
       "aaaaaaaaaabbbbbbbbbbccccccccccdddddddddd",
       {"aaaaaaaaaa", "bbbbbbb..."}},
      {"room for all", 60, 60, "aaaaaaaaaabbbbbbbbbbcccc", {"aaaaaaaaaa", "bbbbbbbbbb", "cccc"}},
      {"a two-byte character at the end",
       60,
       30,
       "中文中文中文中文中文中文中文",
       {"中文中文中", "文中文中.."}},
      {"a two-byte character before the last two bytes",
       60,
       30,
       "中文中文ab中文中文abcd",
       {"中文中文ab", "中文中文.."}},
      // The line holds the tag and ten characters; centring counts the tag's bytes, so six
      // of them land inside the canvas.
      {"an accepted tag takes no width",
       60,
       30,
       "<c=255>aaaaaaaaaabbbbbbbbbb",
       {"aaaaaa", "bbbbbbbbbb"}},
      {"a character wider than the canvas ends the text",
       10,
       60,
       "aa\xB0\xA1"
       "b",
       {"a", "a"}},
  };
  for (const Case& k : cases) {
    TextCanvas t(k.width, k.height);
    // In the tag case 17 bytes count as 102 pixels, so the line starts at 30 - 51 = -21. The first
    // four of the ten characters begin left of the canvas, and the fifth, at -21 + 24 = 3, is the
    // first one seen whole.
    t.canvas.DrawTextWrapped(k.text.c_str(), 0);
    EXPECT_EQ(t.Lines(), k.lines) << k.what;
  }
}

TEST(CanvasText, FittedCaptions) {
  TextCanvas t(40, 40);
  t.canvas.DrawTextFit("", 0, 0, 0);
  EXPECT_TRUE(t.r.glyphs->cells.empty()) << "an empty text draws nothing";
  // Two characters in a square: one on each line (see the fitting's tables).
  t.canvas.DrawTextFit("中文", 0, 0, 0);
  // The two lines take 12 + 6 + 12 = 30 of the 40 pixels, so the first starts at y = 5 and the
  // second at 5 + 18 = 23. Across, (40 - 12) / 2 = 14.
  EXPECT_EQ(t.Glyphs(), "中@14,5 文@14,23");
  TextStyle style;
  t.canvas.GetFontBlock(&style);
  EXPECT_EQ(style.size, 12);
  EXPECT_EQ(style.row_space, 6);
  EXPECT_EQ(style.left_margin, 14);
  EXPECT_EQ(style.right_margin, 0) << "the break for the second line is not kept";

  TextCanvas fixed(40, 20);
  // With a given size the text is not shrunk to fit; what does not fit is replaced by two dots.
  fixed.canvas.DrawTextFit("ABCDEFGH", 12, 0, 0);
  EXPECT_EQ(fixed.Lines(), (std::vector<std::string>{"AB.."}));

  // Longer texts are cut at 259 bytes, never inside a two-byte character.
  TextCanvas cut(4000, 400);
  // The first 中 takes bytes 259 and 260, so a plain cut at 259 would keep half of it. The canvas
  // is wide enough for 258 * 6 = 1548 pixels, so the width removes nothing.
  std::string long_text(258, 'a');
  long_text += "中中";
  cut.canvas.DrawTextFit(long_text.c_str(), 12, 1, 1);
  ASSERT_FALSE(cut.r.glyphs->cells.empty());
  EXPECT_EQ(cut.r.glyphs->cells.size(), 258u) << "the cut falls before 中";
}

TEST(CanvasText, MeasureAndResizeToText) {
  TextCanvas t(100, 24);  // size 12
  EXPECT_EQ(t.canvas.MeasureText("a\nb", 100), 24);
  // A width of 30 holds five characters of 6 pixels, so eight need two lines of 12.
  EXPECT_EQ(t.canvas.MeasureText("abcdefgh", 30), 24);
  // Unlike Reallocate, this changes the object's size together with the surface: the given width,
  // and three lines of 12 as the height.
  t.canvas.ResizeSurface("a\nb\nc", 50);
  EXPECT_EQ(t.canvas.GetWidth(), 50);
  EXPECT_EQ(t.canvas.GetHeight(), 36);
  EXPECT_EQ(t.canvas.GetSurfaceWidth(), 50);
  EXPECT_EQ(t.canvas.GetSurfaceHeight(), 36);
  CCanvas alone;
  alone.Create(10, 10, 0, nullptr);
  EXPECT_EQ(alone.MeasureText("a", 10), 0) << "no renderer";
}

}  // namespace
