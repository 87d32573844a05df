#include "tools/skin_images/replay_icon_images.h"

#include <algorithm>
#include <cmath>

#include "platform/image/image_files.h"
#include "tools/skin_images/icon_paint.h"

namespace {

// The drawing is laid out on a 48-unit square: a page from (8, 3) to (40, 45) whose top-right
// corner is folded over, and a play button centred low on it.
constexpr double kUnits = 48;
constexpr double kLeft = 8, kTop = 3, kRight = 40, kBottom = 45, kFold = 10;
constexpr double kButtonX = 24, kButtonY = 28, kButtonR = 11;

bool InPage(double x, double y) {
  if (x < kLeft || x > kRight || y < kTop || y > kBottom) return false;
  return (x - (kRight - kFold)) + (kTop - y) <= 0 || x <= kRight - kFold || y >= kTop + kFold;
}

bool InFold(double x, double y) {
  return x >= kRight - kFold && y <= kTop + kFold && (x - (kRight - kFold)) <= (y - kTop);
}

// A triangle pointing right, inside the button.
bool InPlayMark(double x, double y) {
  const double u = x - kButtonX, v = y - kButtonY;
  return u >= -4 && u <= 6 && std::abs(v) <= (6 - u) * 0.6;
}

IconRgba SceneAt(double x, double y) {
  IconRgba c{0, 0, 0, 0};
  // A soft shadow under the page.
  if (InPage(x - 1.2, y - 1.2)) c = IconRgb(0, 0, 0, 0.3);
  if (InPage(x, y)) {
    const bool edge =
        !InPage(x - 1, y) || !InPage(x + 1, y) || !InPage(x, y - 1) || !InPage(x, y + 1);
    c = Over(edge ? IconRgb(96, 104, 112) : IconRgb(250, 250, 246), c);
    // Lines of text above the button.
    if (!edge && x > kLeft + 5 && x < kRight - 13 && y > kTop + 5 && y < kTop + 13 &&
        std::fmod(y - kTop - 5, 3.5) < 1.4) {
      c = Over(IconRgb(150, 160, 170), c);
    }
  }
  if (InFold(x, y)) c = Over(IconRgb(200, 206, 210), c);
  const double d = std::hypot(x - kButtonX, y - kButtonY);
  if (d <= kButtonR) {
    const double shade = std::clamp(d / kButtonR, 0.0, 1.0);
    c = Over(d > kButtonR - 1.2
                 ? IconRgb(10, 70, 36)
                 : IconRgb(static_cast<int>(60 - 30 * shade), static_cast<int>(170 - 60 * shade),
                           static_cast<int>(90 - 40 * shade)),
             c);
    if (InPlayMark(x, y)) c = Over(IconRgb(255, 255, 255), c);
  }
  return c;
}

}  // namespace

plat::Picture DrawReplayIcon(int size) { return SampleIcon(size, kUnits, SceneAt); }

std::vector<SkinImage> DrawReplayIconImages() {
  return {{"replayico.png", plat::EncodePng(DrawReplayIcon(kReplayIconSize))}};
}
