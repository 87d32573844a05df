#include "platform/window/double_click.h"

namespace plat {

bool DoubleClickRule::Press(int x, int y, uint32_t time) {
  // The box is the rectangle from (x - 2, y - 2) up to, not including, (x + 2, y + 2).
  const auto inside = [](int d) { return d >= -kBox / 2 && d < kBox / 2; };
  const bool doubled = armed_ && time - time_ <= kTime && inside(x - x_) && inside(y - y_);
  armed_ = !doubled;
  x_ = x;
  y_ = y;
  time_ = time;
  return doubled;
}

}  // namespace plat
