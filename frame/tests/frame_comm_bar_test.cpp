// The wait box's bar: the gradient of SetColors, the rotation in both directions and the
// rectangles of the six bands, as value tables.
#include <gtest/gtest.h>

#include <array>

#include "frame/comm/wait_bar.h"

namespace {

// Checks the wait bar as three value tables, with no window or thread. Each case builds a fresh
// CWaitBarStatic, gives it a peak and a background colour and compares its six bands, either at
// once or after a number of Rotate calls; WaitBarBand is checked apart, on rectangles alone.
// Colours are packed with red in the lowest byte, then green, then blue.
constexpr COLORREF Rgb(int r, int g, int b) { return static_cast<COLORREF>(r | g << 8 | b << 16); }

TEST(WaitBar, GradientFadesFromThePeakTowardsTheBackground) {
  struct Case {
    const char* name;
    COLORREF bar, background;
    WaitBarColors bands;
  };
  // Bands are counted outwards from the peak at index 3, so rounding shows at the far end: with
  // the defaults, blue ends at 26 + 3 * 13 = 65 in band 0, although the background's blue is 66.
  const Case cases[] = {
      {"red on black",
       Rgb(255, 0, 0),
       Rgb(0, 0, 0),
       {Rgb(0, 0, 0), Rgb(85, 0, 0), Rgb(170, 0, 0), Rgb(255, 0, 0), Rgb(170, 0, 0),
        Rgb(85, 0, 0)}},
      // The skin's defaults: steps -23, -26 and -13 (-40 / 3 truncated toward zero).
      {"defaults",
       0x1A462E,
       0x429473,
       {Rgb(115, 148, 65), Rgb(92, 122, 52), Rgb(69, 96, 39), Rgb(46, 70, 26), Rgb(69, 96, 39),
        Rgb(92, 122, 52)}},
      // Each channel on its own: falling, rising, flat.
      {"mixed",
       Rgb(0, 255, 100),
       Rgb(90, 0, 100),
       {Rgb(90, 0, 100), Rgb(60, 85, 100), Rgb(30, 170, 100), Rgb(0, 255, 100), Rgb(30, 170, 100),
        Rgb(60, 85, 100)}},
      {"bar on itself",
       Rgb(7, 8, 9),
       Rgb(7, 8, 9),
       {Rgb(7, 8, 9), Rgb(7, 8, 9), Rgb(7, 8, 9), Rgb(7, 8, 9), Rgb(7, 8, 9), Rgb(7, 8, 9)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CWaitBarStatic bar;
    bar.SetColors(c.bar, c.background);
    EXPECT_EQ(bar.Colors(), c.bands);
    EXPECT_EQ(bar.BarColor(), c.bar);
    EXPECT_EQ(bar.BackgroundColor(), c.background);
  }
}

TEST(WaitBar, RotationTurnsTheColoursOneBandEachTick) {
  const auto reds = [](const CWaitBarStatic& bar) {
    std::array<int, kWaitBarBands> out{};
    // Red alone identifies a band here, because the peak is pure red on black.
    for (int i = 0; i < kWaitBarBands; ++i) out[i] = static_cast<int>(bar.Colors()[i] & 0xFF);
    return out;
  };
  struct Case {
    int direction;
    int ticks;
    std::array<int, kWaitBarBands> reds;
  };
  // Direction 1 moves each colour to the next index and wraps the last to the front, so the peak
  // goes from 3 to 4 in one tick; 0 moves it to 2. Six ticks restore the start.
  const Case cases[] = {
      {1, 0, {0, 85, 170, 255, 170, 85}}, {1, 1, {85, 0, 85, 170, 255, 170}},
      {1, 2, {170, 85, 0, 85, 170, 255}}, {1, 6, {0, 85, 170, 255, 170, 85}},
      {0, 1, {85, 170, 255, 170, 85, 0}}, {0, 2, {170, 255, 170, 85, 0, 85}},
      {0, 6, {0, 85, 170, 255, 170, 85}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "direction " << c.direction << ", " << c.ticks);
    CWaitBarStatic bar;
    bar.SetDirection(c.direction);
    bar.SetColors(Rgb(255, 0, 0), 0);
    for (int i = 0; i < c.ticks; ++i) bar.Rotate();
    EXPECT_EQ(reds(bar), c.reds);
  }
}

TEST(WaitBar, BandsSplitTheClientRectangleTheLastTakingTheRest) {
  const plat::RECT client{0, 0, 296, 14};  // the box's bar
  struct Case {
    bool vertical;
    int band;
    plat::RECT rect;
  };
  // Whole division sets the band size: 296 / 6 gives columns of 49 and a last one of 51, 14 / 6
  // gives rows of 2 and a last one of 4.
  const Case cases[] = {
      {true, 0, {0, 0, 49, 14}},    {true, 1, {49, 0, 98, 14}},   {true, 2, {98, 0, 147, 14}},
      {true, 3, {147, 0, 196, 14}}, {true, 4, {196, 0, 245, 14}}, {true, 5, {245, 0, 296, 14}},
      {false, 0, {0, 0, 296, 2}},   {false, 1, {0, 2, 296, 4}},   {false, 2, {0, 4, 296, 6}},
      {false, 3, {0, 6, 296, 8}},   {false, 4, {0, 8, 296, 10}},  {false, 5, {0, 10, 296, 14}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.vertical ? "column " : "row ") << c.band);
    const plat::RECT r = WaitBarBand(client, c.band, c.vertical);
    EXPECT_EQ(r.left, c.rect.left);
    EXPECT_EQ(r.top, c.rect.top);
    EXPECT_EQ(r.right, c.rect.right);
    EXPECT_EQ(r.bottom, c.rect.bottom);
  }
}

}  // namespace
