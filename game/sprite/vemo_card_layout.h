// Where this game's cards go on its four-chair table: the deck piles of 54, the hands, the
// played tricks, the bottom row and the cards handed to a seat, as pure functions of the
// table rectangle and the picture sizes (cardkit/sprite/card_layout.h has the kit's).
#pragma once

#include "cardkit/sprite/card_layout.h"

// The pictures of a size class: a played or shown face, a played back, a bottom face and a
// bottom back (the larger classes a size smaller than the played ones).
const char* VemoPlayedBackName(int size_class);
const char* VemoBottomFaceName(int size_class);
const char* VemoBottomBackName(int size_class);

// 2 between backs; faces 16 in class 3, else 13.
int VemoPlayedSpacing(int size_class, bool face_up);

// Card `index` of the deck: 0..53 in the left pile, the rest in the right one.
CardPoint VemoDeckPos(const CardTable& t, int index);

struct VemoHandCard {
  int seat = 0, index = 0, count = 0;
  int height = 0;       // the picture's current height
  bool lifted = false;  // the own card arriving from the bottom or a transfer: 30 higher
  bool raised = false;  // the own selected card: 14 higher
  bool faceUp = false;  // the others' rows step by the played spacing
};
CardPoint VemoHandPos(const CardTable& t, const VemoHandCard& c);
// The hand position without lift or raise, where a move into the hand ends.
CardPoint VemoOwnHandPos(const CardTable& t, VemoHandCard c);
// Card `index` of `count` handed to the seat; a seat outside 0..3 gives the table's corner.
CardPoint VemoTransferPos(const CardTable& t, int seat, int index, int count, int height);

CardPoint VemoPlayedPos(const CardTable& t, int seat, int index, int count);
// The bottom row, right to left; face-up cards spread by the hand spacing and rise 30 when
// raised, backs 8 apart.
CardPoint VemoCentreRowPos(const CardTable& t, int index, int count, bool face_up, bool raised);
