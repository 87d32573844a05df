// Integer rectangles and the rounding rules of the engine's geometry.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/msg/message.h"

// Degrees to radians everywhere in the engine: 3.14159 / 180, not pi / 180.
inline constexpr double kDegToRad = 0.01745327777777778;

// The platform's rectangle: left and top inclusive, right and bottom exclusive.
using RECT = plat::RECT;

inline bool EqualRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline bool IsRectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// The common part; the all-zero rectangle when they do not meet.
inline RECT IntersectRect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  return IsRectEmpty(r) ? RECT{} : r;
}

inline bool RectsMeet(const RECT& a, const RECT& b) { return !IsRectEmpty(IntersectRect(a, b)); }

// The smallest rectangle holding both; an empty side does not count. Both empty: all zero.
inline RECT UnionRect(const RECT& a, const RECT& b) {
  if (IsRectEmpty(a)) return IsRectEmpty(b) ? RECT{} : b;
  if (IsRectEmpty(b)) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

inline bool PointInRect(const RECT& r, double x, double y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Truncation toward zero that never leaves the int range (NaN gives 0).
inline int TruncToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<int>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

// Rounds half away from zero: adds 0.5 to a value above 0, subtracts 0.5 otherwise, then
// truncates.
inline int RoundHalfAway(double v) { return TruncToInt(v > 0 ? v + 0.5 : v - 0.5); }
