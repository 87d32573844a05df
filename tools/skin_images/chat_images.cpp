#include "tools/skin_images/chat_images.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/image/image_record.h"
#include "engine/media/image/pps_codec.h"
#include "tools/skin_images/image_paint.h"
#include "platform/font/color_glyph.h"
#include "tools/skin_images/advert_images.h"
#include "tools/skin_images/face_images.h"
#include "tools/skin_images/user_list_images.h"
#include "tools/skin_images/safe_box_images.h"
#include "tools/skin_images/match_list_images.h"

namespace {

constexpr int kToolWidth = 24;
constexpr int kToolHeight = 22;
constexpr int kToolGlyph = 16;

// `top` over `bottom` by the top's alpha.
uint32_t Over(uint32_t top, uint32_t bottom) {
  const int a = top >> 24;
  auto mix = [&](int shift) {
    return ((top >> shift & 0xFF) * a + (bottom >> shift & 0xFF) * (255 - a)) / 255;
  };
  const int out_a = a + (bottom >> 24) * (255 - a) / 255;
  return Rgb(mix(16), mix(8), mix(0), out_a);
}

// The emoji as 0xAARRGGBB at (x, y) of a size x size square; clear without the glyph.
class Glyph {
 public:
  Glyph(char32_t code, int size) : size_(size), glyph_(plat::RenderColorGlyph(code, size)) {}
  uint32_t At(int x, int y) const {
    if (!glyph_ || x < 0 || y < 0 || x >= size_ || y >= size_) return 0;
    const uint8_t* p = &glyph_->bgra[(size_t(y) * size_ + x) * 4];
    return Rgb(p[2], p[1], p[0], p[3]);
  }
  bool ok() const { return glyph_.has_value(); }

 private:
  int size_;
  std::optional<plat::ColorGlyph> glyph_;
};

uint32_t Gray(uint32_t c) {
  const int v = ((c >> 16 & 0xFF) * 3 + (c >> 8 & 0xFF) * 6 + (c & 0xFF)) / 10;
  return Rgb(v, v, v, c >> 24);
}

// A rounded face of w x h for frame f: normal, hover (lighter), pressed (darker), disabled
// (gray); clear corners.
uint32_t ButtonFace(int f, int x, int y, int w, int h) {
  const int dx = std::min(x, w - 1 - x), dy = std::min(y, h - 1 - y);
  if (dx + dy < 2) return 0;
  if (dx == 0 || dy == 0) return f == 3 ? Rgb(150, 150, 150) : Rgb(50, 100, 60);
  const int lift = f == 1 ? 30 : f == 2 ? -25 : 0;
  const uint32_t c = Rgb(200 + lift - y * 2, 230 + lift - y * 2, 200 + lift - y * 2);
  return f == 3 ? Gray(c) : c;
}

// A tool button: the emoji on the face, gray when disabled, one pixel down when pressed.
ImageRecord ToolButton(char32_t code) {
  const Glyph glyph(code, kToolGlyph);
  return Image(kToolWidth, kToolHeight, 4, [&](int f, int x, int y) {
    const uint32_t face = ButtonFace(f, x, y, kToolWidth, kToolHeight);
    if (face == 0) return face;
    const int shift = f == 2 ? 1 : 0;
    uint32_t g = glyph.At(x - (kToolWidth - kToolGlyph) / 2 - shift,
                          y - (kToolHeight - kToolGlyph) / 2 - shift);
    if (f == 3) g = Gray(g);
    return Over(g, face);
  });
}

// A button with a white arrow: up (the quick-chat menu opens upward) or right (send).
ImageRecord ArrowButton(int w, int h, bool up) {
  return Image(w, h, 4, [=](int f, int x, int y) {
    const uint32_t face = ButtonFace(f, x, y, w, h);
    if (face == 0) return face;
    const int shift = f == 2 ? 1 : 0;
    const int cx = x - w / 2 - shift, cy = y - h / 2 - shift;
    bool ink = false;
    if (up) {
      ink = cy >= -3 && cy <= 2 && std::abs(cx) <= cy + 3;
    } else {
      const bool head = cx >= 2 && cx <= 7 && std::abs(cy) <= 7 - cx;
      const bool shaft = cx >= -8 && cx < 2 && std::abs(cy) <= 1;
      ink = head || shaft;
    }
    if (!ink) return face;
    return f == 3 ? Rgb(230, 230, 230) : Rgb(30, 90, 40);
  });
}

// A band of w x h: a green gradient with a light top line and a dark bottom one.
uint32_t Band(int y, int h, int base) {
  if (y == 0) return Rgb(210, 240, 210);
  if (y == h - 1) return Rgb(40, 90, 50);
  return Rgb(base - y * 40 / h, base + 30 - y * 40 / h, base - 10 - y * 40 / h);
}

// The chat background's rows: near white with a green edge at both sides.
uint32_t ChatRow(int x, int w) {
  if (x == 0 || x == w - 1) return Rgb(90, 140, 100);
  if (x == 1 || x == w - 2) return Rgb(200, 225, 205);
  return Rgb(250, 252, 248);
}

// An emoji on a clear square.
ImageRecord Mark(char32_t code, int size) {
  const Glyph glyph(code, size);
  return Image(size, size, 1, [&](int, int x, int y) { return glyph.At(x, y); });
}

std::vector<uint8_t> TextBytes(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace

std::vector<SkinImage> DrawChatImages() {
  std::vector<SkinImage> images;
  // The side panel's bars.
  images.push_back(
      Pps("SystemOperateBar", Image(200, 30, 1, [](int, int, int y) { return Band(y, 30, 150); })));
  images.push_back(Pps("SystemUserListBar",
                       Image(200, 22, 1, [](int, int, int y) { return Band(y, 22, 160); })));
  images.push_back(Pps("bit_SystemBar", Image(8, 64, 3, [](int f, int x, int y) {
                         const bool edge = (f == 0 && x == 0) || (f == 2 && x == 7);
                         if (edge || y == 0 || y == 63) return Rgb(60, 110, 70);
                         return Rgb(225 - y / 2, 240 - y / 3, 225 - y / 2);
                       })));
  // The chat box: a title band across the top, rows below it.
  images.push_back(Pps("SystemChatBox1", Image(40, 10, 1, [](int, int x, int y) {
                         if (y == 0) return Rgb(90, 140, 100);
                         return x == 0 || x == 39 ? Rgb(90, 140, 100) : Rgb(236, 246, 236);
                       })));
  images.push_back(
      Pps("SystemChatBox2", Image(40, 8, 1, [](int, int x, int) { return ChatRow(x, 40); })));
  // The input bar: tool buttons over the edit box row.
  images.push_back(Pps("SystemInputBar", Image(200, 60, 1, [](int, int x, int y) {
                         if (x == 0 || x == 199) return Rgb(90, 140, 100);
                         return y < 30 ? Band(y, 30, 190) : Band(y - 30, 30, 170);
                       })));
  images.push_back(Pps("InputBoxBkg", Image(120, 24, 1, [](int, int x, int y) {
                         const int dx = std::min(x, 119 - x), dy = std::min(y, 23 - y);
                         if (dx + dy < 2) return 0u;
                         if (dx == 0 || dy == 0) return Rgb(90, 130, 100);
                         return y == 1 ? Rgb(220, 225, 220) : Rgb(255, 255, 255);
                       })));
  images.push_back(Pps("btnFace", ToolButton(0x1F60A)));       // smiling face
  images.push_back(Pps("vr清屏按钮", ToolButton(0x1F9F9)));    // broom
  images.push_back(Pps("vr截屏按钮", ToolButton(0x1F4F7)));    // camera
  images.push_back(Pps("vr投诉按钮", ToolButton(0x1F4DD)));    // memo
  images.push_back(Pps("vr保险箱按钮", ToolButton(0x1F512)));  // lock
  images.push_back(Pps("btnQuickChat", ArrowButton(20, 20, true)));
  images.push_back(Pps("btnSendChat", ArrowButton(40, 22, false)));
  images.push_back(Pps("vr系统通知", Mark(0x1F4E2, 16)));  // loudspeaker
  images.push_back(Pps("vrAzurin", Mark(0x1F48E, 14)));    // gem: the member mark
  images.push_back({"表情索引.txt", TextBytes(ChatFaceIndex())});
  for (SkinImage& image : DrawAdvertImages()) images.push_back(std::move(image));
  for (SkinImage& image : DrawUserListImages()) images.push_back(std::move(image));
  for (SkinImage& image : DrawSafeBoxImages()) images.push_back(std::move(image));
  for (SkinImage& image : DrawMatchListImages()) images.push_back(std::move(image));
  return images;
}
