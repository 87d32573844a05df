#include "tools/skin_images/player_detail_images.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/image/image_record.h"
#include "engine/media/image/pps_codec.h"
#include "tools/skin_images/image_paint.h"
#include "tools/skin_images/image_text.h"

namespace {

constexpr int kPanelWidth = 340, kPanelHeight = 320;

// The detail panel: a dark blue plate with a gold edge, a frame around the character's
// picture at (10, 10) and a rule under the name.
uint32_t Panel(int x, int y) {
  const double cover = RoundedCover(x, y, kPanelWidth, kPanelHeight, 10);
  if (cover <= 0) return 0;
  const int a = static_cast<int>(std::lround(235 * cover));
  const double inner = RoundedCover(x - 2, y - 2, kPanelWidth - 4, kPanelHeight - 4, 8);
  if (inner < 1) return Rgb(200, 160, 70, a);
  // Around the picture at (10, 10), 135 x 270; one column on the right, where the texts
  // begin at x 145.
  const bool picture_edge =
      x >= 8 && x <= 145 && y >= 8 && y <= 281 && (x <= 9 || x == 145 || y <= 9 || y >= 280);
  if (picture_edge) return Rgb(150, 120, 60, a);
  if (y >= 62 && y <= 63 && x >= 150 && x <= kPanelWidth - 14) return Rgb(120, 100, 60, a);
  const int shade = y / 16;
  return Rgb(20 + shade, 32 + shade, 58 + shade * 2, a);
}

// Rank tiers: a shield of the tier's colour with one to three stars (tier mod 3), 56 x 20.
constexpr int kTierWidth = 56, kTierHeight = 20, kTiers = 9;
uint32_t Tier(int f, int x, int y) {
  static const int colours[][3] = {{150, 100, 60}, {190, 190, 200}, {230, 190, 60}};
  const int* c = colours[std::min(f / 3, 2)];
  const double cover = RoundedCover(x, y, kTierWidth, kTierHeight, 6);
  if (cover <= 0) return 0;
  const int a = static_cast<int>(std::lround(255 * cover));
  const int stars = f % 3 + 1;
  for (int s = 0; s < stars; ++s) {
    const double sx = kTierWidth / 2.0 + (s - (stars - 1) / 2.0) * 15, sy = kTierHeight / 2.0;
    const double dx = x + 0.5 - sx, dy = y + 0.5 - sy;
    const double angle = std::atan2(dy, dx), d = std::hypot(dx, dy);
    const double reach = 3 + 3 * std::pow(std::abs(std::cos(angle * 2.5 + 1.5708 * 0.5)), 3);
    if (d <= reach) return Rgb(255, 250, 230, a);
  }
  const bool edge = RoundedCover(x - 1, y - 1, kTierWidth - 2, kTierHeight - 2, 5) < 1;
  const int shade = edge ? -70 : 10 - y;
  return Rgb(c[0] + shade, c[1] + shade, c[2] + shade, a);
}

// Frames: normal, hover, pressed, disabled.
int Lift(int f) { return f == 1 ? 40 : f == 2 ? -30 : 0; }

// The panel's close button, 20 x 20: a white cross on a red disc.
uint32_t RedCross(int f, int x, int y) {
  const double cx = x + 0.5 - 10, cy = y + 0.5 - 10, d = std::hypot(cx, cy);
  if (d > 9.5) return 0;
  const int a = static_cast<int>(std::lround(255 * std::clamp(9.5 - d + 0.5, 0.0, 1.0)));
  if (std::abs(cx) <= 5 && std::abs(cy) <= 5 &&
      (std::abs(cx - cy) <= 1.2 || std::abs(cx + cy) <= 1.2)) {
    return f == 3 ? Rgb(150, 150, 150, a) : Rgb(255, 255, 255, a);
  }
  if (d > 8.5) return Rgb(90, 10, 10, a);
  return f == 3 ? Rgb(110, 90, 90, a) : Rgb(200 + Lift(f), 40 + Lift(f) / 2, 30, a);
}

// "Buy this character": a green button, 96 x 26, with a shirt and a coin on it.
constexpr int kBuyWidth = 96, kBuyHeight = 26;
uint32_t BuyCharacter(int f, int x, int y) {
  const double cover = RoundedCover(x, y, kBuyWidth, kBuyHeight, 7);
  if (cover <= 0) return 0;
  const int a = static_cast<int>(std::lround(255 * cover));
  const uint32_t glyph = f == 3 ? Rgb(170, 170, 170, a) : Rgb(255, 255, 240, a);
  // The shirt: a body with two sleeves, left of the centre.
  const int sx = x - 34, sy = y - 6;
  const bool body = sx >= 4 && sx <= 13 && sy >= 3 && sy <= 14;
  const bool sleeves =
      sy >= 3 && sy <= 7 && sx >= 0 && sx <= 17 && sx + sy >= 3 && 17 - sx + sy >= 3;
  const bool collar = sy <= 4 && sx >= 7 && sx <= 10;
  if ((body || sleeves) && !collar) return glyph;
  // The coin, right of it.
  const double d = std::hypot(x + 0.5 - 62, y + 0.5 - 13);
  if (d <= 6) return d >= 4.5 ? Rgb(160, 110, 20, a) : Rgb(250, 200, 60, a);
  if (RoundedCover(x - 1, y - 1, kBuyWidth - 2, kBuyHeight - 2, 6) < 1) return Rgb(20, 70, 30, a);
  const int shade = 12 - y + Lift(f);
  return f == 3 ? Rgb(110, 120, 110, a) : Rgb(50 + shade, 150 + shade, 70 + shade / 2, a);
}

// The auto-play sign, 160 x 48, eight frames: a plate with a turning gear and a light that
// runs along four dots.
constexpr int kAutoWidth = 160, kAutoHeight = 48, kAutoFrames = 8;
uint32_t AutoPlaying(int f, int x, int y) {
  const double cover = RoundedCover(x, y, kAutoWidth, kAutoHeight, 12);
  if (cover <= 0) return 0;
  const int a = static_cast<int>(std::lround(210 * cover));
  const double gx = x + 0.5 - 28, gy = y + 0.5 - 24, d = std::hypot(gx, gy);
  const double turn = f * 3.14159265 / 4 / 6;
  const double angle = std::atan2(gy, gx) - turn;
  const bool tooth = std::cos(angle * 6) > 0.3 && d <= 15;
  if ((d >= 5 && d <= 11) || (tooth && d > 10)) return Rgb(240, 200, 80, 255);
  for (int i = 0; i < 4; ++i) {
    if (std::hypot(x + 0.5 - (66 + i * 22), y + 0.5 - 24) <= 6) {
      return i == f / 2 ? Rgb(255, 240, 160, 255) : Rgb(110, 120, 150, 255);
    }
  }
  if (RoundedCover(x - 2, y - 2, kAutoWidth - 4, kAutoHeight - 4, 10) < 1)
    return Rgb(200, 160, 70, a);
  return Rgb(15, 25, 50, a);
}

}  // namespace

std::vector<SkinImage> DrawPlayerDetailImages() {
  std::vector<SkinImage> images;
  images.push_back(Pps("bit_playerdetail", Image(kPanelWidth, kPanelHeight, 1,
                                                 [](int, int x, int y) { return Panel(x, y); })));
  images.push_back(Pps("bit_Duan", Image(kTierWidth, kTierHeight, kTiers, Tier)));
  images.push_back(Pps("btn_redcrossEx", Image(20, 20, 4, RedCross)));
  images.push_back(Pps("btn_buycharacter", Image(kBuyWidth, kBuyHeight, 4, BuyCharacter)));
  images.push_back(
      Pps("animation_autoplaying", Image(kAutoWidth, kAutoHeight, kAutoFrames, AutoPlaying, 120)));
  return images;
}
