/*
 * Paints one opaque gradient panel pixel by pixel in memory and returns it encoded as a 24-bit BMP
 * under its file name.
 */
#include "tools/skin_images/loose_images.h"

#include <algorithm>
#include <cstdint>

#include "tools/skin_images/bmp_writer.h"

namespace {

struct Rgb {
  int r, g, b;
};

Rgb Mix(Rgb a, Rgb b, int num, int den) {
  return {a.r + (b.r - a.r) * num / den, a.g + (b.g - a.g) * num / den,
          a.b + (b.b - a.b) * num / den};
}

// A dark-green panel, lighter at the top, inside a light edge and a dark inner line.
plat::Picture WaitBoxPanel(int w, int h) {
  constexpr Rgb kEdge{196, 228, 188};
  constexpr Rgb kInner{24, 60, 34};
  constexpr Rgb kTop{84, 138, 90};
  constexpr Rgb kBottom{40, 92, 52};
  plat::Picture p;
  plat::AllocatePicture(&p, w, h, 1, plat::PictureLayout::kBgra);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int ring = std::min({x, y, w - 1 - x, h - 1 - y});
      // Face rows run from y = 2 to h - 3, so the blend ends exactly on kBottom: at h = 68 the
      // last face row is 65, giving 63 / 63. The height must not be 5, which would make the
      // divisor zero.
      const Rgb c = ring == 0 ? kEdge : ring == 1 ? kInner : Mix(kTop, kBottom, y - 2, h - 5);
      uint8_t* px = &p.pixels[(static_cast<size_t>(y) * w + x) * 4];
      px[0] = static_cast<uint8_t>(c.b);
      px[1] = static_cast<uint8_t>(c.g);
      px[2] = static_cast<uint8_t>(c.r);
      px[3] = 255;
    }
  }
  return p;
}

}  // namespace

std::vector<SkinImage> DrawLooseImages() {
  return {{"CommDlgBK.bmp", EncodeBmp24(WaitBoxPanel(kWaitBoxPanelWidth, kWaitBoxPanelHeight))}};
}
