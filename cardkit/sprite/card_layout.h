// Where the table's cards go: the size classes of the card pictures and the centre points of
// a card in the deck piles, a hand, a played trick and a centred row, as pure functions of
// the table rectangle, the picture sizes and the chair count.
#pragma once

// The screen seats: 0 is the own chair at the bottom; four chairs go round 1 left, 2 top,
// 3 right; three chairs 1 left, 2 right.
struct CardTable {
  int left = 0, top = 0, width = 0, height = 0;  // the table view in main-window coordinates
  int largeWidth = 0, largeHeight = 0;           // the class's large back
  int smallWidth = 0, smallHeight = 0;           // the class's small back
  int sizeClass = 0;
  int chairs = 4;
  int boardWidth = 0;  // "PlayerBoardSmall", for the three-chair played rows
};

struct CardPoint {
  int x = 0, y = 0;
  bool operator==(const CardPoint&) const = default;
};

// 1 up to 1000 wide, 2 up to 1400, 3 above.
int CardSizeClass(int view_width);
// The back pictures' names of a class: large and small.
const char* LargeBackName(int size_class);
const char* SmallBackName(int size_class);
const char* LargeFaceName(int size_class);
const char* SmallFaceName(int size_class);
// The face of a played card (class 2 and 3 their own, every other the 71 x 96).
const char* PlayedFaceName(int size_class);
int HandSpacing(int size_class);
int PlayedSpacing(int size_class);

// Card `index` of the two piles at the centre: 0..161 on the right, the rest on the left.
CardPoint DeckPos(const CardTable& t, int index);
// A hand card: `height` is the picture's current height; `raised` lifts the own hand by 10;
// other seats step by the played spacing when face up, else by 8.
CardPoint HandPos(const CardTable& t, int seat, int index, int count, int height, bool raised,
                  bool face_up);
CardPoint HandCentrePos(const CardTable& t, int seat, int height, bool raised);
// A played card in the trick of `count` cards; with three chairs a seat outside 0..2 gives
// the table's corner.
CardPoint PlayedPos(const CardTable& t, int seat, int index, int count);
// The lift of a raised played card: 30, 32, 40 by class; 0 before a class.
int PlayedRaise(int size_class);
// PlayedPos lifted by the class's raise.
CardPoint RaisedPlayedPos(const CardTable& t, int seat, int index, int count);
CardPoint CentreRowPos(const CardTable& t, int index, int count);
