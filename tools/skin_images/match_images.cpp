#include "tools/skin_images/match_images.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/image/image_record.h"
#include "engine/media/image/pps_codec.h"
#include "platform/font/font_library.h"

namespace {

struct Rgba {
  int r, g, b, a = 255;
};

uint32_t Pack(Rgba c) {
  const auto v = [](int x) { return static_cast<uint32_t>(std::clamp(x, 0, 255)); };
  return v(c.a) << 24 | v(c.r) << 16 | v(c.g) << 8 | v(c.b);
}

// One frame of straight-alpha pixels, drawn into and then stacked into an image.
struct Frame {
  Frame(int w, int h) : width(w), height(h), pixels(size_t(w) * h, 0) {}
  // Source-over of a colour with coverage 0 .. 1.
  void Blend(int x, int y, Rgba c, double cover) {
    if (x < 0 || y < 0 || x >= width || y >= height || cover <= 0) return;
    uint32_t& p = pixels[size_t(y) * width + x];
    const double sa = c.a / 255.0 * std::min(cover, 1.0), da = (p >> 24) / 255.0;
    const double oa = sa + da * (1 - sa);
    if (oa <= 0) return;
    const auto mix = [&](int s, int shift) {
      const double d = (p >> shift & 0xFF);
      return static_cast<int>(std::lround((s * sa + d * da * (1 - sa)) / oa));
    };
    p = Pack({mix(c.r, 16), mix(c.g, 8), mix(c.b, 0), static_cast<int>(std::lround(oa * 255))});
  }
  int width, height;
  std::vector<uint32_t> pixels;
};

// Coverage of pixel (x, y) by a w x h rectangle with corners of radius r, 0 to 1.
double Rounded(int x, int y, int w, int h, double r) {
  const double cx = std::clamp(x + 0.5, r, w - r);
  const double cy = std::clamp(y + 0.5, r, h - r);
  return std::clamp(r - std::hypot(x + 0.5 - cx, y + 0.5 - cy) + 0.5, 0.0, 1.0);
}

// A rounded plate with a lighter edge.
void Plate(Frame& f, Rgba fill, Rgba edge, double radius) {
  for (int y = 0; y < f.height; ++y) {
    for (int x = 0; x < f.width; ++x) {
      const double outer = Rounded(x, y, f.width, f.height, radius);
      const double inner = Rounded(x - 2, y - 2, f.width - 4, f.height - 4, radius - 2);
      const int shade = (f.height / 2 - y) / 3;
      f.Blend(x, y,
              inner >= 1 ? Rgba{fill.r + shade, fill.g + shade, fill.b + shade, fill.a} : edge,
              outer);
    }
  }
}

// Text from the CJK font, with a dark outline when `outline` is set.
class Pen {
 public:
  Pen() : face_(library_.OpenFace(reinterpret_cast<const char*>(u8"黑体"))) {}
  // The advance of a character at the size: a full cell for wide characters, half otherwise.
  static int Advance(char32_t code, int size) { return code < 0x80 ? size / 2 : size; }
  static int Width(std::u32string_view text, int size) {
    int w = 0;
    for (char32_t c : text) w += Advance(c, size);
    return w;
  }
  void Draw(Frame& f, std::u32string_view text, int size, int x, int y, Rgba colour, bool outline) {
    for (char32_t c : text) {
      if (outline) {
        for (int d = 0; d < 8; ++d) {
          static const int dx[] = {-1, 0, 1, -1, 1, -1, 0, 1}, dy[] = {-1, -1, -1, 0, 0, 1, 1, 1};
          Glyph(f, c, size, x + dx[d] * 2, y + dy[d] * 2, {40, 20, 0, 230});
        }
      }
      Glyph(f, c, size, x, y, colour);
      x += Advance(c, size);
    }
  }
  // Centred in the frame.
  void Centre(Frame& f, std::u32string_view text, int size, Rgba colour, int dy = 0) {
    Draw(f, text, size, (f.width - Width(text, size)) / 2, (f.height - size) / 2 + dy, colour,
         true);
  }

 private:
  void Glyph(Frame& f, char32_t code, int size, int x, int y, Rgba colour) {
    plat::GlyphCellRequest request;
    request.code = code;
    request.size = size;
    request.width = Advance(code, size);
    const plat::GlyphCell cell = library_.RenderCell(face_, request);
    if (cell.coverage == nullptr) return;
    for (int row = 0; row < cell.rows; ++row) {
      for (int col = 0; col < cell.columns; ++col) {
        const int cover = cell.coverage[size_t(row) * cell.columns + col];
        f.Blend(x + col - cell.left, y + row - cell.top, colour, cover / 255.0);
      }
    }
  }

  plat::FontLibrary library_;
  int face_;
};

SkinImage Pps(const std::string& name, const std::vector<Frame>& frames, uint32_t ms = 0) {
  ImageRecord r;
  const int w = frames[0].width, h = frames[0].height, n = static_cast<int>(frames.size());
  r.frame_width = static_cast<uint16_t>(w);
  r.frame_height = static_cast<uint16_t>(h);
  r.frame_count = static_cast<uint16_t>(n);
  r.flags = IMGREC_ALPHA;
  r.pixel_bytes = static_cast<uint32_t>(w * h * n * 4);
  r.pixels = std::make_unique<uint8_t[]>(r.pixel_bytes);
  for (int i = 0; i < n; ++i) {
    for (size_t k = 0; k < frames[i].pixels.size(); ++k) {
      const uint32_t c = frames[i].pixels[k];
      uint8_t* p = &r.pixels[(size_t(i) * w * h + k) * 4];
      p[0] = uint8_t(c), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c >> 16), p[3] = uint8_t(c >> 24);
    }
  }
  if (ms > 0) {
    r.flags |= IMGREC_FRAME_TIMES;
    r.frame_times = std::make_unique<uint32_t[]>(n);
    std::fill_n(r.frame_times.get(), n, ms);
  }
  return {name + ".pps", EncodePpsImage(r, nullptr, PPS_CODEC_BEST)};
}

constexpr int kGlyphHeight = 42, kGlyphSize = 34;
constexpr Rgba kGold = {255, 214, 80};

// Frame i is character i of the text, each in a cell as wide as its advance.
SkinImage Strip(Pen& pen, const std::string& name, std::u32string_view text, int width) {
  std::vector<Frame> frames;
  for (char32_t c : text) {
    Frame f(width, kGlyphHeight);
    const int w = Pen::Advance(c, kGlyphSize);
    pen.Draw(f, std::u32string(1, c), kGlyphSize, (width - w) / 2, (kGlyphHeight - kGlyphSize) / 2,
             kGold, true);
    frames.push_back(std::move(f));
  }
  return Pps(name, frames);
}

// A badge: the text on a dark red plate.
SkinImage Badge(Pen& pen, const std::string& name, std::u32string_view text) {
  Frame f(280, 96);
  Plate(f, {120, 24, 20, 235}, {240, 190, 90}, 16);
  pen.Centre(f, text, 32, {255, 240, 200});
  return Pps(name, {f});
}

// An animation: the text on a plate with `frames` steps of a running light under it.
SkinImage Animation(Pen& pen, const std::string& name, std::u32string_view text, int frames,
                    uint32_t ms, Rgba fill) {
  std::vector<Frame> out;
  for (int i = 0; i < frames; ++i) {
    Frame f(320, 110);
    Plate(f, fill, {250, 210, 110}, 18);
    pen.Centre(f, text, 38, {255, 236, 170}, -10);
    for (int dot = 0; dot < frames; ++dot) {
      const double cx = 160 + (dot - (frames - 1) / 2.0) * 22, cy = 88;
      const Rgba c = dot == i ? Rgba{255, 240, 140} : Rgba{140, 110, 60};
      for (int y = 80; y < 97; ++y) {
        for (int x = int(cx) - 8; x <= int(cx) + 8; ++x) {
          f.Blend(x, y, c, std::clamp(6.5 - std::hypot(x + 0.5 - cx, y + 0.5 - cy), 0.0, 1.0));
        }
      }
    }
    out.push_back(std::move(f));
  }
  return Pps(name, out, ms);
}

// A four-state button (normal, hover, pressed, disabled) with its caption.
SkinImage Button(Pen& pen, const std::string& name, std::u32string_view text, int w, int h,
                 Rgba fill) {
  std::vector<Frame> frames;
  for (int state = 0; state < 4; ++state) {
    Frame f(w, h);
    const int lift = state == 1 ? 30 : state == 2 ? -25 : 0;
    const Rgba face =
        state == 3 ? Rgba{120, 120, 120} : Rgba{fill.r + lift, fill.g + lift, fill.b + lift};
    Plate(f, face, state == 3 ? Rgba{90, 90, 90} : Rgba{255, 230, 160}, h / 3.0);
    pen.Centre(f, text, h * 3 / 5, state == 3 ? Rgba{200, 200, 200} : Rgba{255, 255, 255},
               state == 2 ? 1 : 0);
    frames.push_back(std::move(f));
  }
  return Pps(name, frames);
}

}  // namespace

std::vector<SkinImage> DrawMatchImages() {
  Pen pen;
  std::vector<SkinImage> images;
  images.push_back(Strip(pen, "word_waitmatchstart", U"比赛倒计时:天时分秒小报名费银两通宝", 40));
  images.push_back(Strip(pen, "word_washturn", U"定局淘汰第轮", 40));
  images.push_back(Strip(pen, "word_resttable", U"还有桌游戏中前名晋级，", 40));
  images.push_back(Strip(pen, "digit_waitmatchstart", U"0123456789", 22));
  images.push_back(
      Animation(pen, "animation_WaitArrangeTable", U"正在配桌", 4, 300, {30, 60, 110, 230}));
  images.push_back(Animation(pen, "animation_NoSignUp", U"您尚未报名", 2, 500, {90, 50, 20, 230}));
  images.push_back(Animation(pen, "animation_MatchBegin", U"比赛开始", 6, 120, {150, 30, 20, 240}));
  images.push_back(Animation(pen, "animation_MatchEnd", U"比赛结束", 6, 120, {40, 90, 40, 240}));
  const struct {
    const char* name;
    std::u32string_view text;
  } badges[] = {{"bit_Washout", U"您已被淘汰"},        {"bit_MatchEnd", U"比赛已结束"},
                {"bit_MatchStarted", U"比赛已开始"},   {"bit_MatchLate", U"报名已截止"},
                {"bit_SystemCancel", U"比赛已取消"},   {"bit_WaitSignUpCheck", U"报名审核中"},
                {"bit_SystemRejected", U"报名未通过"}, {"bit_SelfCancel", U"您已退赛"}};
  for (const auto& b : badges) images.push_back(Badge(pen, b.name, b.text));
  images.push_back(Button(pen, "btn_signup", U"报名", 110, 40, {200, 120, 20}));
  images.push_back(Button(pen, "btn_giveup", U"退赛", 84, 32, {150, 40, 30}));
  images.push_back(Button(pen, "btn_gameset_ok", U"确定", 70, 28, {40, 110, 190}));
  // The result dialog: a plate with a frame for the 48 x 48 picture at (15, 15) and the
  // prizes' panel at (140, 140).
  Frame dialog(380, 260);
  Plate(dialog, {60, 30, 24, 245}, {230, 190, 100}, 16);
  for (int y = 0; y < dialog.height; ++y) {
    for (int x = 0; x < dialog.width; ++x) {
      const bool picture =
          x >= 12 && x <= 65 && y >= 12 && y <= 65 && (x <= 13 || x >= 64 || y <= 13 || y >= 64);
      if (picture) dialog.Blend(x, y, {230, 190, 100}, 1);
      if (x >= 136 && x < 364 && y >= 136 && y < 244) dialog.Blend(x, y, {30, 14, 10, 200}, 1);
    }
  }
  pen.Draw(dialog, U"比赛结果", 20, 70, 70, {255, 236, 170}, true);
  images.push_back(Pps("MatchResultDlg", {dialog}));
  images.push_back(Strip(pen, "digit_MatchRank", U"0123456789", 22));
  for (const auto& [name, text] : {std::pair{"char_第", U"第"}, std::pair{"char_名", U"名"}}) {
    Frame f(40, kGlyphHeight);
    pen.Draw(f, text, kGlyphSize, 3, (kGlyphHeight - kGlyphSize) / 2, kGold, true);
    images.push_back(Pps(name, {f}));
  }
  images.push_back(Button(pen, "btn_Award", U"领奖", 96, 32, {200, 120, 20}));
  images.push_back(Button(pen, "btn_ExChange", U"兑奖", 96, 32, {40, 110, 190}));
  Frame board(270, 200);
  Plate(board, {24, 40, 70, 240}, {220, 180, 90}, 14);
  images.push_back(Pps("bit_systemboard", {board}));
  return images;
}
