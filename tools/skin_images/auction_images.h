// The card table's bidding and trump boxes of the package "common": the bidding box
// "游戏叫分框" with its arrows, bid and pass buttons and the digits "digit_auction"; the
// call-trump box "游戏叫主框" with a button for each suit and "叫主确定"; the set-trump box
// "游戏定主框" with a button for each suit and joker, "定主自动" and the hint "定主提示". The
// suit pips and jokers are cut from the rendered card faces. Buttons have four states
// (normal, hover, pressed, disabled); the boxes are the colour key 0xFF00FF outside their
// rounded corners.
#pragma once

#include <vector>

#include "tools/skin_images/skin_images.h"

inline constexpr int kBidBoxWidth = 475, kBidBoxHeight = 275;
inline constexpr int kCallTrumpBoxWidth = 360, kCallTrumpBoxHeight = 200;
inline constexpr int kSetTrumpButtonWidth = 52;
inline constexpr int kSetTrumpBoxWidth = 6 * kSetTrumpButtonWidth, kSetTrumpBoxHeight = 110;

// Adds the boxes' pictures to the package's images, whose card faces "牌正面98x132.pps" give
// the pips; without those faces the suit buttons carry plain discs.
void AddAuctionImages(std::vector<SkinImage>& images);
