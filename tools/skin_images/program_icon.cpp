#include "tools/skin_images/program_icon.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/image/image_files.h"
#include "tools/skin_images/icon_paint.h"

namespace {

IconRgba Lerp(IconRgba p, IconRgba q, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t,
          p.a + (q.a - p.a) * t};
}

// Whether (x, y) lies in the w x h rectangle at the origin with corners of radius r.
bool InRoundedRect(double x, double y, double w, double h, double r) {
  if (x < 0 || y < 0 || x > w || y > h) return false;
  const double cx = std::clamp(x, r, w - r);
  const double cy = std::clamp(y, r, h - r);
  return std::hypot(x - cx, y - cy) <= r;
}

bool InCircle(double u, double v, double cu, double cv, double r) {
  return std::hypot(u - cu, v - cv) <= r;
}

// The suits in a box of -1 to 1 each way, v growing downward.
bool InHeart(double u, double v) {
  if (InCircle(u, v, -0.48, -0.38, 0.5) || InCircle(u, v, 0.48, -0.38, 0.5)) return true;
  return v >= -0.25 && v <= 0.95 && std::abs(u) <= 0.97 * (0.95 - v) / 1.2;
}

bool InStem(double u, double v, double top) {
  return v >= top && v <= 1 && std::abs(u) <= 0.42 * (v - top) / (1 - top) + 0.04;
}

bool InSpade(double u, double v) {
  // The heart upside down and raised, on a flared stem.
  return InHeart(u / 0.85, (-0.19 - v) / 0.85) || InStem(u, v, 0.25);
}

bool InClub(double u, double v) {
  return InCircle(u, v, 0, -0.5, 0.38) || InCircle(u, v, -0.5, 0.12, 0.38) ||
         InCircle(u, v, 0.5, 0.12, 0.38) || InCircle(u, v, 0, 0.0, 0.25) || InStem(u, v, 0.1);
}

enum class Suit { kClub, kHeart, kSpade };

bool InSuit(Suit suit, double u, double v) {
  switch (suit) {
    case Suit::kClub:
      return InClub(u, v);
    case Suit::kHeart:
      return InHeart(u, v);
    case Suit::kSpade:
      return InSpade(u, v);
  }
  return false;
}

// The drawing is laid out on a 48-unit square.
constexpr double kUnits = 48;
constexpr double kCardW = 18;
constexpr double kCardH = 26;
constexpr double kCardCorner = 2.6;
// The cards turn about a point below the fan's middle.
constexpr double kPivotX = 24;
constexpr double kPivotY = 46;
constexpr double kCardCentreY = 23;  // unturned

struct Card {
  double degrees;
  Suit suit;
  bool big_pip;  // the front card shows its suit large
};

constexpr Card kFan[] = {
    {-24, Suit::kClub, false},
    {0, Suit::kHeart, false},
    {24, Suit::kSpade, true},
};

IconRgba SuitColour(Suit suit) {
  return suit == Suit::kHeart ? IconRgb(206, 28, 44) : IconRgb(26, 26, 34);
}

// The point (x, y) in the card's own frame, its top-left corner at the origin, shifted by
// (dx, dy) in the drawing first (for the shadow).
void ToCard(const Card& card, double x, double y, double* cx, double* cy) {
  const double a = -card.degrees * std::numbers::pi / 180;
  const double px = x - kPivotX, py = y - kPivotY;
  const double rx = px * std::cos(a) - py * std::sin(a);
  const double ry = px * std::sin(a) + py * std::cos(a);
  *cx = rx + kCardW / 2;
  *cy = ry - (kCardCentreY - kPivotY) + kCardH / 2;
}

// The card's colour at a point of its frame, or none outside it.
IconRgba CardAt(const Card& card, double x, double y) {
  if (!InRoundedRect(x, y, kCardW, kCardH, kCardCorner)) return {0, 0, 0, 0};
  constexpr double kEdge = 0.9;
  if (!InRoundedRect(x - kEdge, y - kEdge, kCardW - 2 * kEdge, kCardH - 2 * kEdge,
                     kCardCorner - kEdge)) {
    return IconRgb(120, 124, 120);
  }
  // A small suit in the top-left corner, which the fan leaves in sight.
  constexpr double kPip = 2.7, kPipX = 4.4, kPipY = 5.2;
  if (InSuit(card.suit, (x - kPipX) / kPip, (y - kPipY) / kPip)) return SuitColour(card.suit);
  if (card.big_pip) {
    constexpr double kBig = 6.2;
    if (InSuit(card.suit, (x - kCardW / 2 - 1) / kBig, (y - kCardH / 2 - 1) / kBig)) {
      return SuitColour(card.suit);
    }
  }
  // Paper, a shade warmer toward the bottom.
  return Lerp(IconRgb(255, 255, 252), IconRgb(236, 236, 226), y / kCardH);
}

// The felt: a rounded square, lighter in the middle, with a dark rim and a faint light line
// inside it.
IconRgba FeltAt(double x, double y) {
  constexpr double kInset = 1, kCorner = 9;
  const double side = kUnits - 2 * kInset;
  const double fx = x - kInset, fy = y - kInset;
  if (!InRoundedRect(fx, fy, side, side, kCorner)) return {0, 0, 0, 0};
  if (!InRoundedRect(fx - 1.2, fy - 1.2, side - 2.4, side - 2.4, kCorner - 1.2)) {
    return IconRgb(8, 52, 28);
  }
  if (!InRoundedRect(fx - 2, fy - 2, side - 4, side - 4, kCorner - 2)) return IconRgb(74, 160, 98);
  const double d = std::hypot(x - 24, y - 22) / 30;
  return Lerp(IconRgb(44, 142, 76), IconRgb(18, 90, 48), d);
}

IconRgba SceneAt(double x, double y) {
  IconRgba c = FeltAt(x, y);
  if (c.a == 0) return c;
  for (const Card& card : kFan) {
    double cx, cy;
    ToCard(card, x - 0.9, y - 1.3, &cx, &cy);
    if (InRoundedRect(cx, cy, kCardW, kCardH, kCardCorner)) c = Over(IconRgb(0, 20, 8, 0.45), c);
    ToCard(card, x, y, &cx, &cy);
    c = Over(CardAt(card, cx, cy), c);
  }
  return c;
}

}  // namespace

plat::Picture DrawProgramIcon(int size) { return SampleIcon(size, kUnits, SceneAt); }

std::vector<SkinImage> DrawProgramImages() {
  return {{"icon128.png", plat::EncodePng(DrawProgramIcon(kProgramIconSize))}};
}
