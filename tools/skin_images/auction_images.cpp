#include "tools/skin_images/auction_images.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/media/image/pps_codec.h"
#include "tools/skin_images/image_paint.h"
#include "tools/skin_images/image_text.h"

namespace {

constexpr uint32_t kKey = 0xFFFF00FF;

constexpr Rgba kGold = {255, 214, 90}, kInk = {255, 255, 255}, kDark = {40, 20, 0};
constexpr Rgba kFelt = {26, 92, 58}, kFeltDeep = {14, 60, 36};

// The pictures cut from the card faces: the middle pip of each suit's three (diamonds, clubs,
// hearts, spades) and the two jokers made smaller; plain discs without the faces.
struct Pips {
  std::vector<Canvas> suits;
  Canvas smallJoker{1, 1}, bigJoker{1, 1};
};

Canvas CutFrame(const ImageRecord& faces, int frame, int left, int top, int right, int bottom) {
  const int w = faces.frame_width, h = faces.frame_height;
  Canvas out(right - left, bottom - top);
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      const uint8_t* p = &faces.pixels[((size_t(frame) * h + y) * w + x) * 4];
      out.Set(x - left, y - top, Rgb(p[2], p[1], p[0], p[3]));
    }
  }
  return out;
}

// The ink round the face's middle: pixels clearly darker or more coloured than its white.
Canvas MiddlePip(const ImageRecord& faces, int frame) {
  const int w = faces.frame_width, h = faces.frame_height;
  int left = w, top = h, right = -1, bottom = -1;
  for (int y = h / 2 - 18; y < h / 2 + 18; ++y) {
    for (int x = w / 2 - 18; x < w / 2 + 18; ++x) {
      const uint8_t* p = &faces.pixels[((size_t(frame) * h + y) * w + x) * 4];
      if (p[3] == 0 || std::min({p[0], p[1], p[2]}) > 200) continue;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return Canvas(1, 1);
  Canvas pip = CutFrame(faces, frame, left, top, right + 1, bottom + 1);
  // The card's white round the pip is left clear.
  for (int y = 0; y < pip.height(); ++y) {
    for (int x = 0; x < pip.width(); ++x) {
      const uint32_t c = pip.At(x, y);
      const int lo = std::min({int(c >> 16 & 0xFF), int(c >> 8 & 0xFF), int(c & 0xFF)});
      if (lo > 200) pip.Set(x, y, 0);
    }
  }
  return pip;
}

// The whole face at a third of its size, each pixel the mean of its 3 x 3 block.
Canvas SmallFace(const ImageRecord& faces, int frame) {
  const int w = faces.frame_width, h = faces.frame_height;
  Canvas out(w / 3, h / 3);
  for (int y = 0; y < out.height(); ++y) {
    for (int x = 0; x < out.width(); ++x) {
      int sum[4] = {};
      for (int dy = 0; dy < 3; ++dy) {
        for (int dx = 0; dx < 3; ++dx) {
          const uint8_t* p = &faces.pixels[((size_t(frame) * h + 3 * y + dy) * w + 3 * x + dx) * 4];
          for (int k = 0; k < 4; ++k) sum[k] += p[k];
        }
      }
      out.Set(x, y, Rgb(sum[2] / 9, sum[1] / 9, sum[0] / 9, sum[3] / 9));
    }
  }
  return out;
}

Pips CutPips(const std::vector<SkinImage>& images) {
  Pips pips;
  ImageRecord faces;
  const auto it = std::find_if(images.begin(), images.end(),
                               [](const SkinImage& i) { return i.file == "牌正面98x132.pps"; });
  const bool have = it != images.end() && !it->bytes.empty() &&
                    DecodePpsImage(it->bytes.data(), it->bytes.size(), &faces) != 0 &&
                    faces.frame_count >= 54 && faces.pixels;
  const Rgba colours[] = {{210, 30, 30}, {20, 20, 20}, {210, 30, 30}, {20, 20, 20}};
  for (int suit = 0; suit < 4; ++suit) {
    if (have) {
      pips.suits.push_back(MiddlePip(faces, suit * 13 + 1));  // the three's middle pip
      continue;
    }
    Canvas disc(20, 20);
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 20; ++x)
        disc.Blend(x, y, colours[suit], RectCover(x, y, 10, 10, 10, 10, 10));
    }
    pips.suits.push_back(std::move(disc));
  }
  if (have) {
    pips.smallJoker = SmallFace(faces, 52);
    pips.bigJoker = SmallFace(faces, 53);
  } else {
    pips.smallJoker = pips.suits[1];
    pips.bigJoker = pips.suits[2];
  }
  return pips;
}

// Four states of a button whose content is drawn over its plate; pressed moves the content a
// pixel down and right, disabled greys it.
SkinImage Button(const std::string& name, int w, int h, Rgba face, const Canvas& content) {
  std::vector<Canvas> frames;
  for (int state = 0; state < 4; ++state) {
    Canvas c(w, h);
    const Rgba grey = {150, 150, 150};
    const Rgba base = state == 3 ? grey : Shade(face, state == 1 ? 35 : state == 2 ? -35 : 0);
    const Rgba edge = state == 3 ? Rgba{110, 110, 110} : state == 1 ? Rgba{255, 246, 200} : kGold;
    Plate(c, Shade(base, state == 2 ? -20 : 45), Shade(base, state == 2 ? 20 : -35), edge, h / 4.0);
    const int shift = state == 2 ? 1 : 0;
    Canvas shown = content;
    if (state == 3) {
      for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
          const uint32_t p = shown.At(x, y);
          const int v = ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) / 3 / 2 + 100;
          shown.Set(x, y, Rgb(v, v, v, static_cast<int>(p >> 24)));
        }
      }
    }
    c.Stamp(shown, w / 2.0 + shift, h / 2.0 + shift);
    frames.push_back(std::move(c));
  }
  return Pps(name, Record(frames));
}

// A pip on a white card-like tile, for the suit buttons.
Canvas Tile(const Canvas& pip, int w, int h) {
  Canvas c(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x)
      c.Blend(x, y, {250, 250, 245}, RectCover(x, y, w / 2.0, h / 2.0, w / 2.0, h / 2.0, 4));
  }
  c.Stamp(pip, w / 2.0, h / 2.0);
  return c;
}

// A box: a felt panel with a gold edge, the key colour outside its corners, and a title.
Canvas Box(Pen& pen, int w, int h, std::u32string_view title) {
  Canvas c(w, h);
  Plate(c, Shade(kFelt, 20), kFeltDeep, kGold, 12);
  c.Stamp(pen.Text(title, 18, kGold, 1, kDark), w / 2.0, 22);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (c.AlphaAt(x, y) < 128) {
        c.Set(x, y, kKey);
      } else {
        c.Set(x, y, c.At(x, y) | 0xFF000000u);
      }
    }
  }
  return c;
}

// A dark inset the code writes into.
void Inset(Canvas& c, int left, int top, int right, int bottom) {
  Plate(c, left, top, right, bottom, kFeltDeep, Shade(kFeltDeep, -6), Shade(kFelt, 40), 3);
}

Canvas Arrow(bool right) {
  Canvas c(16, 18);
  for (int y = 0; y < 18; ++y) {
    for (int x = 0; x < 16; ++x) {
      const double t = (right ? x : 15 - x) + 0.5;  // 0 at the base
      const double half = 9 * (1 - t / 16);
      c.Blend(x, y, kInk, std::clamp(half - std::abs(y + 0.5 - 9) + 0.5, 0.0, 1.0));
    }
  }
  return c;
}

SkinImage Still(const std::string& name, const Canvas& c) { return Pps(name, Record({c})); }

}  // namespace

void AddAuctionImages(std::vector<SkinImage>& images) {
  const Pips pips = CutPips(images);
  Pen pen;
  const Rgba blue = {40, 90, 170}, red = {170, 50, 40}, green = {40, 130, 70};

  // The bidding box: four chair columns of the latest bids, the buttons' row at 200.
  Canvas bid = Box(pen, kBidBoxWidth, kBidBoxHeight, U"叫分");
  for (int i = 0; i < 4; ++i) Inset(bid, 15 + 110 * i, 50, 125 + 110 * i, 75);
  Inset(bid, 15, 75, 460, 175);
  Inset(bid, 96, 195, 152, 228);   // the digits
  Inset(bid, 100, 238, 380, 262);  // the reply text
  images.push_back(Still("游戏叫分框", bid));
  images.push_back(Button("叫分框左箭头", 50, 32, blue, Arrow(false)));
  images.push_back(Button("叫分框右箭头", 50, 32, blue, Arrow(true)));
  images.push_back(Button("叫分框叫分", 80, 32, red, pen.Text(U"叫分", 17, kInk, 1, kDark)));
  images.push_back(Button("叫分框不叫", 80, 32, green, pen.Text(U"不叫", 17, kInk, 1, kDark)));
  std::vector<Canvas> digits;
  for (char32_t d = U'0'; d <= U'9'; ++d) {
    Canvas c(18, 28);
    c.Stamp(pen.Text(std::u32string(1, d), 26, kGold, 1, kDark), 9, 14);
    digits.push_back(std::move(c));
  }
  images.push_back(Pps("digit_auction", Record(digits)));

  // The call-trump box: the suits on its middle line, the countdown below, confirm at the
  // bottom edge.
  Canvas call = Box(pen, kCallTrumpBoxWidth, kCallTrumpBoxHeight, U"叫主");
  Inset(call, 190, 144, 230, 178);
  images.push_back(Still("游戏叫主框", call));
  const char* const callNames[] = {"叫主方块", "叫主草花", "叫主红桃", "叫主黑桃"};
  for (int suit = 0; suit < 4; ++suit) {
    images.push_back(Button(callNames[suit], 56, 66, blue, Tile(pips.suits[suit], 40, 52)));
  }
  images.push_back(Button("叫主确定", 90, 32, red, pen.Text(U"确定", 17, kInk, 1, kDark)));

  // The set-trump box: six buttons edge to edge, the automatic choice and the hint.
  Canvas set = Box(pen, kSetTrumpBoxWidth, kSetTrumpBoxHeight, U"定主");
  images.push_back(Still("游戏定主框", set));
  const char* const setNames[] = {"定主方块", "定主草花", "定主红桃", "定主黑桃"};
  for (int suit = 0; suit < 4; ++suit) {
    images.push_back(
        Button(setNames[suit], kSetTrumpButtonWidth, 64, blue, Tile(pips.suits[suit], 38, 50)));
  }
  images.push_back(Button("定主小王", kSetTrumpButtonWidth, 64, blue, pips.smallJoker));
  images.push_back(Button("定主大王", kSetTrumpButtonWidth, 64, blue, pips.bigJoker));
  images.push_back(Button("定主自动", 60, 40, green, pen.Text(U"自动", 16, kInk, 1, kDark)));
  Canvas hint(180, 28);
  Plate(hint, {255, 244, 200}, {240, 214, 140}, {150, 100, 30}, 8);
  hint.Stamp(pen.Text(U"请选择主牌", 16, {120, 40, 10}, 1, {255, 250, 230}), 90, 14);
  images.push_back(Still("定主提示", hint));
}
