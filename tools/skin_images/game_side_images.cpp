/*
 * Builds the score bar's pictures: a tile and an emblem computed pixel by pixel, then strips of
 * equal cells with one glyph a frame. Frames follow the order of the glyph string, so in the digit
 * strips the frame index is the digit's value.
 */
#include "tools/skin_images/game_side_images.h"

#include <cmath>
#include <string>

#include "tools/skin_images/image_paint.h"
#include "tools/skin_images/image_text.h"

namespace {

constexpr Rgba kGold = {255, 214, 90}, kDeep = {10, 40, 24};
constexpr int kTile = 32;

// A dark green weave, the same at every edge so that it tiles.
Canvas Tile() {
  Canvas c(kTile, kTile);
  for (int y = 0; y < kTile; ++y) {
    for (int x = 0; x < kTile; ++x) {
      // Both diagonals repeat every 8 pixels and 32 is a multiple of 8, so the threads run on
      // across a seam. Adding kTile keeps the operand positive without changing the remainder.
      const bool thread = (x + y) % 8 == 0 || (x - y + kTile) % 8 == 0;
      const int lift = thread ? 10 : 0;
      c.Blend(x, y, {22 + lift, 66 + lift, 48 + lift}, 1);
    }
  }
  return c;
}

// A faint ring with the words "闲家得分" inside it.
Canvas Emblem(Pen& pen) {
  Canvas c(150, 64);
  const double cx = c.width() / 2.0, cy = c.height() / 2.0;
  for (int y = 0; y < c.height(); ++y) {
    for (int x = 0; x < c.width(); ++x) {
      // Scaled so that d is 1 on an ellipse one pixel inside the canvas.
      const double dx = (x + 0.5 - cx) / (cx - 1), dy = (y + 0.5 - cy) / (cy - 1);
      const double d = std::sqrt(dx * dx + dy * dy);
      if (d <= 1 && d >= 0.9) c.Blend(x, y, {120, 190, 140, 70}, 1);
    }
  }
  c.Stamp(pen.Text(U"闲家得分", 20, {150, 215, 165}), cx, cy, 0.35);
  return c;
}

}  // namespace

std::vector<SkinImage> DrawGameSideImages() {
  Pen pen;
  std::vector<SkinImage> images;
  images.push_back(Pps("scorebar_bk", Record({Tile()})));
  images.push_back(Pps("scorebar_pattern", Record({Emblem(pen)})));
  const struct {
    const char* name;
    Rgba ink;
  } strips[] = {{"digit_green", {130, 235, 130}},
                {"digit_yellow", {255, 222, 70}},
                {"digit_red", {245, 90, 70}}};
  for (const auto& s : strips) {
    images.push_back(GlyphStrip(pen, s.name, U"0123456789", 12, 18, 17, s.ink, 1, kDeep));
  }
  images.push_back(GlyphStrip(pen, "score_庄闲", U"庄闲", 20, 20, 16, kGold, 1, kDeep));
  images.push_back(GlyphStrip(pen, "score_分", U"分", 18, 18, 16, {255, 222, 70}, 1, kDeep));
  return images;
}
