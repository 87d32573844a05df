// The safe-box dialog and the challenge dialog composed with the built skins, compared byte for
// byte with stored images; the quick menu, the transfer dialogs and the preset editor are
// written as PNGs for a person to look at (VEMO_ARTIFACT_DIR). To regenerate the goldens
// after a deliberate change, run
//   VEMO_UPDATE_GOLDENS=1 build/release/frame_safe_box_golden_test
// and look at them (scripts/pam_to_png.py FILE OUT.png) before committing them.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/canvas/canvas.h"
#include "engine/core/ui/image_button.h"
#include "engine/tests/support/widget_fixture.h"
#include "frame/panels/input_bar.h"
#include "frame/panels/input_widgets.h"
#include "frame/panels/key_result_dlg.h"
#include "frame/panels/panel_menu.h"
#include "frame/panels/safe_box_dialogs.h"
#include "frame/panels/set_deposit_dlg.h"
#include "frame/tests/support/conn_test_app.h"
#include "frame/tests/support/frame_test_app.h"
#include "platform/image/image_files.h"
#include "platform/image/picture.h"
#include "platform/tests/support/cjk_font.h"
#include "platform/text/dbcs.h"
#include "platform/text/gbk.h"

namespace {

// Builds the safe-box windows on the shared widget fixture and cuts each one out of the composed
// picture. SetUp must have loaded both skin packages and parsed the command line before a dialog
// is made. Shot turns a panel into an image, which then goes either to MatchesGolden, with the
// path built here, or to WriteArtifact, where no pixels are compared. The menu takes its rectangle
// from its own edges instead of going through Shot.
std::filesystem::path Golden(const std::string& name) {
  return std::filesystem::path(VEMO_SOURCE_DIR) / "frame/panels/tests/golden" / (name + ".pam");
}

// Fixes the answer at 1, so the tests do not depend on what the base class would return.
class GoldenApp : public TestApp {
 public:
  int CanUseSafeBox() override { return 1; }
};

class SafeBoxGolden : public WidgetTest {
 protected:
  void SetUp() override {
    // Text drawn with another font would not match the stored pixels, so the test is skipped
    // instead of failing.
    if (!CjkFontInstalled()) GTEST_SKIP() << "the CJK font is not installed";
    for (const char* package : {"frame.lmr", "聊天框资源包.lmr"}) {
      // Only the directory is converted. The package name is appended as it stands because its
      // literal is already GBK, and converting it again would garble the Chinese name.
      const std::string path = plat::Utf8ToGbk(std::string(VEMO_SKIN_DIR) + "/") + package;
      ASSERT_GT(facade_->LoadResourcePackage(path.c_str()), 0) << package;
    }
    app_.SetCommandLine("1|h|0|0|0|77|3|1|0|0|升级");
    ASSERT_TRUE(app_.ParseHallCommandLine());
    paint_->Clear(0x506048);
  }
  // The composed rectangle of the panel's frame, a few pixels around it.
  PamImage Shot(CSkinPanel* panel) {
    // The first run lets timed parts settle; the second is needed after InvalidateAll so that the
    // picture is redrawn before it is read.
    Run(600);
    facade_->InvalidateAll();
    Run();
    const CCanvas* frame = panel->GetFrameCanvas();
    // The casts drop any fraction before the margin is applied: a left edge at 100.5 gives 96.
    const RECT r = {static_cast<int>(frame->GetLeft()) - 4, static_cast<int>(frame->GetTop()) - 4,
                    static_cast<int>(frame->GetRight()) + 4,
                    static_cast<int>(frame->GetBottom()) + 4};
    return Composed(r);
  }
  // The picture as a PNG in the artifact folder.
  void WriteArtifact(const std::string& name, const PamImage& image) {
    plat::Picture picture;
    // A failed assertion leaves only this helper; the calling test goes on with its next window.
    ASSERT_TRUE(
        plat::AllocatePicture(&picture, image.width, image.height, 1, plat::PictureLayout::kBgra));
    // Swaps red and blue, since the source is RGBA and the target BGRA: 10, 20, 30 becomes 30, 20,
    // 10. Alpha is set to 255 so the PNG is opaque. One index serves both buffers, which holds
    // only while neither has padding between rows.
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
      picture.pixels[i] = image.rgba[i + 2];
      picture.pixels[i + 1] = image.rgba[i + 1];
      picture.pixels[i + 2] = image.rgba[i];
      picture.pixels[i + 3] = 255;
    }
    const std::vector<uint8_t> png = plat::EncodePng(picture);
    ASSERT_FALSE(png.empty());
    const std::filesystem::path path = ArtifactDir() / (name + ".png");
    // The temporary stream closes at the end of this statement, so the file is written out before
    // its path is printed.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    std::printf("written: %s\n", path.c_str());
  }

  GoldenApp app_;
};

TEST_F(SafeBoxGolden, TheSafeBoxDialog) {
  auto* dialog = Make<CSafeBoxDlg>();
  dialog->SetZ(100);
  dialog->Show(1234567);
  dialog->CentreOnScreen();
  EXPECT_TRUE(MatchesGolden(Shot(dialog), Golden("safe_box_dialog")));
}

TEST_F(SafeBoxGolden, TheChallengeDialog) {
  // A fixed host, set before the dialog exists, keeps anything it takes from the room the same in
  // each run.
  plat::CopyField(app_.Room().webHost, sizeof app_.Room().webHost, "web.example");
  auto* dialog = Make<CKeyResultDlg>();
  dialog->SetZ(100);
  dialog->Show(12345);
  dialog->GetAnswerBox()->InsertText("87654321");
  dialog->CentreOnScreen();
  EXPECT_TRUE(MatchesGolden(Shot(dialog), Golden("key_result_dialog")));
}

TEST_F(SafeBoxGolden, TheTransferDialogsThePresetEditorAndTheMenuForTheEye) {
  auto* save = Make<CSaveDepositDlg>();
  save->SetZ(100);
  save->Show("升级");
  save->GetCombo()->InsertText("3000");
  save->CentreOnScreen();
  WriteArtifact("safe_box_save_dialog", Shot(save));
  // Closed before the next dialog is made, since they share the same Z and are all centred, and
  // would overlap in the pictures.
  save->OnCancel();

  auto* take = Make<CTakeDepositDlg>();
  take->SetZ(100);
  take->Show("升级");
  for (const char* amount : {"500", "1000", "20000"}) take->GetCombo()->AddHistory(amount);
  take->GetCombo()->InsertText("1000");
  take->CentreOnScreen();
  take->GetCombo()->ToggleDropList();
  WriteArtifact("safe_box_take_dialog", Shot(take));
  take->OnCancel();
  take->GetCombo()->ToggleDropList();

  auto* editor = Make<CSetDepositDlg>();
  editor->SetZ(100);
  editor->Build();
  editor->SetPresets({100, 200, 500, 1000, 10000, 30000});
  editor->CentreOnScreen();
  WriteArtifact("safe_box_preset_editor", Shot(editor));
  editor->OnCancel();

  auto* bar = new CInputBar(sink_->GetId());
  objects_->AddObject(bar, nullptr);
  bar->SetPosition(400, 560);
  bar->LoadDepositPresets();
  bar->CreateSafeBoxMenu(100, 20);
  bar->UpdateSafeBoxMenu();
  // Works as a switch: a second call with 1 would hide the menu again, so it is called just once
  // before the picture.
  bar->ShowSafeBoxMenu(1);
  CPanelMenu* menu = bar->GetSafeBoxMenu();
  ASSERT_NE(menu, nullptr);
  // Repeats by hand the settling steps of Shot, which needs a panel with a frame canvas.
  Run(600);
  facade_->InvalidateAll();
  Run();
  WriteArtifact(
      "safe_box_menu",
      Composed({static_cast<int>(menu->GetLeft()) - 4, static_cast<int>(menu->GetTop()) - 4,
                static_cast<int>(menu->GetRight()) + 4, static_cast<int>(menu->GetBottom()) + 4}));
}

}  // namespace
