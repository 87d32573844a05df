#include "tools/skin_images/safe_box_images.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "platform/font/color_glyph.h"
#include "tools/skin_images/image_paint.h"

namespace {

// `top` over `bottom` by the top's alpha.
uint32_t Over(uint32_t top, uint32_t bottom) {
  const int a = top >> 24;
  auto mix = [&](int shift) {
    return ((top >> shift & 0xFF) * a + (bottom >> shift & 0xFF) * (255 - a)) / 255;
  };
  return Rgb(mix(16), mix(8), mix(0), a + (bottom >> 24) * (255 - a) / 255);
}

uint32_t Gray(uint32_t c) {
  const int v = ((c >> 16 & 0xFF) * 3 + (c >> 8 & 0xFF) * 6 + (c & 0xFF)) / 10;
  return Rgb(v, v, v, c >> 24);
}

// The emoji as 0xAARRGGBB in a size x size square; clear where it has no ink or is missing.
class Emoji {
 public:
  Emoji(char32_t code, int size) : size_(size), glyph_(plat::RenderColorGlyph(code, size)) {}
  uint32_t At(int x, int y) const {
    if (!glyph_ || x < 0 || y < 0 || x >= size_ || y >= size_) return 0;
    const uint8_t* p = &glyph_->bgra[(size_t(y) * size_ + x) * 4];
    return Rgb(p[2], p[1], p[0], p[3]);
  }

 private:
  int size_;
  std::optional<plat::ColorGlyph> glyph_;
};

// A rounded button of w x h in four frames (normal, hover, pressed, disabled): a vertical
// gradient from `light` to `dark` inside a one-pixel rim.
ImageRecord Button(int w, int h, uint32_t light, uint32_t dark, uint32_t rim) {
  return Image(w, h, 4, [=](int f, int x, int y) {
    const int dx = std::min(x, w - 1 - x), dy = std::min(y, h - 1 - y);
    if (dx + dy < 2) return 0u;
    uint32_t c = rim;
    if (dx > 0 && dy > 0) {
      const double t = double(y) / (h - 1);
      const int lift = f == 1 ? 24 : f == 2 ? -28 : 0;
      auto channel = [&](int shift) {
        const int a = light >> shift & 0xFF, b = dark >> shift & 0xFF;
        return int(a + (b - a) * (f == 2 ? 1 - t : t)) + lift;
      };
      c = Rgb(channel(16), channel(8), channel(0));
      if (dy == 1 && f != 2) c = Over(Rgb(255, 255, 255, 110), c);  // the light top edge
    }
    return f == 3 ? Gray(c) : c;
  });
}

// The banner over the safe-box dialog: a deep green band with a gold safe at the left, gold
// coins stacked at the right and a thin gold line along the bottom.
ImageRecord Advert(int w, int h) {
  const Emoji safe(0x1F3E6, h - 8);    // a bank
  const Emoji coins(0x1FA99, h - 14);  // a coin
  return Image(w, h, 1, [=, &safe, &coins](int, int x, int y) {
    const double t = double(x) / (w - 1);
    uint32_t c = Rgb(int(20 + 40 * t), int(90 + 50 * std::sin(t * 3.14159)), int(70 + 20 * t));
    // Faint diagonal stripes.
    if ((x + y) % 14 < 2) c = Over(Rgb(255, 255, 255, 28), c);
    if (y >= h - 3) c = Rgb(214, 176, 72);
    c = Over(safe.At(x - 12, y - 4), c);
    for (int i = 0; i < 3; ++i) c = Over(coins.At(x - (w - 100 + 26 * i), y - 7 - (i % 2) * 3), c);
    return c;
  });
}

// The frame around the balance: a rounded outline with a pale fill, open to the dialog's
// colour outside it.
ImageRecord BalanceFrame(int w, int h) {
  constexpr int r = 6;
  return Image(w, h, 1, [=](int, int x, int y) {
    const int cx = std::clamp(x, r, w - 1 - r), cy = std::clamp(y, r, h - 1 - r);
    const double d = std::hypot(x - cx, y - cy);
    if (d > r + 0.5) return 0u;
    if (d > r - 0.5 || x == 0 || y == 0 || x == w - 1 || y == h - 1) return Rgb(120, 160, 140);
    return Rgb(236, 246, 240, 200);
  });
}

// The challenge dialog's key: a gold key on a round pale badge.
ImageRecord Key(int size) {
  const Emoji key(0x1F511, size - 8);
  return Image(size, size, 1, [=, &key](int, int x, int y) {
    const double d = std::hypot(x - size / 2.0 + 0.5, y - size / 2.0 + 0.5);
    uint32_t c = d <= size / 2.0 - 1 ? Rgb(220, 238, 228) : 0u;
    if (d > size / 2.0 - 2 && d <= size / 2.0 - 1) c = Rgb(120, 160, 140);
    return Over(key.At(x - 4, y - 4), c);
  });
}

// A menu icon: the emoji alone.
ImageRecord Icon(char32_t code, int size) {
  const Emoji glyph(code, size);
  return Image(size, size, 1, [&](int, int x, int y) { return glyph.At(x, y); });
}

}  // namespace

std::vector<SkinImage> DrawSafeBoxImages() {
  return {
      Pps("保险箱广告", Advert(340, 48)),
      Pps("保险箱框线", BalanceFrame(356, 52)),
      Pps("保险箱按钮", Button(86, 24, Rgb(250, 226, 150), Rgb(214, 160, 60), Rgb(140, 96, 30))),
      Pps("系统通知框_按钮",
          Button(64, 24, Rgb(226, 244, 234), Rgb(150, 200, 176), Rgb(70, 120, 96))),
      Pps("保险箱钥匙", Key(44)),
      Pps("快速设银图标", Icon(0x1F4B0, 16)),  // a money bag
      Pps("保险箱图标", Icon(0x1F512, 16)),    // a lock
  };
}
