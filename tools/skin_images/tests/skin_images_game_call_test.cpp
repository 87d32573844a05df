// The call phase's pass texts: gold characters that fill most of a picture with clear corners,
// two different pictures of a board-sized height, and a contact sheet to look at.
#include <string>

#include "tools/skin_images/game_call_images.h"
#include "tools/skin_images/tests/drawn_pictures.h"

namespace {

const PictureMap& Pictures() {
  static const PictureMap pictures = DecodePictures(DrawGameCallImages());
  return pictures;
}

TEST(GameCallImages, PassTextsAreGoldCharactersOnNothing) {
  ASSERT_EQ(Pictures().size(), 2u);
  for (const char* name : {"文字_不叫", "文字_不反"}) {
    SCOPED_TRACE(plat::GbkToUtf8(name));
    const Picture& p = FindPicture(Pictures(), name);
    EXPECT_EQ(p.record.frame_count, 1);
    EXPECT_GE(p.width(), 50);
    EXPECT_LE(p.width(), 100);
    EXPECT_GE(p.height(), 28);
    EXPECT_LE(p.height(), 50);
    EXPECT_EQ(p.Px(0, 0, 0)[3], 0);  // the corners are clear
    EXPECT_EQ(p.Px(0, p.width() - 1, p.height() - 1)[3], 0);
    int left, top, right, bottom;
    // Gold ink: red and green high, blue low (pixels are b, g, r, a).
    p.Box(
        0,
        [](const uint8_t* px) { return px[3] > 200 && px[2] > 200 && px[1] > 150 && px[0] < 120; },
        &left, &top, &right, &bottom);
    EXPECT_GT(right - left, p.width() / 2);
    EXPECT_GT(bottom - top, p.height() / 2);
  }
  const Picture& a = FindPicture(Pictures(), "文字_不叫");
  const Picture& b = FindPicture(Pictures(), "文字_不反");
  EXPECT_NE(a.record.pixels, b.record.pixels);
  WriteContactSheet(Pictures(), 200, {20, 90, 50}, "game_call_images.pam");
}

}  // namespace
