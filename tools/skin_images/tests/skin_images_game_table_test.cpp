// The game table's drawn pictures: sizes and frames; buttons whose four states differ with the
// caption in the middle; frames that differ where the code picks one; and a contact sheet of
// every frame (the felt left out) for a person to look at.
#include <string>
#include <utility>
#include <vector>

#include "tools/skin_images/game_table_images.h"
#include "tools/skin_images/tests/drawn_pictures.h"

namespace {

// Joins both sets of drawings into one list. The images are moved out of the second list, a
// temporary that lives until the loop ends.
std::vector<SkinImage> Drawn() {
  std::vector<SkinImage> images = DrawGameTableImages();
  for (SkinImage& image : DrawLargeGameTableImages()) images.push_back(std::move(image));
  return images;
}

// Decoded on the first call and kept for the whole run, so the tests share one copy and a
// reference from Find stays valid.
const PictureMap& Pictures() {
  static const PictureMap pictures = DecodePictures(Drawn());
  return pictures;
}

const Picture& Find(const std::string& name) { return FindPicture(Pictures(), name); }

const char* const kButtons[] = {"进贡按钮",  "还贡按钮",  "按钮_还牌", "按钮_叫主", "按钮_不叫",
                                "按钮_反主", "按钮_不反", "btn_3",     "btn_abt",   "btn_5TK"};

TEST(GameTableImages, SizesAndFrames) {
  const struct {
    const char* name;
    int width, height, frames;
  } kCases[] = {
      {"bitDivision121212", 1920, 1200, 1},
      {"进贡按钮", 76, 32, 4},
      {"btn_5TK", 52, 26, 4},
      {"bottomLost", 120, 40, 2},
      {"bottomDbl", 120, 40, 1},
      {"bottomGain", 150, 40, 1},
      {"您手中的牌不能反主_叫主_缩小版", 250, 40, 2},
      {"您手中的牌不能反主_叫主_放大版", 350, 56, 2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(plat::GbkToUtf8(c.name));
    const Picture& p = Find(c.name);
    EXPECT_EQ(p.width(), c.width);
    EXPECT_EQ(p.height(), c.height);
    EXPECT_EQ(p.record.frame_count, c.frames);
  }
  // The felt covers the view opaquely.
  const Picture& felt = Find("bitDivision121212");
  // The first, middle and last pixel of 1920 x 1200. The first pair gives the braced ones after it
  // their type.
  for (auto [x, y] : {std::pair{0, 0}, {960, 600}, {1919, 1199}})
    EXPECT_EQ(felt.Px(0, x, y)[3], 255);
}

TEST(GameTableImages, ButtonStatesDifferAndTheCaptionSitsInTheMiddle) {
  // Looks at colour only, each of the three channels above 235; alpha is not checked.
  const auto white = [](const uint8_t* p) { return p[0] > 235 && p[1] > 235 && p[2] > 235; };
  for (const char* name : kButtons) {
    SCOPED_TRACE(plat::GbkToUtf8(name));
    const Picture& b = Find(name);
    ASSERT_EQ(b.record.frame_count, 4);
    for (int s = 0; s < 4; ++s) {
      for (int t = s + 1; t < 4; ++t) EXPECT_FALSE(b.SameFrames(s, t)) << s << " " << t;
      EXPECT_EQ(b.Px(s, 0, 0)[3], 0) << "rounded corner, state " << s;
    }
    int l, t, r, bottom;
    // Box gives the first and last matching column and row, both inclusive, and l > r when nothing
    // matches. In a button 76 wide the middle is 37.5, so l + r must lie from 72 to 78.
    b.Box(0, white, &l, &t, &r, &bottom);
    ASSERT_LE(l, r) << "no caption";
    EXPECT_NEAR((l + r) / 2.0, (b.width() - 1) / 2.0, 1.5);
    EXPECT_NEAR((t + bottom) / 2.0, (b.height() - 1) / 2.0, 1.5);
    EXPECT_GE(l, 3);
    EXPECT_LE(r, b.width() - 4);
    int pl, pt, pr, pb;  // pressed: the caption a pixel down and right
    b.Box(2, white, &pl, &pt, &pr, &pb);
    EXPECT_EQ(pl, l + 1);
    EXPECT_EQ(pt, t + 1);
    // No pixel of state 3 may pass the white test, which shows as an inverted box.
    b.Box(3, white, &pl, &pt, &pr, &pb);
    EXPECT_GT(pl, pr) << "a disabled caption is grey";
  }
}

TEST(GameTableImages, PickedFramesDiffer) {
  for (const char* name :
       {"bottomLost", "您手中的牌不能反主_叫主_缩小版", "您手中的牌不能反主_叫主_放大版"}) {
    SCOPED_TRACE(plat::GbkToUtf8(name));
    const Picture& p = Find(name);
    for (int f = 0; f < p.record.frame_count; ++f) {
      for (int g = f + 1; g < p.record.frame_count; ++g) EXPECT_FALSE(p.SameFrames(f, g));
    }
  }
}

TEST(GameTableImages, ContactSheet) {
  // Drawn again instead of taken from Pictures(), so that the felt can be dropped by its file name
  // before decoding; at 1920 across it is wider than the sheet's 1000.
  std::vector<SkinImage> images = Drawn();
  std::erase_if(images, [](const SkinImage& i) { return i.file == "bitDivision121212.pps"; });
  WriteContactSheet(DecodePictures(images), 1000, {30, 105, 60}, "game_table_images.pam");
}

}  // namespace
