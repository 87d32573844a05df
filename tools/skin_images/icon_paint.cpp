/*
 * Turns a scene, a function from a point to a colour, into a square picture by averaging a 4 x 4
 * grid of samples in each pixel. Colours are weighted by their alpha before they are mixed and
 * divided by the total afterwards, in Over and SampleIcon alike.
 */
#include "tools/skin_images/icon_paint.h"

#include <cmath>
#include <cstdint>

IconRgba IconRgb(int r, int g, int b, double a) { return {r / 255.0, g / 255.0, b / 255.0, a}; }

IconRgba Over(IconRgba top, IconRgba below) {
  const double a = top.a + below.a * (1 - top.a);
  // Both layers are clear here, and the mix below would divide by zero.
  if (a <= 0) return {0, 0, 0, 0};
  const auto mix = [&](double t, double u) { return (t * top.a + u * below.a * (1 - top.a)) / a; };
  return {mix(top.r, below.r), mix(top.g, below.g), mix(top.b, below.b), a};
}

plat::Picture SampleIcon(int size, double units,
                         const std::function<IconRgba(double, double)>& scene) {
  plat::Picture p;
  if (!plat::AllocatePicture(&p, size, size, 1, plat::PictureLayout::kBgra)) return p;
  p.alpha = true;
  constexpr int kSamples = 4;  // a side: 16 samples a pixel
  const double scale = units / size;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Premultiplied sums, so transparent samples add no colour.
      double r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const IconRgba c =
              scene((x + (sx + 0.5) / kSamples) * scale, (y + (sy + 0.5) / kSamples) * scale);
          r += c.r * c.a, g += c.g * c.a, b += c.b * c.a, a += c.a;
        }
      }
      uint8_t* px = &p.pixels[(static_cast<size_t>(y) * size + x) * 4];
      // Does not clamp, so scenes must keep their components within 0 to 1.
      const auto byte = [](double v) { return static_cast<uint8_t>(std::lround(255 * v)); };
      const double n = kSamples * kSamples;
      // Colour is divided by the alpha sum, but alpha by the sample count: four opaque red samples
      // of 16 give full red at alpha 64.
      px[0] = a > 0 ? byte(b / a) : 0;
      px[1] = a > 0 ? byte(g / a) : 0;
      px[2] = a > 0 ? byte(r / a) : 0;
      px[3] = byte(a / n);
    }
  }
  return p;
}
