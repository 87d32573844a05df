// The images of the tournament items in the frame's skin package: the glyph strips of the
// countdown, round and rest-table displays, the waiting and banner animations, the status
// badges, the sign-up and give-up buttons and the system board.
#pragma once

#include <vector>

#include "tools/skin_images/skin_images.h"

std::vector<SkinImage> DrawMatchImages();
