// Where a chair's name plate and its marks go, as pure functions of the table rectangle, the
// board's size and the chair count; the board frame of its marks; the short form of a name.
// Seats as the card sprite's (cardkit/sprite/card_layout.h): 0 own, then round to the left.
#pragma once

#include <string>
#include <string_view>

struct BoardTable {
  int left = 0, top = 0, width = 0, height = 0;  // the table view in main-window coordinates
  int boardWidth = 0, boardHeight = 0;           // "PlayerBoardSmall"
  int chairs = 4;
  // The layout the view publishes: the large card's height, the small board's height and the
  // small card's height.
  int cardHeight = 0, smallBoardHeight = 0, smallCardHeight = 0;
  int Right() const { return left + width; }
  int Bottom() const { return top + height; }
};

struct BoardPoint {
  int x = 0, y = 0;
  bool operator==(const BoardPoint&) const = default;
};

struct BoardPlace {
  BoardPoint centre;
  double angle = 0;
};

// The frame of "PlayerBoardSmall": 0 plain, 1 turn, 2 hovered, 3 banker, 4 banker and turn,
// 5 banker and hovered; the turn wins over the hover.
int BoardFrame(bool banker, bool turn, bool hovered);

// A name of more than 9 bytes as its first 8 bytes and "..", cut before a two-byte character
// that the eighth byte would split; shorter names whole.
std::string AbbreviateName(std::string_view name);

BoardPlace BoardPlaceFor(const BoardTable& t, int seat);
BoardPoint StateAnimationPos(const BoardTable& t, int seat);
BoardPoint PortraitPos(const BoardTable& t, int seat, int portrait_width, int portrait_height);
// The text anchor of the seat; the own seat's depends on `kind` and whether the user looks on.
BoardPoint SeatPos(const BoardTable& t, int seat, int kind, bool look_on);

struct BoardTrip {
  BoardPoint from, to;
  bool operator==(const BoardTrip&) const = default;
};
BoardTrip TractorTrip(const BoardTable& t, int seat);
BoardTrip Trip510K(const BoardTable& t, int seat);
