// The SDL window backend in a real X window (ctest runs it under its own Xvfb): pushed
// events give the window messages, clicks sent through the server reach the window they
// were sent to, the X server shows what was presented, and the display query answers the
// server's screen.
// test-label: display
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "platform/msg/message_core.h"
#include "platform/tests/support/wait_until.h"
#include "platform/tests/support/x11_capture.h"
#include "platform/tests/support/x11_input.h"
#include "platform/window/display_info.h"
#include "platform/window/sdl_window_backend.h"

namespace plat {
namespace {

class X11BackendTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 64;
  static constexpr int kHeight = 48;

  void SetUp() override {
    if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
    unsetenv("SDL_VIDEODRIVER");
    hwnd_ = CreateWindow([](MSG& msg) { return DefWindowProc(msg); });
    WindowOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.resizable = false;
    options.class_style = CS_DBLCLKS;
    ASSERT_TRUE(window_.Open(hwnd_, options)) << SDL_GetError();
    ASSERT_NE(window_.GetX11Window(), 0u) << "the x11 video driver";
  }
  void TearDown() override {
    window_.Close();
    if (hwnd_ != kNoWindow) DestroyWindow(hwnd_);
  }
  void Press(int x, int y) {
    for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e{};
      e.type = type;
      e.button.windowID = window_.GetSdlWindowId();
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
      ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
  }
  // The button messages the window has now; what the X server itself sent is left out.
  std::vector<UINT> Buttons() {
    std::vector<UINT> out;
    MSG msg;
    while (window_.PollInput(&msg)) {
      if (msg.message >= WM_LBUTTONDOWN && msg.message <= WM_LBUTTONDBLCLK) {
        out.push_back(msg.message);
      }
    }
    return out;
  }

  HWND hwnd_ = kNoWindow;
  SdlWindowBackend window_;
};

TEST_F(X11BackendTest, PushedPressesFollowTheDoubleClickRule) {
  Buttons();
  Press(10, 10);
  Press(11, 10);
  Press(11, 10);
  EXPECT_EQ(Buttons(), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK,
                                          WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

TEST_F(X11BackendTest, TwoWindowsOfOneThreadGetTheirOwnClicks) {
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");  // a click just after mapping counts
  const HWND other_hwnd = CreateWindow(nullptr);
  SdlWindowBackend other;
  WindowOptions options;
  options.width = kWidth;
  options.height = kHeight;
  options.borderless = true;
  options.placement = WindowOptions::Placement::kAt;
  options.x = 300;
  options.y = 200;
  ASSERT_TRUE(other.Open(other_hwnd, options)) << SDL_GetError();

  struct Click {
    HWND hwnd;
    UINT message;
    LPARAM at;
    bool operator==(const Click&) const = default;
  };
  std::vector<Click> clicks;
  const auto take = [&] {
    MSG msg;
    while (PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_LBUTTONDOWN || msg.message == WM_LBUTTONUP) {
        clicks.push_back({msg.hwnd, msg.message, msg.lParam});
      }
      DispatchMessage(msg);  // a WM_PAINT stays until painted
    }
    return clicks.size() >= 4;
  };
  ASSERT_TRUE(testsupport::SendX11Click(other.GetX11Window(), 7, 8));
  ASSERT_TRUE(testsupport::SendX11Click(window_.GetX11Window(), 20, 30));
  EXPECT_TRUE(testsupport::WaitUntil(take, std::chrono::seconds(10)));
  EXPECT_EQ(clicks, (std::vector<Click>{{other_hwnd, WM_LBUTTONDOWN, MakeLParam(7, 8)},
                                        {other_hwnd, WM_LBUTTONUP, MakeLParam(7, 8)},
                                        {hwnd_, WM_LBUTTONDOWN, MakeLParam(20, 30)},
                                        {hwnd_, WM_LBUTTONUP, MakeLParam(20, 30)}}));
  other.Close();
  DestroyWindow(other_hwnd);
}

// Keys waiting in the X queue are read as one batch, before the press that would focus a field
// is handled: their characters come whether a caret shows or not.
TEST_F(X11BackendTest, TypedKeysMakeCharactersWithoutACaret) {
  window_.StopTextInput();
  ASSERT_TRUE(testsupport::SendX11Text(window_.GetX11Window(), "ab c"));
  std::string typed;
  const auto take = [&] {
    MSG msg;
    while (window_.PollInput(&msg)) {
      if (msg.message == WM_CHAR) typed += static_cast<char>(msg.wParam);
    }
    return typed.size() >= 5;
  };
  EXPECT_TRUE(testsupport::WaitUntil(take, std::chrono::seconds(10)));
  EXPECT_EQ(typed, "ab c\r");
}

TEST_F(X11BackendTest, TheServerShowsThePresentedPixels) {
  std::vector<uint32_t> frame(kWidth * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      frame[y * kWidth + x] = 0xFF000000u | (x * 4) << 16 | (y * 5) << 8 | ((x + y) & 0xFF);
    }
  }
  const FrameView view{reinterpret_cast<const uint8_t*>(frame.data()), kWidth, kHeight, kWidth * 4,
                       4};
  window_.Present(view, nullptr, 0);
  std::vector<uint32_t> shown;
  ASSERT_TRUE(testsupport::CaptureX11Window(window_.GetX11Window(), kWidth, kHeight, &shown));
  EXPECT_EQ(shown, frame);

  std::vector<uint32_t> changed = frame;
  for (int y = 8; y < 16; ++y) {
    for (int x = 4; x < 20; ++x) changed[y * kWidth + x] = 0xFFFFFFFF;
  }
  changed[0] = 0xFF123456;  // outside the dirty rectangle: not shown
  const FrameView changed_view{reinterpret_cast<const uint8_t*>(changed.data()), kWidth, kHeight,
                               kWidth * 4, 4};
  const RECT dirty{4, 8, 20, 16};
  window_.Present(changed_view, &dirty, 1);
  ASSERT_TRUE(testsupport::CaptureX11Window(window_.GetX11Window(), kWidth, kHeight, &shown));
  changed[0] = frame[0];
  EXPECT_EQ(shown, changed);
}

TEST(X11Display, TheScreenIsTheServersScreen) {
  if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
  unsetenv("SDL_VIDEODRIVER");
  int width = 0, height = 0;
  ASSERT_TRUE(testsupport::GetX11ScreenSize(&width, &height));
  const DisplayInfo info = GetDisplayInfo();
  EXPECT_EQ(info.screen_width, width);
  EXPECT_EQ(info.screen_height, height);
  // The work area lies in the screen (all of it without a desktop's panels, as under Xvfb).
  EXPECT_GE(info.work_area.left, 0);
  EXPECT_GE(info.work_area.top, 0);
  EXPECT_LE(info.work_area.right, width);
  EXPECT_LE(info.work_area.bottom, height);
  EXPECT_LT(info.work_area.left, info.work_area.right);
  EXPECT_LT(info.work_area.top, info.work_area.bottom);
}

}  // namespace
}  // namespace plat
