// The game's info-panel, wait-tip and settings pictures: sizes, frames and frame times; wait
// tips whose frames differ; level digits whose "10" is wider than a single digit (the panel
// moves it left); a check box ticked only in frame 1; and a contact sheet for a person to
// look at.
#include <string>
#include <vector>

#include "tools/skin_images/game_info_images.h"
#include "tools/skin_images/tests/drawn_pictures.h"

namespace {

const PictureMap& Pictures() {
  static const PictureMap pictures = DecodePictures(DrawGameInfoImages());
  return pictures;
}

const Picture& Find(const std::string& name) { return FindPicture(Pictures(), name); }

const char* const kWaitTips[] = {"等待庄家定主", "等待玩家还牌", "请还下家牌",   "请还对家牌",
                                 "请还上家牌",   "等待玩家进贡", "等待玩家还贡", "等待玩家叫主",
                                 "等待玩家反主", "等待庄家扣底"};

// The columns of frame f with an opaque pixel.
int InkWidth(const Picture& p, int f) {
  int left, top, right, bottom;
  p.Box(
      f, [](const uint8_t* px) { return px[3] > 128; }, &left, &top, &right, &bottom);
  return right - left + 1;
}

TEST(GameInfoImages, SizesFramesAndFrameTimes) {
  const struct {
    const char* name;
    int width, height, frames;
    uint32_t frame_ms;
  } kCases[] = {
      {"无主", 44, 20, 1, 0},
      {"右上角_对局_底框", 80, 48, 1, 0},
      {"右上角_对局_数字_黄", 30, 26, 15, 0},
      {"右上角_对局_数字_绿", 30, 26, 15, 0},
      {"右上角_对局_冒号_绿", 8, 20, 1, 0},
      {"bit_gamesetboard", 260, 205, 1, 0},
      {"复选框", 16, 16, 2, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const Picture& p = Find(c.name);
    EXPECT_EQ(p.width(), c.width);
    EXPECT_EQ(p.height(), c.height);
    EXPECT_EQ(p.record.frame_count, c.frames);
    EXPECT_EQ(p.record.frame_times != nullptr, c.frame_ms != 0);
  }
}

TEST(GameInfoImages, WaitTipsAnimateFromFrameToFrame) {
  for (const char* name : kWaitTips) {
    SCOPED_TRACE(name);
    const Picture& p = Find(name);
    EXPECT_EQ(p.width(), 220);
    EXPECT_EQ(p.height(), 50);
    ASSERT_EQ(p.record.frame_count, 4);
    ASSERT_NE(p.record.frame_times, nullptr);
    for (int f = 0; f < 4; ++f) EXPECT_EQ(p.record.frame_times[f], 300u);
    for (int f = 1; f < 4; ++f) EXPECT_FALSE(p.SameFrames(f - 1, f)) << f;
  }
}

TEST(GameInfoImages, TheTenIsTheWidestLevelAndTheBoxIsTickedInFrameOne) {
  for (const char* name : {"右上角_对局_数字_黄", "右上角_对局_数字_绿"}) {
    SCOPED_TRACE(name);
    const Picture& p = Find(name);
    for (int f : {2, 9, 11, 12, 13, 14}) EXPECT_GT(InkWidth(p, 10), InkWidth(p, f) + 4) << f;
  }
  const Picture& box = Find("复选框");
  EXPECT_FALSE(box.SameFrames(0, 1));
  const uint8_t* centre = box.Px(1, 6, 10);  // on the tick's corner
  EXPECT_GT(centre[1], centre[2] + 40) << "green";
  const uint8_t* clear = box.Px(0, 6, 10);
  EXPECT_GT(clear[2], 240) << "white";
}

TEST(GameInfoImages, ContactSheet) {
  WriteContactSheet(Pictures(), 1000, {30, 105, 60}, "game_info_images.pam");
}

}  // namespace
