// The advert bar's score page in a real window with the built chat skin (ctest runs it under
// its own Xvfb): 45 games played by three players (the empty chair takes no row), the table
// scrolled right twice, its scroll bar under it. What the X server shows equals the composed
// window, and is written as a PNG to the artifact folder.
// test-label: display
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/canvas/canvas.h"
#include "engine/core/entity/entity.h"
#include "engine/core/host/lumora_wnd.h"
#include "engine/core/objmod/object_module.h"
#include "engine/core/ui/widget_messages.h"
#include "engine/media/paint/gdi_paint_module.h"
#include "engine/media/resource/resource_module.h"
#include "engine/tests/support/pam_image.h"
#include "frame/panels/advert_bar.h"
#include "frame/panels/sub_system_messages.h"
#include "frame/records/seat_records.h"
#include "frame/tests/support/frame_test_app.h"
#include "platform/msg/message_core.h"
#include "platform/tests/support/png_file.h"
#include "platform/tests/support/x11_capture.h"
#include "platform/text/dbcs.h"
#include "platform/text/gbk.h"
#include "platform/time/clock.h"
#include "platform/window/main_window.h"
#include "platform/window/sdl_window_backend.h"
#include "platform/tests/support/wait_until.h"

namespace {

// Size of the window and of the captured picture. The bar is 240 wide and centred at x 130, which
// leaves 10 pixels of background on either side.
constexpr int kWidth = 260, kHeight = 190;

using testsupport::PumpUntil;

TEST(AdvertBarDisplay, TheScrolledScorePageIsWhatTheWindowShows) {
  if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
  // A video driver forced by the environment would keep the window off the X server. This must
  // happen before the backend is made.
  unsetenv("SDL_VIDEODRIVER");
  setenv("SDL_AUDIODRIVER", "none", 1);
  plat::SdlWindowBackend backend;
  CLumoraWnd host{&backend};
  ASSERT_TRUE(host.Create("积分", 0, 0, plat::RECT{0, 0, kWidth, kHeight}, plat::kNoWindow));
  plat::SetMainWindow(&backend);
  auto* resources = new CResourceModule;
  ASSERT_NE(host.Start(new CEntity, resources), 0u);
  ASSERT_TRUE(host.CanDraw());
  // The scroll bar's skin comes with the default package.
  for (const char* name : {"default.lmr", "聊天框资源包.lmr"}) {
    // Package names are GBK here but the folder is a UTF-8 path, so the two are joined in UTF-8
    // and the whole is turned back to GBK for the loader.
    const std::string package = std::string(VEMO_SKIN_DIR) + "/" + plat::GbkToUtf8(name);
    ASSERT_GT(resources->LoadPackageFile(plat::Utf8ToGbk(package)), 0) << package;
  }
  // The heights of tab row, head and row, the column width and the scroll bar's thickness. They
  // are set before the bar is made, since its layout uses them.
  for (const auto& [key, value] :
       {std::pair{50007, 28}, {50008, 22}, {50009, 26}, {50010, 70}, {50011, 16}}) {
    host.GetCore().SetIntValue(key, value);
  }
  auto* paint = static_cast<CGdiPaintModule*>(host.GetCore().GetModule(MODULE_ID_PAINT));
  auto* objects = static_cast<CObjectModule*>(host.GetCore().GetModule(MODULE_ID_OBJECT));
  paint->Clear(0x00E0E8E0);

  TestApp app;
  // Chair 2 is left out on purpose: its user id stays 0, and the player on chair 3 should move up
  // into the third row.
  for (const auto& [chair, name] : {std::pair{0, "小明"}, {1, "阿花"}, {3, "老王"}}) {
    app.Seat(chair).userId = 100 + chair;
    plat::CopyField(app.Seat(chair).name, sizeof app.Seat(chair).name, name);
  }
  for (int game = 1; game <= 45; ++game) {
    // The results mix signs and digit counts. The last one runs from 5 (game 7) down to -1 (game
    // 6).
    const int32_t results[kSeatCount] = {game * 10, -game, 0, 5 - game % 7};
    app.AddScoreHistory(results);
  }
  auto* bar = new CAdvertBar;
  objects->AddObject(bar, nullptr);
  // 171 is the tab row 28, head 22, four rows of 26, the scroll bar 16 and one spare pixel.
  bar->SetSize(240, 171);
  bar->SetPosition(130, 95);
  // No panel holds the bar in this test, so the layout request a panel would send is sent by hand.
  bar->SendMessage(MakeObjectMessage(bar->GetId(), UIMSG_BAR_LAYOUT));
  for (int i = 0; i < 2; ++i) {
    bar->SendMessage(MakeObjectMessage(bar->GetId(), OBJMSG_SCROLL_RIGHT));
  }
  // The first step is 100 pixels and the next one a column of 70.
  EXPECT_EQ(bar->GetScrollOffset(), 170);

  objects->InvalidateAll();
  const uint32_t* composed = paint->GetPresentationPixels();
  std::vector<uint32_t> shown;
  plat::RECT update;
  EXPECT_TRUE(PumpUntil([&] {
    // While a part of the window still waits to be painted, a capture could hold an old picture,
    // so the comparison is put off to a later try.
    if (plat::GetUpdateRect(host.GetHwnd(), &update)) return false;
    if (!testsupport::CaptureX11Window(backend.GetX11Window(), kWidth, kHeight, &shown)) {
      return false;
    }
    for (size_t i = 0; i < shown.size(); ++i) {
      // The capture is opaque, while the composed pixels need not have their alpha set: the
      // background 0x00E0E8E0 has to match 0xFFE0E8E0.
      if (shown[i] != (composed[i] | 0xFF000000u)) return false;
    }
    return true;
  })) << "the window never showed the composed picture";
  // The expectation above does not stop the test, so the picture is written after a mismatch too
  // and can be looked at.
  const std::filesystem::path path = ArtifactDir() / "advert_bar_score_page.png";
  EXPECT_TRUE(testsupport::WritePngFile(path, shown.data(), kWidth, kHeight));
  std::cout << "screenshot: " << path.string() << "\n";
  // The backend is a local object, so the global pointer to it must be cleared before it goes out
  // of scope.
  plat::SetMainWindow(nullptr);
}

}  // namespace
