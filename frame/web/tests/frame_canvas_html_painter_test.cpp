// The HTML painter over an engine canvas, with a fake glyph source that marks where each
// character's cell lands.
#include "frame/web/canvas_html_painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/canvas/canvas.h"
#include "engine/tests/support/fake_glyph_source.h"
#include "platform/html/html_document.h"
#include "platform/image/image_files.h"

namespace {

struct PainterCanvas {
  PainterCanvas(int w, int h) : painter(canvas) {
    canvas.Create(w, h, kNoColorKey, r.renderer.get());
  }
  std::string Glyphs() {
    const std::vector<uint8_t> pixels(
        canvas.GetPixels(),
        canvas.GetPixels() + 4 * canvas.GetSurfaceWidth() * canvas.GetSurfaceHeight());
    return DrawnGlyphs(*r.glyphs, pixels, canvas.GetSurfaceWidth(), canvas.GetSurfaceHeight());
  }
  plat::HtmlFontId Font(int size, std::vector<std::string> families = {"serif"}) {
    plat::HtmlFontStyle style;
    style.families = std::move(families);
    style.size = size;
    return painter.CreateFont(style, &metrics);
  }

  FakeRenderer r;
  CCanvas canvas;
  CCanvasHtmlPainter painter;
  plat::HtmlFontMetrics metrics;
};

TEST(CanvasHtmlPainterTest, TextIsDrawnAsGbkBytesNeverAsTags) {
  PainterCanvas t(120, 20);
  const plat::HtmlFontId font = t.Font(12);
  EXPECT_EQ(t.metrics.height, 12);
  EXPECT_EQ(t.metrics.ascent + t.metrics.descent, 12);
  // One-byte characters half the size wide, two-byte ones the size; a character GBK lacks
  // is "?".
  EXPECT_EQ(t.painter.TextWidth(font, "a<b>\xE4\xB8\xAD"), 4 * 6 + 12);  // UTF-8 "中"
  EXPECT_EQ(t.painter.TextWidth(font, "\xF0\x9F\x98\x80"), 6);
  t.painter.DrawText(font, "<c=255>x\xE4\xB8\xAD\xF0\x9F\x98\x80", {}, {0, 0, 120, 12},
                     12 - t.metrics.descent);
  EXPECT_EQ(t.Glyphs(), "<@0,0 c@6,0 =@12,0 2@18,0 5@24,0 5@30,0 >@36,0 x@42,0 中@48,0 ?@60,0");
  const FakeGlyphSource::Font song = {"宋体", 12, 400, false, false};
  EXPECT_NE(std::find(t.r.glyphs->fonts.begin(), t.r.glyphs->fonts.end(), song),
            t.r.glyphs->fonts.end());
}

TEST(CanvasHtmlPainterTest, FacesComeFromTheFirstFamily) {
  const struct {
    std::vector<std::string> families;
    const char* face;
  } kCases[] = {
      {{}, "宋体"},
      {{"serif"}, "宋体"},
      {{"Sans-Serif", "黑体"}, "宋体"},
      {{"\xE9\xBB\x91\xE4\xBD\x93", "serif"}, "黑体"},  // the family in UTF-8
      {{"Arial"}, "Arial"},
  };
  for (const auto& c : kCases) {
    plat::HtmlFontStyle style;
    style.families = c.families;
    EXPECT_EQ(CCanvasHtmlPainter::FaceFor(style), c.face);
  }
}

TEST(CanvasHtmlPainterTest, DrawingStaysInsideTheClips) {
  PainterCanvas t(40, 20);
  const plat::HtmlFontId font = t.Font(10);
  t.painter.PushClip({0, 0, 30, 20});
  t.painter.PushClip({10, 0, 100, 20});  // cut to the clip around it: 10..30
  t.painter.DrawText(font, "abcdef", {}, {0, 0, 30, 10}, 10 - t.metrics.descent);
  t.painter.FillBox({0, 12, 40, 4}, {255, 0, 0, 255});
  t.painter.PopClip();
  t.painter.PopClip();
  t.painter.PopClip();  // one too many: nothing
  // Cells start every 5 pixels; only those starting from 10 to 29 show their marker.
  EXPECT_EQ(t.Glyphs(), "c@10,0 d@15,0 e@20,0 f@25,0");
  for (int x = 0; x < 40; ++x) {
    EXPECT_EQ(t.canvas.GetPixel(x, 13), x >= 10 && x < 30 ? 0x0000FFu : 0u) << x;
  }
  // Without a clip, the surface cuts; a half-transparent box blends.
  t.painter.FillBox({-5, 18, 100, 100}, {0, 0, 255, 255});
  t.painter.FillBox({0, 18, 40, 2}, {255, 0, 0, 128});
  EXPECT_EQ(t.canvas.GetPixel(0, 19), 0x7F0080u);
  EXPECT_EQ(t.canvas.GetPixel(39, 19), 0x7F0080u);
}

TEST(CanvasHtmlPainterTest, BordersAreDrawnInsideTheirBox) {
  PainterCanvas t(10, 10);
  plat::HtmlBorders b;
  b.left = {1, plat::HtmlBorderStyle::kSolid, {255, 0, 0, 255}};
  b.top = {2, plat::HtmlBorderStyle::kDotted, {0, 255, 0, 255}};
  b.right = {1, plat::HtmlBorderStyle::kHidden, {0, 0, 255, 255}};
  b.bottom = {0, plat::HtmlBorderStyle::kSolid, {0, 0, 255, 255}};
  t.painter.DrawBorders({2, 2, 6, 6}, b);
  EXPECT_EQ(t.canvas.GetPixel(2, 5), 0x0000FFu);  // left
  EXPECT_EQ(t.canvas.GetPixel(5, 3), 0x00FF00u);  // top, two rows
  EXPECT_EQ(t.canvas.GetPixel(5, 4), 0u);
  EXPECT_EQ(t.canvas.GetPixel(7, 5), 0u);  // hidden
  EXPECT_EQ(t.canvas.GetPixel(5, 7), 0u);  // no width
  EXPECT_EQ(t.canvas.GetPixel(1, 5), 0u);
}

// A width x height PNG: red on the left column, blue elsewhere.
std::vector<uint8_t> Png(int width, int height) {
  plat::Picture picture;
  EXPECT_TRUE(plat::AllocatePicture(&picture, width, height, 1, plat::PictureLayout::kBgra));
  for (int i = 0; i < width * height; ++i) {
    uint8_t* p = picture.pixels.get() + i * 4;
    const bool left = i % width == 0;
    p[0] = left ? 0 : 255;
    p[2] = left ? 255 : 0;
    p[3] = 255;
  }
  return plat::EncodePng(picture);
}

TEST(CanvasHtmlPainterTest, ImagesScaleTileAndStayInTheirClip) {
  PainterCanvas t(16, 4);
  const std::vector<uint8_t> png = Png(2, 1);
  EXPECT_EQ(t.painter.ImageSize("http://h/a.png"), (plat::HtmlSize{}));
  ASSERT_TRUE(t.painter.AddImage("http://h/a.png", png.data(), png.size()));
  EXPECT_EQ(t.painter.ImageSize("http://h/a.png"), (plat::HtmlSize{2, 1}));
  // Scaled to 4 x 2, placed at x 2 and repeated across both ways, cut at x 13.
  plat::HtmlImageDraw draw;
  draw.url = "http://h/a.png";
  draw.image = {2, 1, 4, 2};
  draw.clip = {0, 0, 13, 4};
  draw.repeat_x = true;
  t.painter.DrawImage(draw);
  std::string row1, row0;
  for (int x = 0; x < 16; ++x) {
    const uint32_t p = t.canvas.GetPixel(x, 1);
    row1 += p == 0x0000FF ? 'r' : p == 0xFF0000 ? 'b' : '.';
    row0 += t.canvas.GetPixel(x, 0) == 0 ? '.' : '#';
  }
  EXPECT_EQ(row1, "bbrrbbrrbbrrb...");
  EXPECT_EQ(row0, "................");

  // Not an image, or one larger than a page may show, is refused.
  const std::string text = "<html>";
  EXPECT_FALSE(
      t.painter.AddImage("http://h/t", reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  const std::vector<uint8_t> wide = Png(plat::kHtmlMaxImageSide + 1, 1);
  EXPECT_FALSE(t.painter.AddImage("http://h/w.png", wide.data(), wide.size()));
  EXPECT_EQ(t.painter.ImageSize("http://h/w.png"), (plat::HtmlSize{}));
}

}  // namespace
