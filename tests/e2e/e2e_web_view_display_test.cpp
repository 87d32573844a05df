// The advert view in a real window (ctest runs it under its own Xvfb) showing the page the
// real vemo-hall serves: the X server shows what the engine composed, the page's background
// inside the view's rectangle. The screenshot is written as a PNG to the artifact folder.
// test-label: display
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/canvas/canvas.h"
#include "engine/core/entity/entity.h"
#include "engine/core/host/lumora_wnd.h"
#include "engine/core/objmod/object_module.h"
#include "engine/media/paint/gdi_paint_module.h"
#include "engine/tests/support/pam_image.h"
#include "platform/msg/message_core.h"
#include "platform/tests/support/png_file.h"
#include "platform/tests/support/x11_capture.h"
#include "platform/time/clock.h"
#include "platform/window/main_window.h"
#include "platform/window/sdl_window_backend.h"
#include "platform/tests/support/wait_until.h"
#include "tests/e2e/web_view_run.h"

namespace e2e {
namespace {

using testsupport::PumpUntil;

TEST(WebViewOnX11, TheWindowShowsTheAdvertPage) {
  if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
  unsetenv("SDL_VIDEODRIVER");
  setenv("SDL_AUDIODRIVER", "none", 1);
  constexpr int kWidth = 240, kHeight = 180;
  constexpr int kLeft = 20, kTop = 15;  // the view's 200 x 150 inside
  AdvertHall hall;
  SigningApp app;
  plat::SdlWindowBackend backend;
  CLumoraWnd host(&backend);
  ASSERT_TRUE(host.Create("广告", 0, 0, plat::RECT{0, 0, kWidth, kHeight}, plat::kNoWindow));
  plat::SetMainWindow(&backend);
  auto* root = new CEntity;
  ASSERT_NE(host.Start(root, nullptr), 0u);
  auto* paint = static_cast<CGdiPaintModule*>(host.GetCore().GetModule(MODULE_ID_PAINT));
  auto* objects = static_cast<CObjectModule*>(host.GetCore().GetModule(MODULE_ID_OBJECT));
  paint->Clear(0x00302820);

  auto* ctrl = new LoggingAdvertCtrl;
  objects->AddObject(ctrl, nullptr);
  ctrl->MoveWindow(kLeft, kTop, 200, 150);
  ctrl->Show();
  ASSERT_TRUE(ctrl->Navigate(hall.AdvertPage().c_str()));
  ASSERT_TRUE(PumpUntil([&] { return !ctrl->log.empty(); }));
  ASSERT_EQ(ctrl->log, std::vector<std::string>{"complete " + hall.AdvertPage()});
  ctrl->Redraw();
  objects->InvalidateAll();

  // Drawn once the view is composed and the window has no paint left to do.
  constexpr uint32_t kWindowBackground = 0xFF202830u;
  const uint32_t* composed = paint->GetPresentationPixels();
  const auto at = [&](int x, int y) { return composed[y * kWidth + x] | 0xFF000000u; };
  plat::RECT update;
  ASSERT_TRUE(PumpUntil([&] {
    return at(kLeft + 190, kTop + 140) != kWindowBackground &&
           !plat::GetUpdateRect(host.GetHwnd(), &update);
  }));

  std::vector<uint32_t> shown;
  ASSERT_TRUE(testsupport::CaptureX11Window(backend.GetX11Window(), kWidth, kHeight, &shown));
  const std::filesystem::path path = ArtifactDir() / "advert_view_screenshot.png";
  EXPECT_TRUE(testsupport::WritePngFile(path, shown.data(), kWidth, kHeight));
  std::cout << "screenshot: " << path.string() << "\n";

  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) ASSERT_EQ(shown[y * kWidth + x], at(x, y)) << x << "," << y;
  }
  EXPECT_EQ(shown[kTop * kWidth + kLeft - 1], kWindowBackground) << "left of the view";
  EXPECT_EQ(shown[(kTop + 150) * kWidth + kLeft], kWindowBackground) << "below the view";
  // The page's background in the view's corners, as the canvas holds it (the engine's blend
  // of the canvas may take one off a channel).
  const uint32_t page = ctrl->GetCanvas()->GetPixel(199, 149);  // 0x00BBGGRR
  EXPECT_EQ(page, 0x00D8F4FFu);
  for (auto [x, y] : {std::pair{kLeft, kTop + 149}, std::pair{kLeft + 199, kTop + 149}}) {
    const uint32_t p = shown[y * kWidth + x];
    for (int shift : {0, 8, 16}) {
      const int want = static_cast<int>(page >> (16 - shift) & 0xFF);
      EXPECT_LE(std::abs(static_cast<int>(p >> shift & 0xFF) - want), 1) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace e2e
