#include "engine/core/objmod/rotated_intersect.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace {

constexpr double kEpsilon = 1e-7;
// The bounding square's truncated edges may fall up to 1 pixel inside the object and the
// rounded corners of the turned square another 0.71 pixel: a 2-pixel margin keeps the test
// conservative for thin objects, whose corners come close to the square's sides.
constexpr int kMargin = 2;

int Side(const IntPoint& a, const IntPoint& b, const IntPoint& c) {
  const double cross =
      (double(b.x) - a.x) * (double(c.y) - a.y) - (double(c.x) - a.x) * (double(b.y) - a.y);
  if (std::fabs(cross) < kEpsilon) return 0;
  return cross > 0 ? 1 : -1;
}

// p lies on the segment a-b, given that it is on the segment's line.
bool OnSegment(const IntPoint& p, const IntPoint& a, const IntPoint& b) {
  const double dot =
      (double(a.x) - p.x) * (double(b.x) - p.x) + (double(a.y) - p.y) * (double(b.y) - p.y);
  return dot <= 0 || std::fabs(dot) < kEpsilon;
}

bool SegmentsTouch(const IntPoint& p0, const IntPoint& p1, const IntPoint& q0, const IntPoint& q1) {
  const int d1 = Side(p0, p1, q0);
  const int d2 = Side(p0, p1, q1);
  const int d3 = Side(q0, q1, p0);
  const int d4 = Side(q0, q1, p1);
  if (d1 * d2 == -1 && d3 * d4 == -1) return true;  // they cross
  return (d1 == 0 && OnSegment(q0, p0, p1)) || (d2 == 0 && OnSegment(q1, p0, p1)) ||
         (d3 == 0 && OnSegment(p0, q0, q1)) || (d4 == 0 && OnSegment(p1, q0, q1));
}

std::array<IntPoint, 4> Corners(const RECT& r) {
  return {IntPoint{r.left, r.top}, IntPoint{r.left, r.bottom}, IntPoint{r.right, r.bottom},
          IntPoint{r.right, r.top}};
}

}  // namespace

IntPoint RotatePoint(int px, int py, int cx, int cy, double angle) {
  if (angle == 0) return {px, py};
  const double a = angle * kDegToRad;
  const double dx = double(px) - cx;
  const double dy = double(cy) - py;
  const double x = dx * std::cos(a) + dy * std::sin(a);
  const double y = dy * std::cos(a) - dx * std::sin(a);
  return {TruncToInt(cx + double(RoundHalfAway(x))), TruncToInt(cy - double(RoundHalfAway(y)))};
}

bool IntersectsRotated(const RECT& dirty, const RenderState& state) {
  RECT bounds = GetStateBounds(state);
  if (state.angle == 0) return RectsMeet(bounds, dirty);
  bounds = {bounds.left - kMargin, bounds.top - kMargin, bounds.right + kMargin,
            bounds.bottom + kMargin};

  const int cx = TruncToInt(state.x);
  const int cy = TruncToInt(state.y);
  // The bounding square turned with the object (inverse of RotatePoint).
  std::array<IntPoint, 4> p = Corners(bounds);
  const double a = state.angle * kDegToRad;
  const double cos_a = std::cos(a);
  const double sin_a = std::sin(a);
  for (IntPoint& corner : p) {
    const double dx = double(corner.x) - cx;
    const double dy = double(cy) - corner.y;
    const double x = dx * cos_a - dy * sin_a;
    const double y = dy * cos_a + dx * sin_a;
    corner = {TruncToInt(cx + double(RoundHalfAway(x))), TruncToInt(cy - double(RoundHalfAway(y)))};
  }
  const std::array<IntPoint, 4> q = Corners(dirty);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      if (SegmentsTouch(p[i], p[(i + 1) % 4], q[j], q[(j + 1) % 4])) return true;
    }
  }
  if (PointInRect(dirty, cx, cy)) return true;
  const IntPoint centre =
      RotatePoint(int((int64_t{dirty.left} + dirty.right + 1) / 2),
                  int((int64_t{dirty.top} + dirty.bottom + 1) / 2), cx, cy, state.angle);
  return PointInRect(bounds, centre.x, centre.y);
}
