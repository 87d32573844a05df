// The images of the default skin that the engine's widgets load by name: the scroll bars'
// tracks, thumbs, grips and arrow buttons, vertical and horizontal.
#pragma once

#include <vector>

#include "tools/skin_images/skin_images.h"

std::vector<SkinImage> DrawWidgetImages();
