/*
 * Draws the table's pictures: the felt is computed pixel by pixel, while buttons and plates are
 * painted as one canvas per frame and then packed by Record and Pps. The order in which frames are
 * pushed is the meaning of a frame index, so states and captions must keep their places. Both
 * sizes of the no-call notice come from one function that takes a scale.
 */
#include "tools/skin_images/game_table_images.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/skin_images/image_paint.h"
#include "tools/skin_images/image_text.h"

namespace {

constexpr Rgba kGold = {255, 214, 90}, kCream = {255, 244, 214};
constexpr int kFeltWidth = 1920, kFeltHeight = 1200;

// The felt: deep green, lighter toward the middle, with a fine diagonal twill.
SkinImage Felt() {
  Canvas c(kFeltWidth, kFeltHeight);
  const double cx = kFeltWidth / 2.0, cy = kFeltHeight / 2.0;
  for (int y = 0; y < kFeltHeight; ++y) {
    for (int x = 0; x < kFeltWidth; ++x) {
      // The distance from the centre, scaled to reach 1 in the corners; the middle of an edge is
      // at about 0.71.
      const double d = std::hypot((x - cx) / cx, (y - cy) / cy) / std::sqrt(2.0);
      // Falls with the square of the distance: 34 in the centre, 17 at the middle of an edge, 0 in
      // the corners.
      const int lift = static_cast<int>(std::lround(34 * (1 - d * d)));
      // Two pixels in six are raised along a row, and each row down moves the pattern two pixels
      // left, which slants the lines.
      const int twill = (x + 2 * y) % 6 < 2 ? 6 : 0;
      // Green takes the whole lift and the others a part, so the light stays green: the centre
      // without twill is 29, 112, 63.
      c.Set(x, y, Rgb(18 + lift / 3 + twill / 2, 78 + lift + twill, 46 + lift / 2 + twill / 2));
    }
  }
  return Pps("bitDivision121212", Record({c}));
}

// The caption is only a view, so its text must outlive the spec, as the literals below do.
struct ButtonSpec {
  const char* name;
  std::u32string_view caption;
  int width, height;
  Rgba face;
};

// A glossy pill: a light band over its upper half, the caption outlined in the face's dark.
// Hover is lighter, pressed darker with the caption a pixel down, disabled grey.
SkinImage Button(Pen& pen, const ButtonSpec& b) {
  const int wide = Pen::Width(b.caption, 100);
  // Takes the smaller of three fifths of the height and the size that leaves 12 pixels of width
  // free, judged from the width at size 100. A caption 200 wide there, on a 76 x 32 button, gives
  // min(19, 32) = 19. The max avoids dividing by zero for an empty caption.
  const int size = std::min(b.height * 3 / 5, (b.width - 12) * 100 / std::max(wide, 1));
  std::vector<Canvas> frames;
  for (int state = 0; state < 4; ++state) {
    Canvas c(b.width, b.height);
    const Rgba face = state == 3 ? Rgba{140, 140, 140}
                                 : Shade(b.face, state == 1   ? 30
                                                 : state == 2 ? -30
                                                              : 0);
    const Rgba edge = state == 3 ? Rgba{100, 100, 100} : state == 1 ? kCream : kGold;
    Plate(c, Shade(face, 25), Shade(face, -40), edge, b.height / 2.0 - 1);
    if (state != 2) {
      // The white is strongest at the top and fades to nothing at half height.
      for (int y = 2; y < b.height / 2; ++y) {
        for (int x = 0; x < b.width; ++x) {
          // Skips clear and partly covered pixels, where blending white would raise the alpha and
          // spoil the smooth outline.
          if (c.AlphaAt(x, y) == 255)
            c.Blend(x, y, {255, 255, 255}, 0.22 * (1 - 2.0 * y / b.height));
        }
      }
    }
    // The pressed caption moves right as well as down.
    const int shift = state == 2 ? 1 : 0;
    // The outline comes from the button's base colour, so it stays the same on hover and press.
    // Channels may fall below 0 here, as orange's blue does at 25 - 95 = -70; Blend clamps them.
    const Canvas caption = state == 3
                               ? pen.Text(b.caption, size, {210, 210, 210}, 1, {90, 90, 90})
                               : pen.Text(b.caption, size, {255, 255, 255}, 1, Shade(b.face, -95));
    c.Stamp(caption, b.width / 2.0 + shift, b.height / 2.0 + shift);
    frames.push_back(std::move(c));
  }
  return Pps(b.name, Record(frames));
}

// A dark plate with a gold edge and a caption, one frame per caption.
SkinImage CaptionPlate(Pen& pen, const std::string& name, std::vector<std::u32string_view> captions,
                       int w, int h, int size, Rgba ink) {
  std::vector<Canvas> frames;
  for (std::u32string_view caption : captions) {
    Canvas c(w, h);
    Plate(c, {70, 30, 20, 225}, {35, 12, 8, 225}, kGold, h / 3.0);
    c.Stamp(pen.Text(caption, size, ink, 2, {40, 10, 0}), w / 2.0, h / 2.0);
    frames.push_back(std::move(c));
  }
  return Pps(name, Record(frames));
}

// The gain plate: its label on the left; the digits are drawn over the right part.
SkinImage GainPlate(Pen& pen) {
  const int w = 150, h = 40;
  Canvas c(w, h);
  Plate(c, {20, 70, 40, 225}, {8, 35, 18, 225}, kGold, h / 3.0);
  c.Stamp(pen.Text(U"底分", 18, kCream, 1, {10, 40, 20}), 30, h / 2.0);
  c.Stamp(pen.Text(U"+", 20, {140, 255, 140}, 1, {10, 40, 20}), 62, h / 2.0);
  return Pps("bottomGain", Record({c}));
}

// The notice that the hand can neither counter-call (frame 0) nor call (frame 1).
SkinImage NoCall(Pen& pen, const std::string& name, double scale) {
  // At 1.4 the plate is 350 x 56 with text of size 28.
  const auto px = [scale](int v) { return static_cast<int>(std::lround(v * scale)); };
  return CaptionPlate(pen, name, {U"您手中的牌不能反主", U"您手中的牌不能叫主"}, px(250), px(40),
                      px(20), {255, 230, 120});
}

}  // namespace

std::vector<SkinImage> DrawGameTableImages() {
  Pen pen;
  std::vector<SkinImage> images;
  images.push_back(Felt());
  const Rgba orange = {215, 120, 25}, blue = {45, 105, 185}, slate = {95, 110, 130};
  const Rgba green = {45, 135, 70}, red = {185, 50, 40}, purple = {120, 70, 160};
  const ButtonSpec buttons[] = {
      {"进贡按钮", U"进贡", 76, 32, orange},  {"还贡按钮", U"还贡", 76, 32, blue},
      {"按钮_还牌", U"还牌", 76, 32, green},  {"按钮_叫主", U"叫主", 76, 32, red},
      {"按钮_不叫", U"不叫", 76, 32, slate},  {"按钮_反主", U"反主", 76, 32, red},
      {"按钮_不反", U"不反", 76, 32, slate},  {"btn_3", U"三张", 52, 26, purple},
      {"btn_abt", U"拖拉机", 52, 26, purple}, {"btn_5TK", U"510K", 52, 26, purple},
  };
  for (const ButtonSpec& b : buttons) images.push_back(Button(pen, b));
  images.push_back(CaptionPlate(pen, "bottomLost", {U"保底", U"扣底"}, 120, 40, 22, kGold));
  images.push_back(CaptionPlate(pen, "bottomDbl", {U"双扣"}, 120, 40, 22, {255, 120, 90}));
  images.push_back(GainPlate(pen));
  images.push_back(NoCall(pen, "您手中的牌不能反主_叫主_缩小版", 1));
  return images;
}

std::vector<SkinImage> DrawLargeGameTableImages() {
  Pen pen;
  return {NoCall(pen, "您手中的牌不能反主_叫主_放大版", 1.4)};
}
