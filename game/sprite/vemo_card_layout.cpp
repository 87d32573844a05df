/*
 * Turns a card's seat, index and row size into its centre point on the table, and a size class
 * into picture names. The position functions work from the table's own corner, and Offset then
 * adds its left and top. Nothing is stored, so a sprite can ask again whenever its flags or the
 * table change.
 */
#include "game/sprite/vemo_card_layout.h"

namespace {

CardPoint Offset(const CardTable& t, int x, int y) { return {t.left + x, t.top + y}; }

// The own row's and the transfer's distance of a card centre from the table's edge.
int EdgeDistance(int height) { return height / 2 + 40; }

}  // namespace

const char* VemoPlayedBackName(int size_class) {
  if (size_class == 2) return "牌背面82x110";
  return size_class == 3 ? "牌背面98x132" : "牌背面71x96";
}

const char* VemoBottomFaceName(int size_class) {
  if (size_class == 1) return "牌正面71x96";
  if (size_class == 2) return "牌正面82x110";
  return size_class == 3 ? "牌正面98x132" : "牌正面50x68";
}

const char* VemoBottomBackName(int size_class) {
  if (size_class == 3) return "牌背面82x110";
  return size_class == 2 ? "牌背面71x96" : "牌背面50x68";
}

int VemoPlayedSpacing(int size_class, bool face_up) {
  if (!face_up) return 2;
  return size_class == 3 ? 16 : 13;
}

CardPoint VemoDeckPos(const CardTable& t, int index) {
  const bool left = index < 54;
  const int x = left ? t.width / 2 - t.smallWidth / 2 - 2 : t.width / 2 + t.smallWidth / 2 + 2;
  // A lower index lies higher in its pile: index 0 gives k = 54 and sits 2 * 13 = 26 above the
  // base, index 53 gives k = 1 and sits on it.
  const int k = left ? 54 - index : 108 - index;
  return Offset(t, x, (t.smallHeight - t.largeHeight + t.height) / 2 - 2 * (k / 4));
}

CardPoint VemoHandPos(const CardTable& t, const VemoHandCard& c) {
  const int w = t.width, h = t.height, i = c.index, n = c.count;
  if (c.seat == 0) {
    const int hs = HandSpacing(t.sizeClass);
    // Centres the row with the last card's full width counted: spacing 20, three cards 100 wide
    // and a table of 1000 give centres 480, 500 and 520.
    const int x = hs * i + t.largeWidth / 2 + w / 2 - (hs * (n - 1) + t.largeWidth) / 2;
    // The two do not add up: a card both lifted and raised is 30 higher, not 44.
    const int lift = c.lifted ? 30 : c.raised ? 14 : 0;
    return Offset(t, x, h - EdgeDistance(c.height) - lift);
  }
  const int s = VemoPlayedSpacing(t.sizeClass, c.faceUp);
  const int edge = EdgeDistance(c.height);
  if (c.seat == 1) return Offset(t, edge, h / 2 + (n * s) / 2 - i * s);
  if (c.seat == 2) return Offset(t, w / 2 + (n * s) / 2 - i * s, edge);
  if (c.seat == 3) return Offset(t, w - edge, h / 2 + i * s - (n * s) / 2);
  return Offset(t, 0, 0);
}

// The card is taken by value, so clearing the flags leaves the caller's copy alone.
CardPoint VemoOwnHandPos(const CardTable& t, VemoHandCard c) {
  c.lifted = c.raised = false;
  return VemoHandPos(t, c);
}

CardPoint VemoTransferPos(const CardTable& t, int seat, int i, int n, int height) {
  const int w = t.width, h = t.height, hs = HandSpacing(t.sizeClass);
  const int edge = EdgeDistance(height);
  if (seat == 0) return Offset(t, w / 2 - ((n - 2 * i - 1) * hs) / 2, h - edge);
  if (seat == 1) return Offset(t, edge + i * hs, h / 2);
  if (seat == 2) return Offset(t, w / 2 + i * hs - (n * hs) / 2, edge);
  if (seat == 3) return Offset(t, w - edge + i * hs, h / 2);
  return Offset(t, 0, 0);
}

CardPoint VemoPlayedPos(const CardTable& t, int seat, int i, int n) {
  const int w = t.width, h = t.height, hs = HandSpacing(t.sizeClass);
  const int lw = t.largeWidth, lh = t.largeHeight, sh = t.smallHeight;
  const int rowX = w / 2 + i * hs - (n - 1) * hs / 2;
  const int middle = (h + sh - lh) / 2;  // the deck's centre line
  // The side hands lie turned, so the small height is what they take up across the table.
  if (seat == 1) return Offset(t, hs * (i + 1) + lw / 2 + sh + 55, h / 2);
  // Halfway between the far hand's lower edge and the deck's upper one; the last line does the
  // same with the deck's lower edge and the own hand's upper one.
  if (seat == 2) return Offset(t, rowX, (middle - sh / 2 + sh + 40) / 2);
  if (seat == 3) return Offset(t, w - lw / 2 - (n - i) * hs - sh - 55, h / 2);
  return Offset(t, rowX, (middle + sh / 2 - lh + h - 40) / 2);
}

CardPoint VemoCentreRowPos(const CardTable& t, int i, int n, bool face_up, bool raised) {
  const int y = (t.smallHeight - t.largeHeight + t.height) / 2;
  if (!face_up) return Offset(t, t.width / 2 + (8 * n - 8) / 2 - 8 * i, y);
  const int hs = HandSpacing(t.sizeClass);
  return Offset(t, t.width / 2 + (n - 1) * hs / 2 - i * hs, y - (raised ? 30 : 0));
}
