#include "tools/skin_images/replay_icon_images.h"

#include <algorithm>
#include <cmath>

#include "platform/image/image_files.h"

namespace {

struct Rgba {
  double r, g, b, a;
};

Rgba Rgb(int r, int g, int b, double a = 1) { return {r / 255.0, g / 255.0, b / 255.0, a}; }

Rgba Over(Rgba top, Rgba below) {
  const double a = top.a + below.a * (1 - top.a);
  if (a <= 0) return {0, 0, 0, 0};
  const auto mix = [&](double t, double u) { return (t * top.a + u * below.a * (1 - top.a)) / a; };
  return {mix(top.r, below.r), mix(top.g, below.g), mix(top.b, below.b), a};
}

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

Rgba SceneAt(double x, double y) {
  Rgba c{0, 0, 0, 0};
  // A soft shadow under the page.
  if (InPage(x - 1.2, y - 1.2)) c = Rgb(0, 0, 0, 0.3);
  if (InPage(x, y)) {
    const bool edge =
        !InPage(x - 1, y) || !InPage(x + 1, y) || !InPage(x, y - 1) || !InPage(x, y + 1);
    c = Over(edge ? Rgb(96, 104, 112) : Rgb(250, 250, 246), c);
    // Lines of text above the button.
    if (!edge && x > kLeft + 5 && x < kRight - 13 && y > kTop + 5 && y < kTop + 13 &&
        std::fmod(y - kTop - 5, 3.5) < 1.4) {
      c = Over(Rgb(150, 160, 170), c);
    }
  }
  if (InFold(x, y)) c = Over(Rgb(200, 206, 210), c);
  const double d = std::hypot(x - kButtonX, y - kButtonY);
  if (d <= kButtonR) {
    const double shade = std::clamp(d / kButtonR, 0.0, 1.0);
    c = Over(d > kButtonR - 1.2
                 ? Rgb(10, 70, 36)
                 : Rgb(static_cast<int>(60 - 30 * shade), static_cast<int>(170 - 60 * shade),
                       static_cast<int>(90 - 40 * shade)),
             c);
    if (InPlayMark(x, y)) c = Over(Rgb(255, 255, 255), c);
  }
  return c;
}

}  // namespace

plat::Picture DrawReplayIcon(int size) {
  plat::Picture p;
  if (!plat::AllocatePicture(&p, size, size, 1, plat::PictureLayout::kBgra)) return p;
  p.alpha = true;
  constexpr int kSamples = 4;
  const double scale = kUnits / size;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      double r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const Rgba c =
              SceneAt((x + (sx + 0.5) / kSamples) * scale, (y + (sy + 0.5) / kSamples) * scale);
          r += c.r * c.a, g += c.g * c.a, b += c.b * c.a, a += c.a;
        }
      }
      uint8_t* px = &p.pixels[(static_cast<size_t>(y) * size + x) * 4];
      const auto byte = [](double v) { return static_cast<uint8_t>(std::lround(255 * v)); };
      const double n = kSamples * kSamples;
      px[0] = a > 0 ? byte(b / a) : 0;
      px[1] = a > 0 ? byte(g / a) : 0;
      px[2] = a > 0 ? byte(r / a) : 0;
      px[3] = byte(a / n);
    }
  }
  return p;
}

std::vector<SkinImage> DrawReplayIconImages() {
  return {{"replayico.png", plat::EncodePng(DrawReplayIcon(kReplayIconSize))}};
}
