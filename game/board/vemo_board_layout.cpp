/*
 * Turns the table's rectangle and a seat number into screen positions, frames and times, keeping
 * no state between calls. Seat 1 is on the left, 2 at the top, 3 on the right, and every other
 * number falls through to the bottom. Offsets are relative to the table until its left and top are
 * added, by At or directly.
 */
#include "game/board/vemo_board_layout.h"

#include <cstring>

#include "rules/table_rules.h"

namespace {

BoardPoint At(const BoardTable& t, int x, int y) { return {t.left + x, t.top + y}; }

}  // namespace

int VemoBoardFrame(bool banker_side, bool hovered) {
  // Gives 0 to 3: a hovered board on the banker's side is 2 + 1 = 3.
  return (banker_side ? 2 : 0) + (hovered ? 1 : 0);
}

BoardPlace VemoBoardPlace(const BoardTable& t, int seat) {
  const int w = t.width, h = t.height, bh = t.boardHeight;
  if (seat == 1) return {At(t, bh / 2 - 1, h / 2), 270};
  if (seat == 2) return {At(t, w / 2, bh / 2), 0};
  if (seat == 3) return {At(t, w - bh / 2, h / 2), 90};
  return {At(t, w / 2, h - bh / 2), 0};
}

BoardPoint VemoStateAnimationPos(const BoardTable& t, int seat, bool portrait_shown) {
  const int w = t.width, h = t.height;
  if (seat == 1) return At(t, 200, h / 2);
  if (seat == 3) return {t.Right() - 200, t.top + h / 2};
  // A shown portrait pushes the animation 107 to the right of the centre line.
  if (seat == 2) return portrait_shown ? At(t, w / 2 + 107, 150) : At(t, w / 2, 200);
  return portrait_shown ? At(t, w / 2 + 107, h - 150) : At(t, w / 2, 3 * h / 4);
}

BoardPoint VemoPortraitPos(const BoardTable& t, int seat) {
  const int bh = t.boardHeight;
  if (seat == 1) return At(t, bh + 67, t.height / 2);
  if (seat == 2) return At(t, t.width / 2, bh + 135);
  if (seat == 3) return {t.Right() - bh - 67, t.top + t.height / 2};
  return {t.left + t.width / 2, t.Bottom() - bh - 135};
}

BoardPoint VemoSeatPos(const BoardTable& t, int seat, int kind, const VemoSeatContext& c) {
  const int w = t.width, h = t.height;
  if (seat == 1) return At(t, 180, h / 2);
  if (seat == 2) return At(t, w / 2, t.smallCardHeight + t.smallBoardHeight + 18);
  if (seat == 3) return At(t, w - 180, h / 2);
  // Only the bottom seat gets this far, so kind and the context do not affect the others.
  const int y = h - t.cardHeight - t.smallBoardHeight - 48;
  if (c.lookOn) return At(t, w / 2, y);
  int back = 80;
  // Play is tested first and wins if other status bits are set too. For a width of 1000, x is 500
  // - 80 = 420, or 380 with the wider step.
  if ((c.status & TABLE_STATUS_PLAY) != 0) {
    if (kind != 1 && c.remindButton) back = 120;
  } else if ((c.status & (TABLE_STATUS_CALL_TRUMP | TABLE_STATUS_TRIBUTE |
                          TABLE_STATUS_RETURN_TRIBUTE)) != 0) {
    back = 120;
  }
  return At(t, w / 2 - back, y);
}

BoardPoint VemoCallEffectAnchor(const BoardTable& t, int seat) {
  const int w = t.width, h = t.height;
  if (seat == 1) return At(t, 200, h / 2);
  if (seat == 2) return At(t, w / 2, 200);
  if (seat == 3) return {t.Right() - 200, t.top + h / 2};
  return {t.left + w / 2, t.Bottom() - 200};
}

BoardPoint VemoCallEffectPos(const BoardTable& t, int seat) {
  // Starts at the anchor and moves 50 towards the middle of the table: at the top seat, 200 below
  // the edge becomes 250.
  BoardPoint p = VemoCallEffectAnchor(t, seat);
  if (seat == 1) {
    p.x += 50;
  } else if (seat == 2) {
    p.y += 50;
  } else if (seat == 3) {
    p.x -= 50;
  } else {
    p.y -= 50;
  }
  return p;
}

int VemoTripTime(const char* name) {
  // The match is exact and case-sensitive, and name must not be null.
  const bool pattern = std::strcmp(name, "ani_tractor") == 0 || std::strcmp(name, "ani_510K") == 0;
  return pattern ? 1200 : 800;
}
