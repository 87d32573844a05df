/*
 * Computes every position from the BoardTable passed in and keeps no state. The placing functions
 * share one order of tests: left seat, right seat, top seat, and whatever remains is treated as
 * the own seat at the bottom. Results are in main-window coordinates, since the table's left and
 * top are added to each point.
 */
#include "cardkit/board/board_layout.h"

#include "platform/text/dbcs.h"

namespace {

BoardPoint At(const BoardTable& t, int x, int y) { return {t.left + x, t.top + y}; }

// The right-hand seat: 3 of four chairs, 2 of three.
int RightSeat(const BoardTable& t) { return t.chairs == 3 ? 2 : 3; }
// With three chairs seat 2 sits on the right, so a top seat exists only with four.
bool IsTopSeat(const BoardTable& t, int seat) { return seat == 2 && t.chairs == 4; }

}  // namespace

// The banker's frames repeat the three plain ones at an offset of 3: banker with turn gives 3 + 1
// = 4.
int BoardFrame(bool banker, bool turn, bool hovered) {
  const int mark = turn ? 1 : hovered ? 2 : 0;
  return banker ? 3 + mark : mark;
}

std::string AbbreviateName(std::string_view name) {
  // Nine bytes stay whole because shortening would make them ten. One single-byte letter followed
  // by five two-byte characters is 11 bytes; the cut at 8 would split the fourth of these, so 7
  // bytes and ".." remain.
  if (name.size() <= 9) return std::string(name);
  return std::string(name.substr(0, plat::DbcsFitLength(name, 8))) + "..";
}

BoardPlace BoardPlaceFor(const BoardTable& t, int seat) {
  const int w = t.width, h = t.height, bh = t.boardHeight;
  // The side boards are turned a quarter, so their height runs across the table and half of it
  // sets the distance from the edge.
  if (seat == 1) return {At(t, bh / 2 - 1, h / 2), 270};
  if (seat == RightSeat(t)) return {At(t, w - bh / 2, h / 2), 90};
  if (IsTopSeat(t, seat)) return {At(t, w / 2, bh / 2), 0};
  return {At(t, w / 2, h - bh / 2), 0};
}

BoardPoint StateAnimationPos(const BoardTable& t, int seat) {
  if (seat == 1) return {t.left + 200, t.top + t.height / 2};
  if (seat == RightSeat(t)) return {t.Right() - 200, t.top + t.height / 2};
  if (IsTopSeat(t, seat)) return {t.left + t.width / 2, t.top + 200};
  return {t.left + t.width / 2, t.top + t.height - 200};
}

BoardPoint PortraitPos(const BoardTable& t, int seat, int pw, int ph) {
  const int bh = t.boardHeight;
  // The portrait lies just inside the board: past the board's height, then half the portrait's own
  // size to its centre.
  if (seat == 1) return {t.left + bh + pw / 2, t.top + t.height / 2};
  if (seat == RightSeat(t)) return {t.Right() - bh - pw / 2, t.top + t.height / 2};
  if (IsTopSeat(t, seat)) return {t.left + t.width / 2, t.top + bh + ph / 2};
  return {t.left + t.width / 2, t.Bottom() - bh - ph / 2};
}

BoardPoint SeatPos(const BoardTable& t, int seat, int kind, bool look_on) {
  const int w = t.width, h = t.height;
  if (seat == 1) return At(t, 180, h / 2);
  if (seat == RightSeat(t)) return At(t, w - 180, h / 2);
  if (IsTopSeat(t, seat)) return At(t, w / 2, 180);
  // Moves the own seat's anchor left of the middle: 80 for kind 1, 160 for kind 0, 200 for others,
  // and nothing for an onlooker.
  const int back = look_on ? 0 : kind == 1 ? 80 : kind == 0 ? 160 : 200;
  return At(t, w / 2 - back, h - t.cardHeight - t.smallBoardHeight - 48);
}

BoardTrip TractorTrip(const BoardTable& t, int seat) {
  const int w = t.width, h = t.height, ch = t.cardHeight, bh = t.smallBoardHeight;
  // Each trip of this function runs from right to left over half the table's width, whichever the
  // seat.
  if (seat == 1) return {At(t, w / 2, h / 2), At(t, 0, h / 2)};
  if (seat == RightSeat(t)) return {{t.Right(), t.top + h / 2}, At(t, w / 2, h / 2)};
  if (IsTopSeat(t, seat)) {
    const int y = t.smallCardHeight + ch / 2 + bh;
    return {At(t, 3 * w / 4, y), At(t, w / 4, y)};
  }
  // For a height of 768, a card height of 150 and a small board height of 40 this gives 768 - 75 -
  // 150 - 40 - 60 = 443.
  const int y = h - ch / 2 - ch - bh - 60;
  return {At(t, 3 * w / 4, y), At(t, w / 4, y)};
}

BoardTrip Trip510K(const BoardTable& t, int seat) {
  const int w = t.width, h = t.height, bh = t.smallBoardHeight, sch = t.smallCardHeight;
  // Each trip starts at the table's centre and ends on the seat's side. With three chairs the side
  // trips run to the table's edge; with four they stop short of it by the small board and half a
  // small card.
  const BoardPoint from = At(t, w / 2, h / 2);
  if (t.chairs == 3) {
    if (seat == 1) return {from, At(t, 0, h / 2)};
    if (seat == 2) return {from, {t.Right(), t.top + h / 2}};
  } else {
    if (seat == 1) return {from, At(t, bh + sch / 2, h / 2)};
    if (seat == 2) return {from, At(t, w / 2, bh + sch / 2)};
    if (seat == 3) return {from, {t.Right() - sch / 2 - bh, t.top + h / 2}};
  }
  return {from, {t.left + w / 2, t.Bottom() - t.cardHeight - bh}};
}
