// The card table's drawn pictures: the felt's ornament "bit_BkgPattern", the waiting texts
// "slogan" and "waitsolo", the shuffle "animation_shuffle", the boards' marks
// ("Player_MatchScore", "animation_Banker", "animation_AutoPlay", "animation_Offline",
// "animation_Ready"), the pattern animations "ani_tractor" and "ani_510K", the digit strips
// ("digit_restcard" with "word_zhang", "digit_Clock", "digit_Pen" with "+" at 10 and "-" at 11,
// "digit_Pen2") and the table's four-state buttons (normal, hover, pressed, disabled) with
// their captions. The large layout's package has the shuffle drawn larger,
// "放大版_animation_shuffle".
#pragma once

#include <vector>

#include "tools/skin_images/skin_images.h"

// Of the package "common".
std::vector<SkinImage> DrawTableImages();
// Of the package "大分辨率对应".
std::vector<SkinImage> DrawLargeTableImages();
