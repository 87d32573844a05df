// The pictures of the game's card sprite and player board: "牌_标记", the tag on a hand card
// that came from the bottom, and the board's points counter, the digits "ScoreDigit" with the
// unit "ScoreUnite" ("分") and their match-mode forms "ScoreDigitMatch" and "ScoreUniteMatch".
#pragma once

#include <vector>

#include "tools/skin_images/skin_images.h"

// Of the package "common".
std::vector<SkinImage> DrawGameSpriteImages();
