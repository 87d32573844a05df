// The advert bar's images in the chat skin package: its two tabs (the score tab's silver-room
// twin, the deposit tab, too), the score table's title band and its header divider.
#pragma once

#include <vector>

#include "tools/skin_images/skin_images.h"

std::vector<SkinImage> DrawAdvertImages();
