/*
 * Answers hit tests, colour and timing questions about one frame of a shared image record, and
 * moves the view between frames. Pixel queries go through one bounds-checked lookup that wraps the
 * frame and yields null for anything outside, then interpret the bytes by pixel size. Frame and
 * time queries wrap their frame in the same way. The record is borrowed, so marking it changed is
 * visible to other holders, while the frame number belongs to this view.
 */
#include "engine/core/image/image_view.h"

#include <algorithm>
#include <limits>

const uint8_t* CImageView::PixelAt(int x, int y) const {
  const ImageRecord* r = info_.record;
  if (r == nullptr || r->pixels == nullptr || r->frame_count == 0) return nullptr;
  if (x < 0 || y < 0 || x >= r->frame_width || y >= r->frame_height) return nullptr;
  const uint32_t frame = static_cast<uint32_t>(WrapFrame(info_.frame, r->frame_count));
  const uint64_t offset =
      ImagePixelOffset(*r, frame, static_cast<uint32_t>(x), static_cast<uint32_t>(y));
  // The view does not require a consistent record, so the computed offset is checked against the
  // bytes really held.
  if (offset + ImageBytesPerPixel(*r) > r->pixel_bytes) return nullptr;
  return r->pixels.get() + offset;
}

const uint8_t* CImageView::PaletteEntry(uint8_t index) const {
  // The record is not tested here; the caller has already obtained a pixel from it through
  // PixelAt.
  const ImageRecord* r = info_.record;
  if (r->palette == nullptr || index >= r->palette_count) return nullptr;
  return r->palette.get() + size_t{index} * 3;
}

int CImageView::IsOpaqueAt(int x, int y) const {
  if (info_.record == nullptr) return 0;
  if (x < 0 || y < 0 || x >= info_.width || y >= info_.height) return 0;
  // Summed in 64 bits, as a large source offset plus x could overflow int.
  const int64_t fx = int64_t{info_.source_x} + x;
  const int64_t fy = int64_t{info_.source_y} + y;
  if (fx > std::numeric_limits<int>::max() || fy > std::numeric_limits<int>::max()) return 0;
  const uint8_t* p = PixelAt(static_cast<int>(fx), static_cast<int>(fy));
  if (p == nullptr) return 0;
  switch (ImageBytesPerPixel(*info_.record)) {
    case 4:
      return p[3] != 0;
    case 1:
      // A key of 256 matches no 8-bit index, so then every pixel counts as opaque.
      return p[0] != info_.record->color_key;
    default:
      return p[0] != info_.record->color_key && p[1] != 0;
  }
}

int CImageView::IsValid() const {
  return info_.record != nullptr && static_cast<uint32_t>(info_.record_id) == info_.record->id;
}

void CImageView::MarkChanged() {
  if (info_.record) info_.record->flags |= IMGREC_CHANGED;
}

void CImageView::ClearChanged() {
  if (info_.record) info_.record->flags &= ~IMGREC_CHANGED;
}

uint32_t CImageView::GetColorKey() const {
  return info_.record ? info_.record->color_key : kNoColorKey;
}

uint32_t CImageView::GetFrameTime(int frame) const {
  const ImageRecord* r = info_.record;
  if (r == nullptr || r->frame_times == nullptr || r->frame_count == 0) return 0;
  return r->frame_times[WrapFrame(frame, r->frame_count)];
}

uint32_t CImageView::GetTotalFrameTime() const {
  const ImageRecord* r = info_.record;
  if (r == nullptr || r->frame_times == nullptr) return 0;
  uint64_t total = 0;
  for (uint32_t i = 0; i < r->frame_count; ++i) total += r->frame_times[i];
  // Saturates at the 32-bit maximum, so a huge sum does not wrap to a short loop time.
  return static_cast<uint32_t>(std::min<uint64_t>(total, std::numeric_limits<uint32_t>::max()));
}

int CImageView::GetHotSpotX() const { return info_.record ? info_.record->hot_spot_x : 0; }
int CImageView::GetHotSpotY() const { return info_.record ? info_.record->hot_spot_y : 0; }

uint32_t CImageView::GetPixel(int x, int y) const {
  const uint8_t* p = PixelAt(x, y);
  if (p == nullptr) return 0;
  if (ImageBytesPerPixel(*info_.record) == 4) {
    // Stored bytes 10 20 30 (hex) become 0x102030: blue moves to the high byte and red to the low
    // one.
    return p[2] | (uint32_t{p[1]} << 8) | (uint32_t{p[0]} << 16);  // stored b, g, r
  }
  const uint8_t* rgb = PaletteEntry(p[0]);
  if (rgb == nullptr) return 0;
  return rgb[0] | (uint32_t{rgb[1]} << 8) | (uint32_t{rgb[2]} << 16);
}

int CImageView::GetAlpha(int x, int y) const {
  const uint8_t* p = PixelAt(x, y);
  if (p == nullptr) return 0;
  switch (ImageBytesPerPixel(*info_.record)) {
    case 4:
      return p[3];
    case 1:
      return p[0] == info_.record->color_key ? 0 : 255;
    default:
      return p[1];
  }
}

int CImageView::GetFrameCount() const { return info_.record ? info_.record->frame_count : 0; }

void CImageView::SetSize(int width, int height) {
  info_.width = width;
  info_.height = height;
}

uint32_t CImageView::SetFrame(int frame) {
  ImageRecord* r = info_.record;
  if (r == nullptr || r->frame_count <= 1) return 0;
  const int wrapped = WrapFrame(frame, r->frame_count);
  // Compared before the new frame is stored; afterwards the two would be equal and the change
  // would go unmarked.
  if (wrapped != info_.frame) r->flags |= IMGREC_CHANGED;
  info_.frame = wrapped;
  return GetFrameTime(wrapped);
}

uint32_t CImageView::NextFrame() {
  const ImageRecord* r = info_.record;
  if (r == nullptr || r->frame_count <= 1) return 0;
  // The inner wrap brings the frame into range before 1 is added, so the sum cannot overflow;
  // frame 3 of 4 goes to 0.
  info_.frame = WrapFrame(WrapFrame(info_.frame, r->frame_count) + 1, r->frame_count);
  return GetFrameTime(info_.frame);
}

void CImageView::SelectFrameByTime(uint32_t elapsed, int start) {
  const ImageRecord* r = info_.record;
  if (r == nullptr || r->frame_count <= 1) return;
  const uint32_t total = GetTotalFrameTime();
  // Skipped for a zero total, which would divide by zero. The sum below then stays 0 and the frame
  // is left as it is.
  if (total > 0) elapsed %= total;
  uint64_t sum = 0;
  for (int i = 0; i < r->frame_count; ++i) {
    const int frame = WrapFrame(WrapFrame(start, r->frame_count) + i, r->frame_count);
    sum += GetFrameTime(frame);
    // The first frame whose end lies after elapsed is showing. With times 100, 50, 50, start 1 and
    // elapsed 120, the sums are 50, 100 and 200, so frame 0 is chosen.
    if (sum > elapsed) {
      if (frame != info_.frame) SetFrame(frame);
      return;
    }
  }
}
