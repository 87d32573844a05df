#include "tools/skin_images/info_panel_images.h"

#include <string>
#include <string_view>

#include "tools/skin_images/image_paint.h"
#include "tools/skin_images/image_text.h"

namespace {

constexpr Rgba kCream = {255, 240, 200}, kBrown = {70, 35, 5};
constexpr Rgba kGold = {255, 214, 90}, kRed = {120, 20, 10};

// The panel's digits, units and labels; scale 1 for the normal layout, larger for the large one.
void Panel(Pen& pen, const std::string& prefix, double scale, std::vector<SkinImage>* out) {
  const auto px = [scale](int v) { return static_cast<int>(v * scale + 0.5); };
  const int size = px(14), w = px(12), h = px(16);
  out->push_back(
      GlyphStrip(pen, prefix + "digit_base", U"0123456789", w, h, size, kCream, 1, kBrown));
  out->push_back(GlyphStrip(pen, prefix + "base_两", U"两", 2 * w, h, size, kCream, 1, kBrown));
  out->push_back(GlyphStrip(pen, prefix + "base_分", U"分", 2 * w, h, size, kCream, 1, kBrown));
  const struct {
    const char* name;
    std::u32string_view text;
  } labels[] = {{"基础银", U"基础银"}, {"基础分", U"基础分"}, {"叫分", U"叫分"}, {"定主", U"定主"}};
  for (const auto& label : labels) {
    // The caption on a small dark plate, each as wide as the longest.
    Canvas c(px(60), px(18));
    Plate(c, {90, 55, 20, 200}, {50, 25, 5, 200}, {200, 150, 60}, px(18) / 2.0 - 1);
    c.Stamp(pen.Text(label.text, px(13), kGold, 1, kBrown), c.width() / 2.0, c.height() / 2.0);
    out->push_back(Pps(prefix + label.name, Record({c})));
  }
}

}  // namespace

std::vector<SkinImage> DrawInfoPanelImages() {
  Pen pen;
  std::vector<SkinImage> images;
  Panel(pen, "", 1, &images);
  // The match's box: a plate of the panel's place with a frame for the text lines.
  Canvas box(240, 110);
  Plate(box, {40, 60, 95, 225}, {20, 30, 55, 225}, kGold, 10);
  for (int y = 8; y < box.height() - 8; ++y) {
    for (int x = 8; x < box.width() - 8; ++x) {
      const bool rule = y == 8 || y == box.height() - 9 || x == 8 || x == box.width() - 9;
      if (rule) box.Blend(x, y, {200, 170, 90, 160}, 1);
    }
  }
  images.push_back(Pps("比赛信息框", Record({box})));
  images.push_back(
      GlyphStrip(pen, "digitScore", U"0123456789", 24, 32, 28, {255, 226, 60}, 2, kRed));
  images.push_back(GlyphStrip(pen, "digitPlus", U"+", 24, 32, 28, {255, 226, 60}, 2, kRed));
  return images;
}

std::vector<SkinImage> DrawLargeInfoPanelImages() {
  Pen pen;
  std::vector<SkinImage> images;
  Panel(pen, "放大版_", 1.25, &images);
  return images;
}
