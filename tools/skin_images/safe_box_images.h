// The safe-box dialogs' images of the chat package: the advert banner, the balance's frame,
// the transfer and dialog buttons, the challenge dialog's key and the quick menu's icons.
#pragma once

#include <vector>

#include "tools/skin_images/skin_images.h"

std::vector<SkinImage> DrawSafeBoxImages();
