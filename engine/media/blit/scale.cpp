// The resizings that give a blit a source of the destination size, and the canvas's resize.
#include <algorithm>
#include <cstring>

#include "engine/media/blit/blit.h"
#include "engine/media/blit/kernels.h"

// Returns null only for an empty destination size. The part of the rectangle inside the image is
// stretched over the whole result, so a cut rectangle leaves no blank margin.
std::unique_ptr<uint8_t[]> ScalePixelsNearest(const uint8_t* pixels, int row_width, int rows, int x,
                                              int y, int width, int height, int new_width,
                                              int new_height) {
  if (new_width <= 0 || new_height <= 0) return nullptr;
  auto out = std::make_unique<uint8_t[]>(size_t{4} * new_width * size_t(new_height));
  // The rectangle cut to the image.
  const int64_t x0 = std::max<int64_t>(x, 0);
  const int64_t y0 = std::max<int64_t>(y, 0);
  // Added in 64 bits because x + width may not fit in an int.
  const int64_t x1 = std::min<int64_t>(int64_t{x} + width, row_width);
  const int64_t y1 = std::min<int64_t>(int64_t{y} + height, rows);
  // make_unique has zeroed the buffer, so with nothing to read the caller gets a fully transparent
  // picture, not null.
  if (pixels == nullptr || x1 <= x0 || y1 <= y0) return out;
  const blit::ScaleJob job{pixels,
                           row_width,
                           rows,
                           static_cast<int>(x0),
                           static_cast<int>(y0),
                           static_cast<int>(x1 - x0),
                           static_cast<int>(y1 - y0),
                           reinterpret_cast<uint32_t*>(out.get()),
                           new_width,
                           new_height};
  // Compares the cut size, not the requested one. At equal sizes the nearest step would pick each
  // pixel itself, so whole rows are copied.
  if (job.width == new_width && job.height == new_height) {
    const size_t row_bytes = size_t{4} * new_width;
    for (int j = 0; j < new_height; ++j) {
      std::memcpy(out.get() + j * row_bytes,
                  pixels + ((size_t(job.y) + j) * row_width + size_t(job.x)) * 4, row_bytes);
    }
    return out;
  }
  blit::ActiveBlitKernels().scale_nearest(job);
  return out;
}

// Steps by size / new size with no half-pixel offset, unlike NearestStep: 3 to 2 steps by 1536 and
// reads columns 0 and 1. The source rectangle is not cut here, so the caller must keep it inside
// the pixels.
std::unique_ptr<uint8_t[]> ScaleIndexedNearest(const uint8_t* pixels, int row_width, int x, int y,
                                               int width, int height, int new_width, int new_height,
                                               uint32_t flags) {
  if (width <= 0 || height <= 0 || new_width <= 0 || new_height <= 0) return nullptr;
  // With alpha, each pixel is an index byte and an alpha byte, which must move together.
  const size_t bytes = (flags & IMGREC_ALPHA) ? 2 : 1;
  // Left uninitialised because the loops below write every byte.
  auto out = std::make_unique_for_overwrite<uint8_t[]>(bytes * new_width * size_t(new_height));
  const uint64_t step_x = uint64_t(width) * 1024 / uint64_t(new_width);
  const uint64_t step_y = uint64_t(height) * 1024 / uint64_t(new_height);
  uint8_t* d = out.get();
  for (int j = 0; j < new_height; ++j) {
    const uint64_t row = std::min<uint64_t>((j * step_y) >> 10, height - 1);
    const uint8_t* s = pixels + ((y + row) * row_width + size_t(x)) * bytes;
    for (int i = 0; i < new_width; ++i, d += bytes) {
      const uint64_t column = std::min<uint64_t>((i * step_x) >> 10, width - 1);
      std::memcpy(d, s + column * bytes, bytes);
    }
  }
  return out;
}
