// The game's score bar in the side panel: its background tile "scorebar_bk" and the emblem
// "scorebar_pattern" centred on it, the digit strips "digit_green", "digit_yellow" and
// "digit_red", the side labels "score_庄闲" (frame 0 庄, 1 闲) and the unit "score_分".
#pragma once

#include <vector>

#include "tools/skin_images/skin_images.h"

// Of the package "common".
std::vector<SkinImage> DrawGameSideImages();
