// The fast kernels give the bytes of the scalar reference, on value tables and on random
// images; every level this CPU runs is checked.
#include <gtest/gtest.h>

#include <vector>

#include "engine/media/blit/kernels.h"
#include "engine/tests/support/test_images.h"

namespace {

using blit::BlitKernels;
using blit::ScaleJob;
using blit::SimdLevel;

// Checks the fast blend and scale kernels against the scalar functions by running both on
// identical input and comparing whole output buffers. FastKernels collects the sets that
// GetBlitKernels returns for this CPU, skipping a level that yields null, and the comparison tests
// loop over that list. It must stay ordered from slowest to fastest, because the first test takes
// its last entry as the one ActiveBlitKernels should return.
std::vector<const BlitKernels*> FastKernels() {
  std::vector<const BlitKernels*> out;
  for (SimdLevel level : {SimdLevel::kSse2, SimdLevel::kAvx2}) {
    if (const BlitKernels* k = blit::GetBlitKernels(level)) out.push_back(k);
  }
  return out;
}

// Both ends of the range 0 to 256 and their neighbours 1 and 255, where a rounding difference
// between kernels is easiest to miss, plus two middle weights.
const uint32_t kScales[] = {256, 255, 178, 127, 1, 0};

TEST(BlitKernels, TheActiveSetIsTheFastestThisCpuRuns) {
  // Compares addresses, so both functions must hand out the same object, not equal copies.
  EXPECT_EQ(&blit::ActiveBlitKernels(), FastKernels().back());
}

TEST(BlitKernels, BlendRowMatchesTheReferenceOnEveryPairOfTellingPixels) {
  // Sources and destinations with alpha 0, 1, 128, 254 and 255 and channels at 0, 1 and 255.
  std::vector<uint32_t> telling;
  for (uint32_t a : {0u, 1u, 128u, 254u, 255u}) {
    for (uint32_t c : {0x000000u, 0x010101u, 0xFFFFFFu, 0x80FF01u, 0x123456u}) {
      telling.push_back(a << 24 | c);
    }
  }
  // The 25 telling pixels paired with one another make 625 pairs; the 16 added below bring the row
  // to 641.
  std::vector<uint32_t> source, dest;
  for (uint32_t s : telling) {
    for (uint32_t d : telling) {
      source.push_back(s);
      dest.push_back(d);
    }
  }
  // All-opaque and all-transparent runs of eight take the kernels' short cuts.
  for (int i = 0; i < 16; ++i) {
    source.push_back(i < 8 ? 0xFF000000 | i * 0x112233 : 0x00FFFFFF);
    dest.push_back(i % 2 ? 0xFF445566 : 0x00445566);
  }
  for (const BlitKernels* k : FastKernels()) {
    for (uint32_t scale : kScales) {
      // Blending works in place, with the destination as both input and output, so each run needs
      // a fresh copy.
      std::vector<uint32_t> want = dest, got = dest;
      const auto* bytes = reinterpret_cast<const uint8_t*>(source.data());
      blit::BlendRowScalar(want.data(), bytes, static_cast<int>(want.size()), scale);
      k->blend_row(got.data(), bytes, static_cast<int>(got.size()), scale);
      EXPECT_EQ(got, want) << k->name << " scale " << scale;
    }
  }
}

TEST(BlitKernels, BlendRowMatchesTheReferenceOnRandomRowsOfEveryTailLength) {
  for (const BlitKernels* k : FastKernels()) {
    // Lengths up to 37 cover an empty row and every remainder after groups of four or eight
    // pixels. The seeds, 100 to 137 and 200 to 237, never coincide, so source and destination get
    // different seeds.
    for (int n = 0; n <= 37; ++n) {
      const std::vector<uint32_t> source = RandomWords(n, 100 + n);
      const std::vector<uint32_t> dest = RandomWords(n, 200 + n);
      for (uint32_t scale : kScales) {
        std::vector<uint32_t> want = dest, got = dest;
        const auto* bytes = reinterpret_cast<const uint8_t*>(source.data());
        blit::BlendRowScalar(want.data(), bytes, n, scale);
        k->blend_row(got.data(), bytes, n, scale);
        ASSERT_EQ(got, want) << k->name << " length " << n << " scale " << scale;
      }
    }
  }
}

struct ScaleCase {
  int row_width, rows;  // the image
  // The source rectangle, which has to lie inside the image: x + width <= row_width and y + height
  // <= rows.
  int x, y, width, height;
  int dest_width, dest_height;
};

// Upscaling, downscaling, sizes 1 and 2 (no inner columns), odd widths for the kernels'
// tails, and rectangles away from the image's corner.
const ScaleCase kScaleCases[] = {
    {10, 1, 0, 0, 10, 1, 19, 3},     {1, 1, 0, 0, 1, 1, 7, 5},
    {2, 2, 0, 0, 2, 2, 9, 9},        {71, 96, 0, 0, 71, 96, 107, 144},
    {71, 96, 0, 0, 71, 96, 35, 48},  {40, 30, 5, 7, 23, 11, 61, 29},
    {40, 30, 5, 7, 23, 11, 1, 1},    {40, 30, 39, 29, 1, 1, 4, 4},
    {17, 13, 2, 1, 15, 12, 15, 31},  {300, 4, 0, 0, 300, 4, 1001, 3},
    {5, 300, 0, 0, 5, 300, 3, 1001},
};

TEST(BlitKernels, ScalingMatchesTheReferenceOnRandomImages) {
  uint32_t seed = 1;
  for (const ScaleCase& c : kScaleCases) {
    const std::vector<uint32_t> image = RandomWords(size_t(c.row_width) * c.rows, seed++);
    const size_t n = size_t(c.dest_width) * c.dest_height;
    auto run = [&](void (*scale)(const ScaleJob&)) {
      // The filler exposes skipped pixels: one that a kernel leaves unwritten keeps 0xDEADBEEF and
      // differs from the reference.
      std::vector<uint32_t> out(n, 0xDEADBEEF);
      // The values are positional and must follow the field order of ScaleJob.
      scale({reinterpret_cast<const uint8_t*>(image.data()), c.row_width, c.rows, c.x, c.y, c.width,
             c.height, out.data(), c.dest_width, c.dest_height});
      return out;
    };
    const std::vector<uint32_t> nearest = run(blit::ScaleNearestScalar);
    const std::vector<uint32_t> bilinear = run(blit::ScaleBilinearScalar);
    for (const BlitKernels* k : FastKernels()) {
      // The comparisons below carry no message of their own, so this trace names the kernel and
      // sizes when one fails.
      SCOPED_TRACE(testing::Message() << k->name << " " << c.width << "x" << c.height << " -> "
                                      << c.dest_width << "x" << c.dest_height);
      EXPECT_EQ(run(k->scale_nearest), nearest);
      EXPECT_EQ(run(k->scale_bilinear), bilinear);
    }
  }
}

}  // namespace
