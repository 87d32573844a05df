// The blitter's hot loops in several instruction sets: the scalar reference and the fast
// versions, which give the same bytes. The active set is chosen once from the CPU.
#pragma once

#include <cstddef>
#include <cstdint>

namespace blit {

// A source rectangle of 32-bit pixels resized into a destination buffer of dest_width x
// dest_height pixels (rows directly after each other).
struct ScaleJob {
  const uint8_t* source = nullptr;  // the image, row_width x rows pixels
  int row_width = 0;
  int rows = 0;
  int x = 0;  // the rectangle, inside the image, at least 1 x 1
  int y = 0;
  int width = 0;
  int height = 0;
  uint32_t* dest = nullptr;
  int dest_width = 0;  // at least 1 x 1
  int dest_height = 0;
};

struct BlitKernels {
  const char* name;
  // BlitArgb without a matte over one row: OverStore<false>{scale} for each pixel.
  void (*blend_row)(uint32_t* dest, const uint8_t* source, int count, uint32_t scale);
  // Nearest-neighbour resizing in 10-bit fixed point, half-pixel start.
  void (*scale_nearest)(const ScaleJob& job);
  // Bilinear resizing in 16.16 fixed point; the edge rows and columns are sampled unblended.
  void (*scale_bilinear)(const ScaleJob& job);
};

enum class SimdLevel { kScalar, kSse2, kAvx2 };

// The kernels of a level, or null when this CPU cannot run them.
const BlitKernels* GetBlitKernels(SimdLevel level);
// The fastest kernels this CPU runs.
const BlitKernels& ActiveBlitKernels();

// The scalar kernels; the fast ones fall back on them for the odd pixels.
void BlendRowScalar(uint32_t* dest, const uint8_t* source, int count, uint32_t scale);
void ScaleNearestScalar(const ScaleJob& job);
void ScaleBilinearScalar(const ScaleJob& job);

// Column or row steps of the two resizings: 0 when either size is below 2.
uint64_t NearestStep(int source_size, int dest_size);
uint64_t BilinearStep(int source_size, int dest_size);
// The pixel of the image at (x, y) 16.16 (`SampleArgbEdge`): clamped into the image, with
// alpha 0 when it had to be clamped.
uint32_t SampleArgbEdge(const ScaleJob& job, int64_t x, int64_t y);
// The weighted sum of the pixel at (x >> 16, y >> 16) and its right, lower and lower-right
// neighbours (`SampleArgbBilinear`); the caller keeps all four inside the image.
uint32_t SampleArgbBilinear(const uint8_t* image, size_t row_width, int64_t x, int64_t y);

}  // namespace blit
