/*
 * Paints the tournament pictures on canvases and packs each list of canvases as the frames of one
 * named image. The small helpers build on each other: a plate is laid down first, then outlined
 * text, then details such as dots or frames, because compositing is source-over and later drawing
 * covers earlier. DrawMatchImages runs them all with a single Pen passed by reference and collects
 * the results in a fixed order.
 */
#include "tools/skin_images/match_images.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tools/skin_images/image_paint.h"
#include "tools/skin_images/image_text.h"

namespace {

// The text with a dark outline two pixels out, drawn character by character.
void Outlined(Pen& pen, Canvas& c, std::u32string_view text, int size, int x, int y, Rgba colour) {
  // The eight neighbour directions, scaled by 2 below. The dark copies go down first and the
  // coloured glyph last, or the outline would cover the ink.
  static const int dx[] = {-1, 0, 1, -1, 1, -1, 0, 1}, dy[] = {-1, -1, -1, 0, 0, 1, 1, 1};
  for (char32_t ch : text) {
    const std::u32string glyph(1, ch);
    for (int d = 0; d < 8; ++d) {
      pen.Draw(c, glyph, size, x + dx[d] * 2, y + dy[d] * 2, {40, 20, 0, 230});
    }
    pen.Draw(c, glyph, size, x, y, colour);
    // x is a by-value copy used as the running pen position; ASCII moves it by half the size,
    // other characters by the full size.
    x += Pen::Advance(ch, size);
  }
}

// Outlined and centred in the canvas, dy lower.
void Centre(Pen& pen, Canvas& c, std::u32string_view text, int size, Rgba colour, int dy = 0) {
  // Only the advance cells are centred, not the ink, and the outline reaches two pixels beyond
  // them on each side.
  Outlined(pen, c, text, size, (c.width() - Pen::Width(text, size)) / 2,
           (c.height() - size) / 2 + dy, colour);
}

// A rounded plate with an edge two pixels wide, its face lighter towards the top.
void EdgedPlate(Canvas& c, Rgba fill, Rgba edge, double radius) {
  for (int y = 0; y < c.height(); ++y) {
    for (int x = 0; x < c.width(); ++x) {
      const double outer = RoundedCover(x, y, c.width(), c.height(), radius);
      // The inner shape is inset by two pixels with its radius reduced by the same amount, so the
      // edge keeps its width round the corners. A pixel the inner shape covers only partly counts
      // as edge.
      const double inner = RoundedCover(x - 2, y - 2, c.width() - 4, c.height() - 4, radius - 2);
      // Positive above the middle and negative below: on a 96 high plate, row 2 gets +15 and row
      // 93 gets -15.
      const int shade = (c.height() / 2 - y) / 3;
      c.Blend(x, y, inner >= 1 ? Shade(fill, shade) : edge, outer);
    }
  }
}

// An overload that stacks the canvases into one record first; ms stays 0 for stills and buttons,
// which sets no frame time.
SkinImage Pps(const std::string& name, const std::vector<Canvas>& frames, uint32_t ms = 0) {
  return Pps(name, Record(frames, ms));
}

constexpr int kGlyphHeight = 42, kGlyphSize = 34;
constexpr Rgba kGold = {255, 214, 80};

// Frame i is character i of the text, each in a cell as wide as its advance.
SkinImage Strip(Pen& pen, const std::string& name, std::u32string_view text, int width) {
  std::vector<Canvas> frames;
  for (char32_t c : text) {
    Canvas f(width, kGlyphHeight);
    const int w = Pen::Advance(c, kGlyphSize);
    // Every cell has the passed width. In a 40 wide cell a full-width character advances 34 and
    // starts at x = 3; in a 22 wide cell a digit advances 17 and starts at x = 2. The top margin
    // of 4 leaves room for the outline.
    Outlined(pen, f, std::u32string(1, c), kGlyphSize, (width - w) / 2,
             (kGlyphHeight - kGlyphSize) / 2, kGold);
    frames.push_back(std::move(f));
  }
  return Pps(name, frames);
}

// A badge: the text on a dark red plate.
SkinImage Badge(Pen& pen, const std::string& name, std::u32string_view text) {
  Canvas f(280, 96);
  EdgedPlate(f, {120, 24, 20, 235}, {240, 190, 90}, 16);
  Centre(pen, f, text, 32, {255, 240, 200});
  return Pps(name, {f});
}

// An animation: the text on a plate with `frames` steps of a running light under it.
SkinImage Animation(Pen& pen, const std::string& name, std::u32string_view text, int frames,
                    uint32_t ms, Rgba fill) {
  std::vector<Canvas> out;
  for (int i = 0; i < frames; ++i) {
    Canvas f(320, 110);
    EdgedPlate(f, fill, {250, 210, 110}, 18);
    // Raised by 10, the text cell spans rows 26 to 63, clear of the lights around row 88.
    Centre(pen, f, text, 38, {255, 236, 170}, -10);
    for (int dot = 0; dot < frames; ++dot) {
      // The row of dots is centred on x = 160 with a spacing of 22: four frames give 127, 149, 171
      // and 193. There are as many dots as frames, so each frame lights exactly one.
      const double cx = 160 + (dot - (frames - 1) / 2.0) * 22, cy = 88;
      const Rgba c = dot == i ? Rgba{255, 240, 140} : Rgba{140, 110, 60};
      for (int y = 80; y < 97; ++y) {
        for (int x = int(cx) - 8; x <= int(cx) + 8; ++x) {
          // Coverage is full up to 5.5 pixels from the centre and fades to none at 6.5, so the 17
          // x 17 box being scanned holds the whole dot.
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
  std::vector<Canvas> frames;
  for (int state = 0; state < 4; ++state) {
    Canvas f(w, h);
    // Hover brightens the face and pressing darkens it; the disabled state ignores the fill and
    // turns grey. Pressing also moves the caption down one pixel.
    const int lift = state == 1 ? 30 : state == 2 ? -25 : 0;
    const Rgba face =
        state == 3 ? Rgba{120, 120, 120} : Rgba{fill.r + lift, fill.g + lift, fill.b + lift};
    EdgedPlate(f, face, state == 3 ? Rgba{90, 90, 90} : Rgba{255, 230, 160}, h / 3.0);
    Centre(pen, f, text, h * 3 / 5, state == 3 ? Rgba{200, 200, 200} : Rgba{255, 255, 255},
           state == 2 ? 1 : 0);
    frames.push_back(std::move(f));
  }
  return Pps(name, frames);
}

}  // namespace

std::vector<SkinImage> DrawMatchImages() {
  Pen pen;
  std::vector<SkinImage> images;
  // A character's position is its frame number, so 时 stands here twice, as frames 4 and 7.
  // Dropping or reordering characters would renumber the frames after them.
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
  Canvas dialog(380, 260);
  EdgedPlate(dialog, {60, 30, 24, 245}, {230, 190, 100}, 16);
  for (int y = 0; y < dialog.height(); ++y) {
    for (int x = 0; x < dialog.width(); ++x) {
      // The two-pixel frame spans 12 to 65 each way, leaving 50 x 50 inside, one pixel of space
      // round the picture.
      const bool picture =
          x >= 12 && x <= 65 && y >= 12 && y <= 65 && (x <= 13 || x >= 64 || y <= 13 || y >= 64);
      if (picture) dialog.Blend(x, y, {230, 190, 100}, 1);
      // The prizes' panel is 228 x 108, beginning four pixels before its contents and ending 16
      // from the right and bottom sides.
      if (x >= 136 && x < 364 && y >= 136 && y < 244) dialog.Blend(x, y, {30, 14, 10, 200}, 1);
    }
  }
  Outlined(pen, dialog, U"比赛结果", 20, 70, 70, {255, 236, 170});
  images.push_back(Pps("MatchResultDlg", {dialog}));
  images.push_back(Strip(pen, "digit_MatchRank", U"0123456789", 22));
  for (const auto& [name, text] : {std::pair{"char_第", U"第"}, std::pair{"char_名", U"名"}}) {
    Canvas f(40, kGlyphHeight);
    // The 3 is (40 - 34) / 2, the same placing Strip gives a full-width character, so these line
    // up with its cells.
    Outlined(pen, f, text, kGlyphSize, 3, (kGlyphHeight - kGlyphSize) / 2, kGold);
    images.push_back(Pps(name, {f}));
  }
  images.push_back(Button(pen, "btn_Award", U"领奖", 96, 32, {200, 120, 20}));
  images.push_back(Button(pen, "btn_ExChange", U"兑奖", 96, 32, {40, 110, 190}));
  Canvas board(270, 200);
  EdgedPlate(board, {24, 40, 70, 240}, {220, 180, 90}, 14);
  images.push_back(Pps("bit_systemboard", {board}));
  return images;
}
