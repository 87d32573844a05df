// The match list's images in the chat skin package: the bar (its header band, the dark panel
// behind the clock line, avatar and rank, and the list's ground), the row block in its six
// frames, the rank and rest digit strips and the divider between them.
#pragma once

#include <vector>

#include "tools/skin_images/skin_images.h"

std::vector<SkinImage> DrawMatchListImages();
