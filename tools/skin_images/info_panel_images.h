// The card table's information pictures: the panel's digits "digit_base" with the unit glyphs
// "base_两" and "base_分", its labels "基础银", "基础分", "叫分" and "定主", the match's box
// "比赛信息框", and the score gain's digits "digitScore" with the sign "digitPlus". The large
// layout's package has the panel's pictures drawn larger under the prefix "放大版_".
#pragma once

#include <vector>

#include "tools/skin_images/skin_images.h"

// Of the package "common".
std::vector<SkinImage> DrawInfoPanelImages();
// Of the package "大分辨率对应".
std::vector<SkinImage> DrawLargeInfoPanelImages();
