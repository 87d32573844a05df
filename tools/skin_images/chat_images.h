// The side panel's images in the chat package: the bars' backgrounds and rows, the input bar,
// its edit frame and buttons, the system-bar tool buttons and the chat's small badges.
#pragma once

#include <vector>

#include "tools/skin_images/skin_images.h"

// The chat package's name as the build's folders spell it (UTF-8).
inline const char* const kChatSkin = reinterpret_cast<const char*>(u8"聊天框资源包");

std::vector<SkinImage> DrawChatBarImages();
