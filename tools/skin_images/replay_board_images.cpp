/*
 * Draws the replay board's images from formulas, pixel by pixel. Image calls a painter for the
 * pixels of each frame, and Pps turns the finished record into a named SkinImage. The buttons and
 * the knob are described by signed distances, negative inside: Box and Triangle measure them,
 * std::min joins them into one glyph, and Cover turns the result into partial coverage at the
 * edges. DrawReplayBoardImages gives the six buttons the same painter, so they differ only in
 * their glyph.
 */
#include "tools/skin_images/replay_board_images.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "tools/skin_images/image_paint.h"

namespace {

// Coverage of a pixel centre by a shape given as a signed distance (negative inside).
double Cover(double distance) { return std::clamp(0.5 - distance, 0.0, 1.0); }

double Box(double x, double y, double left, double top, double right, double bottom) {
  // The largest of the four side distances decides, so the value is negative only when the point
  // is inside all four sides. Past a corner this is not the straight-line distance, which keeps
  // the corners square even when the box is grown by subtracting from the result.
  return std::max({left - x, x - right, top - y, y - bottom});
}

// A triangle with a vertical base at x = base and its tip at x = tip, centred on cy.
double Triangle(double x, double y, double base, double tip, double cy, double half) {
  // The base and the tip must differ, because len divides below. dir makes the distance along the
  // axis grow from base to tip whichever way the triangle points.
  const double len = std::fabs(tip - base), dir = tip > base ? 1 : -1;
  const double along = (x - base) * dir;
  const double slope = half / len;
  // At a given distance along the axis the half-height left is half - along * slope. Dividing by
  // the hypotenuse turns the vertical gap into one measured square to the slanted side, so the
  // edge is equally soft at different slopes. For the play mark (base 10, tip 20, half 6.5) the
  // slope is 0.65 and the height reaches 0 at the tip.
  const double edge = (std::fabs(y - cy) - half + along * slope) / std::hypot(1.0, slope);
  // -along cuts the shape off behind its base; the tip needs no cut, since the two slanted sides
  // meet there.
  return std::max(-along, edge);
}

using Glyph = std::function<double(double x, double y)>;  // signed distance in button pixels

// A round button in four states with a light glyph on it.
ImageRecord Button(const Glyph& glyph) {
  const int s = kReplayButtonSize;
  return Image(s, s, 4, [&](int f, int px, int py) {
    const double x = px + 0.5, y = py + 0.5, c = s / 2.0;
    const double ring = std::hypot(x - c, y - c) - (c - 1);
    // Frame 1 is lighter, frame 2 darker, and frame 3 replaces the colour with grey below.
    const double lift = f == 1 ? 28 : f == 2 ? -22 : 0;
    // Runs from +27 in the top row to -27 in the bottom one. With the lifts the channels stay in
    // range: the lowest red is 52 - 22 - 27 = 3, the highest blue 150 + 28 + 27 = 205.
    const double shade = (c - y) * 2;
    int r = static_cast<int>(52 + lift + shade), g = static_cast<int>(96 + lift + shade),
        b = static_cast<int>(150 + lift + shade);
    if (f == 3) r = g = b = static_cast<int>(110 + shade);
    const double edge = Cover(ring);
    if (edge <= 0) return 0u;
    const double press = f == 2 ? 1 : 0;
    // Sampling the glyph one pixel up and left moves it one pixel down and right in the pressed
    // frame.
    const double mark = Cover(glyph(x - press, y - press));
    const int gr = f == 3 ? 170 : 250, gg = f == 3 ? 170 : 250, gb = f == 3 ? 170 : 240;
    const double rim = Cover(-ring - 1.2);  // a darker rim just inside the edge
    r = static_cast<int>(std::lerp(r * 0.6, r, rim));
    g = static_cast<int>(std::lerp(g * 0.6, g, rim));
    b = static_cast<int>(std::lerp(b * 0.6, b, rim));
    // The glyph is mixed into the colour, while the alpha comes from the disc's edge alone, so the
    // glyph cannot change the button's outline.
    return Rgb(static_cast<int>(std::lerp(r, gr, mark)), static_cast<int>(std::lerp(g, gg, mark)),
               static_cast<int>(std::lerp(b, gb, mark)), static_cast<int>(255 * edge));
  });
}

constexpr double kMid = kReplayButtonSize / 2.0;

// The board: a dark plate, square-cut corners left transparent for the canvas's colour key.
ImageRecord Board() {
  const int w = kReplayBoardWidth, h = kReplayBoardHeight;
  return Image(w, h, 1, [&](int, int x, int y) {
    const int corner = 6;
    // The nearest point of the plate shrunk by the corner radius. Only in the four corner squares
    // do both coordinates differ from it, so one distance test rounds the corners and leaves the
    // sides straight. At (2, 1) the squared distance is 16 + 25 = 41, above 36, so the pixel is
    // clear; at (2, 2) it is 32, which makes it rim.
    const int cx = std::clamp(x, corner, w - 1 - corner),
              cy = std::clamp(y, corner, h - 1 - corner);
    if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > corner * corner) return 0u;
    const bool rim = x == 0 || y == 0 || x == w - 1 || y == h - 1 ||
                     (x - cx) * (x - cx) + (y - cy) * (y - cy) > (corner - 1) * (corner - 1);
    if (rim) return Rgb(120, 150, 190);
    // Integer steps from 18 at the top down to 1 at the bottom.
    const int shade = 18 - y * 18 / h;
    return Rgb(28 + shade, 36 + shade, 52 + shade);
  });
}

// Frame 0 the empty track, frame 1 the filled bar.
ImageRecord ProgressBar() {
  const int w = kReplayBarWidth, h = 8;
  return Image(w, h, 2, [&](int f, int x, int y) {
    const bool rim = x == 0 || y == 0 || x == w - 1 || y == h - 1;
    if (f == 0) return rim ? Rgb(90, 100, 120) : Rgb(16, 20, 28);
    // Only the upper four rows are lifted, which gives the fill a light upper half: 100, 215, 130
    // against 70, 200, 100.
    const int glow = y < h / 2 ? 30 : 0;
    return rim ? Rgb(40, 140, 70) : Rgb(70 + glow, 200 + glow / 2, 100 + glow);
  });
}

ImageRecord Knob() {
  const int w = 10, h = 14;
  return Image(w, h, 1, [&](int, int px, int py) {
    // Subtracting 1 grows the box by a pixel on each side, to 0.5 .. 9.5 across. The outermost
    // pixel centres then lie right on the edge and get half coverage.
    const double d = Box(px + 0.5, py + 0.5, 1.5, 1.5, w - 1.5, h - 1.5) - 1;
    const double a = Cover(d);
    if (a <= 0) return 0u;
    return Rgb(230 - py * 4, 235 - py * 4, 240 - py * 3, static_cast<int>(255 * a));
  });
}

}  // namespace

// The strings name the resources, so they must stay as spelled for code that looks them up.
std::vector<SkinImage> DrawReplayBoardImages() {
  const double m = kMid;
  std::vector<SkinImage> images;
  images.push_back(Pps("Rep_bitBoard", Board()));
  images.push_back(Pps("Rep_btnPlay", Button([m](double x, double y) {
                         // The centroid lies a third of the way from base to tip, at about m -
                         // 0.7, so the mark looks centred although its ends are not.
                         return Triangle(x, y, m - 4, m + 6, m, 6.5);
                       })));
  images.push_back(Pps("Rep_btnStop", Button([m](double x, double y) {
                         // The smaller of two signed distances is the distance to both shapes
                         // together.
                         return std::min(Box(x, y, m - 5, m - 6, m - 2, m + 6),
                                         Box(x, y, m + 2, m - 6, m + 5, m + 6));
                       })));
  images.push_back(Pps("Rep_btnReset", Button([m](double x, double y) {
                         return std::min({Box(x, y, m - 7, m - 6, m - 5, m + 6),
                                          Triangle(x, y, m, m - 5, m, 6),
                                          Triangle(x, y, m + 6, m + 1, m, 6)});
                       })));
  images.push_back(Pps("Rep_btnPreStep", Button([m](double x, double y) {
                         // The bar stands one pixel behind the triangle's base; the next button
                         // mirrors the glyph.
                         return std::min(Triangle(x, y, m + 3, m - 5, m, 6),
                                         Box(x, y, m + 4, m - 6, m + 6, m + 6));
                       })));
  images.push_back(Pps("Rep_btnNextStep", Button([m](double x, double y) {
                         return std::min(Triangle(x, y, m - 3, m + 5, m, 6),
                                         Box(x, y, m - 6, m - 6, m - 4, m + 6));
                       })));
  images.push_back(Pps("Rep_btnOpenFile", Button([m](double x, double y) {
                         const double body = Box(x, y, m - 7, m - 3, m + 7, m + 6);
                         // The tab ends on the line where the body starts. That line falls between
                         // two pixel rows, so both rows are fully covered and no seam shows.
                         const double tab = Box(x, y, m - 7, m - 6, m - 1, m - 3);
                         return std::min(body, tab);
                       })));
  images.push_back(Pps("Rep_Rrogressbar", ProgressBar()));
  images.push_back(Pps("Rep_RrogressKnob", Knob()));
  return images;
}
