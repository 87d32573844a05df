// Caption fitting, value tables worked out by hand from the fitting steps (r and t, the
// margins, the size rounded down to even, gaps, B, pitch, x, the two-line branch and the tail
// rule). Unsigned divisions show where a negative numerator becomes a huge quotient.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/media/text/caption_fit.h"

namespace {

struct Fit {
  int width, height;
  std::string text;
  int margin_x = 0, margin_y = 0, fixed = 0;
};

struct Outcome {
  CaptionPlace place;
  std::string text;  // as the fitting left it
  int size, pitch, row_space, left_margin;
};

Outcome Run(const Fit& fit) {
  char buffer[300] = {};
  std::memcpy(buffer, fit.text.data(), fit.text.size());
  TextStyle style;
  style.size = style.pitch = style.row_space = style.left_margin = -7;  // untouched marks
  const CaptionPlace place =
      FitCaptionText(fit.width, fit.height, buffer, style, fit.margin_x, fit.margin_y, fit.fixed);
  return {place, buffer, style.size, style.pitch, style.row_space, style.left_margin};
}

void Expect(const char* what, const Fit& fit, const Outcome& want) {
  const Outcome got = Run(fit);
  EXPECT_EQ(got.place, want.place)
      << what << ": (" << got.place.x << ", " << got.place.y << ") line " << got.place.line_width;
  EXPECT_EQ(got.text, want.text) << what;
  EXPECT_EQ(got.size, want.size) << what;
  EXPECT_EQ(got.pitch, want.pitch) << what;
  EXPECT_EQ(got.row_space, want.row_space) << what;
  EXPECT_EQ(got.left_margin, want.left_margin) << what;
}

TEST(CaptionFit, OneLine) {
  // "OK" in 60 x 20: r = 120 / 4 = 30, t = 13, r = 13, mx 6, size 12; gaps 1, w 12,
  // B = 48 / 3 = 16, y = 4, pitch = (60 - 32 - 12) / 1 = 16, x = (60 - 16 - 12) / 2 = 16.
  Expect("two one-byte characters", {60, 20, "OK"}, {{16, 4}, "OK", 12, 16, 0, 16});
  // "A中B" in 40 x 40: r = 80 / 6 = 13, mx 6, size 12; gaps 1 + 2 = 3, w 24, B = 16 / 5 = 3
  // -> mx 6, y 14, pitch = 4 / 3 = 1, x = (40 - 3 - 24) / 2 = 6. Four bytes with a one-byte
  // character: never two lines.
  Expect("mixed characters stay on one line", {40, 40, "A中B"}, {{6, 14}, "A中B", 12, 1, 0, 6});
  // "中文字体" in 100 x 40, margins 10 and 5: r = (200 - 40) / 8 = 20, t = 30, size 20;
  // gaps 6, w 80, B = 20 / 8 = 2 -> 10, y 10, pitch 0 / 6, x 10. Two lines: C = 320 / 8 = 40,
  // D = 30 / 2 = 15, C = 15 < 20: one line stays.
  Expect("given margins", {100, 40, "中文字体", 10, 5}, {{10, 10}, "中文字体", 20, 0, 0, 10});
}

TEST(CaptionFit, TwoLines) {
  // "中文" in 40 x 40: one line gives r 13, size 12, mx 6; two lines: C = 80 / 4 = 20,
  // D = 13, C = 13 >= 12: size 12, G 0, F = 12, B = 28 / 2 = 14, y = 16 / 3 = 5, pitch 0,
  // row space 40 - 2 * 17 = 6, x = 28 / 2 = 14; each line 12 wide.
  Expect("two characters in a square", {40, 40, "中文"}, {{14, 5, 12}, "中文", 12, 0, 6, 14});
  // "中文字体" in 60 x 60: C = 120 / 6 = 20, D 20: size 20, G 2, F 40, B = 20 / 4 = 5 -> mx 10,
  // y = 20 / 3 = 6, pitch = (60 - 20 - 40) / 2 = 0, row space 60 - 52 = 8, x = 20 / 2 = 10.
  Expect("four characters", {60, 60, "中文字体"}, {{10, 6, 40}, "中文字体", 20, 0, 8, 10});
  // In 100 x 60: C = min(200 / 6, 20) = 20, B = 60 / 4 = 15, pitch = (100 - 30 - 40) / 2 = 15,
  // x = (100 - 30 - 40) / 2 = 15; each line 40 + 2 * 15 wide.
  Expect("four characters spaced", {100, 60, "中文字体"}, {{15, 6, 70}, "中文字体", 20, 15, 8, 15});
}

TEST(CaptionFit, FixedSizes) {
  // "ABCDEFGH" at 12 in 40 x 20: mx = (80 / 10) / 2 = 4; 40 - 8 - 48 < 0 -> "ABCD..";
  // 40 - 8 - 36 < 0 -> "AB.."; 40 - 8 - 24 = 8 fits. gaps 3, w 24, B = 16 / 5 = 3 -> 4, y 4,
  // pitch = 8 / 3 = 2, x = (40 - 6 - 24) / 2 = 5.
  Expect("shortened with dots until it fits", {40, 20, "ABCDEFGH", 0, 0, 12},
         {{5, 4}, "AB..", 12, 2, 0, 5});
  // "中文" at 14 in 20 x 20: mx = (40 / 6) / 2 = 3; 20 - 6 - 28 < 0: four bytes keep their
  // first character; 20 - 6 - 14 = 0 fits. gaps 0, w 14, B = 6 / 2 = 3, y 3, pitch 0, x 3.
  Expect("three or four bytes keep the first character", {20, 20, "中文", 0, 0, 14},
         {{3, 3}, "中", 14, 0, 0, 3});
  // "AB" at 12 in 10 x 20: 10 - 4 - 12 < 0 with two bytes: empty; only the size is written.
  Expect("two bytes that do not fit become empty", {10, 20, "AB", 0, 0, 12},
         {{0, 0}, "", 12, -7, -7, -7});
  // "中文字体测试" at 8 in 100 x 100 (smallest size 20): one pass, nothing shortened.
  // mx = (200 / 14) / 2 = 7; gaps 10, w 48, B = 52 / 12 = 4 -> 7, y 46, pitch = 38 / 10 = 3,
  // x = (100 - 30 - 48) / 2 = 11.
  Expect("a size below the smallest returns after one pass", {100, 100, "中文字体测试", 0, 0, 8},
         {{11, 46}, "中文字体测试", 8, 3, 0, 11});
}

TEST(CaptionFit, ShortenedUntilTheSmallestSize) {
  // "ABCDEFGHIJ" in 60 x 60 (smallest 12): size 10 -> "ABCDEF.."; then r = 120 / 10 = 12,
  // size 12: gaps 7, w 48, B = 12 / 9 = 1 -> 6, y 24, pitch 0, x 6.
  Expect("until the size is large enough", {60, 60, "ABCDEFGHIJ"},
         {{6, 24}, "ABCDEF..", 12, 0, 0, 6});
  // "ABCDEFGH" in 20 x 20: size 4 -> "ABCD.."; size 4 -> "AB.."; then r = 40 / 6 = 6, size 6,
  // gaps 3, w 12, B = 8 / 5 = 1 -> 3, y 7, pitch = 2 / 3 = 0, x 4; four bytes: no more passes.
  Expect("until four bytes are left", {20, 20, "ABCDEFGH"}, {{4, 7}, "AB..", 6, 0, 0, 4});
  // "中文A" in 20 x 20: size 4; the last four bytes hold three of 0x80 or above, so the cut
  // keeps 中: "中.."; then size 6, gaps 2 + 2 - 2 = 2, w 12, B = 8 / 4 = 2 -> 3, y 7,
  // pitch = (20 - 6 - 12) / 2 = 1, x = (20 - 2 - 12) / 2 = 3.
  Expect("the tail rule with an odd count", {20, 20, "中文A"}, {{3, 7}, "中..", 6, 1, 0, 3});
}

TEST(CaptionFit, EdgeValues) {
  Expect("an empty text", {40, 40, ""}, {{0, 0}, "", -7, -7, -7, -7});
  // "ABC" in 20 x 20, margin x 11: r = (40 - 44) / 3 unsigned = 1431655764, t 13, size 12;
  // gaps 2, w 18, B = 2 / 4 = 0 -> 11, y 4, pitch = (20 - 22 - 18) / 2 unsigned = 2147483638,
  // x = (20 - 2 * 2147483638 - 18) / 2 in 32 bits = 22 / 2 = 11.
  Expect("negative numerators of unsigned divisions", {20, 20, "ABC", 11},
         {{11, 4}, "ABC", 12, 2147483638, 0, 11});
  // A box of 0 x 0: r = 0 / 5 = 0, size 0; gaps 2, w 0, B 0, y 0, pitch 0, x 0.
  Expect("an empty box", {0, 0, "ABC"}, {{0, 0}, "ABC", 0, 0, 0, 0});
}

}  // namespace
