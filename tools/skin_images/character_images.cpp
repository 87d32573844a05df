/*
 * Paints four simple people out of soft-edged ellipses and returns each as PNGs in three sizes.
 * DrawCharacterImages picks a clothes colour by id and calls Figure, which starts from a clear
 * canvas and lays the parts on from back to front. Ellipse gives a part's coverage of a pixel, and
 * Put takes that coverage as the alpha to blend with, so the order of the Put calls decides what
 * hides what.
 */
#include "tools/skin_images/character_images.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/image/image_files.h"

namespace {

struct Colour {
  uint8_t r, g, b;
};

// Each character's clothes; the skin is the same for all.
constexpr Colour kClothes[] = {{200, 60, 50}, {50, 110, 200}, {60, 160, 80}, {200, 160, 40}};
constexpr Colour kSkin = {240, 200, 165};
constexpr Colour kHair = {50, 35, 25};

// Coverage of the ellipse centred at (cx, cy) with radii rx, ry by pixel (x, y).
double Ellipse(int x, int y, double cx, double cy, double rx, double ry) {
  // Measured from the pixel's centre, so that d is 1 on the outline.
  const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
  const double d = std::sqrt(dx * dx + dy * dy);
  // Scaling by the smaller radius turns d into roughly pixels, and 0.5 centres the ramp on the
  // outline. For a circle of radius 10, a centre 9.5 away gets 1, 10 away 0.5 and 10.5 away 0.
  return std::clamp((1 - d) * std::min(rx, ry) + 0.5, 0.0, 1.0);
}

// Blends c over the pixel with straight alpha. The early return also keeps out above zero, which
// the division in mix needs. With a = 0.5, a clear pixel takes c unchanged at half alpha, while an
// opaque one becomes the average of both colours.
void Put(plat::Picture& p, int x, int y, Colour c, double a) {
  if (a <= 0) return;
  uint8_t* px = &p.pixels[(static_cast<size_t>(y) * p.width + x) * 4];
  const double under = px[3] / 255.0;
  const double out = a + under * (1 - a);
  const auto mix = [&](uint8_t top, uint8_t bottom) {
    return static_cast<uint8_t>(std::lround((top * a + bottom * under * (1 - a)) / out));
  };
  px[0] = mix(c.b, px[0]);
  px[1] = mix(c.g, px[1]);
  px[2] = mix(c.r, px[2]);
  px[3] = static_cast<uint8_t>(std::lround(255 * out));
}

// A head and shoulders in a w x h box (a whole figure when the box is tall).
plat::Picture Figure(int w, int h, Colour clothes) {
  plat::Picture p;
  plat::AllocatePicture(&p, w, h, 1, plat::PictureLayout::kBgra);
  p.alpha = true;
  // Put reads the alpha already in the pixel, so the canvas has to begin fully clear.
  std::fill(p.pixels.get(), p.pixels.get() + static_cast<size_t>(w) * h * 4, uint8_t{0});
  const bool whole = h > w;
  const double head_r = whole ? w * 0.18 : w * 0.26;
  const double head_y = whole ? h * 0.14 : h * 0.38;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (whole) {
        // Body, then legs.
        const double body = Ellipse(x, y, w / 2.0, h * 0.45, w * 0.3, h * 0.2);
        // At 135 x 270 the legs fill rows 163 to 256, between 5.4 and 27 pixels either side of the
        // middle. The body reaches down to about row 175, so it is painted after them to cover
        // their tops.
        const bool legs = y > h * 0.6 && y < h * 0.95 && std::abs(x + 0.5 - w / 2.0) > w * 0.04 &&
                          std::abs(x + 0.5 - w / 2.0) < w * 0.2;
        Put(p, x, y, {40, 40, 60}, legs ? 1.0 : 0.0);
        Put(p, x, y, clothes, body);
      } else {
        // The centre lies below the bottom edge, so just the top of the ellipse shows as
        // shoulders. At 48 x 48 it begins near row 31, where the chin ends.
        Put(p, x, y, clothes, Ellipse(x, y, w / 2.0, h * 1.05, w * 0.48, h * 0.4));
      }
      Put(p, x, y, kSkin, Ellipse(x, y, w / 2.0, head_y, head_r, head_r * 1.1));
      // Hair is a slightly larger ellipse than the head, cut off above the brow; at 48 x 48 it
      // stops after row 13.
      const bool hair_band = y + 0.5 < head_y - head_r * 0.35;
      Put(p, x, y, kHair,
          hair_band ? Ellipse(x, y, w / 2.0, head_y, head_r * 1.05, head_r * 1.15) : 0);
    }
  }
  return p;
}

}  // namespace

// The ids index kClothes, so more characters need more colours there.
std::vector<SkinImage> DrawCharacterImages() {
  std::vector<SkinImage> images;
  for (int id = 0; id < 4; ++id) {
    const std::string dir = std::to_string(id) + "/";
    images.push_back({dir + "32x32.png", plat::EncodePng(Figure(32, 32, kClothes[id]))});
    images.push_back({dir + "48x48.png", plat::EncodePng(Figure(48, 48, kClothes[id]))});
    images.push_back({dir + "135x270.png", plat::EncodePng(Figure(135, 270, kClothes[id]))});
  }
  return images;
}
