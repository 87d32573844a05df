#include "tools/skin_images/user_list_images.h"

#include <cstdint>
#include <optional>

#include "engine/core/image/image_record.h"
#include "platform/font/color_glyph.h"
#include "tools/skin_images/image_paint.h"

namespace {

constexpr int kRowWidth = 200;
constexpr int kRowHeight = 32;  // the character image's 30 and a line above and below
constexpr int kMarkSize = 20;
constexpr int kCorner = 16;  // the default skin's scroll bars are 16 across

// A row: frame 0 under the pointer (warm), frames 1 and 2 the two stripes; a faint line
// closes each row.
uint32_t Row(int frame, int x, int y) {
  if (y == kRowHeight - 1) return Rgb(205, 222, 205);
  if (frame == 0) {
    if (y == 0 || x == 0 || x == kRowWidth - 1) return Rgb(230, 180, 80);
    return Rgb(255, 238 - y / 2, 190 - y);
  }
  return frame == 1 ? Rgb(250, 252, 248) : Rgb(234, 244, 234);
}

}  // namespace

std::vector<SkinImage> DrawUserListImages() {
  std::vector<SkinImage> images;
  images.push_back(Pps("UserListBlock", Image(kRowWidth, kRowHeight, 3, Row)));
  // The header's divider: an engraved line, dark then light.
  images.push_back(Pps("SystemDivide", Image(2, 16, 1, [](int, int x, int) {
                         return x == 0 ? Rgb(95, 140, 100) : Rgb(240, 250, 240);
                       })));
  // The spectator mark: the eyes emoji, clear around it.
  const std::optional<plat::ColorGlyph> eyes = plat::RenderColorGlyph(0x1F440, kMarkSize);
  images.push_back(Pps("bit_LookOn", Image(kMarkSize, kMarkSize, 1, [&](int, int x, int y) {
                         if (!eyes) return x == y || x + y == kMarkSize - 1 ? Rgb(60, 60, 60) : 0u;
                         const uint8_t* p = &eyes->bgra[(size_t(y) * kMarkSize + x) * 4];
                         return Rgb(p[2], p[1], p[0], p[3]);
                       })));
  // The corner between the two scroll bars: their groove's grey with a rim.
  images.push_back(Pps("滚动角", Image(kCorner, kCorner, 1, [](int, int x, int y) {
                         const bool rim = x == 0 || y == 0 || x == kCorner - 1 || y == kCorner - 1;
                         return rim ? Rgb(150, 150, 150) : Rgb(214, 214, 214);
                       })));
  return images;
}
