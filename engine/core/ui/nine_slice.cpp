/*
 * Finds the window by probing one column and one row of the image, then lays the same nine slices
 * around a content size. Both functions number slices alike, so a source slice and its target
 * share an index.
 */
#include "engine/core/ui/nine_slice.h"

NineRects CutNineSlices(int x, int y, int w, int h, const std::function<bool(int, int)>& opaque) {
  NineRects s{};
  s[0] = {x, y, x + w, y + h};
  const int cx = x + w / 2;
  const int right = x + w, bottom = y + h;
  const auto clear = [&](int px, int py) {
    return px >= x && px < right && py >= y && py < bottom && !opaque(px, py);
  };
  // The rim down the centre column: its first opaque row and the row after its last.
  int t0 = y;
  while (t0 < bottom && !opaque(cx, t0)) ++t0;
  int b0 = bottom;
  while (b0 > t0 && !opaque(cx, b0 - 1)) --b0;
  int r = t0;
  while (r < b0 && opaque(cx, r)) ++r;
  // A column with no gap inside its rim falls back to the middle row. If that pixel is opaque, the
  // centre stays empty.
  if (r >= b0) r = y + h / 2;

  int left = cx, top = r, right_edge = cx, bottom_edge = r;
  // Grows from one clear pixel along its row and column. With h 10 and rim rows 0-1 and 8-9, r is
  // 2 and the centre spans rows 2 to 8, end excluded.
  if (clear(cx, r)) {
    right_edge = cx + 1;
    bottom_edge = r + 1;
    while (clear(left - 1, r)) --left;
    while (clear(right_edge, r)) ++right_edge;
    while (clear(cx, top - 1)) --top;
    while (clear(cx, bottom_edge)) ++bottom_edge;
  }
  const int L = left, T = top, R = right_edge, B = bottom_edge;
  s[1] = {x, y, L, T};
  s[2] = {L, y, R, T};
  s[3] = {R, y, right, T};
  s[4] = {x, T, L, B};
  s[5] = {L, T, R, B};
  s[6] = {R, T, right, B};
  s[7] = {x, B, L, bottom};
  s[8] = {L, B, R, bottom};
  s[9] = {R, B, right, bottom};
  return s;
}

NineRects LayNineSlices(const NineRects& source, int cw, int ch) {
  const int left = RectWidth(source[1]), right = RectWidth(source[3]);
  const int top = RectHeight(source[1]), bottom = RectHeight(source[7]);
  // Corners 12 wide around a content of 100 give 0, 12, 112 and 124.
  const int cols[4] = {0, left, left + cw, left + cw + right};
  const int rows[4] = {0, top, top + ch, top + ch + bottom};
  NineRects d{};
  d[0] = {0, 0, cols[3], rows[3]};
  for (int i = 0; i < 9; ++i) {
    const int c = i % 3, r = i / 3;
    d[i + 1] = {cols[c], rows[r], cols[c + 1], rows[r + 1]};
  }
  return d;
}
