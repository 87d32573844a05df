/*
 * Maps a size class to picture names and spacings, and a table description to card centres. It
 * holds no state, so equal arguments give equal points. The position functions work relative to
 * the view's top left corner, and Offset adds that corner last.
 */
#include "cardkit/sprite/card_layout.h"

namespace {

CardPoint Offset(const CardTable& t, int x, int y) { return {t.left + x, t.top + y}; }

}  // namespace

int CardSizeClass(int view_width) {
  if (view_width <= 1000) return 1;
  return view_width <= 1400 ? 2 : 3;
}

const char* LargeBackName(int size_class) {
  if (size_class == 1) return "牌背面71x96";
  return size_class == 2 ? "牌背面82x110" : "牌背面98x132";
}

const char* SmallBackName(int size_class) {
  return size_class == 3 ? "牌背面71x96" : "牌背面50x68";
}

const char* LargeFaceName(int size_class) {
  if (size_class == 1) return "牌正面71x96";
  return size_class == 2 ? "牌正面82x110" : "牌正面98x132";
}

const char* SmallFaceName(int size_class) {
  return size_class == 3 ? "牌正面71x96" : "牌正面50x68";
}

const char* PlayedFaceName(int size_class) {
  if (size_class == 2) return "牌正面82x110";
  return size_class == 3 ? "牌正面98x132" : "牌正面71x96";
}

int HandSpacing(int size_class) {
  if (size_class == 1) return 16;
  return size_class == 2 ? 20 : 22;
}

int PlayedSpacing(int size_class) { return size_class == 3 ? 16 : 13; }

CardPoint DeckPos(const CardTable& t, int index) {
  // Each pile takes 162 cards. Six cards share a height and the next six lie 2 lower: index 170 is
  // card 8 of the left pile, one step down, at height / 2 - 160.
  const bool first = index < 162;
  const int j = first ? index : index - 162;
  const int x = first ? t.width / 2 + t.smallWidth / 2 + 2 : t.width / 2 - t.smallWidth / 2 - 2;
  return Offset(t, x, t.height / 2 + 2 * (j / 6) - 162);
}

CardPoint HandPos(const CardTable& t, int seat, int index, int count, int height, bool raised,
                  bool face_up) {
  const int w = t.width, h = t.height;
  if (seat == 0) {
    const int hs = HandSpacing(t.sizeClass);
    // The row is one full card plus one spacing for each further card, centred on the table. With
    // width 1000, class 1, cards 71 wide and a count of 5, the row is 135 wide and the centres run
    // from 468 to 532.
    const int x = hs * index + t.largeWidth / 2 + w / 2 - (t.largeWidth + hs * (count - 1)) / 2;
    return Offset(t, x, h - height / 2 - 48 - (raised ? 10 : 0));
  }
  const int s = face_up ? PlayedSpacing(t.sizeClass) : 8;
  // Side hands are drawn turned, so half the picture's height is their horizontal half extent; 48
  // is the margin to the edge.
  const int edge = height / 2 + 48;
  const int right = t.chairs == 3 ? 2 : 3;
  // Seat 1 runs upwards, the right seat downwards and the top seat from right to left. Ten
  // face-down cards at seat 1 go from h / 2 + 40 to h / 2 - 32.
  if (seat == 1) return Offset(t, edge, h / 2 + (count * s) / 2 - index * s);
  if (seat == right) return Offset(t, w - edge, h / 2 + index * s - (count * s) / 2);
  if (seat == 2 && t.chairs == 4) return Offset(t, w / 2 + (count * s) / 2 - index * s, edge);
  // A seat without a place at this table, such as -1, gets the view's corner.
  return Offset(t, 0, 0);
}

CardPoint HandCentrePos(const CardTable& t, int seat, int height, bool raised) {
  const int w = t.width, h = t.height;
  const int edge = height / 2 + 48;
  const int right = t.chairs == 3 ? 2 : 3;
  if (seat == 0) return Offset(t, w / 2, h - edge - (raised ? 10 : 0));
  if (seat == 1) return Offset(t, edge, h / 2);
  if (seat == right) return Offset(t, w - edge, h / 2);
  if (seat == 2 && t.chairs == 4) return Offset(t, w / 2, edge);
  return Offset(t, 0, 0);
}

CardPoint PlayedPos(const CardTable& t, int seat, int index, int count) {
  const int w = t.width, h = t.height, hs = HandSpacing(t.sizeClass);
  const int lw = t.largeWidth, lh = t.largeHeight, sh = t.smallHeight;
  const int leftX = hs * (index + 1) + lw / 2 + sh + 55;
  // Anchored at its last card, which keeps the same distance from the right edge as card 0 of
  // leftX does from the left.
  const int rightX = w - lw / 2 - (count - index) * hs - sh - 55;
  const int rowX = w / 2 + index * hs - (count - 1) * hs / 2;
  if (t.chairs == 3) {
    // A view 800 high and a board 100 wide lift the side rows by (400 - 50) / 3 = 116.
    const int d = (h / 2 - t.boardWidth / 2) / 3;
    if (seat == 1) return Offset(t, leftX, h / 2 - d);
    if (seat == 2) return Offset(t, rightX, h / 2 - d);
    if (seat == 0) return Offset(t, rowX, h - lh / 2 - lh - 100);
    return Offset(t, 0, 0);
  }
  if (seat == 1) return Offset(t, leftX, h / 2);
  if (seat == 2) return Offset(t, rowX, lh / 2 + lh + 40);
  if (seat == 3) return Offset(t, rightX, h / 2);
  return Offset(t, rowX, h - lh / 2 - lh - 100);
}

int PlayedRaise(int size_class) {
  static constexpr int kRaise[] = {0, 30, 32, 40};
  return size_class >= 1 && size_class <= 3 ? kRaise[size_class] : 0;
}

CardPoint RaisedPlayedPos(const CardTable& t, int seat, int index, int count) {
  CardPoint p = PlayedPos(t, seat, index, count);
  p.y -= PlayedRaise(t.sizeClass);
  return p;
}

CardPoint CentreRowPos(const CardTable& t, int index, int count) {
  const int hs = HandSpacing(t.sizeClass);
  const int x = t.width / 2 - (t.largeWidth + hs * (count - 1)) / 2 + index * hs + t.largeWidth / 2;
  return Offset(t, x, t.height / 2);
}
