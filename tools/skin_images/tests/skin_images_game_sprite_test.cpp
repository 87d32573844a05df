// The game's card sprite and player board pictures: their sizes and frames, a different digit
// in every frame, the match forms in their own colours, and the bottom tag's red disc.
#include <gtest/gtest.h>

#include <string>

#include "tools/skin_images/game_sprite_images.h"
#include "tools/skin_images/tests/drawn_pictures.h"

namespace {

const PictureMap& Pictures() {
  static const PictureMap pictures = DecodePictures(DrawGameSpriteImages());
  return pictures;
}

const Picture& Find(const std::string& name) { return FindPicture(Pictures(), name); }

TEST(GameSpriteImages, SizesAndFrames) {
  struct Case {
    const char* name;
    int width, height, frames;
  };
  for (const Case& c : {Case{"牌_标记", 15, 15, 1}, Case{"ScoreDigit", 13, 20, 10},
                        Case{"ScoreDigitMatch", 13, 20, 10}, Case{"ScoreUnite", 20, 20, 1},
                        Case{"ScoreUniteMatch", 20, 20, 1}}) {
    SCOPED_TRACE(plat::GbkToUtf8(c.name));
    const Picture& p = Find(c.name);
    EXPECT_EQ(p.width(), c.width);
    EXPECT_EQ(p.height(), c.height);
    EXPECT_EQ(p.record.frame_count, c.frames);
  }
}

TEST(GameSpriteImages, DigitsDifferAndTheMatchFormsHaveTheirOwnInk) {
  for (const char* name : {"ScoreDigit", "ScoreDigitMatch"}) {
    const Picture& p = Find(name);
    for (int f = 0; f < p.record.frame_count; ++f) {
      for (int g = f + 1; g < p.record.frame_count; ++g) EXPECT_FALSE(p.SameFrames(f, g)) << f;
    }
  }
  // At the middle of the 分 glyph's ink: gold (red over blue) plainly, ice (blue over red) in
  // a match.
  const auto ink = [](const Picture& p) {
    long red = 0, blue = 0;
    for (int y = 0; y < p.height(); ++y) {
      for (int x = 0; x < p.width(); ++x) {
        const uint8_t* px = p.Px(0, x, y);
        if (px[3] == 255) red += px[2], blue += px[0];
      }
    }
    return red - blue;
  };
  EXPECT_GT(ink(Find("ScoreUnite")), 0);
  EXPECT_LT(ink(Find("ScoreUniteMatch")), 0);
}

TEST(GameSpriteImages, TheBottomTagIsARoundRedMark) {
  const Picture& p = Find("牌_标记");
  EXPECT_EQ(p.Px(0, 0, 0)[3], 0) << "clear corners";
  const uint8_t* rim = p.Px(0, 7, 1);
  EXPECT_GT(rim[3], 200);
  int red = 0, white = 0;
  for (int y = 0; y < p.height(); ++y) {
    for (int x = 0; x < p.width(); ++x) {
      const uint8_t* px = p.Px(0, x, y);
      if (px[3] < 200) continue;
      if (px[2] > 150 && px[1] < 80 && px[0] < 80) ++red;
      if (px[0] > 160 && px[1] > 160 && px[2] > 160) ++white;
    }
  }
  EXPECT_GT(red, 40);
  EXPECT_GT(white, 5) << "the character";
}

TEST(GameSpriteImages, ContactSheet) {
  WriteContactSheet(Pictures(), 600, {30, 105, 60}, "game_sprite_images.pam");
}

}  // namespace
