// The display query: SDL's screen under its dummy video driver, and the fixed screen when the
// null backend is asked for, when SDL's video does not start, and as tests set it.
#include "platform/window/display_info.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <ostream>

namespace plat {

bool operator==(const DisplayInfo& a, const DisplayInfo& b) {
  return a.screen_width == b.screen_width && a.screen_height == b.screen_height &&
         a.work_area.left == b.work_area.left && a.work_area.top == b.work_area.top &&
         a.work_area.right == b.work_area.right && a.work_area.bottom == b.work_area.bottom;
}

void PrintTo(const DisplayInfo& d, std::ostream* os) {
  *os << d.screen_width << "x" << d.screen_height << " work {" << d.work_area.left << ", "
      << d.work_area.top << ", " << d.work_area.right << ", " << d.work_area.bottom << "}";
}

namespace {

// SDL's dummy video driver has one 1024 x 768 screen with no panels.
constexpr DisplayInfo kDummyDisplay{1024, 768, {0, 0, 1024, 768}};

class DisplayInfoTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("SDL_VIDEODRIVER", "dummy", 1); }
  void TearDown() override {
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("VEMO_WINDOW");
    SetDisplayInfoForTesting(std::nullopt);
  }
};

TEST_F(DisplayInfoTest, SdlsScreenIsAnswered) {
  EXPECT_EQ(GetDisplayInfo(), kDummyDisplay);
  setenv("VEMO_WINDOW", "sdl", 1);
  EXPECT_FALSE(IsNullWindowRequested());
  EXPECT_EQ(GetDisplayInfo(), kDummyDisplay);
}

TEST_F(DisplayInfoTest, TheNullBackendHasTheFixedScreen) {
  setenv("VEMO_WINDOW", "null", 1);
  EXPECT_TRUE(IsNullWindowRequested());
  const DisplayInfo info = GetDisplayInfo();
  EXPECT_EQ(info, (DisplayInfo{1280, 800, {0, 0, 1280, 760}}));
  EXPECT_EQ(info, kFixedDisplay);
}

TEST_F(DisplayInfoTest, TestsSetTheAnswerAndTakeItBack) {
  const DisplayInfo small{800, 600, {0, 24, 800, 600}};
  SetDisplayInfoForTesting(small);
  EXPECT_EQ(GetDisplayInfo(), small);
  setenv("VEMO_WINDOW", "null", 1);
  EXPECT_EQ(GetDisplayInfo(), small);
  unsetenv("VEMO_WINDOW");
  SetDisplayInfoForTesting(std::nullopt);
  EXPECT_EQ(GetDisplayInfo(), kDummyDisplay);
}

// SDL's video, once started, stays up for the process: this runs in a fresh one.
TEST(DisplayInfoDeathTest, WithoutVideoTheFixedScreenIsAnswered) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
        std::exit(GetDisplayInfo() == kFixedDisplay ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace plat
