// The text renderer's layout, tags, measuring and blending, over a fake glyph source.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/util/engine_util.h"
#include "engine/media/text/text_renderer.h"
#include "engine/tests/support/fake_glyph_source.h"
#include "platform/tests/support/temp_program_dir.h"
#include "platform/time/clock.h"

namespace {

// The defaults make the expected positions easy to work out: at size 12 a one-byte character
// advances 6 pixels, a two-byte one 12, and a line is 12 high. A case names just the values it
// changes.
struct StyleValues {
  int size = 12;
  int pitch = 0;
  int row_space = 0;
  int left_margin = 0;
  int right_margin = 0;
  int wrap = 1;
  int underline = 0;
};

// The alpha of 255 matters, because a style with alpha 0 draws nothing. The colour's low byte is
// red, so 0x0000FF is pure red.
TextStyle MakeStyle(const StyleValues& v) {
  TextStyle style;
  std::snprintf(style.face, sizeof style.face, "%s", "宋体");
  style.color = 0x0000FF;
  style.size = v.size;
  style.weight = 400;
  style.pitch = v.pitch;
  style.row_space = v.row_space;
  style.left_margin = v.left_margin;
  style.right_margin = v.right_margin;
  style.wrap = v.wrap;
  style.underline = v.underline;
  style.alpha = 255;
  return style;
}

// Keeps the renderer, its fake source and the pixels together, since Glyphs needs both the
// recorded cells and the pixels to say where each character landed. Its text reads "a@0,0 b@6,0",
// with x and y in pixels.
struct Drawn {
  FakeRenderer r;
  std::vector<uint8_t> pixels;
  int width;
  int height;
  std::string Glyphs() const { return DrawnGlyphs(*r.glyphs, pixels, width, height); }
};

std::unique_ptr<Drawn> Draw(const StyleValues& v, int width, int height, int x, int y,
                            const std::string& text) {
  auto d = std::make_unique<Drawn>();
  d->width = width;
  d->height = height;
  // Starts fully transparent, so a pixel with a nonzero alpha was drawn by the text.
  d->pixels.assign(size_t(width) * height * 4, 0);
  d->r.renderer->SetStyle(MakeStyle(v));
  d->r.renderer->DrawTaggedText(d->pixels.data(), width, height, x, y, text.c_str());
  return d;
}

// Worked examples for the table: at size 13 a one-byte character is 7 wide, so 中 starts at 14 and
// the next one at 14 + 13 = 27. With pitch 2, b starts at 6 + 2 = 8 and 中 at 14 + 2 * 2 = 18. A
// right margin of 6 in a width of 30 leaves 24 pixels, four characters a line. A 12-pixel "a"
// beside a 20-pixel "b" starts at y 8, so that both end at 20.
TEST(TextLayout, CharactersLinesAndWrapping) {
  // Together with the 7 bytes of "size=12" this makes a tag body of 255 bytes, which is still read
  // as a tag. One more space makes 256, and the "<" is drawn as text.
  const std::string spaces_248(248, ' ');
  struct Case {
    const char* what;
    StyleValues style;
    int width, height, x, y;
    std::string text;
    std::string expected;
  } cases[] = {
      {"one-byte characters are half the size wide",
       {},
       100,
       50,
       0,
       0,
       "ab中",
       "a@0,0 b@6,0 中@12,0"},
      {"odd sizes round the half up",
       {.size = 13},
       100,
       50,
       0,
       0,
       "ab中c",
       "a@0,0 b@7,0 中@14,0 c@27,0"},
      {"pitch before each character but the first, twice before two-byte ones",
       {.pitch = 2},
       100,
       50,
       0,
       0,
       "ab中",
       "a@0,0 b@8,0 中@18,0"},
      {"the pen starts at (x, y)", {}, 100, 50, 5, 7, "ab", "a@5,7 b@11,7"},
      {"a start left of the left margin moves to it",
       {.left_margin = 10},
       100,
       50,
       3,
       0,
       "ab",
       "a@10,0 b@16,0"},
      {"wrapped lines start at the left margin",
       {.left_margin = 10},
       30,
       50,
       0,
       0,
       "abcdef",
       "a@10,0 b@16,0 c@22,0 d@10,12 e@16,12 f@22,12"},
      {"a character that reaches the edge exactly still fits",
       {},
       30,
       50,
       0,
       0,
       "abcdef",
       "a@0,0 b@6,0 c@12,0 d@18,0 e@24,0 f@0,12"},
      {"without wrap drawing stops at the first character that does not fit",
       {.wrap = 0},
       30,
       50,
       0,
       0,
       "abcdef",
       "a@0,0 b@6,0 c@12,0 d@18,0 e@24,0"},
      {"the right margin is kept free",
       {.right_margin = 6},
       30,
       50,
       0,
       0,
       "abcdef",
       "a@0,0 b@6,0 c@12,0 d@18,0 e@0,12 f@6,12"},
      {"row space between lines", {.row_space = 3}, 100, 50, 0, 0, "a\nb", "a@0,0 b@0,15"},
      {"a carriage return is a character", {}, 100, 50, 0, 0, "a\rb", "a@0,0 #0D@6,0 b@12,0"},
      {"byte 128 is a one-byte character", {}, 100, 50, 0, 0, "\x80x", "#80@0,0 x@6,0"},
      {"byte 129 starts a two-byte character",
       {},
       100,
       50,
       0,
       0,
       "\x81\x40x",
       "\x81\x40@0,0 x@12,0"},
      {"a line shares the bottom of its largest character",
       {},
       100,
       50,
       0,
       0,
       "a<size=20>b\nc",
       "a@0,8 b@6,0 c@0,20"},
      {"spaces advance but are not drawn", {}, 100, 50, 0, 0, "a b", "a@0,0 b@12,0"},
      {"underlined spaces are drawn", {.underline = 1}, 100, 50, 0, 0, "a b", "a@0,0  @6,0 b@12,0"},
      {"drawing stops at the last line that fits",
       {},
       18,
       20,
       0,
       0,
       "abcdef",
       "a@0,0 b@6,0 c@12,0"},
      {"a second line fits exactly",
       {},
       18,
       24,
       0,
       0,
       "abcdef",
       "a@0,0 b@6,0 c@12,0 d@0,12 e@6,12 f@12,12"},
      {"a lead byte without its second byte is dropped",
       {},
       100,
       50,
       0,
       0,
       "ab\xB0",
       "a@0,0 b@6,0"},
      {"a character wider than every line ends the text", {}, 10, 50, 0, 0, "a中b", "a@0,0"},

      {"an empty tag is text", {}, 100, 50, 0, 0, "<>a", "<@0,0 >@6,0 a@12,0"},
      {"a tag applies up to its first unknown attribute",
       {},
       100,
       50,
       0,
       0,
       "<size=12;abc=1>a",
       "a@0,0"},
      {"a tag refused at its first attribute is text",
       {},
       100,
       50,
       0,
       0,
       "<x;c=1>a",
       "<@0,0 x@6,0 ;@12,0 c@18,0 =@24,0 1@30,0 >@36,0 a@42,0"},
      {"tag names are read in lower case", {}, 100, 50, 0, 0, "<SIZE=12>a", "a@0,0"},
      {"script and comment tags are consumed",
       {},
       100,
       50,
       0,
       0,
       "<script:x>a<//>b",
       "a@0,0 b@6,0"},
      {"a tag body of 255 bytes", {}, 100, 50, 0, 0, "<" + spaces_248 + "size=12>a", "a@0,0"},
      {"a '>' beyond 256 bytes opens no tag",
       {.wrap = 0},
       12,
       50,
       0,
       0,
       "<" + spaces_248 + " size=12>a",
       "<@0,0"},
      {"a tag that ends at the right edge ends the line",
       {},
       12,
       50,
       0,
       0,
       "ab<c=255>\nc",
       "a@0,0 b@6,0 c@0,24"},
      {"break ends the line", {}, 100, 50, 0, 0, "a<break>b", "a@0,0 b@0,12"},
      {"leftmargin moves the wrapped lines",
       {},
       30,
       50,
       0,
       0,
       "<leftmargin=6>abcdef",
       "a@6,0 b@12,0 c@18,0 d@24,0 e@6,12 f@12,12"},
      {"pitch and rowspace tags, and their ends",
       {},
       100,
       50,
       0,
       0,
       "<pitch=4>ab</pitch>c<rowspace=2>\nd",
       "a@0,0 b@10,0 c@16,0 d@0,14"},

      {"a huge pitch draws nothing", {.pitch = INT_MAX}, 100, 50, 0, 0, "ab", ""},
      {"a huge left margin draws nothing", {.left_margin = INT_MAX}, 100, 50, 0, 0, "ab", ""},
      {"a huge row space puts the next line below the buffer",
       {.row_space = INT_MAX},
       100,
       50,
       0,
       0,
       "a\nb",
       "a@0,0"},
      {"a hugely negative pitch moves the pen out of the buffer",
       {.pitch = INT_MIN},
       100,
       50,
       0,
       0,
       "ab",
       "a@0,0"},
      {"a hugely negative right margin leaves the whole width",
       {.right_margin = INT_MIN},
       100,
       50,
       0,
       0,
       "ab",
       "a@0,0 b@6,0"},
      {"a start far off the buffer", {}, 100, 50, INT_MAX, INT_MIN, "ab", ""},
  };
  // Each case gets a new renderer, because tags can leave their style behind at the end of a text.
  for (const Case& c : cases) {
    EXPECT_EQ(Draw(c.style, c.width, c.height, c.x, c.y, c.text)->Glyphs(), c.expected) << c.what;
  }
}

// The main point is that both calls return. The margins and the row space are extreme on purpose,
// and their sums exceed 32 bits.
TEST(TextLayout, ATagThatMovesTheLineStartEndsTheLayoutInsteadOfLooping) {
  // Found by the fuzz target: a leftmargin tag moves the line's start to the right of where
  // its first pass laid it out, the drawing pass finds its first character too wide, and a
  // negative row space never reaches the bottom of the buffer.
  StyleValues style{
      .row_space = -536870907, .left_margin = -2030043137, .right_margin = 81, .underline = 1};
  const std::string text =
      "<size=14;c=2556ab\xd6\xd0\xce\xc4\n\xff\xff\xff\xff\xff\xff\xff\x02,;>x<break>y"
      "<leftmargin=8>z";
  auto d = Draw(style, 64, 61, 0, 0, text);
  EXPECT_EQ(d->Glyphs(), "");
  // Measuring runs on a new renderer with the untouched style, because the drawing may have
  // changed the first one's. The height does not matter here, just that the call comes back.
  FakeRenderer r;
  r.renderer->SetStyle(MakeStyle(style));
  (void)r.renderer->MeasureTaggedText(64, text.c_str());
}

// The two ways to a size of 300 differ. A style that already has it draws nothing, while a tag
// asking for 400 in a text that starts at 12 is cut to 300 and drawn, with a one-byte advance of
// 300 / 2 = 150. The buffer of 400 x 400 leaves room for that cell.
TEST(TextLayout, SizesFromThreeHundredUp) {
  auto d = Draw({.size = 300}, 100, 50, 0, 0, "ab");
  EXPECT_TRUE(d->r.glyphs->cells.empty()) << "a size of 300 draws nothing";
  d = Draw({}, 400, 400, 0, 0, "<size=400>a");
  ASSERT_FALSE(d->r.glyphs->cells.empty());
  EXPECT_EQ(d->r.glyphs->fonts.back().size, 300) << "the tag is capped";
  EXPECT_EQ(d->r.glyphs->cells[0].advance, 150);
  EXPECT_EQ(d->r.renderer->GetStyle().size, 300);
}

// Each text draws one character, and the fake source records the font it was drawn in. A bare bold
// tag means weight 700, and a number replaces it. End tags bring back the style's values: after
// "</italic>" the underline from the same tag stays. A size that follows italic inside one tag
// gives an upright font, while a bold after a font name keeps the name.
TEST(TextLayout, FontTagsSelectFonts) {
  using Font = FakeGlyphSource::Font;
  struct Case {
    std::string text;
    Font font;  // the font the character is drawn in
  } cases[] = {
      {"<bold>a", {"宋体", 12, 700}},
      {"<bold=600>a", {"宋体", 12, 600}},
      {"<bold></bold>a", {"宋体", 12, 400}},
      {"<italic>a", {"宋体", 12, 400, true}},
      {"<underline>a", {"宋体", 12, 400, false, true}},
      {"<italic;underline></italic>a", {"宋体", 12, 400, false, true}},
      {"<italic;size=14>a", {"宋体", 14, 400}},
      {"<size=14></size>a", {"宋体", 12, 400}},
      {"<fontname=\"黑体\">a", {"黑体", 12, 400}},
      {"<fontname=幼圆;bold>a", {"幼圆", 12, 700}},
      {"<fontname=\"黑体\"></fontname>a", {"宋体", 12, 400}},
  };
  for (const Case& c : cases) {
    auto d = Draw({}, 100, 50, 0, 0, c.text);
    // Exactly one cell also shows that the tags themselves were consumed and not drawn as text.
    ASSERT_EQ(d->r.glyphs->cells.size(), 1u) << c.text;
    EXPECT_EQ(d->r.glyphs->cells[0].font, c.font) << c.text;
  }
}

// An end tag returns to the colour before its own start tag, not to the style's: after "</color>"
// the last case is back at 16711680, which is 0xFF0000. Components are not limited to a byte: 300
// is 0x12C, and combined with green 1 and blue 2 it gives 0x02012C.
TEST(TextLayout, ColourTags) {
  // Colours as the pixel's blue, green, red bytes at each character's marker.
  struct Case {
    std::string text;
    std::vector<uint32_t> colors;  // 0xBBGGRR per drawn character
  } cases[] = {
      {"a<rgb=0,128,0>b</color>c", {0x0000FF, 0x008000, 0x0000FF}},
      {"<rgb=300,1,2>a", {0x02012C}},
      {"<c=16711680>a<color=65280>b</color>c", {0xFF0000, 0x00FF00, 0xFF0000}},
  };
  for (const Case& c : cases) {
    auto d = Draw({}, 100, 50, 0, 0, c.text);
    std::vector<uint32_t> colors;
    // The scan goes row by row from the left, which for characters on one line yields the colours
    // in reading order. Pixels with alpha 0 were not touched.
    for (size_t i = 0; i < d->pixels.size(); i += 4) {
      if (d->pixels[i + 3] != 0) {
        colors.push_back(uint32_t{d->pixels[i]} << 16 | uint32_t{d->pixels[i + 1]} << 8 |
                         d->pixels[i + 2]);
      }
    }
    EXPECT_EQ(colors, c.colors) << c.text;
  }
  // Two numbers are not a colour: the tag is text.
  EXPECT_EQ(Draw({}, 200, 50, 0, 0, "<rgb=1,2>a")->Glyphs().substr(0, 9), "<@0,0 r@6");
}

// At size 14 a character is 7 wide, so in a width of 20 the third would end at 21. Without wrap
// the drawing stops there, and the style goes back to size 12 and red. In a width of 100 the whole
// text fits, and the tags' values stay.
TEST(TextLayout, StoppingRestoresTheStyleOfTheCallsStart) {
  auto d = Draw({.wrap = 0}, 20, 50, 0, 0, "<size=14;c=65280>abcdef");
  EXPECT_EQ(d->r.renderer->GetStyle().size, 12);
  EXPECT_EQ(d->r.renderer->GetStyle().color, 0x0000FFu);
  d = Draw({}, 100, 50, 0, 0, "<size=14;c=65280>ab");
  EXPECT_EQ(d->r.renderer->GetStyle().size, 14) << "the end of the text keeps the tags' style";
  EXPECT_EQ(d->r.renderer->GetStyle().color, 0x00FF00u);
}

// The height is the sum of the line heights with row space between lines but not after the last:
// 12 + 5 + 12 = 29. A width of 30 holds five characters, so eight need two lines, 24. A line is as
// high as its largest character. An empty text or one where nothing fits gives 1, and a style size
// of 300 gives 0.
TEST(TextLayout, Measuring) {
  struct Case {
    StyleValues style;
    int width;
    const char* text;
    int height;
  } cases[] = {
      {{}, 100, "", 1},
      {{.size = 20}, 100, "a", 20},
      {{}, 100, "a\nb", 24},
      {{}, 30, "abcdefgh", 24},
      {{.row_space = 5}, 100, "a\nb", 29},
      {{}, 100, "<rowspace=5>a\nb", 29},
      {{}, 100, "a<size=20>b", 20},
      {{}, 100, "ab\xB0", 12},
      {{}, 5, "ab", 1},  // nothing fits: measuring ends instead of looping
      {{.pitch = INT_MAX}, 100, "ab", 1},
      {{.size = 300}, 100, "ab", 0},
  };
  for (const Case& c : cases) {
    FakeRenderer r;
    r.renderer->SetStyle(MakeStyle(c.style));
    EXPECT_EQ(r.renderer->MeasureTaggedText(c.width, c.text), c.height)
        << c.text << " in " << c.width;
    // No cell may be requested, so a measured height never depends on the glyph source.
    EXPECT_TRUE(r.glyphs->cells.empty()) << "measuring draws nothing";
  }
}

// The row with coverage 200 and alpha 128, worked through: the effective coverage is 100, so red
// is (255 * 100 + 128 * 155) / 256 = 177 = 0xB1, and green and blue are 128 * 155 / 256 = 77 =
// 0x4D. The pixel's alpha rises from 0x40 to 100 = 0x64; an alpha that is already higher, such as
// 0xFF, stays.
TEST(TextLayout, BlendingByCoverageAndAlpha) {
  struct Case {
    int coverage;
    int alpha;
    uint32_t target;    // the pixel before: bytes blue, green, red, alpha in 0xAARRGGBB
    uint32_t expected;  // text colour red (0x0000FF), blue 0 green 0 red 255
  } cases[] = {
      {255, 255, 0x00000000, 0xFFFF0000},
      {100, 255, 0x00123456, 0x64FF0000},  // transparent below: the colour at the coverage
      {100, 255, 0xFF000000, 0xFF630000},  // (255 * 100 + 0 * 155) / 256 = 99
      {255, 255, 0x80204060, 0xFFFE0000},  // full coverage: 255 * 255 / 256 = 254, others 0
      {200, 128, 0x40808080, 0x64B14D4D},  // coverage 128 * 200 / 256 = 100
      {1, 128, 0xFF808080, 0xFF808080},    // 128 * 1 / 256 = 0: nothing
      {0, 255, 0xFF808080, 0xFF808080},
      {255, 0, 0xFF808080, 0xFF808080},
  };
  for (const Case& c : cases) {
    FakeRenderer r;
    r.glyphs->uniform = c.coverage;
    // At size 2 the letter is one pixel wide, so it fits the one-pixel width of the buffer.
    TextStyle style = MakeStyle({.size = 2});
    style.alpha = c.alpha;
    r.renderer->SetStyle(style);
    std::vector<uint8_t> pixels(4 * 4);
    // Copied as a whole word, which on a little-endian machine puts the blue byte first and the
    // alpha last, the order the renderer works in.
    for (size_t i = 0; i < 4; ++i) std::memcpy(&pixels[i * 4], &c.target, 4);
    r.renderer->DrawTaggedText(pixels.data(), 1, 1, 0, 0, "a");
    uint32_t out;
    std::memcpy(&out, pixels.data(), 4);
    EXPECT_EQ(out, c.expected) << c.coverage << " " << c.alpha << " " << std::hex << c.target;
  }
}

TEST(TextLayout, InkPastTheCellIsDrawnAroundItAndCutOnlyAtTheBuffersEdges) {
  // Cells of 4 rows by 2 columns ("a" at size 4) with 2 pixels of ink on every side.
  const int width = 9, height = 10;
  // Draws one "a" and returns the buffer as text, one line a row, with "#" where the alpha is not
  // 0. At (3, 3) the cell covers columns 3 to 4 and rows 3 to 6, so with its ink it reaches
  // columns 1 to 6 and rows 1 to 8. At (0, 0) columns 0 to 3 and rows 0 to 5 are left.
  auto inked = [&](int x, int y) {
    FakeRenderer r;
    r.glyphs->uniform = 255;
    r.glyphs->overhang = 2;
    r.renderer->SetStyle(MakeStyle({.size = 4}));
    std::vector<uint8_t> pixels(size_t(width) * height * 4, 0);
    r.renderer->DrawTaggedText(pixels.data(), width, height, x, y, "a");
    std::string rows;
    for (int row = 0; row < height; ++row) {
      for (int column = 0; column < width; ++column) {
        rows += pixels[(size_t(row) * width + column) * 4 + 3] ? '#' : '.';
      }
      rows += '\n';
    }
    return rows;
  };
  EXPECT_EQ(inked(3, 3),
            ".........\n"
            ".######..\n"
            ".######..\n"
            ".######..\n"
            ".######..\n"
            ".######..\n"
            ".######..\n"
            ".######..\n"
            ".######..\n"
            ".........\n");
  // At the corner the ink past the buffer is cut, and nothing wraps to the rows' other ends.
  EXPECT_EQ(inked(0, 0),
            "####.....\n"
            "####.....\n"
            "####.....\n"
            "####.....\n"
            "####.....\n"
            "####.....\n"
            ".........\n"
            ".........\n"
            ".........\n"
            ".........\n");
}

TEST(TextLayout, AfterCreateNothingIsDrawnUntilAStyleHasAnAlpha) {
  FakeRenderer r;
  EXPECT_EQ(r.renderer->GetStyle().color, CTextRenderer::kInitialColor);
  EXPECT_EQ(r.renderer->GetStyle().alpha, 0);
  r.glyphs->uniform = 255;
  // Gives the renderer a usable size, so that the alpha of 0 alone is what keeps the text from
  // being drawn.
  r.renderer->SetFontSize(12);
  // A fill other than 0 makes any write show up, even one that would write zeros.
  std::vector<uint8_t> pixels(40 * 20 * 4, 0x80);
  const std::vector<uint8_t> before = pixels;
  r.renderer->DrawTaggedText(pixels.data(), 40, 20, 0, 0, "ab");
  EXPECT_EQ(pixels, before);
  // SetStyle returns the top byte of the colour, which is 0 for 0x0000FF.
  EXPECT_EQ(r.renderer->SetStyle(MakeStyle({})), 0u);
  TextStyle keyed = MakeStyle({});
  keyed.color = 0xAB00FF00;
  EXPECT_EQ(r.renderer->SetStyle(keyed), 0xABu) << "the colour's top byte";
}

TEST(TextLayout, FontsAreSelectedOnlyWhenTheyChange) {
  FakeRenderer r;
  r.renderer->SetStyle(MakeStyle({}));
  // The fake source adds an entry for every selection, so the list's length tells whether a call
  // selected a font. The pitch belongs to the layout and not to the font, and SetFont with the
  // current values selects nothing either.
  const size_t selected = r.glyphs->fonts.size();
  r.renderer->SetStyle(MakeStyle({.pitch = 3}));
  r.renderer->SetFont(12, 400, "宋体", 0, 0);
  EXPECT_EQ(r.glyphs->fonts.size(), selected);
  r.renderer->SetFont(12, 400, "宋体", 0, 1);
  EXPECT_EQ(r.glyphs->fonts.size(), selected + 1);
  // The name is cut to 31 bytes, the last of them the "y" of "thirty".
  r.renderer->SetFont(12, 400, "a face name of more than thirty-one bytes", 0, 1);
  EXPECT_EQ(r.glyphs->fonts.back().face, "a face name of more than thirty");
}

TEST(TextLayout, AGlyphSourceThatCannotDrawIsLoggedAndTextIsLaidOutButNotDrawn) {
  testsupport::TempProgramDir dir;
  plat::FakeClock clock;
  clock.SetLocalTime({2014, 5, 9, 8, 7, 6, 0});
  std::string box;
  // Catches the message box's text, so that the test can check it.
  SetMessageBoxHook([&](const std::string& text, const std::string&) { box = text; });
  auto source = std::make_unique<FakeGlyphSource>();
  // The renderer takes ownership of the source; this pointer is for looking into it while the
  // renderer lives.
  FakeGlyphSource* glyphs = source.get();
  glyphs->ready = false;
  CTextRenderer renderer(std::move(source));
  renderer.Create();
  // The hook holds a reference to the local box, so it is taken out as soon as Create has run.
  SetMessageBoxHook({});
  EXPECT_NE(dir.Read("Game20140509.log").find("字体创建错误，m_hBitmap==NULL||m_data==NULL"),
            std::string::npos);
  // A result of 0 means that the message begins with this text.
  EXPECT_EQ(box.rfind("字体创建", 0), 0u);
  // This style has an alpha of 255, so the missing cells below come from the source not being
  // ready. The layout needs no glyphs, and two lines of 12 still measure 24.
  renderer.SetStyle(MakeStyle({}));
  std::vector<uint8_t> pixels(40 * 20 * 4, 0);
  renderer.DrawTaggedText(pixels.data(), 40, 20, 0, 0, "ab");
  EXPECT_TRUE(glyphs->cells.empty());
  EXPECT_EQ(renderer.MeasureTaggedText(40, "ab\ncd"), 24);
  renderer.Destroy();
}

}  // namespace
