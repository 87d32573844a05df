// The chat skin package "聊天框资源包": the side panel's bars, the chat box's background, the
// input bar with its edit box and buttons, the system-bar tool buttons, the notice and member
// marks, and the face index of the face table (face_images.h).
#pragma once

#include <vector>

#include "tools/skin_images/skin_images.h"

std::vector<SkinImage> DrawChatImages();
