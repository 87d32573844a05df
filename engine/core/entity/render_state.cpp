/*
 * Turns a state's centre and size into integer edges, taking a separate path as soon as the angle
 * is not 0.
 */
#include "engine/core/entity/render_state.h"

#include <cmath>

RECT GetStateBounds(const RenderState& s) {
  if (s.angle != 0) {
    const double c =
        (s.width > 0 && s.height > 0)
            ? std::sqrt((s.height / 2) * (s.height / 2) + (s.width / 2) * (s.width / 2))
            : 0.0;
    return {TruncToInt(s.x - c), TruncToInt(s.y - c), TruncToInt(s.x + c), TruncToInt(s.y + c)};
  }
  // Integer halves of the truncated size, as the engine has always placed objects.
  const long long half_w = (static_cast<long long>(TruncToInt(s.width)) + 1) / 2;
  const long long half_h = (static_cast<long long>(TruncToInt(s.height)) + 1) / 2;
  // Width 11 at x 100.7: the half is 6, left truncates 94.7 to 94, and right is 94 + 11 = 105.
  const int left = TruncToInt(s.x - static_cast<double>(half_w));
  const int top = TruncToInt(s.y - static_cast<double>(half_h));
  return {left, top, TruncToInt(left + s.width), TruncToInt(top + s.height)};
}
