#include "tools/skin_images/advert_images.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/image/image_record.h"
#include "engine/media/image/pps_codec.h"
#include "tools/skin_images/image_paint.h"
#include "platform/font/color_glyph.h"

namespace {

constexpr int kTabWidth = 56;
constexpr int kTabHeight = 24;
constexpr int kTabGlyph = 18;

uint32_t Over(uint32_t top, uint32_t bottom) {
  const int a = top >> 24;
  auto mix = [&](int shift) {
    return ((top >> shift & 0xFF) * a + (bottom >> shift & 0xFF) * (255 - a)) / 255;
  };
  return 0xFF000000u | mix(16) << 16 | mix(8) << 8 | mix(0);
}

// A tab with rounded top corners and the emoji in its middle, in four frames: normal, hover
// (lighter), latched (the page colour, joined to the page below), disabled (gray).
ImageRecord Tab(char32_t code) {
  const std::optional<plat::ColorGlyph> glyph = plat::RenderColorGlyph(code, kTabGlyph);
  const int gx = (kTabWidth - kTabGlyph) / 2, gy = (kTabHeight - kTabGlyph) / 2 + 1;
  return Image(kTabWidth, kTabHeight, 4, [&](int f, int x, int y) -> uint32_t {
    const int dx = std::min(x, kTabWidth - 1 - x);
    if (y < 4 && dx + y < 4) return 0;  // the round top corners
    const bool edge = dx == 0 || y == 0 || (dx + y == 4 && y < 4);
    if (edge) return f == 3 ? Rgb(150, 150, 150) : Rgb(60, 110, 70);
    if (y == kTabHeight - 1 && f != 2) return Rgb(60, 110, 70);
    uint32_t face = f == 2   ? Rgb(236, 246, 236)
                    : f == 1 ? Rgb(215 - y, 238 - y, 215 - y)
                    : f == 3 ? Rgb(200, 200, 200)
                             : Rgb(180 - y * 2, 212 - y * 2, 185 - y * 2);
    const int px = x - gx, py = y - gy;
    if (glyph && px >= 0 && py >= 0 && px < kTabGlyph && py < kTabGlyph) {
      const uint8_t* p = &glyph->bgra[(size_t(py) * kTabGlyph + px) * 4];
      uint32_t g = Rgb(p[2], p[1], p[0], p[3]);
      if (f == 3) {
        const int v = (p[2] * 3 + p[1] * 6 + p[0]) / 10;
        g = Rgb(v, v, v, p[3]);
      }
      face = Over(g, face);
    }
    return face;
  });
}

}  // namespace

std::vector<SkinImage> DrawAdvertImages() {
  std::vector<SkinImage> images;
  images.push_back(Pps("btnAdvertTab", Tab(0x1F4E2)));   // loudspeaker
  images.push_back(Pps("btnScoreTab", Tab(0x1F4CA)));    // bar chart
  images.push_back(Pps("btnDepositTab", Tab(0x1F4B0)));  // money bag
  // The title band: stretched across the table's header row.
  images.push_back(Pps("bitHistoryTitle", Image(8, 22, 1, [](int, int, int y) {
                         return y == 21 ? Rgb(60, 110, 70) : Rgb(205 - y * 2, 228 - y, 205 - y * 2);
                       })));
  // The header's column divider: a short engraved line.
  images.push_back(Pps("jf_line", Image(2, 14, 1, [](int, int x, int) {
                         return x == 0 ? Rgb(110, 150, 115) : Rgb(245, 252, 245);
                       })));
  return images;
}
