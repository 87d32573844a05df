// The images of the player detail panel in the frame's skin package: the panel, the rank
// tiers, its close and buy buttons, and the auto-play sign shown over the table.
#pragma once

#include <vector>

#include "tools/skin_images/skin_images.h"

std::vector<SkinImage> DrawPlayerDetailImages();
