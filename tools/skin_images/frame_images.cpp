/*
 * Computes the pictures of the window frame, its title-bar buttons and the card table pixel by
 * pixel. DrawFrameImages passes Image a size, a frame count and a function from frame, x and y to
 * a colour, then names the result through Pps. The helpers are stateless functions of that kind or
 * shape tests for Button, which paints the common face around them. Sizes written inside a helper
 * have to agree with those passed to Image. The player detail and match pictures are appended at
 * the end.
 */
#include "tools/skin_images/frame_images.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/image/image_record.h"
#include "engine/media/image/pps_codec.h"
#include "tools/skin_images/match_images.h"
#include "tools/skin_images/image_paint.h"
#include "tools/skin_images/player_detail_images.h"

namespace {

constexpr int kTitleHeight = 28;
constexpr int kButtonWidth = 24;
constexpr int kButtonHeight = 20;
constexpr int kBorder = 4;

// The title bar's blue, lighter at the top, with a light line at the top and a dark one at
// the bottom.
uint32_t TitleBlue(int y) {
  // The first and last rows are fixed lines; the gradient between them runs from (39, 88, 168) in
  // row 1 to (14, 38, 118) in row 26. A title bar taller than 42 rows would take red below zero.
  if (y == 0) return Rgb(120, 170, 230);
  if (y == kTitleHeight - 1) return Rgb(10, 30, 70);
  return Rgb(40 - y, 90 - y * 2, 170 - y * 2);
}

// A gold rule that runs across the title bar, fading out at both ends of the pattern.
uint32_t TitlePattern(int x, int y, int w, bool fade_left, bool fade_right) {
  const uint32_t base = TitleBlue(y);
  // Strength of the gold from 0 to 1. With both fades it is 0 at the two ends and 1 in the middle;
  // with one fade it runs straight from 0 at the faded end to 1 at the other.
  const double along = fade_left && fade_right ? 1 - std::abs(2.0 * x / (w - 1) - 1)
                       : fade_left             ? double(x) / (w - 1)
                       : fade_right            ? 1 - double(x) / (w - 1)
                                               : 1;
  // A solid line in row 23, and slanted hatching in rows 6 to 20 where x + y divides by 9, such as
  // x = 3, 12 and 21 in row 6.
  const bool rule = y == kTitleHeight - 5 || (y >= 6 && y <= kTitleHeight - 8 && (x + y) % 9 == 0);
  if (!rule) return base;
  const double a = std::clamp(along, 0.0, 1.0);
  const int r = (base >> 16 & 0xFF), g = (base >> 8 & 0xFF), b = base & 0xFF;
  // Moves the bar's own blue towards gold (230, 190, 80). At strength 0 the pixel equals
  // TitleBlue, so a faded end joins the plain bar without a seam.
  return Rgb(static_cast<int>(r + (230 - r) * a), static_cast<int>(g + (190 - g) * a),
             static_cast<int>(b + (80 - b) * a));
}

// A border: dark blue with a light inner edge on the side that faces the window.
uint32_t Border(int across, int size) {
  // across counts from the outer edge inwards, and callers flip their coordinate to suit. At size
  // 4 the steps 0, 1 and 2 have green 45, 55 and 65, and step 3 is the light edge.
  if (across == size - 1) return Rgb(90, 140, 210);
  return Rgb(20, 45 + across * 10, 100 + across * 12);
}

// Frames: normal, hover, pressed, disabled; the glyph is drawn by `glyph` on a rounded face.
ImageRecord Button(const std::function<bool(int x, int y)>& glyph, bool red) {
  // The glyph is tested before the rim and the face, so it shows on top of both. A disabled button
  // differs from a normal one just in its gray glyph, since lift is 0 for both.
  return Image(kButtonWidth, kButtonHeight, 4, [&](int f, int x, int y) {
    const int dx = std::min(x, kButtonWidth - 1 - x), dy = std::min(y, kButtonHeight - 1 - y);
    if (dx + dy < 2) return 0u;
    const bool edge = dx == 0 || dy == 0;
    if (glyph(x, y)) return f == 3 ? Rgb(150, 150, 150) : Rgb(250, 250, 250);
    const int lift = f == 1 ? 40 : f == 2 ? -30 : 0;
    if (edge) return Rgb(15, 30, 60);
    // Falls from 10 in the top row to -9 in the bottom one, so the face darkens downwards. A
    // hovered blue face in row 1 gets blue 180 + 40 + 9 = 229, which stays within a byte.
    const int shade = 10 - y;
    if (red) return Rgb(190 + lift + shade, 50 + lift / 2, 40 + lift / 2);
    return Rgb(50 + lift + shade, 100 + lift + shade, 180 + lift + shade);
  });
}

// Two crossing diagonals in an 11 x 11 square around the middle, each three pixels wide in a row.
bool CloseGlyph(int x, int y) {
  const int cx = x - kButtonWidth / 2, cy = y - kButtonHeight / 2;
  return std::abs(cx) <= 5 && std::abs(cy) <= 5 &&
         (std::abs(cx - cy) <= 1 || std::abs(cx + cy) <= 1);
}
bool MaxGlyph(int x, int y) {  // one window
  const int l = 6, t = 4, r = kButtonWidth - 7, b = kButtonHeight - 5;
  const bool inside = x >= l && x <= r && y >= t && y <= b;
  // The outline spans columns 6 to 17 and rows 4 to 15; its top is two rows thick to suggest a
  // title bar.
  return inside && (x == l || x == r || y == b || y <= t + 1);
}
bool FitGlyph(int x, int y) {  // two overlapping windows
  const auto frame = [&](int l, int t, int r, int b) {
    return x >= l && x <= r && y >= t && y <= b && (x == l || x == r || y == b || y <= t + 1);
  };
  // The upper right window is drawn whole. For the lower left one the extra condition takes away
  // row 9 between its sides, the second row of its top, so that its top is a single line.
  return frame(9, 4, 17, 11) || (frame(6, 8, 14, 15) && !(x > 6 && x < 14 && y > 8 && y < 15));
}
bool MinGlyph(int x, int y) { return x >= 7 && x <= kButtonWidth - 8 && y >= 13 && y <= 14; }
// A ring from radius 2.5 to 5.5 around an open hub. The cosine of six times the angle peaks six
// times a turn, which gives six teeth reaching out to radius 7.
bool GearGlyph(int x, int y) {
  const double d = std::hypot(x + 0.5 - kButtonWidth / 2.0, y + 0.5 - kButtonHeight / 2.0);
  const double angle = std::atan2(y + 0.5 - kButtonHeight / 2.0, x + 0.5 - kButtonWidth / 2.0);
  const bool tooth = std::cos(angle * 6) > 0.3 && d <= 7;
  return (d >= 2.5 && d <= 5.5) || (tooth && d >= 5);
}
bool HelpGlyph(int x, int y) {  // a question mark
  const int cx = x - kButtonWidth / 2;
  const double d = std::hypot(cx + 0.5, y + 0.5 - 7.0);
  // A ring around row 7 without its lower left quarter leaves the hook. The stem follows in rows
  // 10 to 12 and the dot in rows 14 and 15, with row 13 left empty between them.
  const bool hook = d >= 2.5 && d <= 4.2 && !(cx < 0 && y > 7);
  return hook || (cx >= 0 && cx <= 1 && y >= 10 && y <= 12) ||
         (cx >= 0 && cx <= 1 && y >= 14 && y <= 15);
}
bool ShopGlyph(int x, int y) {  // a bag
  const bool bag = x >= 7 && x <= kButtonWidth - 8 && y >= 8 && y <= 15;
  const double d = std::hypot(x + 0.5 - kButtonWidth / 2.0, y + 0.5 - 8.0);
  // The handle is the part of a ring above row 8, where the bag's body begins.
  return bag || (y < 8 && d >= 2.5 && d <= 3.8);
}

// A felt of two greens in a fine weave.
uint32_t Felt(int x, int y) {
  // n runs from 0 to 16, so green stays between 110 and 126. At (3, 1) the first part is 34 % 11 =
  // 1 and the second 2 * 2 = 4, so n is 5 and the colour (22, 115, 62).
  const int n = (x * 7 + y * 13) % 11 + ((x ^ y) & 3) * 2;
  return Rgb(20 + n / 2, 110 + n, 60 + n / 2);
}

// A soft light on the felt: white, most opaque at the centre.
uint32_t Halo(int x, int y, int size) {
  const double c = size / 2.0;
  // Distance as a share of the half size. Alpha falls from 70 at the centre to about 35 halfway
  // out and 0 at the rim; the clamp keeps the square's corners, where d exceeds 1, at 0.
  const double d = std::hypot(x + 0.5 - c, y + 0.5 - c) / c;
  return Rgb(255, 255, 220, static_cast<int>(std::lround(70 * std::clamp(1 - d, 0.0, 1.0))));
}

// A gold quarter ring in the corner at (0, 0) of a size x size square, mirrored by the flags.
uint32_t Corner(int x, int y, int size, bool right, bool bottom) {
  // Flipping the coordinates lets one drawing serve all four corners.
  const int cx = right ? size - 1 - x : x, cy = bottom ? size - 1 - y : y;
  const double d = std::hypot(cx + 0.5, cy + 0.5);
  // At size 48 the ring lies 36 to 40 pixels from the corner. The bars along the two edges are 3
  // pixels thick and end at pixel 33, just short of it.
  if (d >= size - 12 && d <= size - 8) return Rgb(220, 180, 70, 220);
  if ((cx < 3 && cy < size - 14) || (cy < 3 && cx < size - 14)) return Rgb(200, 160, 60, 200);
  return 0;
}

// The program's sign: a red card with a gold spade-like drop.
uint32_t Icon(int x, int y) {
  // Has to match the 20 x 20 that DrawFrameImages asks for, since the rim is found from it.
  const int size = 20;
  const int dx = std::min(x, size - 1 - x), dy = std::min(y, size - 1 - y);
  if (dx + dy < 2) return 0;
  const double d = std::hypot(x + 0.5 - 10, y + 0.5 - 9);
  // A disc of radius 4.5 with a stem three columns wide below it, in rows 12 to 16.
  if (d <= 4.5 || (std::abs(x - 10) <= 1 && y >= 12 && y <= 16)) return Rgb(250, 210, 80);
  return dx == 0 || dy == 0 ? Rgb(90, 10, 10) : Rgb(200, 40, 40);
}

// The splitter's track: a dark groove.
uint32_t Splitter(int x) { return x == 0 || x == 5 ? Rgb(10, 40, 25) : Rgb(30, 80, 50); }

// An arrow on the splitter, 6 x 85; frame 1 lit.
uint32_t SplitArrow(int f, int x, int y, bool right) {
  const int cy = 85 / 2;
  // Mirroring the column makes one test serve both directions. The arrow is 3 rows high at its
  // tip, grows by 2 rows per column and stops at 11.
  const int tip = right ? 5 - x : x;  // 0 at the tip's column
  const bool arrow = std::abs(y - cy) <= tip + 1 && std::abs(y - cy) <= 5;
  if (arrow) return f == 1 ? Rgb(255, 240, 150) : Rgb(230, 230, 230);
  return f == 1 ? Rgb(60, 130, 90) : Rgb(40, 100, 70);
}

// The small player board, 120 x 40; six frames: plain, turn, hovered, banker, banker and
// turn, banker and hovered.
uint32_t PlayerBoard(int f, int x, int y) {
  const int w = 120, h = 40;
  const int dx = std::min(x, w - 1 - x), dy = std::min(y, h - 1 - y);
  if (dx + dy < 3) return 0;
  // Frames 3 to 5 repeat the states of frames 0 to 2 with the banker mark added.
  const bool turn = f == 1 || f == 4, hovered = f == 2 || f == 5, banker = f >= 3;
  // The two-pixel rim comes first, so the state colour stays unbroken around the banker mark.
  if (dx <= 1 || dy <= 1) {
    if (turn) return Rgb(250, 210, 60);
    return hovered ? Rgb(170, 210, 250) : Rgb(30, 30, 30, 220);
  }
  // Inside the rim the red mark covers columns 106 to 117 and rows 2 to 12.
  if (banker && x >= w - 14 && y <= 12) return Rgb(200, 40, 40);
  return Rgb(20, 30, 40, 170);
}

}  // namespace

std::vector<SkinImage> DrawFrameImages() {
  const int t = kTitleHeight;
  std::vector<SkinImage> images;
  images.push_back(Pps("Frame_Top", Image(32, t, 1, [](int, int, int y) { return TitleBlue(y); })));
  // Full strength at the left edge and gone at the right; FramePatternRight is the reverse.
  images.push_back(Pps("FramePatternLeft", Image(160, t, 1, [](int, int x, int y) {
                         return TitlePattern(x, y, 160, false, true);
                       })));
  images.push_back(Pps("FramePatternRight", Image(220, t, 1, [](int, int x, int y) {
                         return TitlePattern(x, y, 220, true, false);
                       })));
  images.push_back(Pps("FramePatternMiddle", Image(240, t, 1, [](int, int x, int y) {
                         return TitlePattern(x, y, 240, true, true);
                       })));
  images.push_back(
      Pps("Frame_Left", Image(kBorder, 32, 1, [](int, int x, int) { return Border(x, kBorder); })));
  // Right and bottom count from the far side, so that the light edge falls on column 0 or row 0,
  // next to the window.
  images.push_back(Pps("Frame_Right", Image(kBorder, 32, 1, [](int, int x, int) {
                         return Border(kBorder - 1 - x, kBorder);
                       })));
  images.push_back(Pps("Frame_Bottom", Image(32, kBorder, 1, [](int, int, int y) {
                         return Border(kBorder - 1 - y, kBorder);
                       })));
  // The close button alone takes the red face.
  images.push_back(Pps("btnFrameClose", Button(CloseGlyph, true)));
  images.push_back(Pps("btnFrameMax", Button(MaxGlyph, false)));
  images.push_back(Pps("btnFrameFit", Button(FitGlyph, false)));
  images.push_back(Pps("btnFrameMin", Button(MinGlyph, false)));
  images.push_back(Pps("btnSet2", Button(GearGlyph, false)));
  images.push_back(Pps("btnHelp2", Button(HelpGlyph, false)));
  images.push_back(Pps("btnShop2", Button(ShopGlyph, false)));
  images.push_back(Pps("GameIcon", Image(20, 20, 1, [](int, int x, int y) { return Icon(x, y); })));
  images.push_back(
      Pps("TablePatten", Image(64, 64, 1, [](int, int x, int y) { return Felt(x, y); })));
  images.push_back(
      Pps("TableHalo", Image(256, 256, 1, [](int, int x, int y) { return Halo(x, y, 256); })));
  const struct {
    const char* name;
    bool right, bottom;
  } corners[] = {{"TableCornerLT", false, false},
                 {"TableCornerRT", true, false},
                 {"TableCornerLB", false, true},
                 {"TableCornerRB", true, true}};
  for (const auto& c : corners) {
    images.push_back(Pps(c.name, Image(48, 48, 1, [&](int, int x, int y) {
                           return Corner(x, y, 48, c.right, c.bottom);
                         })));
  }
  images.push_back(
      Pps("左右分隔条_bg", Image(6, 16, 1, [](int, int x, int) { return Splitter(x); })));
  images.push_back(Pps(
      "箭头右", Image(6, 85, 2, [](int f, int x, int y) { return SplitArrow(f, x, y, true); })));
  images.push_back(Pps(
      "箭头左", Image(6, 85, 2, [](int f, int x, int y) { return SplitArrow(f, x, y, false); })));
  images.push_back(Pps("PlayerBoardSmall", Image(120, 40, 6, PlayerBoard)));
  // The returned list lives until its loop ends, so its pictures can be moved out instead of
  // copied.
  for (SkinImage& image : DrawPlayerDetailImages()) images.push_back(std::move(image));
  for (SkinImage& image : DrawMatchImages()) images.push_back(std::move(image));
  return images;
}
