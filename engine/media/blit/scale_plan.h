// The per-column and per-row positions of the two resizings, worked out once per resize and
// shared by every kernel.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/media/blit/kernels.h"

namespace blit {

// Source coordinate (0 .. size - 1) of each destination coordinate: positions from 512 grow
// by NearestStep, shifted by 10.
std::vector<int32_t> NearestCoordinates(int source_size, int dest_size);

// Bilinear positions along one axis: the source coordinate (clamped to the rectangle), the
// 8-bit fraction, and the 16.16 position itself.
struct BilinearAxis {
  std::vector<int32_t> index;
  std::vector<int32_t> fraction;
  std::vector<int64_t> position;
  // The coordinates whose index is neither the first nor the last: [inner_begin, inner_end).
  int inner_begin = 0;
  int inner_end = 0;
};
BilinearAxis MakeBilinearAxis(int source_size, int dest_size);

// Destination row j of a bilinear resize: edge samples on an edge row and outside the inner
// columns; inner(out, row0, row1, fy) fills out[inner_begin, inner_end) of an inner row from
// the two source rows (pointers at the rectangle's left) with the row fraction fy.
template <typename Inner>
void BilinearRow(const ScaleJob& job, const BilinearAxis& cols, const BilinearAxis& rows, int j,
                 Inner&& inner) {
  uint32_t* out = job.dest + static_cast<size_t>(j) * job.dest_width;
  const int64_t y = int64_t{job.y} * 65536 + rows.position[j];
  const int64_t x = int64_t{job.x} * 65536;
  const bool inner_row = rows.index[j] != 0 && rows.index[j] != job.height - 1;
  const int begin = inner_row ? cols.inner_begin : job.dest_width;
  const int end = inner_row ? cols.inner_end : job.dest_width;
  for (int i = 0; i < begin; ++i) out[i] = SampleArgbEdge(job, x + cols.position[i], y);
  if (begin < end) {
    const size_t stride = static_cast<size_t>(job.row_width) * 4;
    const uint8_t* row0 =
        job.source + (static_cast<size_t>(job.y) + rows.index[j]) * stride + size_t{4} * job.x;
    inner(out, row0, row0 + stride, static_cast<uint32_t>(rows.fraction[j]));
  }
  for (int i = std::max(begin, end); i < job.dest_width; ++i) {
    out[i] = SampleArgbEdge(job, x + cols.position[i], y);
  }
}

}  // namespace blit
