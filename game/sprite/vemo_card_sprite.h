// CVemoCardSprite: one of this game's 108 cards on the table.
#pragma once

#include "cardkit/sprite/card_sprite.h"

class CVemoCardSprite : public CCardSprite {
 public:
};
