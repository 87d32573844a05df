// The user list's images in the chat skin package: its rows (hovered and two stripes), the
// header's column divider, the spectator mark and the corner between the scroll bars.
#pragma once

#include <vector>

#include "tools/skin_images/skin_images.h"

std::vector<SkinImage> DrawUserListImages();
