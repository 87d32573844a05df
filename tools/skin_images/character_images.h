// The characters' pictures the platform root holds for the client: for characters 0 to 3 a
// small and a middle head and a whole figure, as "<id>/32x32.png", "<id>/48x48.png" and
// "<id>/135x270.png".
#pragma once

#include <vector>

#include "tools/skin_images/skin_images.h"

std::vector<SkinImage> DrawCharacterImages();
