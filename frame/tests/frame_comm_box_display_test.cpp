// The wait box in a real window (ctest runs it under its own Xvfb): what the X server shows
// equals the box's composed surface, drawn with the built skin. The screenshot is written
// as a PNG to the artifact folder.
// test-label: display
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <fstream>
#include <iostream>
#include <vector>

#include "engine/tests/support/pam_image.h"
#include "frame/comm/comm_wait_box.h"
#include "frame/tests/support/wait_box_fixture.h"
#include "frame/ui/small_window.h"
#include "platform/image/image_files.h"
#include "platform/tests/support/x11_capture.h"
#include "platform/window/sdl_window_backend.h"

namespace {

void WritePng(const std::filesystem::path& path, const std::vector<uint32_t>& pixels, int width,
              int height) {
  plat::Picture picture;
  ASSERT_TRUE(plat::AllocatePicture(&picture, width, height, 1, plat::PictureLayout::kBgra));
  std::memcpy(picture.pixels.get(), pixels.data(), picture.pixel_bytes);
  const std::vector<uint8_t> png = plat::EncodePng(picture);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

TEST(WaitBoxDisplay, TheWindowShowsTheDrawnBox) {
  if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
  unsetenv("SDL_VIDEODRIVER");
  setenv("SDL_AUDIODRIVER", "none", 1);
  SetSmallWindowBackendFactory([] { return std::make_unique<plat::SdlWindowBackend>(); });
  {
    WaitBoxFixture fixture(VEMO_SKIN_DIR, true);
    ASSERT_TRUE(fixture.ShowAndDraw("正在连接游戏服务器......", true));
    CCommWaitBox* box = GetCommWaitBox();
    auto* backend = dynamic_cast<plat::SdlWindowBackend*>(box->GetBackend());
    ASSERT_NE(backend, nullptr);
    const int width = box->Width();
    const int height = box->Height();
    std::vector<uint32_t> composed(static_cast<size_t>(width) * height);
    std::memcpy(composed.data(), box->Pixels(), composed.size() * 4);  // blue, green, red, alpha
    // The bar is held still, so the window shows this picture once it has been presented.
    std::vector<uint32_t> shown;
    EXPECT_TRUE(testsupport::WaitUntil(
        [&] {
          plat::MSG msg;
          while (plat::PeekMessage(&msg, plat::kNoWindow, 0, 0, plat::PM_REMOVE))
            plat::DispatchMessage(msg);
          if (!testsupport::CaptureX11Window(backend->GetX11Window(), width, height, &shown))
            return false;
          for (size_t i = 0; i < shown.size(); ++i) {
            if (shown[i] != (composed[i] | 0xFF000000u)) return false;
          }
          return true;
        },
        std::chrono::seconds(10)));
    ASSERT_EQ(shown.size(), composed.size());
    const std::filesystem::path path = ArtifactDir() / "wait_box_screenshot.png";
    WritePng(path, shown, width, height);
    std::cout << "screenshot: " << path.string() << "\n";
    EXPECT_EQ(backend->IsOpen(), true);
  }
  SetSmallWindowBackendFactory(nullptr);
}

}  // namespace
