// The images of the frame's skin package: the window frame (title bar, its patterns and
// buttons, borders), the table background, the program's small icon, the splitter bar and
// the small player board.
#pragma once

#include <vector>

#include "tools/skin_images/skin_images.h"

std::vector<SkinImage> DrawFrameImages();
