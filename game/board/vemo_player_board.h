// CVemoPlayerBoard: the name plate of one chair at this game's table.
#pragma once

#include "cardkit/board/player_board.h"

class CVemoPlayerBoard : public CPlayerBoard {
 public:
};
