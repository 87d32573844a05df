/*
 * Computes where the pixels of multi-frame images lie and copies or cuts records on that basis.
 * Bytes per pixel, bytes needed and pixel offset share one layout rule: more than one column means
 * a 32-bit grid, otherwise frames are stacked and the flags give the pixel size. The consistency
 * check compares that need with the bytes held, and cutting a frame relies on it before copying
 * rows. Records own their arrays, so emptying one releases them.
 */
#include "engine/core/image/image_record.h"

#include <cstring>

namespace {

bool IsGrid(const ImageRecord& r) { return r.columns > 1; }

// a * b, or UINT64_MAX when the product does not fit: no size may wrap to a small one.
uint64_t MulOrMax(uint64_t a, uint64_t b) {
  uint64_t product;
  return __builtin_mul_overflow(a, b, &product) ? UINT64_MAX : product;
}

// Null for a missing or empty source. The bytes are copied with memcpy, so T must be trivially
// copyable.
template <typename T>
std::unique_ptr<T[]> CopyArray(const T* source, size_t count) {
  if (source == nullptr || count == 0) return nullptr;
  auto copy = std::make_unique<T[]>(count);
  std::memcpy(copy.get(), source, count * sizeof(T));
  return copy;
}

}  // namespace

uint32_t ImageBytesPerPixel(const ImageRecord& r) {
  if (IsGrid(r) || (r.flags & IMGREC_PALETTE) == 0) return 4;
  return (r.flags & IMGREC_ALPHA) ? 2 : 1;
}

uint64_t ImageBytesNeeded(const ImageRecord& r) {
  const uint64_t frame_pixels = uint64_t{r.frame_width} * r.frame_height;
  // Three 16-bit factors stay below 2^48, and at most 4 bytes per pixel adds two bits, so this
  // product cannot wrap.
  if (!IsGrid(r)) return frame_pixels * r.frame_count * ImageBytesPerPixel(r);  // below 2^50
  const uint64_t columns = static_cast<uint64_t>(r.columns);
  // Rounds up so a partly filled last row counts: 10 frames in 4 columns give (10 + 3) / 4 = 3
  // rows.
  const uint64_t rows = (uint64_t{r.frame_count} + columns - 1) / columns;
  return MulOrMax(MulOrMax(MulOrMax(frame_pixels, columns), rows), 4);
}

uint64_t ImagePixelOffset(const ImageRecord& r, uint32_t frame, uint32_t x, uint32_t y) {
  const uint64_t w = r.frame_width;
  const uint64_t h = r.frame_height;
  if (!IsGrid(r)) return (x + (y + h * frame) * w) * ImageBytesPerPixel(r);
  const uint64_t c = static_cast<uint64_t>(r.columns);
  // With 8x8 frames in 4 columns, frame 5 sits in column 1, row 1; its first pixel is at 8 * (1 +
  // 4 * 8) * 4 = byte 1056.
  return (x + w * ((frame % c) + c * (y + (frame / c) * h))) * 4;
}

bool IsImageRecordConsistent(const ImageRecord& r) {
  const uint64_t needed = ImageBytesNeeded(r);
  // Surplus bytes are accepted. A saturated need exceeds the 32-bit size and is refused.
  if (needed > r.pixel_bytes) return false;
  if (r.pixel_bytes > 0 && r.pixels == nullptr) return false;
  if (ImageBytesPerPixel(r) < 4 && (r.palette == nullptr || r.palette_count == 0)) return false;
  if ((r.flags & IMGREC_FRAME_TIMES) && r.frame_times == nullptr) return false;
  return true;
}

int WrapFrame(int frame, int count) {
  if (count <= 0) return 0;
  const int wrapped = frame % count;
  // The remainder keeps the sign of frame: -1 of 6 gives -1, then 5.
  return wrapped < 0 ? wrapped + count : wrapped;
}

bool CutImageFrame(ImageRecord* out, const ImageRecord& grid, int frame) {
  if (out == nullptr) return false;
  // Emptied before grid is read, so out must be a different record.
  FreeImageRecord(out);
  if (!IsImageRecordConsistent(grid) || ImageBytesPerPixel(grid) != 4 || grid.frame_count == 0) {
    return false;
  }
  const uint32_t f = static_cast<uint32_t>(WrapFrame(frame, grid.frame_count));
  const size_t row_bytes = size_t{grid.frame_width} * 4;
  const size_t bytes = row_bytes * grid.frame_height;

  out->frame_width = grid.frame_width;
  out->frame_height = grid.frame_height;
  // The cast loses nothing: the consistency check showed that at least one whole frame fits in the
  // grid's 32-bit byte count.
  out->pixel_bytes = static_cast<uint32_t>(bytes);
  out->pixels = std::make_unique<uint8_t[]>(bytes);  // zeroed
  for (uint32_t y = 0; y < grid.frame_height; ++y) {
    // Row by row, because in a grid the rows of neighbouring frames lie between those of this one.
    std::memcpy(out->pixels.get() + y * row_bytes,
                grid.pixels.get() + ImagePixelOffset(grid, f, 0, y), row_bytes);
  }
  out->color_key = grid.color_key;
  out->hot_spot_x = grid.hot_spot_x;
  out->hot_spot_y = grid.hot_spot_y;
  out->frame_count = 1;
  // A plain 32-bit frame: no times, no palette.
  out->flags = grid.flags & ~(IMGREC_FRAME_TIMES | IMGREC_PALETTE | IMGREC_PALETTE_BLOCK);
  out->columns = 1;
  return true;
}

void FreeImageRecord(ImageRecord* record) {
  if (record != nullptr) *record = ImageRecord{};
}

void CopyImageRecord(const ImageRecord* source, ImageRecord* destination, bool with_pixels) {
  // The destination is emptied first, so copying a record onto itself would destroy it.
  if (source == nullptr || destination == nullptr || source == destination) return;
  FreeImageRecord(destination);
  ImageRecord& d = *destination;
  const ImageRecord& s = *source;
  d.id = s.id;
  d.frame_width = s.frame_width;
  d.frame_height = s.frame_height;
  d.color_key = s.color_key;
  d.frame_count = s.frame_count;
  d.flags = s.flags;
  d.palette_count = s.palette_count;
  d.hot_spot_x = s.hot_spot_x;
  d.hot_spot_y = s.hot_spot_y;
  if (s.flags & IMGREC_FRAME_TIMES) d.frame_times = CopyArray(s.frame_times.get(), s.frame_count);
  // The flag goes when no times were copied, since a record announcing missing times is
  // inconsistent.
  if (d.frame_times == nullptr) d.flags &= ~IMGREC_FRAME_TIMES;
  if (s.flags & IMGREC_PALETTE) d.palette = CopyArray(s.palette.get(), size_t{s.palette_count} * 3);
  if (with_pixels) {
    d.pixels = CopyArray(s.pixels.get(), s.pixel_bytes);
    d.pixel_bytes = d.pixels ? s.pixel_bytes : 0;
    // The pixels keep their layout, so a grid stays a grid.
    d.columns = s.columns;
  } else {
    d.columns = 1;
  }
}
