// The icons built into the program, decoded for a window.
#include "frame/mainwnd/window_icon.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct Channels {
  int a, r, g, b;
};

Channels Split(uint32_t argb) {
  return {static_cast<int>(argb >> 24), static_cast<int>(argb >> 16 & 0xFF),
          static_cast<int>(argb >> 8 & 0xFF), static_cast<int>(argb & 0xFF)};
}

// The main window's icon is the card fan: transparent round its rounded corners, and green
// felt, white cards and red and black suits inside, in the ARGB order the window takes.
TEST(WindowIcon, TheMainIconIsTheCardFanInArgb) {
  const plat::WindowIcon icon = LoadMainWindowIcon();
  ASSERT_EQ(icon.width, 48);
  ASSERT_EQ(icon.height, 48);
  ASSERT_EQ(icon.pixels.size(), 48u * 48u);
  const auto at = [&](int x, int y) { return Split(icon.pixels[size_t(y) * 48 + x]); };
  for (const auto& [x, y] : {std::pair{0, 0}, {47, 0}, {0, 47}, {47, 47}}) {
    EXPECT_EQ(at(x, y).a, 0) << x << "," << y;
  }
  int felt = 0, paper = 0, red = 0, black = 0;
  for (const uint32_t pixel : icon.pixels) {
    const Channels c = Split(pixel);
    if (c.a != 255) continue;
    felt += c.g > 2 * c.r && c.g > c.b + 30;
    paper += c.r > 225 && c.g > 225 && c.b > 210;
    red += c.r > 150 && c.g < 80 && c.b < 90;
    black += c.r < 50 && c.g < 50 && c.b < 60;
  }
  // Each part covers a fair share of the 2304 pixels.
  EXPECT_GT(felt, 400);
  EXPECT_GT(paper, 400);
  EXPECT_GT(red, 8);
  EXPECT_GT(black, 30);
}

TEST(WindowIcon, ANumberWithoutAnIconGivesNone) {
  for (const int id : {0, 127, 129, -1}) {
    const plat::WindowIcon icon = LoadIconResource(id);
    EXPECT_EQ(icon.width, 0) << id;
    EXPECT_TRUE(icon.pixels.empty()) << id;
  }
}

}  // namespace
