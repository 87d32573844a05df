// The game's table pictures around its info panel and settings panel: the ten wait tips (each
// a caption on a plate, animated), "无主" for a deal without trump, the level box
// "右上角_对局_底框" with its digit strips "右上角_对局_数字_黄" / "右上角_对局_数字_绿" (frames 0-9
// the digits, 10 "10", then J, Q, K, A) and the colon "右上角_对局_冒号_绿", the settings
// board "bit_gamesetboard" and the check box "复选框" (frame 0 clear, 1 ticked).
#pragma once

#include <vector>

#include "tools/skin_images/skin_images.h"

// Of the package "common".
std::vector<SkinImage> DrawGameInfoImages();
