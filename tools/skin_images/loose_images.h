// The files the frame reads from the skins folder itself, beside the packages: the wait
// box's background "CommDlgBK.bmp", a dark-green panel with a light edge of the box's size.
#pragma once

#include <vector>

#include "tools/skin_images/skin_images.h"

inline constexpr int kWaitBoxPanelWidth = 311;
inline constexpr int kWaitBoxPanelHeight = 68;

std::vector<SkinImage> DrawLooseImages();
