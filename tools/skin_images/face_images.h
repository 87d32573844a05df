// The chat faces: each a colour emoji glyph of fonts-noto-color-emoji, drawn as an animated GIF
// "lmf<name>" (package lmface_ruru, with the picker's paging buttons) and a still PNG
// "lmfs<name>" (package lmfaces_ruru). The chat skin's face index is written from the same
// table.
#pragma once

#include <string>
#include <vector>

#include "tools/skin_images/skin_images.h"

struct ChatFace {
  const char* name;  // two GBK characters: the face code of the chat markup
  char32_t glyph;    // the emoji it is drawn from
};

const std::vector<ChatFace>& ChatFaces();
// "name=number|..." with numbers from 1 in table order.
std::string ChatFaceIndex();

std::vector<SkinImage> DrawAnimatedFaceImages();
std::vector<SkinImage> DrawStillFaceImages();
