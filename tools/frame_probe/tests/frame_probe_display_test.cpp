// The probe's main window as a real window (ctest runs it under its own Xvfb, at 800 x 600 and
// again at 1280 x 1024): the frame over the work area, then restored by its fit button, the
// side panel collapsed and shown again by the splitter, maximised again and minimised. Each
// state's window, read back from the X server, goes to the artifact folder as a PNG.
// test-label: display
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/tests/support/pam_image.h"
#include "frame/gameframe/frame_messages.h"
#include "frame/mainwnd/main_window_backend.h"
#include "frame/panels/splitter_bar.h"
#include "platform/image/image_files.h"
#include "platform/link/hall_link.h"
#include "platform/msg/message_core.h"
#include "platform/tests/support/temp_program_dir.h"
#include "platform/time/chrono.h"
#include "platform/tests/support/wait_until.h"
#include "platform/tests/support/x11_capture.h"
#include "platform/window/display_info.h"
#include "platform/window/sdl_window_backend.h"
#include "tools/frame_probe/probe_app.h"
#include "tools/frame_probe/probe_game_frame.h"
#include "tools/frame_probe/probe_window.h"

namespace {

namespace fs = std::filesystem;

void WritePng(const fs::path& path, const std::vector<uint32_t>& pixels, int width, int height) {
  plat::Picture picture;
  ASSERT_TRUE(plat::AllocatePicture(&picture, width, height, 1, plat::PictureLayout::kBgra));
  std::memcpy(picture.pixels.get(), pixels.data(), picture.pixel_bytes);
  const std::vector<uint8_t> png = plat::EncodePng(picture);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

void PumpFor(std::chrono::milliseconds time) {
  const auto end = std::chrono::steady_clock::now() + time;
  plat::MSG msg;
  while (std::chrono::steady_clock::now() < end) {
    while (plat::PeekMessage(&msg, plat::kNoWindow, 0, 0, plat::PM_REMOVE)) {
      plat::DispatchMessage(msg);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

class FrameProbeDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("VEMO_WINDOW");
    setenv("SDL_AUDIODRIVER", "none", 1);
    setenv("VEMO_LINK_DIR", (dir_.Root() / "link").c_str(), 1);
    fs::create_directory_symlink(VEMO_SKIN_DIR, dir_.Root() / "skins");
    SetMainWindowBackendFactory([] { return std::make_unique<plat::SdlWindowBackend>(); });
    app_ = std::make_unique<CFrameProbeApp>();
    ASSERT_EQ(app_->CreateMainFrame(), 1);
    frame_ = dynamic_cast<CProbeGameFrame*>(app_->GetGameFrame());
    ASSERT_NE(frame_, nullptr);
    backend_ = dynamic_cast<plat::SdlWindowBackend*>(app_->GetMainWindow()->GetBackend());
    ASSERT_NE(backend_, nullptr);
    ASSERT_TRUE(testsupport::GetX11ScreenSize(&screenWidth_, &screenHeight_));
  }
  void TearDown() override {
    if (app_ != nullptr) {
      app_->DestroyMainFrame();
      app_.reset();
    }
    plat::ShutdownHallLink();
    SetMainWindowBackendFactory(nullptr);
    unsetenv("VEMO_LINK_DIR");
  }

  // Waits for the window to take the size, lets the frame be drawn, and writes what the X
  // server shows of it.
  void Shot(const std::string& state, int width, int height) {
    EXPECT_TRUE(testsupport::WaitUntil(
        [&] {
          PumpFor(std::chrono::milliseconds(20));
          const plat::RECT r = backend_->GetWindowRect();
          return r.right - r.left == width && r.bottom - r.top == height;
        },
        std::chrono::seconds(10)))
        << state;
    PumpFor(std::chrono::milliseconds(300));
    // The part on the screen: a restored window on a small screen reaches past its edge.
    const plat::RECT r = backend_->GetWindowRect();
    width = std::min(width, screenWidth_ - std::max(r.left, 0));
    height = std::min(height, screenHeight_ - std::max(r.top, 0));
    std::vector<uint32_t> shown;
    ASSERT_TRUE(testsupport::CaptureX11Window(backend_->GetX11Window(), width, height, &shown))
        << state;
    const fs::path path = ArtifactDir() / ("frame_" + std::to_string(screenWidth_) + "x" +
                                           std::to_string(screenHeight_) + "_" + state + ".png");
    WritePng(path, shown, width, height);
    std::cout << "screenshot: " << path.string() << "\n";
  }
  void Send(CEntity* target, int32_t type) {
    target->SendMessage(MakeObjectMessage(target->GetId(), type));
  }

  testsupport::TempProgramDir dir_;
  std::unique_ptr<CFrameProbeApp> app_;
  CProbeGameFrame* frame_ = nullptr;
  plat::SdlWindowBackend* backend_ = nullptr;
  int screenWidth_ = 0;
  int screenHeight_ = 0;
};

TEST_F(FrameProbeDisplay, MaximizeRestoreSplitterAndMinimize) {
  const plat::RECT work = plat::GetDisplayInfo().work_area;
  const int work_width = work.right - work.left, work_height = work.bottom - work.top;
  Shot("maximized", work_width, work_height);
  EXPECT_EQ(frame_->IsMaximized(), 1);

  Send(frame_, UIMSG_FRAME_MAXIMIZE);  // the fit button
  Shot("restored", frame_->GetMinWidth(), frame_->GetMinHeight());
  EXPECT_EQ(frame_->IsMaximized(), 0);

  CSplitterBar* splitter = frame_->GetSplitterBar();
  ASSERT_NE(splitter, nullptr);
  if (!splitter->IsExpanded()) {
    Send(splitter, UIMSG_SPLIT_CLICK);  // a narrow work area starts collapsed
    Shot("restored_panel_shown", frame_->GetMinWidth(), frame_->GetMinHeight());
  }
  Send(splitter, UIMSG_SPLIT_CLICK);
  EXPECT_FALSE(splitter->IsExpanded());
  Shot("restored_panel_collapsed", frame_->GetMinWidth(), frame_->GetMinHeight());

  Send(frame_, UIMSG_FRAME_MAXIMIZE);  // the maximize button
  Shot("maximized_again", work_width, work_height);
  EXPECT_EQ(frame_->IsMaximized(), 1);

  Send(frame_, UIMSG_FRAME_MINIMIZE);
  PumpFor(std::chrono::milliseconds(200));
  EXPECT_TRUE(app_->GetMainWindow() != nullptr);
}

}  // namespace
