// The program's icon: a fan of three cards on a rounded square of green felt, drawn with
// anti-aliased edges into a picture with alpha.
#pragma once

#include <vector>

#include "platform/image/picture.h"
#include "tools/skin_images/skin_images.h"

inline constexpr int kProgramIconSize = 48;

// The icon size x size pixels (kBgra with alpha).
plat::Picture DrawProgramIcon(int size);

// The program's own images, which the build embeds: "icon128.png", the icon as resource 128.
std::vector<SkinImage> DrawProgramImages();
