// The images of the frame's message boxes and boards: the two nine-slice box frames, the box
// buttons with their captions, the face backing, and the tournament's quit board with its
// text and buttons.
#pragma once

#include <vector>

#include "tools/skin_images/skin_images.h"

std::vector<SkinImage> DrawBoxImages();
