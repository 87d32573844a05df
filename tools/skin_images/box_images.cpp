/*
 * Draws the pictures of the message and notice boxes, their buttons and the quit board, and packs
 * each under its name. Shapes come from functions that Image calls with a frame and a pixel
 * position and that return a colour, 0 being clear. Captions are drawn afterwards over the
 * finished pixels. Button frames run normal, hover, pressed, disabled, and both the shapes and the
 * captions rely on that order.
 */
#include "tools/skin_images/box_images.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/image/image_record.h"
#include "engine/media/image/pps_codec.h"
#include "tools/skin_images/image_paint.h"
#include "engine/media/text/text_renderer.h"

namespace {

// The GBK text centred on each frame, in the colour (0x00BBGGRR), bold at that size.
void Caption(ImageRecord& r, const char* text, uint32_t colour, int size) {
  // One renderer serves all captions; the style is set again on each call, so the last caption's
  // size and colour do not carry over.
  static CTextRenderer renderer;
  renderer.Create();
  TextStyle style;
  std::snprintf(style.face, sizeof style.face, "%s", "宋体");
  style.color = colour;
  style.size = style.advance = size;
  style.weight = 700;
  style.alpha = 255;
  renderer.SetStyle(style);
  const int w = r.frame_width, h = r.frame_height;
  int width = 0;
  for (const char* p = text; *p != '\0';) {
    // A byte above 128 with another after it is one full-width character; anything else counts as
    // half a width, rounded up. The check for the terminator keeps a lone lead byte from stepping
    // past the end. "确定" at size 14 is 28 wide, so in a 64-pixel frame it starts at 18.
    const bool two = static_cast<uint8_t>(*p) > 128 && p[1] != '\0';
    width += two ? size : (size + 1) / 2;
    p += two ? 2 : 1;
  }
  for (int f = 0; f < r.frame_count; ++f) {
    // The pressed frame's text moves one pixel right and down.
    const int press = f == 2 ? 1 : 0;
    renderer.DrawTaggedText(&r.pixels[size_t(f) * h * w * 4], w, h, (w - width) / 2 + press,
                            (h - size) / 2 + press, text);
  }
}

// A box frame: a title strip of `title` pixels over borders of `border` pixels around a
// transparent window, which marks the content.
ImageRecord BoxFrame(int title, int border, uint32_t top, uint32_t bottom, uint32_t edge) {
  // Leaves the window 24 rows high whatever the title and border. With 26 and 6 the frame is 56
  // high and the window covers rows 26 to 49 and columns 6 to 57.
  const int w = 64, h = title + border + 24;
  const auto mix = [](uint32_t a, uint32_t b, double t) {
    const auto ch = [&](int s) {
      return static_cast<int>(std::lround((a >> s & 0xFF) * (1 - t) + (b >> s & 0xFF) * t));
    };
    return Rgb(ch(16), ch(8), ch(0));
  };
  return Image(w, h, 1, [=](int, int x, int y) -> uint32_t {
    const int dx = std::min(x, w - 1 - x), dy = std::min(y, h - 1 - y);
    if (dx + dy < 3) return 0;  // rounded corners
    if (dx == 0 || dy == 0) return edge;
    const bool window = x >= border && x < w - border && y >= title && y < h - border;
    if (window) return 0;
    // Fades from `top` at the first row towards `bottom`, the colour the borders carry on with.
    if (y < title) return mix(top, bottom, double(y) / title);
    const bool inner = x == border - 1 || x == w - border || y == title - 1 || y == h - border;
    return inner ? Rgb(200, 215, 230) : bottom;
  });
}

// A rounded button face of four frames (normal, hover, pressed, disabled) with a caption.
ImageRecord CaptionButton(int w, int h, const char* text, uint32_t face, uint32_t ink) {
  ImageRecord r = Image(w, h, 4, [=](int f, int x, int y) -> uint32_t {
    const int dx = std::min(x, w - 1 - x), dy = std::min(y, h - 1 - y);
    if (dx + dy < 3) return 0;
    const int lift = f == 1 ? 30 : f == 2 ? -25 : 0;
    if (dx == 0 || dy == 0) return Rgb(40, 60, 90);
    // Lighter above the middle, darker below: at height 24, row 1 gets +22 and row 22 gets -20.
    // With the faces used below each channel stays within a byte, from 60 - 25 - 20 = 15 to 200 +
    // 30 + 22 = 252, so check a new face or height against this.
    const int shade = (h / 2 - y) * 2;
    if (f == 3) return Rgb(170 + shade, 170 + shade, 170 + shade);
    return Rgb(static_cast<int>(face >> 16 & 0xFF) + lift + shade,
               static_cast<int>(face >> 8 & 0xFF) + lift + shade,
               static_cast<int>(face & 0xFF) + lift + shade);
  });
  // The text is 10 pixels smaller than the button is high, 14 on a height of 24.
  Caption(r, text, ink, h - 10);
  return r;
}

// The close cross on a small red face, four frames.
ImageRecord CloseButton() {
  const int s = 16;
  return Image(s, s, 4, [=](int f, int x, int y) -> uint32_t {
    const int dx = std::min(x, s - 1 - x), dy = std::min(y, s - 1 - y);
    if (dx + dy < 2) return 0;
    const int cx = x - s / 2, cy = y - s / 2;
    // Two diagonal bands within columns and rows 4 to 12: one where cx - cy is -1 to 1, the other
    // where cx + cy is -2 to 0.
    const bool cross = std::abs(cx) <= 4 && std::abs(cy) <= 4 &&
                       (std::abs(cx - cy) <= 1 || std::abs(cx + 1 + cy) <= 1);
    if (cross) return f == 3 ? Rgb(150, 150, 150) : Rgb(255, 255, 255);
    const int lift = f == 1 ? 40 : f == 2 ? -30 : 0;
    return dx == 0 || dy == 0 ? Rgb(90, 20, 20) : Rgb(200 + lift, 60 + lift / 2, 50 + lift / 2);
  });
}

// A soft square behind a 32-pixel face.
uint32_t FaceBacking(int x, int y) {
  // Must equal the size of the image drawn with it below; it leaves 4 pixels on each side of the
  // face.
  const int s = 40;
  const int dx = std::min(x, s - 1 - x), dy = std::min(y, s - 1 - y);
  if (dx + dy < 4) return 0;
  if (dx == 0 || dy == 0) return Rgb(140, 160, 190);
  return Rgb(225 - y, 232 - y, 245 - y / 2);
}

// The quit board: a dark blue panel with a gold edge.
uint32_t SystemBoard(int x, int y, int w, int h) {
  const int dx = std::min(x, w - 1 - x), dy = std::min(y, h - 1 - y);
  if (dx + dy < 6) return 0;
  // From outside in: two gold pixels, one dark one, then the panel, which darkens towards the top
  // and is slightly see-through at alpha 235.
  if (dx <= 1 || dy <= 1) return Rgb(220, 180, 80);
  if (dx == 2 || dy == 2) return Rgb(30, 40, 70);
  return Rgb(30 + y / 8, 50 + y / 6, 100 + y / 5, 235);
}

}  // namespace

std::vector<SkinImage> DrawBoxImages() {
  std::vector<SkinImage> images;
  images.push_back(Pps("系统信息框模板",
                       BoxFrame(26, 6, Rgb(110, 160, 220), Rgb(60, 110, 180), Rgb(20, 40, 80))));
  images.push_back(Pps("系统通知框模板",
                       BoxFrame(10, 6, Rgb(250, 200, 120), Rgb(220, 150, 70), Rgb(90, 50, 20))));
  // Caption colours have blue in the high byte, unlike the Rgb faces: 0x302010 is red 0x10, green
  // 0x20, blue 0x30.
  const uint32_t white = 0xFFFFFF, dark = 0x302010;
  images.push_back(Pps("系统信息框_确定", CaptionButton(64, 24, "确定", Rgb(60, 130, 200), white)));
  images.push_back(Pps("系统信息框_取消", CaptionButton(64, 24, "取消", Rgb(150, 160, 175), dark)));
  images.push_back(Pps("系统信息框_关闭", CloseButton()));
  images.push_back(Pps("同意", CaptionButton(64, 24, "同意", Rgb(70, 160, 80), white)));
  images.push_back(Pps("拒绝", CaptionButton(64, 24, "拒绝", Rgb(190, 80, 60), white)));
  images.push_back(Pps("查看成绩", CaptionButton(84, 24, "查看成绩", Rgb(60, 130, 200), white)));
  images.push_back(Pps("退出", CaptionButton(64, 24, "退出", Rgb(150, 160, 175), dark)));
  images.push_back(Pps("系统通知框_头像背景",
                       Image(40, 40, 1, [](int, int x, int y) { return FaceBacking(x, y); })));
  // Shared by the image and SystemBoard, which finds the right and bottom edges from them.
  const int bw = 280, bh = 200;
  images.push_back(Pps("bit_systemboard", Image(bw, bh, 1, [=](int, int x, int y) {
                         return SystemBoard(x, y, bw, bh);
                       })));
  // Wholly clear, so that only the caption shows: nine characters of 20 pixels are 180 wide and
  // start at 27.
  ImageRecord sure = Image(234, 40, 1, [](int, int, int) { return 0u; });
  Caption(sure, "确定要退出比赛吗？", 0x50C8F0, 20);
  images.push_back(Pps("bit_SureQuit", sure));
  images.push_back(Pps("btn_gameset_ok", CaptionButton(50, 24, "确定", Rgb(60, 130, 200), white)));
  images.push_back(
      Pps("btn_gameset_cancel", CaptionButton(50, 24, "取消", Rgb(150, 160, 175), dark)));
  return images;
}
