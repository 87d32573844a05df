// The scalar kernels: the arithmetic exactly as stated, one pixel at a time. They are the
// reference that the fast kernels are compared with.
#include <algorithm>

#include "engine/media/blit/kernels.h"
#include "engine/media/blit/pixel_ops.h"

namespace blit {

// The step in 1/1024 pixel. Dividing by size - 1 makes the first and last pixels of both sides
// correspond: 4 to 8 gives 3 * 1024 / 7 = 438. A size below 2 gives 0, which avoids a zero divisor
// and keeps every position on the first pixel.
uint64_t NearestStep(int source_size, int dest_size) {
  if (source_size < 2 || dest_size < 2) return 0;
  return (uint64_t(source_size) - 1) * 1024 / (uint64_t(dest_size) - 1);
}

// The 16.16 counterpart. Rounding down can leave the last position just short of the last source
// pixel: 4 to 8 steps by 28086, and 7 * 28086 = 196602 is still in pixel 2.
uint64_t BilinearStep(int source_size, int dest_size) {
  if (source_size < 2 || dest_size < 2) return 0;
  return (uint64_t(source_size) - 1) * 65536 / (uint64_t(dest_size) - 1);
}

// Takes 16.16 coordinates in the whole image and clamps to the image, not to the job's rectangle.
// A position that had to be clamped keeps its colour but gets alpha 0.
uint32_t SampleArgbEdge(const ScaleJob& job, int64_t x, int64_t y) {
  const int64_t column = std::clamp<int64_t>(x >> 16, 0, job.row_width - 1);
  const int64_t row = std::clamp<int64_t>(y >> 16, 0, job.rows - 1);
  const uint32_t pixel =
      Load32(job.source + (static_cast<size_t>(row) * job.row_width + column) * 4);
  const bool clamped = column != (x >> 16) || row != (y >> 16);
  return clamped ? pixel & kColorMask : pixel;
}

// Nothing is clamped here: the caller must pass a position whose right and lower neighbours exist.
uint32_t SampleArgbBilinear(const uint8_t* image, size_t row_width, int64_t x, int64_t y) {
  const uint8_t* p = image + (static_cast<size_t>(y >> 16) * row_width + (x >> 16)) * 4;
  const uint8_t* below = p + row_width * 4;
  return BilinearBlend(Load32(p), Load32(p + 4), Load32(below), Load32(below + 4), (x >> 8) & 0xFF,
                       (y >> 8) & 0xFF);
}

void BlendRowScalar(uint32_t* dest, const uint8_t* source, int count, uint32_t scale) {
  const OverStore<false> store{scale};
  for (int i = 0; i < count; ++i) store(dest[i], Load32(source + size_t{4} * i));
}

void ScaleNearestScalar(const ScaleJob& job) {
  const uint64_t step_x = NearestStep(job.width, job.dest_width);
  const uint64_t step_y = NearestStep(job.height, job.dest_height);
  for (int j = 0; j < job.dest_height; ++j) {
    // The 512 is half a pixel, so the shift rounds to the nearest row instead of down.
    const uint64_t row = std::min<uint64_t>((512 + j * step_y) >> 10, job.height - 1);
    const uint8_t* source =
        job.source + ((job.y + row) * job.row_width + static_cast<size_t>(job.x)) * 4;
    uint32_t* out = job.dest + static_cast<size_t>(j) * job.dest_width;
    for (int i = 0; i < job.dest_width; ++i) {
      const uint64_t column = std::min<uint64_t>((512 + i * step_x) >> 10, job.width - 1);
      out[i] = Load32(source + column * 4);
    }
  }
}

void ScaleBilinearScalar(const ScaleJob& job) {
  const uint64_t step_x = BilinearStep(job.width, job.dest_width);
  const uint64_t step_y = BilinearStep(job.height, job.dest_height);
  for (int j = 0; j < job.dest_height; ++j) {
    const uint64_t q = j * step_y;
    const uint64_t r = std::min<uint64_t>(q >> 16, job.height - 1);
    // Widened before multiplying, since a row of 32768 or more would overflow int in 16.16.
    const int64_t y = int64_t{job.y} * 65536 + static_cast<int64_t>(q);
    uint32_t* out = job.dest + static_cast<size_t>(j) * job.dest_width;
    for (int i = 0; i < job.dest_width; ++i) {
      const uint64_t p = i * step_x;
      const uint64_t c = std::min<uint64_t>(p >> 16, job.width - 1);
      const int64_t x = int64_t{job.x} * 65536 + static_cast<int64_t>(p);
      // Sending the first and last rows and columns to the edge sampler keeps the neighbour reads
      // of the others inside the rectangle. A side of 1 or 2 pixels has no interior at all.
      const bool edge =
          c == 0 || c == uint64_t(job.width) - 1 || r == 0 || r == uint64_t(job.height) - 1;
      out[i] = edge ? SampleArgbEdge(job, x, y)
                    : SampleArgbBilinear(job.source, static_cast<size_t>(job.row_width), x, y);
    }
  }
}

}  // namespace blit
