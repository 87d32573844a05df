// Images on the canvas: the box sizes of DrawImage, frames of stacked and grid images, the
// colour key afterwards, and where the pieces of three-part and stretched images land. Source
// images hold one colour a row (or column), so the canvas shows which row went where.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/core/canvas/canvas.h"
#include "engine/tests/support/test_images.h"

namespace {

// Opaque colours 0xFF0000nn: row or column n of a test image has blue byte n + 1.
uint32_t Shade(int n) { return 0xFF000000u | uint32_t(n + 1); }

ImageInfo InfoOf(const ImageRecord& record) {
  ImageInfo info;
  info.record_id = 2;
  info.record = const_cast<ImageRecord*>(&record);
  info.width = record.frame_width;
  info.height = record.frame_height;
  info.color_key = static_cast<int>(kNoColorKey);
  return info;
}

// A 1 x n image whose rows are shades 0 .. n - 1 (or n x 1 with columns).
ImageRecord Strip(int n, bool vertical, int hot_spot = 0) {
  std::vector<uint32_t> pixels;
  for (int i = 0; i < n; ++i) pixels.push_back(Shade(i));
  ImageRecord r =
      vertical ? ArgbImage(1, n, pixels, IMGREC_ALPHA) : ArgbImage(n, 1, pixels, IMGREC_ALPHA);
  (vertical ? r.hot_spot_y : r.hot_spot_x) = static_cast<int16_t>(hot_spot);
  return r;
}

std::unique_ptr<CCanvas> MakeCanvas(int w, int h) {
  auto canvas = std::make_unique<CCanvas>();
  canvas->Create(w, h, kNoColorKey, nullptr);
  return canvas;
}

// The shade number (blue byte - 1) of each row of column 0, or of each column of row 0;
// "." for a transparent pixel.
std::string Shades(CCanvas& c, bool vertical) {
  std::string s;
  const int n = vertical ? c.GetSurfaceHeight() : c.GetSurfaceWidth();
  for (int i = 0; i < n; ++i) {
    const int x = vertical ? 0 : i, y = vertical ? i : 0;
    s += c.GetPixelAlpha(x, y) == 0 ? '.' : char('0' + (c.GetPixel(x, y) >> 16) - 1);
  }
  return s;
}

TEST(CanvasImages, BoxSizes) {
  // A 2 x 2 image of shades 0 1 / 2 3.
  const ImageRecord image = ArgbImage(2, 2, {Shade(0), Shade(1), Shade(2), Shade(3)}, IMGREC_ALPHA);
  auto c = MakeCanvas(4, 4);
  c->DrawImage(InfoOf(image), 0, 0, 0, 0, 0, 1.0);  // 0: the surface's size
  EXPECT_EQ(Shades(*c, false), "0011");
  EXPECT_EQ(Shades(*c, true), "0022");

  c = MakeCanvas(4, 4);
  c->DrawImage(InfoOf(image), 1, 1, -1, -1, 0, 1.0);  // negative: the image's size
  EXPECT_EQ(Shades(*c, false), "....");
  EXPECT_EQ(c->GetPixel(1, 1) >> 16, 1u);
  EXPECT_EQ(c->GetPixel(2, 2) >> 16, 4u);
  EXPECT_EQ(c->GetPixelAlpha(3, 3), 0);

  c = MakeCanvas(4, 4);
  c->DrawImage(ImageInfo{}, 0, 0, 0, 0, 0, 1.0);  // no record: nothing
  c->DrawImage(InfoOf(image), INT_MAX, INT_MAX, 5, 5, 0, 1.0);
  EXPECT_EQ(Shades(*c, false), "....");
}

TEST(CanvasImages, FramesOfStackedAndGridImages) {
  const ImageRecord stacked = ArgbImage(1, 1, {Shade(0), Shade(1), Shade(2)}, IMGREC_ALPHA, 3);
  ImageRecord grid = ArgbImage(1, 1, {Shade(0), Shade(1), Shade(2), Shade(3)}, IMGREC_ALPHA, 4);
  grid.columns = 2;
  struct Case {
    const ImageRecord* image;
    int frame;
    char shade;
  } cases[] = {{&stacked, 0, '0'}, {&stacked, 2, '2'}, {&stacked, -1, '2'}, {&stacked, 4, '1'},
               {&grid, 1, '1'},    {&grid, 3, '3'},    {&grid, 6, '2'}};
  for (const Case& k : cases) {
    ImageInfo info = InfoOf(*k.image);
    info.frame = k.frame;
    auto c = MakeCanvas(1, 1);
    c->DrawImage(info, 0, 0, 0, 0, 0, 1.0);
    EXPECT_EQ(Shades(*c, false), std::string(1, k.shade)) << k.frame << " of " << k.image->columns;
  }
}

TEST(CanvasImages, TheColourKeyAppliesAfterwards) {
  const ImageRecord image = Strip(3, false);
  auto c = MakeCanvas(3, 1);
  c->SetRecordColorKey(0x020000);  // blue 2: shade 1
  c->DrawImage(InfoOf(image), 0, 0, 0, 0, 0, 1.0);
  EXPECT_EQ(Shades(*c, false), "0.2");
}

TEST(CanvasImages, StretchedImages) {
  struct Case {
    const char* what;
    int image_length, hot_spot, canvas_length;
    std::string shades;
  } cases[] = {
      // e = 3 - 1 = 2: caps of 2, the middle rows 2 and 3 stretched over 6.
      {"caps and a stretched middle", 6, -1, 10, "0122233345"},
      // e = 3: the middle has 6 - 6 = 0 rows and is left out.
      {"an empty middle", 6, 0, 10, "012....345"},
      // 2e >= length: l = 2, the top 2 rows and the bottom row.
      {"too short for both caps", 6, 0, 3, "015"},
      {"one row", 6, 0, 1, "0"},
  };
  for (bool vertical : {true, false}) {
    for (const Case& k : cases) {
      const ImageRecord image = Strip(k.image_length, vertical, k.hot_spot);
      auto c = vertical ? MakeCanvas(1, k.canvas_length) : MakeCanvas(k.canvas_length, 1);
      if (vertical) {
        c->DrawStretchV(InfoOf(image));
      } else {
        c->DrawStretchH(InfoOf(image));
      }
      EXPECT_EQ(Shades(*c, vertical), k.shades) << k.what << (vertical ? " (V)" : " (H)");
    }
  }
}

TEST(CanvasImages, ThreeParts) {
  const ImageRecord top = ArgbImage(1, 2, {Shade(0), Shade(1)}, IMGREC_ALPHA);
  const ImageRecord middle = ArgbImage(1, 1, {Shade(2)}, IMGREC_ALPHA);
  const ImageRecord bottom = ArgbImage(1, 3, {Shade(3), Shade(4), Shade(5)}, IMGREC_ALPHA);
  struct Case {
    int height;
    std::string shades;
  } cases[] = {
      {10, "0122222345"},
      {6, "012345"},
      {5, "01345"},  // not taller than both: each gets half
      {4, "0135"},   // the blitter's nearest rows of 3 in 2: 0 and 2        {1, "3"},
  };
  for (const Case& k : cases) {
    auto c = MakeCanvas(1, k.height);
    c->DrawThreePart(InfoOf(top), InfoOf(middle), InfoOf(bottom));
    EXPECT_EQ(Shades(*c, true), k.shades) << k.height;
  }
}

}  // namespace
