// The name plate's frames, the short names and the places of the board and its marks per seat
// and chair count, as values.
#include <gtest/gtest.h>

#include <string>

#include "cardkit/board/board_layout.h"

namespace {

// Checks the board's layout functions against written-out results, calling them with plain values.
// The frame and name tests stand alone, while the place and trip tests share Table(), whose round
// numbers let the expected points be worked out by hand from the table's edges. Seat 0 is the own
// one at the bottom, 1 is left, 2 top and 3 right, but with three chairs seat 2 takes the right
// side. Each case puts its label or its inputs into the failure message.
TEST(BoardLayout, FramesFollowBankerTurnAndHover) {
  // All eight combinations are listed. A turn counts 1 and a hover 2, the turn winning when both
  // hold, and the banker adds 3: banker with turn and hover is 3 + 1 = 4, not 5.
  const struct {
    bool banker, turn, hovered;
    int frame;
  } kCases[] = {{false, false, false, 0}, {false, true, false, 1}, {false, false, true, 2},
                {false, true, true, 1},   {true, false, false, 3}, {true, true, false, 4},
                {true, false, true, 5},   {true, true, true, 4}};
  for (const auto& c : kCases) {
    EXPECT_EQ(BoardFrame(c.banker, c.turn, c.hovered), c.frame) << c.banker << c.turn << c.hovered;
  }
}

// A name of 9 bytes stays whole, one of 10 keeps 8 and gets two dots. A two-byte character that
// would straddle the cut goes entirely, which leaves 7 bytes before the dots.
TEST(BoardLayout, LongNamesAreCutOnACharacterBoundary) {
  const struct {
    const char* what;
    // A digit or a letter from a to f right after a \x escape would be read as part of it, so the
    // texts go on with x there.
    std::string name, shown;
  } kCases[] = {
      {"9 bytes whole", "abcdefghi", "abcdefghi"},
      {"10 bytes cut at 8", "abcdefghij", "abcdefgh.."},
      // "abcdefg" then a two-byte character over bytes 8 and 9: cut before it.
      {"split pair", "abcdefg\xC4\xE3xyz", "abcdefg.."},
      {"pairs that fit", "\xC4\xE3\xC4\xE3\xC4\xE3\xC4\xE3xy",
       "\xC4\xE3\xC4\xE3\xC4\xE3\xC4\xE3.."},
      {"empty", "", ""},
  };
  for (const auto& c : kCases) EXPECT_EQ(AbbreviateName(c.name), c.shown) << c.what;
}

// A 1000 x 700 table at (10, 20) with a 120 x 40 board and the class-1 layout values.
BoardTable Table(int chairs) {
  BoardTable t;
  // This puts the centre at (510, 370), the right edge at 1010 and the bottom edge at 720.
  t.left = 10, t.top = 20, t.width = 1000, t.height = 700;
  t.boardWidth = 120, t.boardHeight = 40;
  t.chairs = chairs;
  t.cardHeight = 96, t.smallBoardHeight = 40, t.smallCardHeight = 68;
  return t;
}

// Marks stand 200 in from their seat's edge. Portraits clear the board's 40 and then half their
// own size, in whole numbers: 135 wide gives 67.
TEST(BoardLayout, PlacesPerSeatAndChairCount) {
  const BoardTable four = Table(4), three = Table(3);
  const struct {
    const char* what;
    // The own seat's y is 720 - 96 - 40 - 48 = 536 for each kind; the kind moves only x, and
    // looking on centres it at 510.
    BoardPoint got, want;
  } kCases[] = {
      {"board own", BoardPlaceFor(four, 0).centre, {510, 20 + 680}},
      {"board left", BoardPlaceFor(four, 1).centre, {10 + 19, 370}},
      {"board top", BoardPlaceFor(four, 2).centre, {510, 20 + 20}},
      {"board right", BoardPlaceFor(four, 3).centre, {10 + 980, 370}},
      {"board right of three", BoardPlaceFor(three, 2).centre, {10 + 980, 370}},
      {"mark own", StateAnimationPos(four, 0), {510, 20 + 500}},
      {"mark left", StateAnimationPos(four, 1), {210, 370}},
      {"mark top", StateAnimationPos(four, 2), {510, 220}},
      {"mark right", StateAnimationPos(four, 3), {810, 370}},
      {"mark right of three", StateAnimationPos(three, 2), {810, 370}},
      {"portrait own", PortraitPos(four, 0, 135, 270), {510, 720 - 40 - 135}},
      {"portrait left", PortraitPos(four, 1, 135, 270), {10 + 40 + 67, 370}},
      {"portrait top", PortraitPos(four, 2, 135, 270), {510, 20 + 40 + 135}},
      {"portrait right of three", PortraitPos(three, 2, 135, 270), {1010 - 40 - 67, 370}},
      {"seat own kind 0", SeatPos(four, 0, 0, false), {10 + 340, 20 + 700 - 96 - 40 - 48}},
      {"seat own kind 1", SeatPos(four, 0, 1, false), {10 + 420, 536}},
      {"seat own kind 2", SeatPos(four, 0, 2, false), {10 + 300, 536}},
      {"seat own looking on", SeatPos(four, 0, 0, true), {510, 536}},
      {"seat left", SeatPos(four, 1, 0, false), {190, 370}},
      {"seat top", SeatPos(four, 2, 0, false), {510, 200}},
      {"seat right", SeatPos(four, 3, 0, false), {830, 370}},
      {"seat right of three", SeatPos(three, 2, 0, false), {830, 370}},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(c.got.x, c.want.x) << c.what;
    EXPECT_EQ(c.got.y, c.want.y) << c.what;
  }
  // Side boards are turned a quarter. Seat 2 of three must turn like seat 3 of four, or a flat
  // board would stand at the side edge.
  EXPECT_EQ(BoardPlaceFor(four, 0).angle, 0);
  EXPECT_EQ(BoardPlaceFor(four, 1).angle, 270);
  EXPECT_EQ(BoardPlaceFor(four, 2).angle, 0);
  EXPECT_EQ(BoardPlaceFor(four, 3).angle, 90);
  EXPECT_EQ(BoardPlaceFor(three, 2).angle, 90);
}

// The tractor trips run 500 to the left, half the table's width. The 510K trips start at the
// centre and go out to the seat; at the sides they stop 40 + 34 short of the edge with four
// chairs, but reach it with three.
TEST(BoardLayout, PatternTripsPerSeat) {
  const BoardTable four = Table(4), three = Table(3);
  // 720 - 48 - 96 - 40 - 60 = 476, the same at both ends because the trip is level.
  const int own = 20 + 700 - 48 - 96 - 40 - 60;
  const struct {
    const char* what;
    BoardTrip got, want;
  } kCases[] = {
      {"tractor own", TractorTrip(four, 0), {{10 + 750, own}, {10 + 250, own}}},
      {"tractor left", TractorTrip(four, 1), {{510, 370}, {10, 370}}},
      {"tractor top", TractorTrip(four, 2), {{760, 20 + 68 + 48 + 40}, {260, 176}}},
      {"tractor right", TractorTrip(four, 3), {{1010, 370}, {510, 370}}},
      {"tractor right of three", TractorTrip(three, 2), {{1010, 370}, {510, 370}}},
      {"510K own", Trip510K(four, 0), {{510, 370}, {510, 720 - 96 - 40}}},
      {"510K left", Trip510K(four, 1), {{510, 370}, {10 + 40 + 34, 370}}},
      {"510K top", Trip510K(four, 2), {{510, 370}, {510, 20 + 40 + 34}}},
      {"510K right", Trip510K(four, 3), {{510, 370}, {1010 - 34 - 40, 370}}},
      {"510K left of three", Trip510K(three, 1), {{510, 370}, {10, 370}}},
      {"510K right of three", Trip510K(three, 2), {{510, 370}, {1010, 370}}},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(c.got.from, c.want.from) << c.what;
    EXPECT_EQ(c.got.to, c.want.to) << c.what;
  }
}

}  // namespace
