// The game table's drawn pictures: the felt "bitDivision121212"; the game's own four-state
// buttons (normal, hover, pressed, disabled) with their captions: the trump calls and passes,
// return cards, tribute and return tribute, and the pattern pickers "btn_3", "btn_abt" and
// "btn_5TK"; the bottom's result plates "bottomLost" (kept, caught), "bottomDbl" and
// "bottomGain" with the digits "digit_green"; and the no-call notice (frame 0: no counter-call,
// frame 1: no call), small in "common" and large in "大分辨率对应".
#pragma once

#include <vector>

#include "tools/skin_images/skin_images.h"

// Of the package "common".
std::vector<SkinImage> DrawGameTableImages();
// Of the package "大分辨率对应".
std::vector<SkinImage> DrawLargeGameTableImages();
