// The safe box's windows in a real window with the built skins (ctest runs it under its own
// Xvfb): the quick menu over the input bar with its button latched, the safe-box dialog, the
// deposit and the withdrawal dialog (its amount list open), the preset editor and the
// challenge dialog, one at a time. Each time what the X server shows equals the composed
// window, and the screenshot is written as a PNG to the artifact folder for a person to look at.
// test-label: display
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "engine/core/entity/entity.h"
#include "engine/core/host/lumora_wnd.h"
#include "engine/core/objmod/object_module.h"
#include "engine/core/ui/image_button.h"
#include "engine/media/paint/gdi_paint_module.h"
#include "engine/media/resource/resource_module.h"
#include "engine/tests/support/pam_image.h"
#include "frame/panels/input_bar.h"
#include "frame/panels/input_widgets.h"
#include "frame/panels/key_result_dlg.h"
#include "frame/panels/panel_menu.h"
#include "frame/panels/safe_box_dialogs.h"
#include "frame/panels/set_deposit_dlg.h"
#include "frame/tests/support/frame_test_app.h"
#include "platform/msg/message_core.h"
#include "platform/tests/support/png_file.h"
#include "platform/tests/support/wait_until.h"
#include "platform/tests/support/x11_capture.h"
#include "platform/text/dbcs.h"
#include "platform/text/gbk.h"
#include "platform/time/chrono.h"
#include "platform/window/main_window.h"
#include "platform/window/sdl_window_backend.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

using testsupport::PumpUntil;

class SafeBoxApp : public TestApp {
 public:
  int CanUseSafeBox() override { return 1; }
};

class SafeBoxDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
    unsetenv("SDL_VIDEODRIVER");
    setenv("SDL_AUDIODRIVER", "none", 1);
    ASSERT_TRUE(host_.Create("保险箱", 0, 0, plat::RECT{0, 0, kWidth, kHeight}, plat::kNoWindow));
    plat::SetMainWindow(&backend_);
    auto* resources = new CResourceModule;
    ASSERT_NE(host_.Start(new CEntity, resources), 0u);
    ASSERT_TRUE(host_.CanDraw());
    for (const char* name : {"frame.lmr", "聊天框资源包.lmr"}) {
      const std::string package = std::string(VEMO_SKIN_DIR) + "/" + plat::GbkToUtf8(name);
      ASSERT_GT(resources->LoadPackageFile(plat::Utf8ToGbk(package)), 0) << package;
    }
    paint_ = static_cast<CGdiPaintModule*>(host_.GetCore().GetModule(MODULE_ID_PAINT));
    objects_ = static_cast<CObjectModule*>(host_.GetCore().GetModule(MODULE_ID_OBJECT));
    paint_->Clear(0x00506048);
    app_.SetCommandLine("1|h|0|0|0|77|3|1|0|0|升级");
    ASSERT_TRUE(app_.ParseHallCommandLine());
    plat::CopyField(app_.Room().webHost, sizeof app_.Room().webHost, "web.example");
  }
  void TearDown() override { plat::SetMainWindow(nullptr); }

  template <typename T>
  T* Make() {
    auto* object = new T;
    objects_->AddObject(object, nullptr);
    return object;
  }

  // Lets the timed parts settle (the help link's text is laid out on the engine's frames),
  // waits until the window shows the composed picture, then writes it as name.png.
  void Screenshot(const std::string& name) {
    const auto settled = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
    (void)PumpUntil([&] { return std::chrono::steady_clock::now() >= settled; });
    objects_->InvalidateAll();
    const uint32_t* composed = paint_->GetPresentationPixels();
    std::vector<uint32_t> shown;
    plat::RECT update;
    EXPECT_TRUE(PumpUntil([&] {
      if (plat::GetUpdateRect(host_.GetHwnd(), &update)) return false;
      if (!testsupport::CaptureX11Window(backend_.GetX11Window(), kWidth, kHeight, &shown)) {
        return false;
      }
      for (size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] != (composed[i] | 0xFF000000u)) return false;
      }
      return true;
    })) << name
        << ": the window never showed the composed picture";
    const std::filesystem::path path = ArtifactDir() / (name + ".png");
    EXPECT_TRUE(testsupport::WritePngFile(path, shown.data(), kWidth, kHeight));
    std::cout << "screenshot: " << path.string() << "\n";
  }

  plat::SdlWindowBackend backend_;
  CLumoraWnd host_{&backend_};
  CGdiPaintModule* paint_ = nullptr;
  CObjectModule* objects_ = nullptr;
  SafeBoxApp app_;
};

TEST_F(SafeBoxDisplay, TheMenuAndEveryDialogAreWhatTheWindowShows) {
  auto* bar = new CInputBar(0);
  objects_->AddObject(bar, nullptr);
  bar->SetPosition(kWidth / 2.0, kHeight - 40);
  auto* button = Make<CImageButton>();
  ImageInfo icon;
  button->Create(bar->GetImageInfo(&icon, "vr保险箱按钮", 0), nullptr, 0, ENT_ALPHA_HITTEST);
  button->SetName("系统栏划银按钮");
  button->SetPosition(kWidth - 80, kHeight - 30);
  button->Show();
  bar->LoadDepositPresets();
  bar->CreateSafeBoxMenu(100, 20);
  bar->UpdateSafeBoxMenu();
  bar->ShowSafeBoxMenu(1);
  ASSERT_TRUE(bar->GetSafeBoxMenu()->IsShown());
  Screenshot("safe_box_menu_window");
  bar->ShowSafeBoxMenu(1);
  ASSERT_FALSE(bar->GetSafeBoxMenu()->IsShown());

  auto* box = Make<CSafeBoxDlg>();
  box->SetZ(100);
  box->Show(1234567);
  box->CentreOnScreen();
  Screenshot("safe_box_dialog_window");
  box->OnCancel();

  auto* save = Make<CSaveDepositDlg>();
  save->SetZ(100);
  save->Show("升级");
  save->GetCombo()->InsertText("3000");
  save->CentreOnScreen();
  Screenshot("safe_box_save_dialog_window");
  save->OnCancel();

  auto* take = Make<CTakeDepositDlg>();
  take->SetZ(100);
  take->Show("升级");
  for (const char* amount : {"500", "1000", "20000"}) take->GetCombo()->AddHistory(amount);
  take->GetCombo()->InsertText("1000");
  take->CentreOnScreen();
  take->GetCombo()->ToggleDropList();
  Screenshot("safe_box_take_dialog_window");
  take->GetCombo()->ToggleDropList();
  take->OnCancel();

  auto* editor = Make<CSetDepositDlg>();
  editor->SetZ(100);
  editor->Build();
  editor->SetPresets({100, 200, 500, 1000, 10000, 30000});
  editor->CentreOnScreen();
  Screenshot("safe_box_preset_editor_window");
  editor->OnCancel();

  auto* challenge = Make<CKeyResultDlg>();
  challenge->SetZ(100);
  challenge->Show(12345);
  challenge->GetAnswerBox()->InsertText("87654321");
  challenge->CentreOnScreen();
  Screenshot("safe_box_challenge_window");
}

}  // namespace
