/*
 * Gives a sprite its image and adds up the time between two of its frames, with frame counts and
 * times read from the sprite's view.
 */
#include "engine/core/canvas/image_sprite.h"

#include <algorithm>
#include <limits>

void CImageSprite::SetImage(const ImageInfo& info, int resize) {
  view_.SetImageInfo(info);
  if (resize != 0) SetSize(info.width, info.height);
  Redraw();
}

uint32_t CImageSprite::GetFramesTime(int from, int to) const {
  const int count = view_.GetFrameCount();
  int64_t end = to;
  // Wraps once: with 4 frames, from 3 to 1 makes end 5, so frames 3 and 0 are summed.
  if (end < from) end += count;
  if (end <= from || count <= 0) return 0;
  // Whole rounds of the frame count, then the frames left over.
  const uint64_t frames = static_cast<uint64_t>(end - from);
  uint64_t total = frames / static_cast<uint64_t>(count) * view_.GetTotalFrameTime();
  for (uint64_t i = 0; i < frames % static_cast<uint64_t>(count); ++i) {
    total += view_.GetFrameTime(static_cast<int>((int64_t{from} + int64_t(i)) % count));
  }
  return static_cast<uint32_t>(std::min<uint64_t>(total, std::numeric_limits<uint32_t>::max()));
}
