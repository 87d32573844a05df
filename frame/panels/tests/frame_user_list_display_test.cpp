// The user list in a real window with the built skins (ctest runs it under its own Xvfb): two
// players, the own row bold, three spectators with the spectator mark and whom they watch, a
// row under the pointer and the player menu open on a spectator of the own chair. What the X
// server shows equals the composed window, which matches its golden; the screenshot is written
// as a PNG to the artifact folder. To regenerate the golden after a deliberate change, run
// VEMO_UPDATE_GOLDENS=1 under xvfb-run and look at it (scripts/pam_to_png.py FILE).
// test-label: display
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "engine/core/entity/entity.h"
#include "engine/core/host/lumora_wnd.h"
#include "engine/core/objmod/object_module.h"
#include "engine/media/paint/gdi_paint_module.h"
#include "engine/media/resource/resource_module.h"
#include "engine/tests/support/pam_image.h"
#include "frame/panels/panel_menu.h"
#include "frame/panels/sub_system.h"
#include "frame/panels/user_list.h"
#include "frame/records/seat_records.h"
#include "frame/tests/support/frame_test_app.h"
#include "platform/msg/message_core.h"
#include "platform/tests/support/png_file.h"
#include "platform/tests/support/wait_until.h"
#include "platform/tests/support/x11_capture.h"
#include "platform/text/dbcs.h"
#include "platform/text/gbk.h"
#include "platform/window/main_window.h"
#include "platform/window/sdl_window_backend.h"

namespace {

constexpr int kWidth = 320, kHeight = 380;

using testsupport::PumpUntil;

class RunningApp : public TestApp {
 public:
  int IsGameRunning() override { return 1; }
};

TEST(UserListDisplay, TheListWithItsMenuOpenIsWhatTheWindowShows) {
  if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
  unsetenv("SDL_VIDEODRIVER");
  setenv("SDL_AUDIODRIVER", "none", 1);
  plat::SdlWindowBackend backend;
  CLumoraWnd host{&backend};
  ASSERT_TRUE(host.Create("用户", 0, 0, plat::RECT{0, 0, kWidth, kHeight}, plat::kNoWindow));
  plat::SetMainWindow(&backend);
  auto* resources = new CResourceModule;
  ASSERT_NE(host.Start(new CEntity, resources), 0u);
  ASSERT_TRUE(host.CanDraw());
  // The scroll bars' skins come with the default package.
  for (const char* name : {"default.lmr", "聊天框资源包.lmr"}) {
    const std::string package = std::string(VEMO_SKIN_DIR) + "/" + plat::GbkToUtf8(name);
    ASSERT_GT(resources->LoadPackageFile(plat::Utf8ToGbk(package)), 0) << package;
  }
  auto* paint = static_cast<CGdiPaintModule*>(host.GetCore().GetModule(MODULE_ID_PAINT));
  auto* objects = static_cast<CObjectModule*>(host.GetCore().GetModule(MODULE_ID_OBJECT));
  paint->Clear(0x00E0E8E0);

  RunningApp app;
  app.SetCommandLine("1|h|0|0|0|100|3|0|0");
  ASSERT_TRUE(app.ParseHallCommandLine());
  app.SetChairNO(0);
  const struct {
    int chair;
    const char* name;
    int score;
    int silver;
    const char* level;
  } players[] = {{0, "小明", 1280, 52000, "职业高手"}, {2, "阿花", -35, 800, "初出茅庐"}};
  for (const auto& p : players) {
    SeatRecord& seat = app.Seat(p.chair);
    seat.userId = 100 + p.chair;
    seat.chair = p.chair;
    seat.score = p.score;
    seat.silver = p.silver;
    plat::CopyField(seat.name, sizeof seat.name, p.name);
    plat::CopyField(seat.levelName, sizeof seat.levelName, p.level);
  }
  const struct {
    int user;
    int chair;
    const char* name;
  } watchers[] = {{300, 0, "看客甲"}, {301, 2, "看客乙"}, {302, 0, "围观群众"}};
  for (int i = 0; i < 3; ++i) {
    LookOnRecord& look = app.LookOn(i);
    look.userId = watchers[i].user;
    look.chair = watchers[i].chair;
    look.lookOn = 1;
    plat::CopyField(look.name, sizeof look.name, watchers[i].name);
  }

  auto* bar = new CUserListBar;
  objects->AddObject(bar, nullptr);
  for (const UserListColumn& column : CSubSystem::UserListColumns(false)) bar->AddColumn(column);
  bar->SetSize(300, 22 + 16 + 32 * 5);
  bar->SetPosition(5 + 150, 5 + (22 + 16 + 32 * 5) / 2.0);
  bar->Create();
  CUserListCtrl* list = bar->GetListCtrl();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetRowCount(), 7);
  // The pointer over the second player; the menu opened on the first spectator.
  const auto at = [&](int row) {
    InputState state;
    state.x = 60;
    state.y = static_cast<int>(list->GetTop()) + row * 32 + 16;
    return state;
  };
  InputState hover = at(1);
  list->SendMessage(
      MakeObjectMessage(list->GetId(), UIMSG_LIST_HOVER, 0, reinterpret_cast<intptr_t>(&hover)));
  list->SelectRow(2);
  list->ShowPopupMenu(1, 150, at(2).y);
  ASSERT_TRUE(list->GetMenu()->IsShown());
  EXPECT_EQ(list->GetMenu()->GetItem(CUserListCtrl::kItemLookOn)->IsInputEnabled(), 1);

  objects->InvalidateAll();
  const uint32_t* composed = paint->GetPresentationPixels();
  std::vector<uint32_t> shown;
  plat::RECT update;
  EXPECT_TRUE(PumpUntil([&] {
    if (plat::GetUpdateRect(host.GetHwnd(), &update)) return false;
    if (!testsupport::CaptureX11Window(backend.GetX11Window(), kWidth, kHeight, &shown)) {
      return false;
    }
    for (size_t i = 0; i < shown.size(); ++i) {
      if (shown[i] != (composed[i] | 0xFF000000u)) return false;
    }
    return true;
  })) << "the window never showed the composed picture";
  const std::filesystem::path path = ArtifactDir() / "user_list_menu.png";
  EXPECT_TRUE(testsupport::WritePngFile(path, shown.data(), kWidth, kHeight));
  std::cout << "screenshot: " << path.string() << "\n";
  const std::filesystem::path golden =
      std::filesystem::path(VEMO_SOURCE_DIR) / "frame/tests/golden/user_list_menu.pam";
  EXPECT_TRUE(MatchesGolden(PamImage::FromArgb(shown.data(), kWidth, kHeight), golden));
  plat::SetMainWindow(nullptr);
}

}  // namespace
