#include "tools/skin_images/game_sprite_images.h"

#include "tools/skin_images/image_paint.h"
#include "tools/skin_images/image_text.h"

namespace {

// A red disc in a gold ring with a white 底, small enough for the strip a hand card shows.
SkinImage BottomTag(Pen& pen) {
  const int s = 15;
  Canvas c(s, s);
  Disc(c, s / 2.0, s / 2.0, s / 2.0 - 0.5, {255, 214, 90});
  Disc(c, s / 2.0, s / 2.0, s / 2.0 - 1.8, {200, 35, 30});
  c.Stamp(pen.Text(U"底", 11, {255, 250, 235}), s / 2.0, s / 2.0);
  return Pps("牌_标记", Record({c}, 0));
}

}  // namespace

std::vector<SkinImage> DrawGameSpriteImages() {
  Pen pen;
  std::vector<SkinImage> images;
  images.push_back(BottomTag(pen));
  const Rgba gold = {255, 220, 90}, brown = {80, 40, 0};
  const Rgba ice = {160, 230, 255}, navy = {10, 40, 90};
  images.push_back(GlyphStrip(pen, "ScoreDigit", U"0123456789", 13, 20, 18, gold, 1, brown));
  images.push_back(GlyphStrip(pen, "ScoreUnite", U"分", 20, 20, 17, gold, 1, brown));
  images.push_back(GlyphStrip(pen, "ScoreDigitMatch", U"0123456789", 13, 20, 18, ice, 1, navy));
  images.push_back(GlyphStrip(pen, "ScoreUniteMatch", U"分", 20, 20, 17, ice, 1, navy));
  return images;
}
