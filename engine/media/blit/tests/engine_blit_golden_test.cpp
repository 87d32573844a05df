// Whole scenes drawn through BlitImageFrame and compared byte for byte with stored images.
// To regenerate the goldens after a deliberate change, run
//   VEMO_UPDATE_GOLDENS=1 build/release/engine_blit_golden_test
// and look at the new files in engine/media/blit/tests/golden/ before committing them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/entity/render_state.h"
#include "engine/media/blit/blit.h"
#include "engine/tests/support/test_images.h"
#include "engine/tests/support/pam_image.h"

namespace {

std::filesystem::path Golden(const std::string& name) {
  return std::filesystem::path(VEMO_SOURCE_DIR) / "engine/media/blit/tests/golden" /
         (name + ".pam");
}

// A 71 x 96 card: rounded corners with soft edges, a dark border, a gradient body and a
// diamond, all drawn in integers so the picture is the same everywhere.
ImageRecord Card() {
  const int w = 71, h = 96, r = 8;
  std::vector<uint32_t> pixels(size_t(w) * h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Offset into a corner's square of r x r pixels, 0 outside the corners.
      const int cx = x < r ? r - x : x >= w - r ? x - (w - r - 1) : 0;
      const int cy = y < r ? r - y : y >= h - r ? y - (h - r - 1) : 0;
      const int d2 = cx * cx + cy * cy;
      uint32_t alpha = 255;
      if (d2 > r * r)
        alpha = 0;
      else if (d2 > (r - 1) * (r - 1))
        alpha = 128;
      const bool border = x < 2 || y < 2 || x >= w - 2 || y >= h - 2 || d2 > (r - 2) * (r - 2);
      uint32_t rgb;
      if (border) {
        rgb = 0x202060;
      } else if (std::abs(x - w / 2) * 3 + std::abs(y - h / 2) * 2 < 60) {
        rgb = 0xD01010;  // the diamond
      } else {
        rgb = uint32_t(255 - y * 2) << 16 | uint32_t(150 + x) << 8 | 0x40;
      }
      pixels[size_t(y) * w + x] = alpha << 24 | rgb;
    }
  }
  return ArgbImage(w, h, pixels, IMGREC_ALPHA);
}

// An opaque checkerboard of two greys, 8 pixels a square.
void Checker(TestSurface& s) {
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x) s.At(x, y) = ((x / 8 + y / 8) % 2) ? 0xFF909090 : 0xFF606060;
  }
}

void Draw(TestSurface& s, const ImageRecord& image, int cx, int cy, int w, int h, double angle,
          uint32_t flags, double opacity = 1.0, uint32_t matte = kNoColorKey) {
  BlitTransform t;
  t.angle = angle;
  t.center_x = cx;
  t.center_y = cy;
  t.width = w;
  t.height = h;
  t.flags = flags;
  BlitImageFrame(s.View(), t, image, 0, 0, image.frame_width, image.frame_height, opacity, matte);
}

PamImage Pam(const TestSurface& s) { return PamImage::FromArgb(s.pixels.get(), s.width, s.height); }

TEST(BlitGolden, CardTurnedThirtyDegreesNearestAndBilinear) {
  const ImageRecord card = Card();
  TestSurface s(256, 144);
  Checker(s);
  Draw(s, card, 64, 72, 71, 96, 30, 0);
  Draw(s, card, 192, 72, 71, 96, 30, ENT_SMOOTH_ROTATE);
  EXPECT_TRUE(MatchesGolden(Pam(s), Golden("card_rotated_30")));
}

TEST(BlitGolden, CardScaledNearestAndBilinear) {
  const ImageRecord card = Card();
  TestSurface s(240, 160);
  Checker(s);
  Draw(s, card, 60, 80, 107, 144, 0, 0);
  Draw(s, card, 180, 80, 107, 144, 0, ENT_SMOOTH_SCALE);
  EXPECT_TRUE(MatchesGolden(Pam(s), Golden("card_scaled")));
}

TEST(BlitGolden, MatteAndOpacity) {
  // Top row over the checkerboard: opacity 1, 0.6, 0.25, and on-opaque at 0.6. Bottom row
  // over a surface whose right half has alpha 0: the matte (blue, threshold 0x50) at
  // opacity 1 and 0.6, then plain and on-opaque blits that show where alpha was 0.
  const ImageRecord card = Card();
  TestSurface s(256, 208);
  Checker(s);
  for (int y = 104; y < 208; ++y) {
    for (int x = 128; x < 256; ++x) s.At(x, y) &= 0x00FFFFFF;
  }
  Draw(s, card, 36, 52, 71, 96, 0, 0, 1.0);
  Draw(s, card, 100, 52, 71, 96, 0, 0, 0.6);
  Draw(s, card, 164, 52, 71, 96, 0, 0, 0.25);
  Draw(s, card, 228, 52, 71, 96, 0, ENT_DRAW_ON_OPAQUE, 0.6);
  Draw(s, card, 36, 156, 71, 96, 0, 0, 1.0, 0x50FF0000);
  Draw(s, card, 100, 156, 71, 96, 0, 0, 0.6, 0x50FF0000);
  Draw(s, card, 164, 156, 71, 96, 0, 0, 0.6);
  Draw(s, card, 228, 156, 71, 96, 0, ENT_DRAW_ON_OPAQUE, 1.0);
  EXPECT_TRUE(MatchesGolden(Pam(s), Golden("matte_opacity")));
}

TEST(PamImage, RoundTripsThroughAFile) {
  const std::vector<uint32_t> words = {0xFF102030, 0x00FFFFFF, 0x80010203,
                                       0xFFFFFFFF, 0x7F7F7F7F, 0x00000000};
  const PamImage image = PamImage::FromArgb(words.data(), 3, 2);
  EXPECT_EQ(image.rgba[0], 0x10);  // red first
  EXPECT_EQ(image.rgba[3], 0xFF);
  const std::filesystem::path path = ArtifactDir() / "roundtrip.pam";
  ASSERT_TRUE(WritePam(path, image));
  EXPECT_EQ(ReadPam(path), image);
  std::filesystem::remove(path);
}

}  // namespace
