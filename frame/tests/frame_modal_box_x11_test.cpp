// The modal box in a real window (ctest runs it under its own Xvfb): the X server shows the
// box as drawn, and a click sent through the server answers it. The screenshot is written as
// a PNG to the artifact folder.
// test-label: display
#include <gtest/gtest.h>
#include <stdlib.h>

#include <iostream>
#include <thread>
#include <vector>

#include "engine/tests/support/pam_image.h"
#include "frame/tests/support/box_buttons.h"
#include "frame/ui/modal_box.h"
#include "frame/ui/small_window.h"
#include "platform/tests/support/png_file.h"
#include "platform/tests/support/wait_until.h"
#include "platform/tests/support/x11_capture.h"
#include "platform/tests/support/x11_input.h"
#include "platform/time/chrono.h"
#include "platform/window/sdl_window_backend.h"

namespace {

TEST(ModalBoxOnX11, TheServerShowsTheBoxAndAClickOnYesAnswersIt) {
  if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
  unsetenv("SDL_VIDEODRIVER");
  unsetenv("VEMO_WINDOW");
  // The click may come as the new window takes the focus.
  setenv("SDL_MOUSE_FOCUS_CLICKTHROUGH", "1", 1);

  // Once the box is drawn, another thread waits until the server shows it, then clicks
  // "Yes" through the server while the box's thread runs its wait.
  std::thread user;
  std::vector<uint32_t> shown;
  bool seen = false;
  int width = 0, height = 0;
  bool clicked = false;
  SetSmallWindowShownHook([&](CSmallWindow& window) {
    auto* backend = dynamic_cast<plat::SdlWindowBackend*>(window.GetBackend());
    ASSERT_NE(backend, nullptr);
    const unsigned long x11 = backend->GetX11Window();
    ASSERT_NE(x11, 0u) << "the x11 video driver";
    width = window.Width();
    height = window.Height();
    std::vector<uint32_t> drawn(static_cast<size_t>(width) * height);
    const uint8_t* bgra = window.Pixels();
    for (size_t i = 0; i < drawn.size(); ++i) {
      drawn[i] = 0xFF000000u | bgra[4 * i + 2] << 16 | bgra[4 * i + 1] << 8 | bgra[4 * i];
    }
    const std::vector<BoxButton> buttons = FindBoxButtons(drawn.data(), width, height);
    ASSERT_EQ(buttons.size(), 2u);
    user = std::thread([&, x11, drawn, yes = buttons[0]] {
      seen = testsupport::WaitUntil(
          [&] {
            return testsupport::CaptureX11Window(x11, width, height, &shown) && shown == drawn;
          },
          std::chrono::seconds(10));
      clicked = testsupport::SendX11Click(x11, yes.x, yes.y);
    });
  });
  const int answer = ShowModalBox("该程序必须从游戏大厅中启动,是否启动游戏大厅？\r\n\r\n(frame2.0)",
                                  "游戏", MB_YESNO | MB_ICONINFORMATION);
  SetSmallWindowShownHook(nullptr);
  ASSERT_TRUE(user.joinable()) << "the box was never shown";
  user.join();

  EXPECT_TRUE(seen) << "the server never showed the box as drawn";
  EXPECT_TRUE(clicked);
  EXPECT_EQ(answer, IDYES);
  ASSERT_EQ(shown.size(), static_cast<size_t>(width) * height);
  const std::filesystem::path path = ArtifactDir() / "modal_box_screenshot.png";
  EXPECT_TRUE(testsupport::WritePngFile(path, shown.data(), width, height));
  std::cout << "screenshot: " << path.string() << "\n";
}

}  // namespace
