// The game's hint pictures of the return tribute: "提示字小" for the normal layout and
// "提示字大" for the large one, each a dark plate with the two lines of the hint.
#pragma once

#include <vector>

#include "tools/skin_images/skin_images.h"

// Of the package "common".
std::vector<SkinImage> DrawGameHintImages();
