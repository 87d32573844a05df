/*
 * Converts between positions and pixels without keeping state; the thumb and drag formulas are
 * inverses of each other, apart from their limits.
 */
#include "engine/core/ui/scroll_geometry.h"

#include <algorithm>
#include <cmath>

namespace {

double Clamp(double p, const ScrollRange& range) {
  const double last = range.total - range.visible;
  // The upper limit goes first, so content shorter than the view, with a negative limit, still
  // ends at 0.
  if (p > last) p = last;
  return p < 0 ? 0 : p;
}

}  // namespace

double ScrollThumbLength(const ScrollTrack& track, const ScrollRange& range, double min_length) {
  // Track 200, visible 50 and total 400 give 25.
  return std::max(track.length * range.visible / range.total, min_length);
}

double ScrollThumbStart(const ScrollTrack& track, const ScrollRange& range, double thumb_length) {
  const double span = range.total - range.visible;
  // With that thumb, position 100 gives offset 175 * 100 / 350 = 50; dragging to 50 gives 100
  // back.
  const double offset = span != 0 ? (track.length - thumb_length) * range.position / span : 0;
  double start = track.start + offset;
  if (start < track.start + 1) start = track.start + 1;
  const double end = track.start + track.length;
  if (start + thumb_length > end) start = end - thumb_length;
  return start;
}

double ScrollDragPosition(const ScrollTrack& track, const ScrollRange& range, double thumb_length,
                          double thumb_start) {
  const double free_length = track.length - thumb_length;
  if (free_length <= 0) return 0;
  return Clamp((thumb_start - track.start) * (range.total - range.visible) / free_length, range);
}

double ScrollPressPosition(const ScrollTrack& track, const ScrollRange& range, double pointer) {
  if (track.length <= 0 || range.total <= range.visible) return 0;
  // A press 190 into that track gives 380, cut to 350.
  return Clamp(std::trunc((pointer - track.start) * range.total / track.length), range);
}
