#include "tools/skin_images/widget_images.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/image/image_record.h"
#include "engine/media/image/pps_codec.h"
#include "tools/skin_images/image_paint.h"

namespace {

constexpr int kBarWidth = 16;  // across the bar
constexpr int kCap = 4;        // pixels at each end kept when a track or thumb stretches

// 0xAARRGGBB of pixel (along, across) of frame f, the bar running along its first axis.
using Shade = std::function<uint32_t(int frame, int along, int across)>;

// A stacked 32-bit image of `frames` frames, `along` long. Vertical images run along y,
// horizontal ones along x. With `stretch` the hot spot puts the split between the caps and
// the stretched middle kCap pixels from each end (the canvas splits at the middle plus it).
ImageRecord Bar(bool vertical, int along, int frames, bool stretch, const Shade& shade) {
  const int w = vertical ? kBarWidth : along, h = vertical ? along : kBarWidth;
  ImageRecord r;
  r.frame_width = static_cast<uint16_t>(w);
  r.frame_height = static_cast<uint16_t>(h);
  r.frame_count = static_cast<uint16_t>(frames);
  r.flags = IMGREC_ALPHA | (stretch ? IMGREC_HOT_SPOT : 0u);
  r.pixel_bytes = static_cast<uint32_t>(w * h * frames * 4);
  r.pixels = std::make_unique<uint8_t[]>(r.pixel_bytes);
  if (stretch) {
    const auto hot = static_cast<int16_t>(kCap - (along + 1) / 2);
    (vertical ? r.hot_spot_y : r.hot_spot_x) = hot;
  }
  for (int f = 0; f < frames; ++f) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const uint32_t c = vertical ? shade(f, y, x) : shade(f, x, y);
        uint8_t* p = &r.pixels[((size_t(f) * h + y) * w + x) * 4];
        p[0] = static_cast<uint8_t>(c), p[1] = static_cast<uint8_t>(c >> 8);
        p[2] = static_cast<uint8_t>(c >> 16), p[3] = static_cast<uint8_t>(c >> 24);
      }
    }
  }
  return r;
}

uint32_t Grey(int level, int alpha = 255) {
  const auto v = static_cast<uint32_t>(std::clamp(level, 0, 255));
  return static_cast<uint32_t>(alpha) << 24 | v << 16 | v << 8 | v;
}

// Distance of (along, across) from the edge of a length x kBarWidth box with its corners
// cut by 2 pixels: below 0 outside.
int Inside(int along, int across, int length) {
  const int a = std::min(along, length - 1 - along);
  const int b = std::min(across, kBarWidth - 1 - across);
  return a + b < 2 ? -1 : std::min(a, b);
}

// A light groove with a darker rim.
uint32_t Track(int, int along, int across, int length) {
  const int d = Inside(along, across, length);
  if (d < 0) return 0;
  return d == 0 ? Grey(150) : Grey(228 - 3 * std::abs(across - kBarWidth / 2));
}

// A raised block: lighter on hover, darker when pressed.
uint32_t Thumb(int frame, int along, int across, int length) {
  const int d = Inside(along, across, length);
  if (d < 0) return 0;
  const int base = frame == 1 ? 190 : frame == 2 ? 130 : 165;
  return d == 0 ? Grey(90) : Grey(base + 40 - 5 * across);
}

// Three short ridges across the thumb.
uint32_t Grip(int, int along, int across) {
  const bool ridge = along % 3 == 1 && across >= 1 && across <= 6;
  return ridge ? Grey(240) : 0;
}

// An arrow button: a square with a triangle pointing to the start (first) or the end of the
// bar; frames normal, hover, pressed, disabled.
uint32_t Arrow(int frame, int along, int across, bool toward_start) {
  const int d = Inside(along, across, kBarWidth);
  if (d < 0) return 0;
  const int tip = toward_start ? along - 4 : 11 - along;  // 0 at the tip row
  const bool triangle = tip >= 0 && tip <= 5 && std::abs(across - 7.5) <= tip + 0.5;
  if (triangle) return frame == 3 ? Grey(170) : Grey(40);
  if (d == 0) return Grey(110);
  const int face[] = {215, 235, 180, 200};
  return Grey(face[frame]);
}

}  // namespace

std::vector<SkinImage> DrawWidgetImages() {
  std::vector<SkinImage> images;
  for (const bool vertical : {true, false}) {
    const std::string axis = vertical ? "Vert" : "Horz";
    const std::string first = vertical ? "Up" : "Left", second = vertical ? "Down" : "Right";
    const auto track = [](int f, int a, int c) { return Track(f, a, c, 32); };
    const auto thumb = [](int f, int a, int c) { return Thumb(f, a, c, 24); };
    images.push_back(Pps("ScrollBar_" + axis + "Back", Bar(vertical, 32, 1, true, track)));
    images.push_back(Pps("ScrollBar_" + axis + "Btn", Bar(vertical, 24, 3, true, thumb)));
    images.push_back(Pps("ScrollBar_" + axis + "Pattern",
                         Bar(vertical, 8, 1, false,
                             [](int f, int a, int c) { return c < 8 ? Grip(f, a, c) : 0u; })));
    images.push_back(Pps("ScrollBar_" + axis + first + "Btn",
                         Bar(vertical, kBarWidth, 4, false,
                             [](int f, int a, int c) { return Arrow(f, a, c, true); })));
    images.push_back(Pps("ScrollBar_" + axis + second + "Btn",
                         Bar(vertical, kBarWidth, 4, false,
                             [](int f, int a, int c) { return Arrow(f, a, c, false); })));
  }
  return images;
}
