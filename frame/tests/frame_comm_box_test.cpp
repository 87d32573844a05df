// test-label: threads
// The wait box as the UI thread draws it on the null backend: the skin's stretched
// background or the button face, the bar's six bands and the text, compared byte for byte
// with stored images. To regenerate them after a deliberate change, run
//   VEMO_UPDATE_GOLDENS=1 build/release/frame_comm_box_test
// and look at them (scripts/pam_to_png.py --scale 3 FILE) before committing them.
#include <gtest/gtest.h>

#include "engine/tests/support/pam_image.h"
#include "frame/comm/comm_wait_box.h"
#include "frame/comm/wait_bar.h"
#include "frame/tests/support/wait_box_fixture.h"
#include "frame/ui/small_window.h"
#include "platform/tests/support/cjk_font.h"
#include "platform/window/null_backend.h"

namespace {

std::filesystem::path Golden(const std::string& name) {
  return std::filesystem::path(VEMO_SOURCE_DIR) / "frame/tests/golden" / (name + ".pam");
}

// 0xAARRGGBB of a COLORREF.
uint32_t Argb(COLORREF c) {
  return 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}

class WaitBoxDrawing : public ::testing::TestWithParam<bool> {
 protected:
  WaitBoxDrawing() {
    SetSmallWindowBackendFactory([this] {
      auto backend = std::make_unique<plat::NullWindowBackend>();
      backend_ = backend.get();
      return backend;
    });
  }
  ~WaitBoxDrawing() override { SetSmallWindowBackendFactory(nullptr); }

  plat::NullWindowBackend* backend_ = nullptr;
};

TEST_P(WaitBoxDrawing, TheBoxWithTheBuiltSkin) {
  SKIP_WITHOUT_CJK_FONT();
  const bool with_bitmap = GetParam();
  WaitBoxFixture fixture(VEMO_SKIN_DIR, with_bitmap);
  ASSERT_TRUE(fixture.ShowAndDraw("正在连接游戏服务器......", with_bitmap));
  ASSERT_NE(backend_, nullptr);
  const plat::NullWindowBackend::Frame frame = backend_->GetFrame();
  ASSERT_EQ(frame.width, 311);
  ASSERT_EQ(frame.height, 68);

  // The bar's bands at their first turn, in the bar's rectangle (8, 48) - (304, 62).
  CWaitBarStatic bar;
  bar.SetColors(0x1A462E, 0x429473);
  const int centres[kWaitBarBands] = {8 + 24, 8 + 73, 8 + 122, 8 + 171, 8 + 220, 8 + 270};
  for (int i = 0; i < kWaitBarBands; ++i) {
    for (const int y : {48, 55, 61}) EXPECT_EQ(frame.At(centres[i], y), Argb(bar.Colors()[i])) << i;
  }
  EXPECT_EQ(frame.At(303, 61), Argb(bar.Colors()[5]));
  EXPECT_NE(frame.At(304, 61), Argb(bar.Colors()[5]));
  EXPECT_NE(frame.At(8, 47), Argb(bar.Colors()[0]));
  if (!with_bitmap) {
    EXPECT_EQ(frame.At(0, 0), 0xFFF0F0F0u);  // the button face
    EXPECT_EQ(frame.At(300, 30), 0xFFF0F0F0u);
  }
  // Some ink in the text's rectangle (26, 18) - (287, 45), none left of it.
  int ink = 0;
  for (int y = 18; y < 45; ++y) {
    for (int x = 26; x < 287; ++x) ink += (frame.At(x, y) & 0xFF) < 0x10;
  }
  EXPECT_GT(ink, 50);

  const PamImage pam = PamImage::FromArgb(frame.pixels.data(), frame.width, frame.height);
  EXPECT_TRUE(MatchesGolden(pam, Golden(with_bitmap ? "wait_box_skin" : "wait_box_no_bitmap")));
}

// The box's text control wraps inside its rectangle and draws nothing outside it; the
// background stretches over the window by nearest pixels.
TEST(SmallWindowDrawing, TextWrapsInsideItsBoxAndPicturesStretch) {
  SKIP_WITHOUT_CJK_FONT();
  SetSmallWindowBackendFactory([] { return std::make_unique<plat::NullWindowBackend>(); });
  {
    CSmallWindow window;
    CSmallWindow::Options options;
    options.width = 60;
    options.height = 40;
    ASSERT_TRUE(window.Open(options));
    window.Fill(0xFFFFFF);
    window.DrawTextIn(plat::RECT{10, 4, 46, 28}, "一二三四五六七八九", 12, 0);  // 3 a line
    auto ink = [&](int x, int y) { return window.Pixels()[(y * 60 + x) * 4 + 1] < 0x80; };
    int inside[3] = {}, outside = 0;
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 60; ++x) {
        if (!ink(x, y)) continue;
        if (x >= 10 && x < 46 && y >= 4 && y < 28) {
          ++inside[(y - 4) / 12];
        } else {
          ++outside;
        }
      }
    }
    EXPECT_GT(inside[0], 20);  // the first line
    EXPECT_GT(inside[1], 20);  // the wrapped second; the third is cut off
    EXPECT_EQ(outside, 0);

    const uint8_t red_blue[8] = {0, 0, 255, 255, 255, 0, 0, 255};
    window.StretchPicture(red_blue, 2, 1, plat::RECT{0, 30, 60, 40});
    auto at = [&](int x, int y) { return window.Pixels() + (y * 60 + x) * 4; };
    EXPECT_EQ(at(0, 30)[2], 255);
    EXPECT_EQ(at(29, 39)[2], 255);
    EXPECT_EQ(at(30, 30)[0], 255);
    EXPECT_EQ(at(59, 39)[0], 255);
    EXPECT_EQ(at(59, 39)[2], 0);
  }
  SetSmallWindowBackendFactory(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Skin, WaitBoxDrawing, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return param.param ? "WithCommDlgBK" : "WithoutCommDlgBK";
                         });

}  // namespace
