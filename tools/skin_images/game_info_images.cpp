#include "tools/skin_images/game_info_images.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "tools/skin_images/image_paint.h"
#include "tools/skin_images/image_text.h"

namespace {

constexpr Rgba kGold = {255, 214, 90}, kDarkBrown = {60, 30, 5}, kCream = {255, 236, 170};
constexpr int kTipWidth = 220, kTipHeight = 50;
constexpr int kTipFrames = 4;
constexpr uint32_t kTipFrameMs = 300;

// A waiting caption: the text on a dark plate and three dots after it that light up one by
// one; frame 0 has none lit.
SkinImage WaitTip(Pen& pen, const std::string& name, std::u32string_view caption) {
  const Canvas text = pen.Text(caption, 20, kCream, 1, kDarkBrown);
  const double left = (kTipWidth - text.width() - 30) / 2.0;
  std::vector<Canvas> frames;
  for (int f = 0; f < kTipFrames; ++f) {
    Canvas c(kTipWidth, kTipHeight);
    Plate(c, {30, 45, 75, 215}, {15, 25, 45, 215}, kGold, kTipHeight / 2.0 - 2);
    c.Stamp(text, left + text.width() / 2.0, kTipHeight / 2.0);
    for (int dot = 0; dot < 3; ++dot) {
      const bool lit = dot < f;
      Disc(c, left + text.width() + 8 + 9 * dot, kTipHeight / 2.0 + 6, lit ? 2.8 : 2.2,
           lit ? kGold : Rgba{120, 110, 90});
    }
    frames.push_back(std::move(c));
  }
  return Pps(name, Record(frames, kTipFrameMs));
}

// An instruction to the own turn: the caption on a warm plate whose rim pulses.
SkinImage TurnTip(Pen& pen, const std::string& name, std::u32string_view caption) {
  const Canvas text = pen.Text(caption, 20, {255, 250, 235}, 1, {90, 20, 5});
  std::vector<Canvas> frames;
  for (int f = 0; f < kTipFrames; ++f) {
    const int glow = f == 0 ? 0 : f == 2 ? 80 : 40;
    Canvas c(kTipWidth, kTipHeight);
    Plate(c, {170, 70, 20, 225}, {110, 35, 10, 225}, Shade(kGold, glow - 40), kTipHeight / 2.0 - 2);
    c.Stamp(text, kTipWidth / 2.0, kTipHeight / 2.0);
    frames.push_back(std::move(c));
  }
  return Pps(name, Record(frames, kTipFrameMs));
}

// The level digits in a w x h cell, centred: "0".."9", "10", J, Q, K, A.
SkinImage LevelDigits(Pen& pen, const std::string& name, Rgba ink, Rgba outline) {
  constexpr std::u32string_view kFaces[] = {U"0", U"1", U"2",  U"3", U"4", U"5", U"6", U"7",
                                            U"8", U"9", U"10", U"J", U"Q", U"K", U"A"};
  std::vector<Canvas> frames;
  for (std::u32string_view face : kFaces) {
    Canvas c(30, 26);
    const Canvas glyph = pen.Text(face, 22, ink, 1, outline);
    c.Stamp(glyph, c.width() / 2.0, c.height() / 2.0);
    frames.push_back(std::move(c));
  }
  return Pps(name, Record(frames));
}

// The level box: a dark plate with the two sides' headings over the digits' places (x 25 for
// the banker's side, x 65 for the other).
SkinImage LevelBox(Pen& pen) {
  Canvas c(80, 48);
  Plate(c, {35, 55, 40, 220}, {15, 30, 20, 220}, {200, 170, 90}, 8);
  c.Stamp(pen.Text(U"庄家", 11, {255, 220, 110}), 25, 10);
  c.Stamp(pen.Text(U"闲家", 11, {150, 235, 130}), 65, 10);
  return Pps("右上角_对局_底框", Record({c}));
}

SkinImage Colon() {
  Canvas c(8, 20);
  Disc(c, 4, 6, 2.4, {140, 235, 110});
  Disc(c, 4, 14, 2.4, {140, 235, 110});
  return Pps("右上角_对局_冒号_绿", Record({c}));
}

// "No trump" beside the panel's trump label.
SkinImage NoTrump(Pen& pen) {
  Canvas c(44, 20);
  Plate(c, {170, 40, 30, 230}, {120, 20, 15, 230}, kGold, 9);
  c.Stamp(pen.Text(U"无主", 14, {255, 245, 220}, 1, {80, 10, 5}), c.width() / 2.0,
          c.height() / 2.0);
  return Pps("无主", Record({c}));
}

// The settings board: a title band and a plain face for the three rows (from y 75, 30 apart)
// and the buttons' row at y 177.
SkinImage SettingsBoard(Pen& pen) {
  const int w = 260, h = 205;
  Canvas c(w, h);
  Plate(c, {235, 225, 200}, {210, 195, 165}, {120, 80, 35}, 10);
  Plate(c, 3, 3, w - 3, 44, {150, 95, 40}, {110, 65, 25}, {120, 80, 35}, 8);
  c.Stamp(pen.Text(U"游戏设置", 18, {255, 240, 200}, 1, {70, 35, 5}), w / 2.0, 24);
  for (int x = 16; x < w - 16; ++x) c.Blend(x, 157, {150, 120, 80}, 0.8);
  return Pps("bit_gamesetboard", Record({c}));
}

// The check box: a white square in a dark rim, ticked in frame 1.
SkinImage CheckBox() {
  const int s = 16;
  std::vector<Canvas> frames;
  for (int f = 0; f < 2; ++f) {
    Canvas c(s, s);
    for (int y = 0; y < s; ++y) {
      for (int x = 0; x < s; ++x) {
        const bool rim = x == 0 || y == 0 || x == s - 1 || y == s - 1;
        c.Blend(x, y, rim ? Rgba{70, 60, 50} : Rgba{252, 250, 245}, 1);
      }
    }
    if (f == 1) {
      // Two strokes: down to the corner at (6, 11), then up to the right.
      for (double t = 0; t <= 1; t += 0.02) {
        for (const auto& [x0, y0, x1, y1] :
             {std::tuple{3.5, 7.5, 6.5, 11.0}, std::tuple{6.5, 11.0, 12.5, 3.5}}) {
          const double x = x0 + (x1 - x0) * t, y = y0 + (y1 - y0) * t;
          Disc(c, x, y, 1.3, {20, 120, 40});
        }
      }
    }
    frames.push_back(std::move(c));
  }
  return Pps("复选框", Record(frames));
}

}  // namespace

std::vector<SkinImage> DrawGameInfoImages() {
  Pen pen;
  std::vector<SkinImage> images;
  const std::pair<const char*, std::u32string_view> waits[] = {
      {"等待庄家定主", U"等待庄家定主"}, {"等待玩家还牌", U"等待玩家还牌"},
      {"等待玩家进贡", U"等待玩家进贡"}, {"等待玩家还贡", U"等待玩家还贡"},
      {"等待玩家叫主", U"等待玩家叫主"}, {"等待玩家反主", U"等待玩家反主"},
      {"等待庄家扣底", U"等待庄家扣底"}};
  for (const auto& [name, caption] : waits) images.push_back(WaitTip(pen, name, caption));
  const std::pair<const char*, std::u32string_view> turns[] = {
      {"请还下家牌", U"请还下家牌"}, {"请还对家牌", U"请还对家牌"}, {"请还上家牌", U"请还上家牌"}};
  for (const auto& [name, caption] : turns) images.push_back(TurnTip(pen, name, caption));
  images.push_back(NoTrump(pen));
  images.push_back(LevelBox(pen));
  images.push_back(LevelDigits(pen, "右上角_对局_数字_黄", {255, 214, 70}, {90, 50, 0}));
  images.push_back(LevelDigits(pen, "右上角_对局_数字_绿", {140, 235, 110}, {20, 70, 10}));
  images.push_back(Colon());
  images.push_back(SettingsBoard(pen));
  images.push_back(CheckBox());
  return images;
}
