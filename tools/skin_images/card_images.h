// The card pictures of the card table's package "common", cut from the "anglo" sheet of Debian's
// gnome-cards-data, which rsvg-convert renders whole at 13 x 5 cells of each card size: for
// each size WxH of 50x68, 71x96, 82x110 and 98x132 the 54-frame strip "牌正面WxH" (frame
// suit * 13 + value - 1 with suits diamonds, clubs, hearts, spades and values 2 ... K, A; 52 the
// black joker, 53 the red one) and the back "牌背面WxH"; "牌角", the index corners of the 71x96
// faces. Outside the rounded corners every picture is the colour key 0xFF00FF.
#pragma once

#include <vector>

#include "tools/skin_images/skin_images.h"

// The sheet's path; rsvg-convert is looked up on PATH.
inline constexpr const char* kCardSheetPath = "/usr/share/aisleriot/cards/anglo.svgz";
inline constexpr int kCardCornerWidth = 14, kCardCornerHeight = 30;

// The sheet's (column, row) of face frame f (0..53), or of the back for f = 54.
struct SheetCell {
  int column, row;
};
SheetCell CardSheetCell(int frame);

// Empty bytes mark a picture that could not be made (no sheet, no renderer).
std::vector<SkinImage> DrawCardImages();
