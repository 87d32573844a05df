/*
 * Tabulates one axis of a resize at a time, using the same steps as the scalar kernels, so that
 * table-driven kernels pick the same source pixels.
 */
#include "engine/media/blit/scale_plan.h"

#include <algorithm>

namespace blit {

std::vector<int32_t> NearestCoordinates(int source_size, int dest_size) {
  std::vector<int32_t> coordinates(static_cast<size_t>(std::max(dest_size, 0)));
  const uint64_t step = NearestStep(source_size, dest_size);
  uint64_t position = 512;
  for (int32_t& c : coordinates) {
    c = static_cast<int32_t>(std::min<uint64_t>(position >> 10, source_size - 1));
    // Adding the step repeatedly equals the scalar kernel's 512 + i * step, with no rounding
    // drift.
    position += step;
  }
  return coordinates;
}

BilinearAxis MakeBilinearAxis(int source_size, int dest_size) {
  BilinearAxis axis;
  const size_t n = static_cast<size_t>(std::max(dest_size, 0));
  axis.index.resize(n);
  axis.fraction.resize(n);
  axis.position.resize(n);
  const uint64_t step = BilinearStep(source_size, dest_size);
  const int last = source_size - 1;
  // dest_size doubles as "not found yet". For 4 to 8 the indices are 0 0 0 1 1 2 2 2, so the inner
  // range is [3, 8); a 2-pixel source leaves it empty at dest_size.
  axis.inner_begin = dest_size;
  axis.inner_end = dest_size;
  for (size_t i = 0; i < n; ++i) {
    const uint64_t position = step * i;
    const int index = static_cast<int>(std::min<uint64_t>(position >> 16, last));
    axis.index[i] = index;
    axis.fraction[i] = static_cast<int32_t>((position >> 8) & 0xFF);
    axis.position[i] = static_cast<int64_t>(position);
    const int at = static_cast<int>(i);
    if (index > 0 && index < last && axis.inner_begin == dest_size) axis.inner_begin = at;
    if (index >= last && axis.inner_end == dest_size && at >= axis.inner_begin) axis.inner_end = at;
  }
  axis.inner_end = std::max(axis.inner_begin, axis.inner_end);
  return axis;
}

}  // namespace blit
