// The card table's drawn pictures: sizes, frames and frame times; buttons whose four states
// differ and whose caption sits in the middle; animations whose frames move; and a contact
// sheet of every frame for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "engine/core/util/engine_util.h"
#include "engine/media/image/decode_image.h"
#include "engine/media/reskey/res_key.h"
#include "engine/tests/support/pam_image.h"
#include "platform/text/gbk.h"
#include "tools/skin_images/info_panel_images.h"
#include "tools/skin_images/table_images.h"

namespace {

struct Picture {
  ImageRecord record;
  int width() const { return record.frame_width; }
  int height() const { return record.frame_height; }
  const uint8_t* Px(int f, int x, int y) const {
    return &record.pixels[((size_t(f) * height() + y) * width() + x) * 4];
  }
  bool SameFrames(int a, int b) const {
    const size_t n = size_t(width()) * height() * 4;
    return std::equal(Px(a, 0, 0), Px(a, 0, 0) + n, Px(b, 0, 0));
  }
  // The box of frame f's pixels that `pick` takes (b, g, r, a); left > right when none.
  template <class Pick>
  void Box(int f, Pick pick, int* left, int* top, int* right, int* bottom) const {
    *left = width(), *top = height(), *right = -1, *bottom = -1;
    for (int y = 0; y < height(); ++y) {
      for (int x = 0; x < width(); ++x) {
        if (!pick(Px(f, x, y))) continue;
        *left = std::min(*left, x), *right = std::max(*right, x);
        *top = std::min(*top, y), *bottom = std::max(*bottom, y);
      }
    }
  }
};

// Every picture drawn for the two packages, by its GBK name without ".pps".
const std::map<std::string, Picture>& Pictures() {
  static const std::map<std::string, Picture> pictures = [] {
    std::map<std::string, Picture> out;
    std::vector<SkinImage> images = DrawTableImages();
    for (SkinImage& image : DrawLargeTableImages()) images.push_back(std::move(image));
    for (SkinImage& image : DrawInfoPanelImages()) images.push_back(std::move(image));
    for (SkinImage& image : DrawLargeInfoPanelImages()) images.push_back(std::move(image));
    for (const SkinImage& image : images) {
      const std::string file = image.file;
      EXPECT_TRUE(file.ends_with(".pps")) << plat::GbkToUtf8(file);
      Picture& p = out[file.substr(0, file.size() - 4)];
      EXPECT_GT(DecodeImage(image.bytes.data(), image.bytes.size(),
                            HashExtension(GetFileExtLower(image.file)), &p.record),
                0)
          << plat::GbkToUtf8(file);
      EXPECT_TRUE(IsImageRecordConsistent(p.record)) << plat::GbkToUtf8(file);
    }
    return out;
  }();
  return pictures;
}

const Picture& Find(const std::string& name) {
  static const Picture none;
  const auto it = Pictures().find(name);
  EXPECT_NE(it, Pictures().end()) << plat::GbkToUtf8(name);
  return it == Pictures().end() ? none : it->second;
}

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
  constexpr int kGap = 6, kWidth = 1400;
  struct Place {
    const Picture* picture;
    int frame, left, top;
  };
  std::vector<Place> places;
  int top = kGap;
  for (const auto& [name, p] : Pictures()) {
    int x = kGap;
    for (int f = 0; f < p.record.frame_count; ++f) {
      if (x + p.width() > kWidth) x = kGap, top += p.height() + kGap;
      places.push_back({&p, f, x, top});
      x += p.width() + kGap;
    }
    top += p.height() + 2 * kGap;
  }
  PamImage sheet{kWidth, top, std::vector<uint8_t>(size_t(kWidth) * top * 4)};
  for (size_t i = 0; i < sheet.rgba.size(); i += 4) {
    sheet.rgba[i] = 30, sheet.rgba[i + 1] = 105, sheet.rgba[i + 2] = 60, sheet.rgba[i + 3] = 255;
  }
  for (const Place& place : places) {
    const Picture& p = *place.picture;
    for (int y = 0; y < p.height(); ++y) {
      for (int x = 0; x < p.width(); ++x) {
        const uint8_t* s = p.Px(place.frame, x, y);  // b, g, r, a
        uint8_t* d = &sheet.rgba[(size_t(place.top + y) * kWidth + place.left + x) * 4];
        for (int c = 0; c < 3; ++c) d[c] = uint8_t((s[2 - c] * s[3] + d[c] * (255 - s[3])) / 255);
      }
    }
  }
  const std::filesystem::path path = ArtifactDir() / "table_images.pam";
  ASSERT_TRUE(WritePam(path, sheet));
  std::printf("table images: %s\n", path.c_str());
}

}  // namespace
