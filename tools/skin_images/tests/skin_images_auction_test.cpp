// The bidding and trump boxes' pictures: sizes and frames that fit the places the table view
// gives them, buttons whose four states differ, suit buttons that differ by their pips cut
// from the card faces, the key colour outside the boxes' corners, and a contact sheet of every
// frame for a person to look at.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tools/skin_images/auction_images.h"
#include "tools/skin_images/card_images.h"
#include "tools/skin_images/tests/drawn_pictures.h"

namespace {

// The pictures AddAuctionImages adds beside the card faces, by GBK name without ".pps".
const PictureMap& Pictures() {
  static const PictureMap pictures = [] {
    std::vector<SkinImage> images = DrawCardImages();
    const size_t faces = images.size();
    AddAuctionImages(images);
    return DecodePictures({images.begin() + faces, images.end()});
  }();
  return pictures;
}

const Picture& Find(const std::string& name) { return FindPicture(Pictures(), name); }

const char* const kButtons[] = {"叫分框左箭头", "叫分框右箭头", "叫分框叫分", "叫分框不叫",
                                "叫主黑桃",     "叫主红桃",     "叫主草花",   "叫主方块",
                                "叫主确定",     "定主黑桃",     "定主红桃",   "定主草花",
                                "定主方块",     "定主小王",     "定主大王",   "定主自动"};

TEST(AuctionImages, SizesAndFramesFitTheirPlaces) {
  const struct {
    const char* name;
    int width, height, frames;
  } kCases[] = {
      {"游戏叫分框", 475, 275, 1}, {"叫分框左箭头", 50, 32, 4}, {"叫分框右箭头", 50, 32, 4},
      {"叫分框叫分", 80, 32, 4},   {"叫分框不叫", 80, 32, 4},   {"digit_auction", 18, 28, 10},
      {"游戏叫主框", 360, 200, 1}, {"叫主黑桃", 56, 66, 4},     {"叫主确定", 90, 32, 4},
      {"游戏定主框", 312, 110, 1}, {"定主黑桃", 52, 64, 4},     {"定主大王", 52, 64, 4},
      {"定主自动", 60, 40, 4},     {"定主提示", 180, 28, 1},
  };
  for (const auto& c : kCases) {
    const Picture& p = Find(c.name);
    EXPECT_EQ(p.width(), c.width) << plat::GbkToUtf8(c.name);
    EXPECT_EQ(p.height(), c.height) << plat::GbkToUtf8(c.name);
    EXPECT_EQ(p.record.frame_count, c.frames) << plat::GbkToUtf8(c.name);
  }
  // The bidding box's buttons side by side from their places, inside the box; the digits'
  // three places end before the right arrow.
  const int lefts[] = {40, 155, 248, 338};
  for (int i = 0; i < 4; ++i) {
    const int right = lefts[i] + Find(kButtons[i]).width();
    EXPECT_LE(right, i < 3 ? lefts[i + 1] : 475) << i;
  }
  EXPECT_LE(100 + 3 * Find("digit_auction").width(), 155);
  // Six set-trump buttons fill the box's width.
  EXPECT_EQ(6 * Find("定主黑桃").width(), Find("游戏定主框").width());
}

TEST(AuctionImages, ButtonStatesDifferAndSuitsDifferByPip) {
  for (const char* name : kButtons) {
    const Picture& p = Find(name);
    if (p.record.frame_count < 4) continue;
    for (int a = 0; a < 4; ++a) {
      for (int b = a + 1; b < 4; ++b) EXPECT_FALSE(p.SameFrames(a, b)) << plat::GbkToUtf8(name);
    }
  }
  const char* const suits[] = {"叫主黑桃", "叫主红桃", "叫主草花", "叫主方块"};
  for (int a = 0; a < 4; ++a) {
    for (int b = a + 1; b < 4; ++b) {
      const Picture &pa = Find(suits[a]), &pb = Find(suits[b]);
      const size_t n = size_t(pa.width()) * pa.height() * 4;
      EXPECT_FALSE(std::equal(pa.Px(0, 0, 0), pa.Px(0, 0, 0) + n, pb.Px(0, 0, 0)));
    }
  }
  // A red suit's pip is red in the middle of its button; a black one's is not.
  const auto redInMiddle = [](const Picture& p) {
    int red = 0;
    for (int y = p.height() / 2 - 6; y < p.height() / 2 + 6; ++y) {
      for (int x = p.width() / 2 - 6; x < p.width() / 2 + 6; ++x) {
        const uint8_t* px = p.Px(0, x, y);  // b, g, r, a
        red += px[2] > 150 && px[1] < 110 && px[0] < 110;
      }
    }
    return red;
  };
  EXPECT_GT(redInMiddle(Find("叫主红桃")), 10);
  EXPECT_GT(redInMiddle(Find("叫主方块")), 10);
  EXPECT_EQ(redInMiddle(Find("叫主黑桃")), 0);
  EXPECT_EQ(redInMiddle(Find("叫主草花")), 0);
}

TEST(AuctionImages, BoxesAreTheKeyColourOutsideTheirCorners) {
  for (const char* name : {"游戏叫分框", "游戏叫主框", "游戏定主框"}) {
    const Picture& p = Find(name);
    if (p.width() == 0) continue;
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{p.width() - 1, p.height() - 1}}) {
      const uint8_t* px = p.Px(0, x, y);
      EXPECT_TRUE(px[0] == 0xFF && px[1] == 0 && px[2] == 0xFF) << plat::GbkToUtf8(name);
    }
    const uint8_t* middle = p.Px(0, p.width() / 2, p.height() / 2);
    EXPECT_FALSE(middle[0] == 0xFF && middle[1] == 0 && middle[2] == 0xFF);
    EXPECT_EQ(middle[3], 255);
  }
}

TEST(AuctionImages, ContactSheet) {
  WriteContactSheet(Pictures(), 900, {90, 90, 100}, "auction_images.pam");
}

}  // namespace
