/*
 * Checks that a colour glyph comes back as a square BGRA picture of the size asked for, and that a
 * character without a glyph or a size out of range gives no value.
 */
#include "platform/font/color_glyph.h"

#include <gtest/gtest.h>

namespace {

TEST(ColorGlyph, AnEmojiComesInColourCentredInItsSquare) {
  const auto face = plat::RenderColorGlyph(0x1F600, 32);  // grinning face: a yellow disc
  ASSERT_TRUE(face.has_value()) << "fonts-noto-color-emoji is installed by the setup script";
  ASSERT_EQ(face->width, 32);
  ASSERT_EQ(face->height, 32);
  ASSERT_EQ(face->bgra.size(), 32u * 32u * 4u);
  // Rows follow each other without padding, four bytes a pixel: pixel (16, 4) starts at byte (4 *
  // 32 + 16) * 4 = 576.
  auto px = [&](int x, int y) { return &face->bgra[(size_t(y) * 32 + x) * 4]; };
  // The disc's upper middle (clear of the eyes and mouth): opaque yellow.
  const uint8_t* top = px(16, 4);
  EXPECT_EQ(top[3], 255);
  EXPECT_GT(top[2], 200) << "red";
  EXPECT_GT(top[1], 150) << "green";
  EXPECT_LT(top[0], 100) << "blue";
  EXPECT_EQ(px(0, 0)[3], 0) << "the corner stays clear";
}

TEST(ColorGlyph, NothingForCharactersTheFontLacksOrSizesOutOfRange) {
  EXPECT_FALSE(plat::RenderColorGlyph(0x4E2D, 32).has_value());  // 中
  EXPECT_FALSE(plat::RenderColorGlyph(0x1F600, 0).has_value());
  // 513 is refused and 512 below is drawn, which pins the upper limit.
  EXPECT_FALSE(plat::RenderColorGlyph(0x1F600, 513).has_value());
  const auto big = plat::RenderColorGlyph(0x1F600, 512);
  ASSERT_TRUE(big.has_value());
  EXPECT_EQ(big->bgra.size(), 512u * 512u * 4u);
}

}  // namespace
