#include "tools/skin_images/chat_images.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/image/image_record.h"
#include "engine/media/image/pps_codec.h"

namespace {

// 0xAARRGGBB of pixel (x, y) of frame f.
using Paint = std::function<uint32_t(int frame, int x, int y)>;

constexpr int kPanelWidth = 250;
constexpr int kStates = 4;  // button frames: normal, hover, pressed, disabled

ImageRecord Image(int w, int h, int frames, const Paint& paint) {
  ImageRecord r;
  r.frame_width = static_cast<uint16_t>(w);
  r.frame_height = static_cast<uint16_t>(h);
  r.frame_count = static_cast<uint16_t>(frames);
  r.flags = IMGREC_ALPHA;
  r.pixel_bytes = static_cast<uint32_t>(w * h * frames * 4);
  r.pixels = std::make_unique<uint8_t[]>(r.pixel_bytes);
  for (int f = 0; f < frames; ++f) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const uint32_t c = paint(f, x, y);
        uint8_t* p = &r.pixels[((size_t(f) * h + y) * w + x) * 4];
        p[0] = static_cast<uint8_t>(c), p[1] = static_cast<uint8_t>(c >> 8);
        p[2] = static_cast<uint8_t>(c >> 16), p[3] = static_cast<uint8_t>(c >> 24);
      }
    }
  }
  return r;
}

uint32_t Rgb(int r, int g, int b, int a = 255) {
  const auto c = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
  return c(a) << 24 | c(r) << 16 | c(g) << 8 | c(b);
}

SkinImage Pps(const std::string& name, const ImageRecord& record) {
  return {name + ".pps", EncodePpsImage(record, nullptr, PPS_CODEC_BEST)};
}

// A strip of the panel's blue-grey, lighter at the top, with a light top edge and a dark
// bottom edge.
uint32_t Strip(int y, int h, int base) {
  if (y == 0) return Rgb(base + 60, base + 70, base + 85);
  if (y == h - 1) return Rgb(base - 50, base - 40, base - 25);
  const int shade = base + 20 - 40 * y / std::max(h - 1, 1);
  return Rgb(shade - 10, shade, shade + 15);
}

// A button face of a state: rounded, its colour lighter on hover, darker when pressed, grey
// when disabled; ink(x, y) marks the symbol drawn on it.
uint32_t ButtonFace(int f, int x, int y, int w, int h, int r, int g, int b,
                    const std::function<bool(int, int)>& ink) {
  const bool corner = (x == 0 || x == w - 1) && (y == 0 || y == h - 1);
  if (corner) return 0;
  const int lift = f == 1 ? 30 : f == 2 ? -30 : 0;
  const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
  if (f == 3)
    return edge ? Rgb(120, 120, 120) : ink(x, y) ? Rgb(150, 150, 150) : Rgb(200, 200, 200);
  if (edge) return Rgb(r / 2, g / 2, b / 2);
  if (ink(x, y)) return f == 2 ? Rgb(255, 240, 160) : Rgb(255, 255, 255);
  const int shade = lift + 12 - 24 * y / std::max(h - 1, 1);
  return Rgb(r + shade, g + shade, b + shade);
}

// The symbols of the tool buttons, on a w x h face.
bool Smiley(int x, int y, int w, int h) {
  const double cx = w / 2.0, cy = h / 2.0, d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
  const bool ring = d > h / 2.0 - 4 && d <= h / 2.0 - 2.5;
  const bool eyes = y == h / 2 - 2 && (x == w / 2 - 3 || x == w / 2 + 2);
  const bool mouth = y == h / 2 + 2 && std::abs(x + 0.5 - cx) < 3;
  return ring || eyes || mouth;
}
bool Eraser(int x, int y, int w, int h) {  // a cross: the chat wiped
  const int a = x - w / 2, b = y - h / 2;
  return std::abs(a) <= 5 && std::abs(b) <= 5 && (a == b || a == -b || a + 1 == b || a == -b + 1);
}
bool Camera(int x, int y, int w, int h) {
  const int l = w / 2 - 6, r = w / 2 + 5, t = h / 2 - 4, b = h / 2 + 4;
  const bool body = (x == l || x == r) && y >= t && y <= b;
  const bool lids = (y == t || y == b) && x >= l && x <= r;
  const bool lens = std::abs(std::hypot(x + 0.5 - w / 2.0, y + 0.5 - h / 2.0) - 2.5) < 0.8;
  const bool top = y == t - 1 && x >= w / 2 - 2 && x <= w / 2 + 1;
  return body || lids || lens || top;
}
bool Exclamation(int x, int y, int w, int h) {
  const bool column = (x == w / 2 || x == w / 2 - 1) && y >= 4 && y <= h - 8;
  const bool dot = (x == w / 2 || x == w / 2 - 1) && (y == h - 6 || y == h - 5);
  return column || dot;
}
bool Safe(int x, int y, int w, int h) {
  const int l = w / 2 - 6, r = w / 2 + 5, t = 4, b = h - 5;
  const bool box =
      ((x == l || x == r) && y >= t && y <= b) || ((y == t || y == b) && x >= l && x <= r);
  const bool dial = std::abs(std::hypot(x + 0.5 - w / 2.0, y + 0.5 - h / 2.0) - 2.5) < 0.8;
  return box || dial;
}

ImageRecord ToolButton(int r, int g, int b, bool (*symbol)(int, int, int, int)) {
  constexpr int w = 22, h = 20;
  return Image(w, h, kStates, [=](int f, int x, int y) {
    return ButtonFace(f, x, y, w, h, r, g, b, [&](int px, int py) { return symbol(px, py, w, h); });
  });
}

// An edit frame: white inside a soft grey border with rounded corners.
uint32_t InputBox(int x, int y, int w, int h) {
  const bool corner = (x == 0 || x == w - 1) && (y == 0 || y == h - 1);
  if (corner) return 0;
  if (x == 0 || y == 0 || x == w - 1 || y == h - 1) return Rgb(110, 130, 150);
  if (x == 1 || y == 1) return Rgb(200, 210, 220);
  return Rgb(255, 255, 255);
}

// A small round badge of a colour with a light mark in its middle.
uint32_t Badge(int x, int y, int size, int r, int g, int b, bool bar) {
  const double c = size / 2.0, d = std::hypot(x + 0.5 - c, y + 0.5 - c);
  if (d > c) return 0;
  const double alpha = std::clamp(c - d + 0.5, 0.0, 1.0);
  const bool mark = bar ? (std::abs(x + 0.5 - c) < 1.5 && y >= 3 && y <= size - 4 && y != size - 6)
                        : std::abs(x + 0.5 - c) + std::abs(y + 0.5 - c) < 3.5;
  if (mark) return Rgb(255, 255, 255);
  return Rgb(r, g, b, static_cast<int>(255 * alpha));
}

}  // namespace

std::vector<SkinImage> DrawChatBarImages() {
  std::vector<SkinImage> images;
  const int w = kPanelWidth;
  // The bars' backgrounds and the user list's row.
  images.push_back(
      Pps("SystemOperateBar", Image(w, 30, 1, [](int, int, int y) { return Strip(y, 30, 150); })));
  images.push_back(Pps("SystemMatchListBar",
                       Image(w, 96, 1, [](int, int, int y) { return Strip(y, 96, 170); })));
  images.push_back(
      Pps("SystemUserListBar", Image(w, 24, 1, [](int, int, int y) { return Strip(y, 24, 140); })));
  images.push_back(Pps("UserListBlock", Image(w, 22, 1, [](int, int x, int y) {
                         return y == 21                ? Rgb(200, 210, 220)
                                : x % 2 == 0 && y == 0 ? Rgb(235, 240, 245)
                                                       : Rgb(245, 248, 252);
                       })));
  // Behind the advert and the user list: a left edge, a middle and a right edge.
  images.push_back(Pps("bit_SystemBar", Image(6, 64, 3, [](int f, int x, int y) {
                         const int shade = 225 - y / 4;
                         if ((f == 0 && x == 0) || (f == 2 && x == 5)) return Rgb(110, 130, 150);
                         if ((f == 0 && x == 1) || (f == 2 && x == 4)) return Rgb(250, 252, 255);
                         return Rgb(shade - 10, shade - 3, shade + 5);
                       })));
  // The input bar: the tool row above the edit row.
  images.push_back(Pps("SystemInputBar", Image(w, 62, 1, [](int, int x, int y) {
                         if (y == 0) return Rgb(110, 130, 150);
                         if (y == 28) return Rgb(170, 185, 200);
                         const int shade = y < 28 ? 215 - y : 200 - (y - 28) / 2;
                         return Rgb(shade - 8, shade, shade + 10 - (x & 0));
                       })));
  images.push_back(Pps(
      "InputBoxBkg", Image(120, 24, 1, [](int, int x, int y) { return InputBox(x, y, 120, 24); })));
  images.push_back(Pps("btnQuickChat", Image(20, 20, kStates, [](int f, int x, int y) {
                         // Three lines: the menu of phrases.
                         const auto ink = [](int px, int py) {
                           return px >= 5 && px <= 14 && (py == 6 || py == 10 || py == 14);
                         };
                         return ButtonFace(f, x, y, 20, 20, 70, 140, 200, ink);
                       })));
  images.push_back(Pps("btnSendChat", Image(44, 24, kStates, [](int f, int x, int y) {
                         // An arrow to the right: the line goes out.
                         const auto ink = [](int px, int py) {
                           const int a = px - 14, b = std::abs(py - 12);
                           return (a >= 0 && a <= 10 && b <= 1) ||
                                  (a >= 6 && a <= 14 && b <= 14 - a && b >= 12 - a);
                         };
                         return ButtonFace(f, x, y, 44, 24, 60, 160, 80, ink);
                       })));
  images.push_back(Pps("btnFace", ToolButton(230, 170, 40, Smiley)));
  images.push_back(Pps("vr清屏按钮", ToolButton(90, 130, 180, Eraser)));
  images.push_back(Pps("vr截屏按钮", ToolButton(90, 130, 180, Camera)));
  images.push_back(Pps("vr投诉按钮", ToolButton(200, 90, 70, Exclamation)));
  images.push_back(Pps("vr保险箱按钮", ToolButton(180, 150, 60, Safe)));
  // The chat's badges: the system notice's and a member's.
  images.push_back(Pps("vr系统通知", Image(16, 16, 1, [](int, int x, int y) {
                         return Badge(x, y, 16, 220, 60, 40, true);
                       })));
  images.push_back(Pps("vrAzurin", Image(16, 16, 1, [](int, int x, int y) {
                         return Badge(x, y, 16, 40, 110, 220, false);
                       })));
  return images;
}
