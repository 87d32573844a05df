// The settings panel inside the table view, under real pointer input: its rows and buttons,
// showing and hiding on the frame's settings message, OK storing the boxes in the process-wide
// values and Cancel putting them back, and the sound setting the view applies to the music
// module.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cardkit/view/view_messages.h"
#include "engine/core/canvas/canvas.h"
#include "engine/core/canvas/image_sprite.h"
#include "engine/core/ui/check_button.h"
#include "engine/core/ui/image_button.h"
#include "engine/media/music/music_module.h"
#include "game/skin_names.h"
#include "game/tests/support/play_log_music.h"
#include "game/tests/support/table_view_host.h"
#include "game/view/game_set_panel.h"

namespace {

using gametest::TableViewHost;
namespace skin = set_panel_skin;

// Logs what the view asks of the music: "mute 1", "unload default (muted 0)".
class RecordingMusic : public CMusicModule {
 public:
  RecordingMusic()
      : CMusicModule(std::make_unique<gametest::SilentSoundLibrary>(), MidiPlayerOptions{}) {}
  void SetMuted(int muted) override {
    calls.push_back("mute " + std::to_string(muted));
    CMusicModule::SetMuted(muted);
  }
  int UnloadByName(std::string_view name) override {
    calls.push_back("unload " + std::string(name) + " (muted " + std::to_string(IsMuted()) + ")");
    return CMusicModule::UnloadByName(name);
  }
  std::string Take() {
    std::string text;
    for (const std::string& c : calls) text += (text.empty() ? "" : ", ") + c;
    calls.clear();
    return text;
  }
  std::vector<std::string> calls;
};

class SetPanelTest : public TableViewHost {
 protected:
  SetPanelTest() {
    music_ = new RecordingMusic;
    EXPECT_EQ(host_.GetCore().LoadModule(music_, 1, 1), LUMORA_RETURN_SUCCESS);
    AddSolidImage(skin::kBoard, 260, 205, {0xFFE0D0B0});
    AddSolidImage(skin::kCheckBox, 16, 16, {0xFFFFFFFF, 0xFF008000});
    AddSolidImage(skin::kOk, 50, 24, {0xFF3070C0, 0xFF4080D0, 0xFF2060B0, 0xFF808080});
    AddSolidImage(skin::kCancel, 50, 24, {0xFF909090, 0xFFA0A0A0, 0xFF808080, 0xFF707070});
  }

  // The view with its panel, the panel shown.
  CGameSetPanel* ShownPanel() {
    view_ = MakeView();
    view_->CreateSetPanel();
    Toggle();
    return view_->GetSetPanel();
  }
  void Toggle() {
    view_->ToggleSetPanel();
    Run();
  }
  // A click in the middle of the object, each step after an input update; then a pause, so
  // that the next click is no double click.
  void Press(CEntity* e) {
    const int x = static_cast<int>(e->GetX()), y = static_cast<int>(e->GetY());
    for (auto [message, keys] : {std::pair{plat::WM_MOUSEMOVE, plat::WPARAM{0}},
                                 {plat::WM_LBUTTONDOWN, plat::WPARAM{plat::MK_LBUTTON}},
                                 {plat::WM_LBUTTONUP, plat::WPARAM{0}}}) {
      Mouse(message, x, y, keys);
      Run(kInputPause);
    }
    Run(kClickPause);
  }
  static constexpr uint32_t kInputPause = 120, kClickPause = 600;
  std::vector<int> Boxes(CGameSetPanel* panel) {
    std::vector<int> states;
    for (auto row :
         {CGameSetPanel::kSoundEffect, CGameSetPanel::kRejectViewCards, CGameSetPanel::kUsePeiDa}) {
      states.push_back(panel->GetCheckBox(row)->GetCheck());
    }
    return states;
  }
  static std::vector<int> Stored() {
    const GameSetValues& v = GetGameSetValues();
    return {v.soundEffect, v.rejectViewCards, v.usePeiDa, v.music};
  }

  RecordingMusic* music_ = nullptr;
  CVemoTableView* view_ = nullptr;
};

TEST_F(SetPanelTest, TheViewStartsMutedAndTheMusicIsUnloadedThroughAnUnmutedModule) {
  view_ = MakeView();
  EXPECT_EQ(music_->IsMuted(), 1);
  EXPECT_EQ(music_->Take(), "mute 1, mute 0, unload default (muted 0), mute 1");
  // With sound effects on: unmuted, the music unloaded once.
  GetGameSetValues().soundEffect = 1;
  facade_->SendMessage(MakeObjectMessage(view_->GetId(), UIMSG_VIEW_SOUND_SETTING));
  EXPECT_EQ(music_->IsMuted(), 0);
  EXPECT_EQ(music_->Take(), "mute 0, unload default (muted 0)");
}

TEST_F(SetPanelTest, TheBoardHoldsThreeRowsAndTwoButtonsAndToggles) {
  view_ = MakeView();
  view_->CreateSetPanel();
  CGameSetPanel* panel = view_->GetSetPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->IsShown()) << "made hidden";
  Toggle();
  ASSERT_TRUE(panel->IsShown());
  CImageSprite* board = panel->GetBoard();
  EXPECT_EQ(board->GetZ(), CGameSetPanel::kZ);
  EXPECT_EQ(board->GetX(), kWidth / 2);
  EXPECT_EQ(board->GetY(), kHeight / 2);
  const double l = board->GetLeft(), t = board->GetTop();
  const char* texts[] = {"打开游戏音效", "不接受看牌请求", "开启陪打"};
  for (int row = 0; row < CGameSetPanel::kRowCount; ++row) {
    SCOPED_TRACE(texts[row]);
    CCheckButton* box = panel->GetCheckBox(static_cast<CGameSetPanel::Row>(row));
    CCanvas* label = panel->GetLabel(static_cast<CGameSetPanel::Row>(row));
    EXPECT_TRUE(box->IsShown());
    EXPECT_EQ(box->GetX(), l + 40);
    EXPECT_EQ(box->GetY(), t + 75 + 30 * row);
    EXPECT_DOUBLE_EQ(box->GetZ(), CGameSetPanel::kZ + 0.01);
    EXPECT_EQ(label->GetX(), board->GetX());
    EXPECT_EQ(label->GetY(), t + 75 + 30 * row);
    EXPECT_EQ(label->GetWidth(), 170);
    EXPECT_EQ(label->GetHeight(), 16);
    bool inked = false;  // black text from (15, 4)
    for (int y = 4; y < 16; ++y) {
      for (int x = 15; x < 40; ++x) inked = inked || label->GetPixelAlpha(x, y) > 0;
    }
    EXPECT_TRUE(inked);
  }
  for (auto [button, x] : {std::pair{panel->GetOkButton(), 84}, {panel->GetCancelButton(), 176}}) {
    EXPECT_EQ(button->GetX(), l + x);
    EXPECT_EQ(button->GetY(), t + 177);
    EXPECT_DOUBLE_EQ(button->GetZ(), CGameSetPanel::kZ + 0.1);
  }
  // Dragging the board takes the rows and buttons along.
  board->MoveBy(-30, 20);
  EXPECT_EQ(panel->GetCheckBox(CGameSetPanel::kUsePeiDa)->GetX(), l - 30 + 40);
  EXPECT_EQ(panel->GetOkButton()->GetY(), t + 20 + 177);
  // The settings message again hides it; shown again it stays where it was dragged.
  Toggle();
  EXPECT_FALSE(panel->IsShown());
  EXPECT_FALSE(panel->GetOkButton()->IsShown());
  Toggle();
  EXPECT_TRUE(panel->IsShown());
  EXPECT_EQ(board->GetX(), kWidth / 2 - 30);
}

TEST_F(SetPanelTest, CancelRestoresEveryBoxToItsStoredValue) {
  for (const std::vector<int>& stored : {std::vector<int>{0, 0, 0}, {1, 0, 1}, {1, 1, 1}}) {
    SCOPED_TRACE(::testing::PrintToString(stored));
    GetGameSetValues() = {stored[0], 0, stored[1], stored[2]};
    CGameSetPanel* panel = ShownPanel();
    EXPECT_EQ(Boxes(panel), stored) << "the boxes start from the stored values";
    // The first box by its label, the others by their boxes.
    Press(panel->GetLabel(CGameSetPanel::kSoundEffect));
    Press(panel->GetCheckBox(CGameSetPanel::kRejectViewCards));
    Press(panel->GetCheckBox(CGameSetPanel::kUsePeiDa));
    EXPECT_EQ(Boxes(panel), (std::vector<int>{1 - stored[0], 1 - stored[1], 1 - stored[2]}));
    Press(panel->GetCancelButton());
    EXPECT_FALSE(panel->IsShown());
    EXPECT_EQ(Boxes(panel), stored);
    EXPECT_EQ(Stored(), (std::vector<int>{stored[0], stored[1], stored[2], 0}));
    facade_->DestroyObject(view_, 0);
  }
}

TEST_F(SetPanelTest, OkStoresTheBoxesAndAppliesTheSoundAndTwiceGivesTheSameValues) {
  CGameSetPanel* panel = ShownPanel();
  GetGameSetValues().music = 1;
  music_->Take();
  // The panel's toggle messages: 80000098 changes nothing.
  for (int32_t type :
       {UIMSG_SETPANEL_TOGGLE_SOUND, UIMSG_SETPANEL_IGNORED, UIMSG_SETPANEL_TOGGLE_PEIDA}) {
    EXPECT_EQ(facade_->SendMessage(MakeObjectMessage(panel->GetId(), type)), 1);
  }
  EXPECT_EQ(Boxes(panel), (std::vector<int>{1, 0, 1}));
  EXPECT_EQ(Stored(), (std::vector<int>{0, 0, 0, 1})) << "nothing stored before OK";
  Press(panel->GetOkButton());
  EXPECT_FALSE(panel->IsShown());
  EXPECT_EQ(Stored(), (std::vector<int>{1, 0, 1, 0}));
  EXPECT_EQ(app_.IsSoundEffectOn(), 1);
  EXPECT_EQ(music_->IsMuted(), 0) << "80000077 reached the view";
  EXPECT_EQ(music_->Take(), "mute 0, unload default (muted 0)");
  Toggle();
  Press(panel->GetOkButton());
  EXPECT_EQ(Stored(), (std::vector<int>{1, 0, 1, 0}));
  EXPECT_EQ(Boxes(panel), (std::vector<int>{1, 0, 1}));
  // Sound off again: muted.
  Toggle();
  Press(panel->GetLabel(CGameSetPanel::kSoundEffect));
  Press(panel->GetOkButton());
  EXPECT_EQ(Stored(), (std::vector<int>{0, 0, 1, 0}));
  EXPECT_EQ(music_->IsMuted(), 1);
}

}  // namespace
