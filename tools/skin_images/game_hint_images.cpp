/*
 * Paints the same two-line hint at two scales, multiplying sizes and line positions by one factor
 * while the text outline stays a pixel wide.
 */
#include "tools/skin_images/game_hint_images.h"

#include <string>

#include "tools/skin_images/image_paint.h"
#include "tools/skin_images/image_text.h"

namespace {

constexpr Rgba kGold = {255, 214, 90}, kCream = {255, 240, 200}, kBrown = {70, 35, 5};

// The return-tribute hint at scale 1 (normal layout) or larger.
SkinImage ReturnTributeHint(Pen& pen, const std::string& name, double scale) {
  // Rounds to the nearest pixel: at 1.3 the plate is 390 x 86, as 66 gives 85.8.
  const auto px = [scale](int v) { return static_cast<int>(v * scale + 0.5); };
  Canvas c(px(300), px(66));
  Plate(c, {60, 35, 15, 215}, {30, 15, 5, 215}, kGold, px(12));
  c.Stamp(pen.Text(U"还贡请选择不同花色的牌", px(18), kGold, 1, kBrown), c.width() / 2.0, px(22));
  c.Stamp(pen.Text(U"5、10、K不能用来还贡", px(14), kCream, 1, kBrown), c.width() / 2.0, px(47));
  return Pps(name, Record({c}));
}

}  // namespace

std::vector<SkinImage> DrawGameHintImages() {
  Pen pen;
  return {ReturnTributeHint(pen, "提示字小", 1), ReturnTributeHint(pen, "提示字大", 1.3)};
}
