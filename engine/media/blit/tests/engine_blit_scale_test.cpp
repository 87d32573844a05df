// The resizings: which source column and row each destination pixel takes, and the bilinear
// blend inside the edges.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/entity/render_state.h"
#include "engine/media/blit/blit.h"
#include "engine/tests/support/test_images.h"

namespace {

// Pixel x of a row holds x (in its blue byte), so a scaled row names its source columns.
std::vector<uint32_t> Columns(const uint8_t* pixels, int count, int bytes_per_pixel) {
  std::vector<uint32_t> out;
  for (int i = 0; i < count; ++i) {
    const uint8_t* p = pixels + i * bytes_per_pixel;
    out.push_back(p[0]);
  }
  return out;
}

std::vector<uint32_t> CountingRow(int n) {
  std::vector<uint32_t> row(n);
  for (int i = 0; i < n; ++i) row[i] = 0xFF000000 | i;
  return row;
}

TEST(BlitScale, NearestColumnsOfTenPixelsDrawnNineteenWide) {
  // Step 9 * 1024 / 18 = 512 from a start of 512: the first and last source columns land
  // on the first and last destination columns.
  const std::vector<uint32_t> row = CountingRow(10);
  auto scaled =
      ScalePixelsNearest(reinterpret_cast<const uint8_t*>(row.data()), 10, 1, 0, 0, 10, 1, 19, 1);
  const std::vector<uint32_t> expected = {0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9};
  EXPECT_EQ(Columns(scaled.get(), 19, 4), expected);
}

TEST(BlitScale, IndexedColumnsOfTenPixelsDrawnNineteenWide) {
  // Step 10 * 1024 / 19 = 538 from 0.
  std::vector<uint8_t> pairs;
  for (uint8_t i = 0; i < 10; ++i) pairs.insert(pairs.end(), {i, 0xA0});
  auto scaled = ScaleIndexedNearest(pairs.data(), 10, 0, 0, 10, 1, 19, 1, IMGREC_ALPHA);
  const std::vector<uint32_t> expected = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9};
  EXPECT_EQ(Columns(scaled.get(), 19, 2), expected);
  EXPECT_EQ(scaled[1], 0xA0);  // the alpha byte travels with its index
}

TEST(BlitScale, WidthOneOnEitherSideTakesTheFirstColumn) {
  const std::vector<uint32_t> row = CountingRow(6);
  const auto* bytes = reinterpret_cast<const uint8_t*>(row.data());
  auto to_one = ScalePixelsNearest(bytes, 6, 1, 2, 0, 4, 1, 1, 1);
  EXPECT_EQ(Columns(to_one.get(), 1, 4), std::vector<uint32_t>{2});
  auto from_one = ScalePixelsNearest(bytes, 6, 1, 3, 0, 1, 1, 5, 1);
  EXPECT_EQ(Columns(from_one.get(), 5, 4), std::vector<uint32_t>(5, 3));
}

TEST(BlitScale, ScalePixelsNearestCopiesSameSizesAndRefusesEmptyOnes) {
  const std::vector<uint32_t> image = RandomWords(6 * 4, 5);
  const auto* bytes = reinterpret_cast<const uint8_t*>(image.data());
  EXPECT_EQ(ScalePixelsNearest(bytes, 6, 4, 0, 0, 6, 4, 0, 4), nullptr);
  EXPECT_EQ(ScalePixelsNearest(bytes, 6, 4, 0, 0, 6, 4, 6, -1), nullptr);
  EXPECT_EQ(ScaleIndexedNearest(bytes, 6, 0, 0, 6, 4, 0, 3, 0), nullptr);
  auto same = ScalePixelsNearest(bytes, 6, 4, 1, 1, 3, 2, 3, 2);
  const auto* words = reinterpret_cast<const uint32_t*>(same.get());
  EXPECT_EQ(std::vector<uint32_t>(words, words + 6),
            (std::vector<uint32_t>{image[7], image[8], image[9], image[13], image[14], image[15]}));
  // A rectangle reaching past the image is cut to it; one wholly outside gives zeroes.
  auto cut = ScalePixelsNearest(bytes, 6, 4, 4, 3, 5, 5, 2, 1);
  words = reinterpret_cast<const uint32_t*>(cut.get());
  EXPECT_EQ(std::vector<uint32_t>(words, words + 2), (std::vector<uint32_t>{image[22], image[23]}));
  auto outside = ScalePixelsNearest(bytes, 6, 4, -9, -9, 3, 3, 2, 2);
  words = reinterpret_cast<const uint32_t*>(outside.get());
  EXPECT_EQ(std::vector<uint32_t>(words, words + 4), std::vector<uint32_t>(4, 0));
}

TEST(BlitScale, BilinearBlendsInsideAndSamplesTheEdgesUnblended) {
  // An opaque 4 x 3 image drawn 7 x 5 with ENT_SMOOTH_SCALE (and then copied straight):
  // steps 3 * 65536 / 6 and 2 * 65536 / 4, both half a pixel. Pixel (x, y) holds
  // 20 x + 60 y in every colour channel.
  std::vector<uint32_t> pixels;
  for (uint32_t y = 0; y < 3; ++y) {
    for (uint32_t x = 0; x < 4; ++x) pixels.push_back(0xFF000000 | (20 * x + 60 * y) * 0x010101u);
  }
  const ImageRecord image = ArgbImage(4, 3, pixels, 0);
  TestSurface dest(7, 5, 0);
  BlitTransform t;
  t.center_x = 4;  // (7 + 1) / 2: the picture starts at (0, 0)
  t.center_y = 3;
  t.width = 7;
  t.height = 5;
  t.flags = ENT_SMOOTH_SCALE;
  BlitImageFrame(dest.View(), t, image, 0, 0, 4, 3, 1.0, kNoColorKey);
  struct Point {
    int x, y;
    uint32_t value;
  } points[] = {
      // Source column 0 or 3, or row 0 or 2: the pixel at (p >> 16, q >> 16) unblended.
      {0, 0, 0},
      {1, 0, 0},
      {3, 1, 20},
      {0, 2, 60},
      {6, 2, 120},
      {6, 4, 180},
      // Inside: (1, 1) itself; (1.5, 1) halves 80 and 100; (1.5, 1.5) and (2.5, 1.5) take a
      // quarter of each of four pixels.
      {2, 2, 80},
      {3, 2, 90},
      {3, 3, 120},
      {5, 3, 140},
  };
  for (const Point& p : points) {
    EXPECT_EQ(dest.At(p.x, p.y), 0xFF000000 | p.value * 0x010101u) << p.x << "," << p.y;
  }
}

}  // namespace
