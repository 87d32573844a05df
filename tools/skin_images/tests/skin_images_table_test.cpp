// The card table's drawn pictures: sizes, frames and frame times; buttons whose four states
// differ and whose caption sits in the middle; animations whose frames move; and a contact
// sheet of every frame for a person to look at.
#include <string>
#include <utility>
#include <vector>

#include "tools/skin_images/info_panel_images.h"
#include "tools/skin_images/table_images.h"
#include "tools/skin_images/tests/drawn_pictures.h"

namespace {

// Every picture drawn for the two packages, by its GBK name without ".pps".
const PictureMap& Pictures() {
  static const PictureMap pictures = [] {
    std::vector<SkinImage> images = DrawTableImages();
    for (SkinImage& image : DrawLargeTableImages()) images.push_back(std::move(image));
    for (SkinImage& image : DrawInfoPanelImages()) images.push_back(std::move(image));
    for (SkinImage& image : DrawLargeInfoPanelImages()) images.push_back(std::move(image));
    return DecodePictures(images);
  }();
  return pictures;
}

const Picture& Find(const std::string& name) { return FindPicture(Pictures(), name); }

const char* const kButtons[] = {
    "btn_StartGame",      "btnSetBottom",    "btnExchange",     "btnNotExchange", "btnThrow",
    "btnRemind",          "btn_KanDi",       "btn_LastThrow",   "btn_KanFen",     "btn_AutoPlay",
    "btn_CancelAutoPlay", "btn_CheckResult", "btn_AskCardView",
};

TEST(TableImages, SizesFramesAndFrameTimes) {
  const struct {
    const char* name;
    int width, height, frames;
    uint32_t frame_ms;  // 0: no frame times
  } kCases[] = {
      {"bit_BkgPattern", 440, 280, 1, 0},
      {"slogan", 300, 28, 1, 0},
      {"animation_shuffle", 180, 120, 12, 70},
      {"放大版_animation_shuffle", 270, 180, 12, 70},
      {"waitsolo", 230, 56, 8, 120},
      {"Player_MatchScore", 96, 18, 2, 0},
      {"animation_Banker", 28, 28, 4, 150},
      {"animation_AutoPlay", 56, 20, 4, 150},  // the size of the rank badge it replaces
      {"animation_Offline", 56, 20, 4, 150},
      {"animation_Ready", 80, 40, 4, 150},
      {"ani_tractor", 160, 112, 6, 100},
      {"ani_510K", 150, 100, 8, 80},
      {"digit_restcard", 13, 18, 10, 0},
      {"word_zhang", 18, 18, 1, 0},
      {"digit_Clock", 24, 32, 10, 0},
      {"digit_Pen", 16, 22, 12, 0},
      {"digit_Pen2", 14, 20, 10, 0},
      {"btn_StartGame", 110, 40, 4, 0},
      {"btnThrow", 76, 32, 4, 0},
      {"btn_CancelAutoPlay", 70, 30, 4, 0},
      {"digit_base", 12, 16, 10, 0},
      {"放大版_digit_base", 15, 20, 10, 0},
      {"base_两", 24, 16, 1, 0},
      {"放大版_base_分", 30, 20, 1, 0},
      {"基础银", 60, 18, 1, 0},
      {"放大版_定主", 75, 23, 1, 0},
      {"比赛信息框", 240, 110, 1, 0},
      {"digitScore", 24, 32, 10, 0},
      {"digitPlus", 24, 32, 1, 0},
  };
  EXPECT_EQ(Pictures().size(), 47u);
  for (const auto& c : kCases) {
    SCOPED_TRACE(plat::GbkToUtf8(c.name));
    const Picture& p = Find(c.name);
    EXPECT_EQ(p.width(), c.width);
    EXPECT_EQ(p.height(), c.height);
    ASSERT_EQ(p.record.frame_count, c.frames);
    EXPECT_EQ((p.record.flags & IMGREC_FRAME_TIMES) != 0, c.frame_ms != 0);
    for (int f = 0; c.frame_ms != 0 && f < c.frames; ++f) {
      EXPECT_EQ(p.record.frame_times[f], c.frame_ms);
    }
  }
}

TEST(TableImages, ButtonStatesDifferAndTheCaptionSitsInTheMiddle) {
  const auto white = [](const uint8_t* p) { return p[0] > 235 && p[1] > 235 && p[2] > 235; };
  for (const char* name : kButtons) {
    SCOPED_TRACE(plat::GbkToUtf8(name));
    const Picture& b = Find(name);
    ASSERT_EQ(b.record.frame_count, 4);
    for (int s = 0; s < 4; ++s) {
      for (int t = s + 1; t < 4; ++t) EXPECT_FALSE(b.SameFrames(s, t)) << s << " " << t;
      EXPECT_EQ(b.Px(s, 0, 0)[3], 0) << "rounded corner, state " << s;
      EXPECT_EQ(b.Px(s, b.width() / 2, 1)[3], 255) << "edge, state " << s;
    }
    int l, t, r, bottom;
    b.Box(0, white, &l, &t, &r, &bottom);
    ASSERT_LE(l, r) << "no caption";
    EXPECT_NEAR((l + r) / 2.0, (b.width() - 1) / 2.0, 1.5);
    EXPECT_NEAR((t + bottom) / 2.0, (b.height() - 1) / 2.0, 1.5);
    EXPECT_GE(l, 4);
    EXPECT_LE(r, b.width() - 5);
    int pl, pt, pr, pb;  // pressed: the caption a pixel down and right
    b.Box(2, white, &pl, &pt, &pr, &pb);
    EXPECT_EQ(pl, l + 1);
    EXPECT_EQ(pt, t + 1);
    b.Box(3, white, &pl, &pt, &pr, &pb);
    EXPECT_GT(pl, pr) << "a disabled caption is grey";
  }
}

TEST(TableImages, AnimationsMoveFromFrameToFrame) {
  for (const char* name :
       {"animation_shuffle", "放大版_animation_shuffle", "waitsolo", "ani_tractor", "ani_510K",
        "animation_Banker", "animation_AutoPlay", "animation_Offline", "animation_Ready"}) {
    SCOPED_TRACE(plat::GbkToUtf8(name));
    const Picture& p = Find(name);
    for (int f = 1; f < p.record.frame_count; ++f) EXPECT_FALSE(p.SameFrames(f - 1, f)) << f;
  }
  // The glyph strips: a different glyph in every frame, each inside its cell.
  for (const char* name : {"digit_restcard", "digit_Clock", "digit_Pen", "digit_Pen2", "digit_base",
                           "放大版_digit_base", "digitScore"}) {
    SCOPED_TRACE(plat::GbkToUtf8(name));
    const Picture& p = Find(name);
    for (int f = 0; f < p.record.frame_count; ++f) {
      for (int g = f + 1; g < p.record.frame_count; ++g) EXPECT_FALSE(p.SameFrames(f, g));
      int l, t, r, b;
      p.Box(
          f, [](const uint8_t* px) { return px[3] > 0; }, &l, &t, &r, &b);
      EXPECT_LE(l, r) << "empty frame " << f;
      EXPECT_GT(l, 0) << f;
      EXPECT_LT(r, p.width() - 1) << f;
    }
  }
}

// For a person to look at: each picture's frames in a row (wrapped at the sheet's width) over
// the table's green.
TEST(TableImages, ContactSheet) {
  WriteContactSheet(Pictures(), 1400, {30, 105, 60}, "table_images.pam");
}

}  // namespace
