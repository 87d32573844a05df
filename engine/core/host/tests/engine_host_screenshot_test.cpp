// A small scene in a real window (ctest runs it under its own Xvfb): the picture the X
// server shows equals the paint module's composed surface. The screenshot is written as a
// PNG to the artifact folder.
// test-label: display
#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>
#include <iostream>
#include <thread>
#include <vector>

#include "engine/core/entity/entity.h"
#include "engine/core/host/lumora_wnd.h"
#include "engine/core/image/image_view.h"
#include "engine/core/objmod/object_module.h"
#include "engine/media/paint/gdi_paint_module.h"
#include "engine/tests/support/paint_fixture.h"
#include "engine/tests/support/pam_image.h"
#include "platform/msg/message_core.h"
#include "platform/tests/support/png_file.h"
#include "platform/tests/support/temp_program_dir.h"
#include "platform/tests/support/x11_capture.h"
#include "platform/time/chrono.h"
#include "platform/time/clock.h"
#include "platform/window/main_window.h"
#include "platform/window/sdl_window_backend.h"
#include "platform/tests/support/wait_until.h"

namespace {

// The root of the scene. GetImage answers null until the view has a record, so the object offers
// no picture before SetImageInfo is called.
class ImageObject : public CEntity {
 public:
  CDrawable* GetImage() override { return view.GetImageRecord() ? &view : nullptr; }
  CImageView view;
};

using testsupport::PumpUntil;

TEST(HostScreenshot, TheWindowShowsTheComposedScene) {
  if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
  // A video driver forced from the environment, such as a dummy one, would leave no X window to
  // capture.
  unsetenv("SDL_VIDEODRIVER");
  setenv("SDL_AUDIODRIVER", "none", 1);
  constexpr int kWidth = 160;
  constexpr int kHeight = 120;
  testsupport::TempProgramDir dir;
  plat::SdlWindowBackend backend;
  CLumoraWnd host(&backend);
  ASSERT_TRUE(host.Create("场景", 0, 0, plat::RECT{0, 0, kWidth, kHeight}, plat::kNoWindow));
  plat::SetMainWindow(&backend);

  auto* resources = new CResourceModule;
  for (const auto& [name, png] : {std::pair{"tile.png", SolidPng(8, 8, {0xFF30A0F0})},
                                  std::pair{"face.png", SolidPng(40, 30, {0xFFE04020})}}) {
    resources->AddData(name, png.data(), static_cast<uint32_t>(png.size()));
  }
  auto* root = new ImageObject;
  ASSERT_NE(host.Start(root, resources), 0u);
  ASSERT_TRUE(host.CanDraw());
  auto* paint = static_cast<CGdiPaintModule*>(host.GetCore().GetModule(MODULE_ID_PAINT));
  auto* objects = static_cast<CObjectModule*>(host.GetCore().GetModule(MODULE_ID_OBJECT));
  // The colour checks below compare full 8-bit channels, which a shallower screen could not show
  // exactly.
  ASSERT_EQ(paint->GetScreenDepth(), 32);

  // The fill colour has red in its low byte: 0x00402010 is red 0x10, green 0x20, blue 0x40, which
  // the window shows as 0xFF102040.
  paint->Clear(0x00402010);
  const ImageInfo tile = paint->GetImageInfo("tile", 0);
  paint->DrawImage(&tile, 8, 8, 32, 24, 0);     // scaled onto the background
  paint->DrawImage(&tile, 60, 20, 16, 16, 30);  // turned
  root->view.SetImageInfo(paint->GetImageInfo("face", 0));
  root->SetSize(40, 30);
  root->SetPosition(110, 80);
  root->SetAngle(15);
  root->Show();
  root->Redraw();
  objects->InvalidateAll();
  // Drawn once the root's image is composed and the window has no paint left to do.
  const uint32_t* composed = paint->GetPresentationPixels();
  plat::RECT update;
  ASSERT_TRUE(PumpUntil([&] {
    // Row 80, column 110 is word 80 * 160 + 110 = 12910. The pointer was fetched once; the
    // predicate reads the current pixel through it.
    return composed[80 * kWidth + 110] == 0xFFE04020u &&
           !plat::GetUpdateRect(host.GetHwnd(), &update);
  }));

  std::vector<uint32_t> shown;
  ASSERT_TRUE(testsupport::CaptureX11Window(backend.GetX11Window(), kWidth, kHeight, &shown));
  const std::filesystem::path path = ArtifactDir() / "host_window_screenshot.png";
  // Written before the pixels are compared, so a mismatch still leaves a picture to look at.
  // EXPECT lets the comparison run even if the write fails.
  EXPECT_TRUE(testsupport::WritePngFile(path, shown.data(), kWidth, kHeight));
  std::cout << "screenshot: " << path.string() << "\n";

  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // The composed alpha byte is forced to 255, so on that side colour alone decides. The
      // assertion ends the test at the first differing pixel.
      ASSERT_EQ(shown[y * kWidth + x], composed[y * kWidth + x] | 0xFF000000u) << x << "," << y;
    }
  }
  // Two equally blank pictures would pass the loop above, so known pixels are checked too: (2, 2)
  // lies outside the drawings, (110, 80) is the root's position and (12, 12) is inside the
  // stretched tile.
  EXPECT_EQ(shown[2 * kWidth + 2], 0xFF102040u) << "the background";
  EXPECT_EQ(shown[80 * kWidth + 110], 0xFFE04020u) << "the root's image";
  EXPECT_EQ(shown[12 * kWidth + 12], 0xFF30A0F0u) << "the scaled tile";
}

}  // namespace
