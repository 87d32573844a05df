// Where this game's name plates and their marks go at its four-chair table, as pure functions
// of the table rectangle and the board's size (cardkit/board/board_layout.h has the kit's).
#pragma once

#include "cardkit/board/board_layout.h"

// The frame of "PlayerBoardSmall": 0 plain, 1 hovered, 2 banker side, 3 banker side hovered.
int VemoBoardFrame(bool banker_side, bool hovered);

BoardPlace VemoBoardPlace(const BoardTable& t, int seat);
// The ready and state marks: the own and top seats' sit beside a shown portrait.
BoardPoint VemoStateAnimationPos(const BoardTable& t, int seat, bool portrait_shown);
BoardPoint VemoPortraitPos(const BoardTable& t, int seat);

// What the own seat's text anchor depends on besides the table.
struct VemoSeatContext {
  bool lookOn = false;
  int status = 0;             // the table status word
  bool remindButton = false;  // the hint button is on in the settings
};
BoardPoint VemoSeatPos(const BoardTable& t, int seat, int kind, const VemoSeatContext& c);

// A trump call's effect: the seat's anchor, and that anchor moved 50 toward the table.
BoardPoint VemoCallEffectAnchor(const BoardTable& t, int seat);
BoardPoint VemoCallEffectPos(const BoardTable& t, int seat);

// A pattern animation's trip: 1200 ms for "ani_tractor" and "ani_510K", 800 for the others.
int VemoTripTime(const char* name);
