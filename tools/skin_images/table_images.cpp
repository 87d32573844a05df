/*
 * Draws the card table's pictures: marks, buttons, digit strips and the animations of shuffling,
 * waiting, the tractor and "510K". Each function paints its frames on a Canvas from back to front,
 * Record packs them with a delay, and Pps gives the result its name. DrawTableImages creates the
 * one Pen that the captions share and fixes the order of the list; the shuffle needs no text and
 * so takes no Pen. Frames are computed from the frame number alone, without random values, so a
 * new run repeats them.
 */
#include "tools/skin_images/table_images.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/image/image_record.h"
#include "tools/skin_images/image_paint.h"
#include "tools/skin_images/image_text.h"

namespace {

constexpr double kPi = std::numbers::pi;

constexpr Rgba kGold = {255, 214, 90}, kDarkBrown = {60, 30, 5};

// A light band that crosses the picture's opaque pixels in frames 1 .. n-1; frame 0 plain.
std::vector<Canvas> Shine(const Canvas& still, int frames) {
  std::vector<Canvas> out;
  for (int f = 0; f < frames; ++f) {
    // Each frame starts from the plain picture, so the band leaves no trail.
    Canvas c = still;
    if (f > 0) {
      // The band's centre moves in equal steps. For 4 frames over 56 pixels it stands at 9.3, 28
      // and 46.7. The division is reached only when there are at least two frames.
      const double centre = c.width() * (f - 0.5) / (frames - 1);
      for (int y = 0; y < c.height(); ++y) {
        for (int x = 0; x < c.width(); ++x) {
          // The row term slants the band: its upper end is further right than its lower one.
          const double d = std::abs(x + 0.5 - centre + (y - c.height() / 2.0) * 0.6);
          // The weight falls from 0.45 in the middle of the band to 0 at 5 pixels. Only fully
          // opaque pixels take the light, so the soft edge of the picture keeps its colour in all
          // frames.
          if (c.AlphaAt(x, y) == 255) c.Blend(x, y, {255, 255, 240}, 0.45 * (1 - d / 5));
        }
      }
    }
    out.push_back(std::move(c));
  }
  return out;
}

// A board mark: the caption on a plate, with the shine for its pulse.
SkinImage Mark(Pen& pen, const std::string& name, std::u32string_view caption, int w, int h,
               Rgba face, int size) {
  Canvas c(w, h);
  // A radius of nearly half the height turns the plate's ends into half circles: 9 for a height of
  // 20.
  Plate(c, Shade(face, 40), Shade(face, -30), kGold, h / 2.0 - 1);
  c.Stamp(pen.Text(caption, size, {255, 255, 255}, 1, Shade(face, -80)), w / 2.0, h / 2.0);
  return Pps(name, Record(Shine(c, 4), 150));
}

// The banker's mark: a red disc with a gold ring and the character 庄.
SkinImage BankerMark(Pen& pen) {
  const int s = 28;
  Canvas c(s, s);
  Disc(c, s / 2.0, s / 2.0, s / 2.0 - 0.5, kGold);
  // The smaller disc is painted over the gold one, so the difference of the radii, 2 pixels, is
  // the ring's width.
  Disc(c, s / 2.0, s / 2.0, s / 2.0 - 2.5, {190, 30, 25});
  c.Stamp(pen.Text(U"庄", 17, {255, 250, 230}, 1, {90, 10, 5}), s / 2.0, s / 2.0);
  return Pps("animation_Banker", Record(Shine(c, 4), 150));
}

// The table's four-state buttons: normal, hover (lighter), pressed (darker, the caption a pixel
// down and right) and disabled (grey).
struct ButtonSpec {
  // The name and the caption are not owned; they point to text that must outlive the spec, as the
  // literals in DrawTableImages do.
  const char* name;
  std::u32string_view caption;
  int width, height;
  // The colour of the normal state; Button derives the hover and pressed colours and the caption's
  // outline from it.
  Rgba face;
};

SkinImage Button(Pen& pen, const ButtonSpec& b) {
  // Counts characters, not bytes, since the caption is UTF-32. It must not be empty, because the
  // count divides in the next line.
  const int chars = static_cast<int>(b.caption.size());
  // The text takes at most 11/20 of the height and leaves 14 pixels of the width free. A 70 x 30
  // button gives two characters min(16, 28) = 16, but four characters min(16, 14) = 14.
  const int size = std::min(b.height * 11 / 20, (b.width - 14) / chars);
  std::vector<Canvas> frames;
  for (int state = 0; state < 4; ++state) {
    Canvas c(b.width, b.height);
    const Rgba grey = {150, 150, 150};
    const Rgba face = state == 3 ? grey : Shade(b.face, state == 1 ? 35 : state == 2 ? -35 : 0);
    // The pressed state turns the gradient over, dark above and light below, so the button looks
    // sunk.
    const Rgba top = Shade(face, state == 2 ? -20 : 45),
               bottom = Shade(face, state == 2 ? 20 : -35);
    const Rgba edge = state == 3   ? Rgba{110, 110, 110}
                      : state == 1 ? Rgba{255, 246, 200}
                      : state == 2 ? Rgba{170, 120, 50}
                                   : kGold;
    Plate(c, top, bottom, edge, b.height / 4.0);
    const int shift = state == 2 ? 1 : 0;
    // The outline comes from the spec's own colour, not from the shaded one, so it stays the same
    // in the three coloured states.
    const Canvas caption = state == 3
                               ? pen.Text(b.caption, size, {215, 215, 215}, 1, {105, 105, 105})
                               : pen.Text(b.caption, size, {255, 255, 255}, 1, Shade(b.face, -90));
    c.Stamp(caption, b.width / 2.0 + shift, b.height / 2.0 + shift);
    frames.push_back(std::move(c));
  }
  // The frames are states to choose from, not an animation, hence the delay 0.
  return Pps(b.name, Record(frames, 0));
}

// A card back turned by angle round (cx, cy): a white edge round a blue lattice.
void CardBack(Canvas& c, double cx, double cy, double w, double h, double angle) {
  // Half the diagonal plus a pixel covers the card at whatever angle. The loops are not clipped to
  // the canvas, so the caller's layout has to keep the card inside: the leftmost one in Shuffle at
  // scale 1 starts at about 43 - 2.6 - 30.4 = 10.
  const double reach = std::hypot(w, h) / 2 + 1;
  for (int y = static_cast<int>(cy - reach); y <= cy + reach; ++y) {
    for (int x = static_cast<int>(cx - reach); x <= cx + reach; ++x) {
      const double outer = RectCover(x, y, cx, cy, w / 2, h / 2, w / 8, angle);
      if (outer <= 0) continue;
      // The layers go from the largest to the smallest: a dark line one pixel wide, a white border
      // two pixels wide, then the lattice.
      c.Blend(x, y, {60, 60, 70}, outer);
      c.Blend(x, y, {250, 250, 245}, RectCover(x, y, cx, cy, w / 2 - 1, h / 2 - 1, w / 8, angle));
      const double px = x + 0.5 - cx, py = y + 0.5 - cy;
      // Turns the pixel back into the card's own axes, so the lattice tilts together with the
      // card.
      const double lx = px * std::cos(angle) + py * std::sin(angle);
      const double ly = -px * std::sin(angle) + py * std::cos(angle);
      // Adds the numbers of two crossing sets of diagonal stripes; the sum changes between even
      // and odd at each stripe's border, which makes the diamonds.
      const int cell = static_cast<int>(std::floor((lx + ly) / 5) + std::floor((lx - ly) / 5));
      // Odd negative sums give -1, so the test is for 0 and not for 1.
      const Rgba blue = cell % 2 == 0 ? Rgba{40, 80, 170} : Rgba{70, 120, 210};
      c.Blend(x, y, blue, RectCover(x, y, cx, cy, w / 2 - 3, h / 2 - 3, w / 10, angle));
    }
  }
}

// The shuffle, scaled: the deck splits into two tilted halves whose cards riffle back into
// the middle, twelve frames round.
SkinImage Shuffle(const std::string& name, double scale) {
  const int w = static_cast<int>(std::lround(180 * scale));
  const int h = static_cast<int>(std::lround(120 * scale));
  const double cw = 34 * scale, ch = 48 * scale;
  constexpr int kFrames = 12;
  std::vector<Canvas> frames;
  for (int f = 0; f < kFrames; ++f) {
    Canvas c(w, h);
    const double t = double(f) / kFrames;
    // Opens and closes in one loop: 0 in frame 0, 1 in frame 6 and 0.26 in frame 11, from where
    // the jump back to frame 0 is one more small step.
    const double split = std::sin(kPi * t);
    const double tilt = 0.35 * split;
    const double pile_y = h / 2.0 + 10 * scale;
    // rx mirrors lx about the middle. At scale 1 the halves stand at 81 and 99 when closed and at
    // 43 and 137 when widest apart.
    const double lx = w / 2.0 - (9 + 38 * split) * scale, rx = w - lx;
    for (int card = 0; card < 5; ++card) {
      // Each further card lies a little higher and further out, so the halves show their
      // thickness.
      const double up = card * 1.6 * scale;
      CardBack(c, lx - up * 0.4, pile_y - up, cw, ch, -tilt);
      CardBack(c, rx + up * 0.4, pile_y - up, cw, ch, tilt);
    }
    // Cards in flight from the halves' tops, alternately, to the middle.
    if (split > 0.25) {
      // The condition above holds in all frames but the first, since even frames 1 and 11 have a
      // split of 0.26.
      for (int k = 0; k < 3; ++k) {
        // Three cards a third of a flight apart. t * 3 wraps three times a loop, so a flight takes
        // four frames, with p going up by 0.25.
        const double p = std::fmod(t * 3 + k / 3.0, 1.0);
        const bool left = k % 2 == 0;
        const double x0 = left ? lx : rx, y0 = pile_y - 8 * scale;
        const double x = x0 + (w / 2.0 - x0) * p;
        // A straight path to a point just above the middle, with an arc on top that is 0 at both
        // ends and 22 pixels high halfway.
        const double y = y0 + (h / 2.0 - 6 * scale - y0) * p - std::sin(kPi * p) * 22 * scale;
        // The tilt fades with p, so a card that left a slanted half lands upright.
        CardBack(c, x, y, cw, ch, (left ? -tilt : tilt) * (1 - p));
      }
    }
    frames.push_back(std::move(c));
  }
  return Pps(name, Record(frames, 70));
}

// "Waiting for the other players", with a ring of dots going round.
SkinImage Waiting(Pen& pen) {
  const int w = 230, h = 56;
  constexpr int kFrames = 8;
  // The text is the same in all frames, so it is drawn once before the loop.
  const Canvas text = pen.Text(U"等待其他玩家", 20, {255, 236, 170}, 1, kDarkBrown);
  std::vector<Canvas> frames;
  for (int f = 0; f < kFrames; ++f) {
    Canvas c(w, h);
    Plate(c, {30, 45, 75, 215}, {15, 25, 45, 215}, kGold, h / 2.0 - 2);
    // There are as many dots as frames, so the lead moves on by one dot a frame and the loop
    // closes without a jump.
    for (int i = 0; i < kFrames; ++i) {
      const double a = 2 * kPi * i / kFrames;
      // Adding kFrames keeps the remainder from going negative. In frame 2, dot 5 is (2 - 5 + 8) %
      // 8 = 5 behind and glows at 255 - 130 = 125; the dimmest dot still has 73.
      const int behind = (f - i + kFrames) % kFrames;  // 0: the leading dot
      const int glow = 255 - behind * 26;
      // Sine across and minus cosine down start the ring at the top and run it clockwise.
      Disc(c, 30 + 12 * std::sin(a), h / 2.0 - 12 * std::cos(a), behind == 0 ? 3.6 : 2.8,
           {glow, glow * 220 / 255, glow * 120 / 255});
    }
    // Stamp takes the centre, so adding half the text's width puts its left edge at 58, clear of
    // the ring.
    c.Stamp(text, 58 + text.width() / 2.0, h / 2.0);
    frames.push_back(std::move(c));
  }
  return Pps("waitsolo", Record(frames, 120));
}

// A tractor driving left with turning wheels and puffs of smoke, its name below.
SkinImage Tractor(Pen& pen) {
  const int w = 160, h = 112;
  constexpr int kFrames = 6;
  const Canvas label = pen.Text(U"拖拉机", 18, kGold, 2, {110, 20, 10});
  // Paints from the back: tyre, treads, hub, spokes, axle. The treads are centred 1.5 pixels
  // inside the rim with a radius of 2.2, so they stand out by 0.7 and make the turning visible.
  const auto wheel = [](Canvas& c, double cx, double cy, double r, double turn) {
    Disc(c, cx, cy, r, {30, 30, 30});
    for (int tread = 0; tread < 12; ++tread) {
      const double a = turn + 2 * kPi * tread / 12;
      Disc(c, cx + (r - 1.5) * std::cos(a), cy + (r - 1.5) * std::sin(a), 2.2, {70, 70, 70});
    }
    Disc(c, cx, cy, r * 0.45, {240, 190, 40});
    for (int spoke = 0; spoke < 4; ++spoke) {
      const double a = turn + kPi / 2 * spoke;
      // Half-pixel steps keep the slanted spokes free of gaps.
      for (double d = 0; d < r * 0.45; d += 0.5) {
        c.Blend(static_cast<int>(cx + d * std::cos(a)), static_cast<int>(cy + d * std::sin(a)),
                {120, 80, 10}, 1);
      }
    }
    Disc(c, cx, cy, 2, {120, 80, 10});
  };
  std::vector<Canvas> frames;
  for (int f = 0; f < kFrames; ++f) {
    Canvas c(w, h);
    // Moves the body and the smoke by a pixel in the odd frames, while the wheels stay on the
    // ground.
    const double bob = f % 2;  // the engine's chug
    // 20 degrees a frame. With y running down, a falling angle turns anticlockwise on the screen,
    // which suits driving left.
    const double turn = -2 * kPi * f / kFrames / 3;
    for (int puff = 0; puff < 3; ++puff) {
      // Within a loop each puff travels to where the next one began, so the smoke flows on when
      // frame 0 returns. The last puff nears p = 1, where its alpha is 0.
      const double p = (puff + double(f) / kFrames) / 3;
      Disc(c, 60 + 26 * p, 22 - 18 * p + bob, 3 + 5 * p,
           {200, 200, 200, static_cast<int>(200 * (1 - p))});
    }
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const double hood = RectCover(x, y, 64, 52 + bob, 36, 11, 4);
        const double cabin = RectCover(x, y, 110, 40 + bob, 20, 22, 3);
        const double roof = RectCover(x, y, 110, 17 + bob, 25, 3, 2);
        const double window = RectCover(x, y, 111, 33 + bob, 13, 9, 2);
        const double pipe = RectCover(x, y, 58, 33 + bob, 2.5, 10, 1);
        // The pipe is painted before the hood, so the hood hides its foot.
        c.Blend(x, y, {70, 70, 70}, pipe);
        // Hood and cabin are joined by max and blended once, so no seam shows where their soft
        // edges meet.
        c.Blend(x, y, {200, 45, 30}, std::max(hood, cabin));
        c.Blend(x, y, {140, 25, 15}, roof);
        c.Blend(x, y, {170, 220, 250}, window);
        if (y == static_cast<int>(45 + bob) && x > 30 && x < 98) c.Blend(x, y, {250, 200, 60}, 1);
      }
    }
    wheel(c, 110, 70, 22, turn);
    // The small wheel turns faster by the ratio of the radii, so both rims cover the same ground.
    wheel(c, 44, 76, 14, turn * 22 / 14);
    c.Stamp(label, w / 2.0, 100);
    frames.push_back(std::move(c));
  }
  return Pps("ani_tractor", Record(frames, 100));
}

// "510K" bursting out of turning gold rays, played once.
SkinImage FiveTenKing(Pen& pen) {
  const int w = 150, h = 100;
  constexpr int kFrames = 8;
  std::vector<Canvas> frames;
  for (int f = 0; f < kFrames; ++f) {
    Canvas c(w, h);
    // Fast at first and slow at the end: 0 in frame 0, 0.67 in frame 3 and 1 in frame 7. Dividing
    // by kFrames - 1 makes the last frame the full burst, where a picture played once comes to
    // rest.
    const double e = 1 - std::pow(1 - double(f) / (kFrames - 1), 2);  // eased 0 .. 1
    const double reach = 18 + 32 * e, turn = f * 0.07;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // Stretching dy by 1.4 before measuring flattens the burst into an ellipse that suits the
        // wide picture.
        const double dx = x + 0.5 - w / 2.0, dy = (y + 0.5 - h / 2.0) * 1.4;
        const double d = std::hypot(dx, dy);
        // The rays end at 1.5 times the reach: 27 pixels at first and 75, half the picture's
        // width, at the end.
        if (d >= reach * 1.5) continue;
        const double a = std::atan2(dy, dx) + turn;
        // The angle to the nearest of twelve rays, one in each 30 degrees; std::remainder rounds
        // to the nearest multiple, so the result serves both sides of a ray.
        const double off = std::abs(std::remainder(a, 2 * kPi / 12));
        // The half-width in radians shrinks from 0.13 at the centre to 0 at the end, which gives
        // the rays their points.
        const double half = 0.13 * (1 - d / (reach * 1.5));
        if (off < half) c.Blend(x, y, {255, 220, 90, static_cast<int>(220 - 90 * e)}, 1);
      }
    }
    Disc(c, w / 2.0, h / 2.0, 10 + 12 * e, {255, 240, 170, static_cast<int>(140 - 60 * e)});
    const int size = static_cast<int>(std::lround(22 + 18 * e));
    // The text grows from size 22 to 40, so it is drawn anew in each frame.
    c.Stamp(pen.Text(U"510K", size, {255, 240, 120}, 2, {160, 20, 10}), w / 2.0, h / 2.0);
    frames.push_back(std::move(c));
  }
  return Pps("ani_510K", Record(frames, 80));
}

// The table's ornament under everything: two gold rings round a faint light and the game's
// name.
SkinImage Ornament(Pen& pen) {
  const int w = 440, h = 280;
  Canvas c(w, h);
  const double a = w / 2.0 - 4, b = h / 2.0 - 4;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const double nx = (x + 0.5 - w / 2.0) / a, ny = (y + 0.5 - h / 2.0) / b;
      // n is 1 on the outer ellipse. Scaling by b makes px exact at the top and bottom; at the
      // left and right a unit is 216 / 136, about 1.6 pixels, so the rings are wider there.
      const double n = std::hypot(nx, ny), px = (n - 1) * b;  // roughly pixels from the rim
      c.Blend(x, y, {255, 255, 230, 16}, std::clamp(0.5 - (n - 0.9) * b, 0.0, 1.0));
      // The outer ring lies just inside the rim, from px = -3 to 0, and is strongest around -1.5.
      c.Blend(x, y, {230, 190, 80, 110}, std::clamp(1.5 - std::abs(px + 1.5), 0.0, 1.0));
      // The inner ring sits at n = 0.9, where the faint light ends, so it covers that border.
      c.Blend(x, y, {230, 190, 80, 80}, std::clamp(1.0 - std::abs(px + 0.1 * b), 0.0, 1.0));
    }
  }
  for (int i = 0; i < 36; ++i) {
    const double t = 2 * kPi * i / 36;
    // The 36 dots run at 0.95, halfway between the rings, ten degrees apart.
    Disc(c, w / 2.0 + 0.95 * a * std::cos(t), h / 2.0 + 0.95 * b * std::sin(t), 1.8,
         {230, 190, 80, 120});
  }
  c.Stamp(pen.Text(U"双升", 72, {230, 190, 80}), w / 2.0, h / 2.0, 0.22);
  return Pps("bit_BkgPattern", Record({c}, 0));
}

// The match score's plate under the board's "积分" line: plain, and lit for the turn.
SkinImage MatchScorePlate() {
  std::vector<Canvas> frames;
  // The order of the rows is the order of the frames: 0 is plain, 1 is lit.
  for (const auto& [top, bottom, edge] :
       {std::tuple{Rgba{25, 60, 45, 210}, Rgba{10, 35, 25, 210}, Rgba{90, 150, 110}},
        std::tuple{Rgba{110, 75, 15, 220}, Rgba{70, 45, 5, 220}, kGold}}) {
    Canvas c(96, 18);
    Plate(c, top, bottom, edge, 8);
    frames.push_back(std::move(c));
  }
  return Pps("Player_MatchScore", Record(frames, 0));
}

}  // namespace

std::vector<SkinImage> DrawTableImages() {
  Pen pen;
  std::vector<SkinImage> images;
  images.push_back(Ornament(pen));
  // This caption has no plate, only the text on a clear canvas, centred at half of 300 x 28.
  Canvas slogan(300, 28);
  slogan.Stamp(pen.Text(U"请等待其他玩家开始游戏", 18, {255, 236, 170}, 1, kDarkBrown), 150, 14);
  images.push_back(Pps("slogan", Record({slogan}, 0)));
  images.push_back(Shuffle("animation_shuffle", 1));
  images.push_back(Waiting(pen));
  images.push_back(MatchScorePlate());
  images.push_back(BankerMark(pen));
  images.push_back(Mark(pen, "animation_AutoPlay", U"托管", 56, 20, {40, 100, 190}, 14));
  images.push_back(Mark(pen, "animation_Offline", U"断线", 56, 20, {100, 100, 110}, 14));
  images.push_back(Mark(pen, "animation_Ready", U"准备", 80, 40, {40, 150, 60}, 24));
  images.push_back(Tractor(pen));
  images.push_back(FiveTenKing(pen));
  const Rgba white = {255, 255, 255}, shadow = {20, 20, 20};
  // In the digit strips a digit's place in the string equals its value, so the order must not
  // change; in digit_Pen the plus and minus follow at 10 and 11.
  images.push_back(GlyphStrip(pen, "digit_restcard", U"0123456789", 13, 18, 15, white, 1, shadow));
  images.push_back(GlyphStrip(pen, "word_zhang", U"张", 18, 18, 15, white, 1, shadow));
  images.push_back(
      GlyphStrip(pen, "digit_Clock", U"0123456789", 24, 32, 30, {255, 220, 80}, 2, {90, 40, 0}));
  images.push_back(
      GlyphStrip(pen, "digit_Pen", U"0123456789+-", 16, 22, 20, kGold, 1, {80, 40, 0}));
  images.push_back(
      GlyphStrip(pen, "digit_Pen2", U"0123456789", 14, 20, 18, {210, 255, 210}, 1, {20, 60, 20}));
  const Rgba orange = {215, 120, 25}, blue = {45, 105, 185}, slate = {95, 110, 130};
  const Rgba green = {45, 135, 70}, red = {185, 50, 40};
  const ButtonSpec buttons[] = {
      {"btn_StartGame", U"开始", 110, 40, orange},
      {"btnSetBottom", U"扣底", 76, 32, orange},
      {"btnExchange", U"换牌", 76, 32, blue},
      {"btnNotExchange", U"不换", 76, 32, slate},
      {"btnThrow", U"出牌", 76, 32, red},
      {"btnRemind", U"提示", 76, 32, blue},
      {"btn_KanDi", U"看底", 70, 30, green},
      {"btn_LastThrow", U"上轮", 70, 30, green},
      {"btn_KanFen", U"看分", 70, 30, green},
      {"btn_AutoPlay", U"托管", 70, 30, blue},
      {"btn_CancelAutoPlay", U"取消托管", 70, 30, red},
      {"btn_CheckResult", U"查看成绩", 70, 30, slate},
      {"btn_AskCardView", U"请求看牌", 70, 30, slate},
  };
  for (const ButtonSpec& b : buttons) images.push_back(Button(pen, b));
  return images;
}

// The shuffle is drawn anew at 270 x 180 instead of being enlarged, so its edges stay sharp. The
// cards grow to 51 x 72, while their borders and lattice cells keep their size in pixels.
std::vector<SkinImage> DrawLargeTableImages() { return {Shuffle("放大版_animation_shuffle", 1.5)}; }
