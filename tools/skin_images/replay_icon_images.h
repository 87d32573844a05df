// The icon of the replay files the desktop shows: a page with a folded corner and a green
// play button on it, drawn with anti-aliased edges into a picture with alpha.
#pragma once

#include <vector>

#include "platform/image/picture.h"
#include "tools/skin_images/skin_images.h"

inline constexpr int kReplayIconSize = 48;

plat::Picture DrawReplayIcon(int size);

// "replayico.png": the replay icon of the platform root's "share/Image/common".
std::vector<SkinImage> DrawReplayIconImages();
