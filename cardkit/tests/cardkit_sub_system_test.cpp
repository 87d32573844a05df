// The card table's side panel: the score bar between the advert bar and the user list in
// the stack, none in match mode, and the welcome line with the names shown as text.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cardkit/panel/card_sub_system.h"
#include "engine/core/canvas/canvas.h"
#include "engine/tests/support/pam_image.h"
#include "engine/tests/support/widget_fixture.h"
#include "frame/panels/chat_lines.h"
#include "frame/tests/support/frame_test_app.h"
#include "platform/text/dbcs.h"

namespace {

// The chat box behind the seam: each line as it was appended.
class RecordingChatBox : public CUIObject, public CChatLines {
 public:
  int OnCreate() override {
    SetName("ChatBox");
    return 0;
  }
  // The three ways of appending write to one list, so a test sees the lines in order whichever
  // call the panel uses.
  void AppendText(const char* markup) override { lines.emplace_back(markup); }
  void AppendLongText(const char* markup) override { lines.emplace_back(markup); }
  void AppendToView(const char* markup) override { lines.emplace_back(markup); }
  void ClearText() override {}
  void ToggleFacePicker() override {}
  std::vector<std::string> lines;
};

// Puts the recording box where the panel would create its chat box, and keeps a pointer to it for
// the tests.
class Panel : public CCardSubSystem {
 public:
  void CreateChatBox() override {
    // The pointer stays null, which is how a test sees that this panel has no chat box.
    if (!withChat) return;
    chat = new RecordingChatBox;
    AddBar(chat);
  }
  // Static because the panel is created while its frame is being made, before a test can reach it.
  // It must be set before MakePanel.
  static inline bool withChat = true;
  RecordingChatBox* chat = nullptr;
};

// Creates the test's panel as its child and attaches it as the side panel, so the panel exists as
// soon as the frame has been made.
class Frame : public RecordingGameFrame {
 public:
  void CreateChildPanels() override {
    panel = new Panel;
    AddObject(panel);
    AttachSubSystem(panel);
  }
  Panel* panel = nullptr;
};

// The match flag is read from the application, so a test sets it before it makes the panel.
class PanelApp : public TestApp {
 public:
  int IsMatchMode() override { return match; }
  int match = 0;
};

class CardSubSystemTest : public WidgetTest {
 protected:
  CardSubSystemTest() {
    // Table numbers count from 0 here: 3 appears in the welcome line as table 4.
    app_.SetTableNO(3);
    plat::CopyField(app_.Room().serverName, sizeof app_.Room().serverName, "一区");
    plat::CopyField(app_.Room().roomName, sizeof app_.Room().roomName, "新手房");
    AddSolidImage("SystemInputBar", 120, 60, {0xFF336699});
    AddSolidImage("SystemUserListBar", 10, 30, {0xFF101010});
    AddSolidImage("UserListBlock", 10, 20, {0xFF202020});
    AddSolidImage("SystemMatchListBar", 10, 90, {0xFF303030});
    AddSolidImage("bit_SystemBar", 10, 10, {0xFF404040, 0xFF505050, 0xFF606060});
    // The static flag outlives a test, and the welcome test leaves it false, so each test starts
    // by setting it again.
    Panel::withChat = true;
  }
  // Runs before the base fixture is torn down, so the application no longer points to the frame by
  // then.
  ~CardSubSystemTest() override { app_.frame = nullptr; }

  Panel* MakePanel() {
    frame_ = Make<Frame>();
    app_.frame = frame_;
    // The rectangle is 250 wide and starts at y = 30. The expected tops below count from that 30,
    // and the bar is 248 wide, 2 less than the panel.
    frame_->panel->SetRect({500, 30, 750, 590});
    return frame_->panel;
  }

  PanelApp app_;
  Frame* frame_ = nullptr;
};

// Runs the normal mode and then the match mode, in which the score, advert, user list and system
// bars must all be missing.
TEST_F(CardSubSystemTest, TheScoreBarStandsBetweenTheAdvertBarAndTheUserList) {
  struct Case {
    int match;
    bool score, users, system;
  };
  for (const Case& c : {Case{0, true, true, true}, Case{1, false, false, false}}) {
    SCOPED_TRACE(c.match);
    app_.match = c.match;
    Panel* panel = MakePanel();
    panel->RecalcLayout();
    const int scroll = facade_->GetIntValue(50011), row = facade_->GetIntValue(50009);
    // The score bar's height follows the skin's values: a scroll height, four rows and 1 more.
    // With 16 and 20, for example, it would be 16 + 80 + 1 = 97.
    const int score = scroll + 4 * row + 1;
    EXPECT_EQ(panel->GetScoreBarHeight(), score);
    const int advert = panel->GetAdvertBarHeight(), users = panel->GetUserListBarHeight();
    const int top = 30 + panel->GetOperateBarHeight();
    CEntity* bar = panel->FindBar("ScoreBar");
    // An assertion, so that a missing bar ends the test here; the checks below run only for bars
    // that were found.
    ASSERT_EQ(bar != nullptr, c.score);
    EXPECT_EQ(panel->FindBar("AdvertBar") != nullptr, c.score);
    CEntity* list = panel->FindBar("UserListBar");
    EXPECT_EQ(list != nullptr, c.users);
    EXPECT_EQ(panel->GetSystemBarCanvas() != nullptr, c.system);
    if (bar != nullptr) {
      EXPECT_DOUBLE_EQ(bar->GetWidth(), 248);
      EXPECT_DOUBLE_EQ(bar->GetHeight(), score);
      EXPECT_DOUBLE_EQ(bar->GetTop(), 30 + advert);
    }
    if (list != nullptr) {
      // The user list starts where the advert and score bars end, so a change in the score bar's
      // height moves it as well.
      EXPECT_DOUBLE_EQ(list->GetTop(), top + advert + score);
    }
    if (c.system) {
      EXPECT_DOUBLE_EQ(panel->GetSystemBarCanvas()->GetTop(), top);
      // The system bar runs beside all three stacked bars, hence the sum of their heights and 2
      // more.
      EXPECT_DOUBLE_EQ(panel->GetSystemBarCanvas()->GetHeight(), advert + score + users + 2);
    }
    if (CEntity* match = panel->FindBar("MatchListBar")) {
      EXPECT_DOUBLE_EQ(match->GetTop(), top);
    }
    // The panel, for a person to look at.
    facade_->ClearScreen(0x206040);
    facade_->InvalidateAll();
    Run();
    const std::filesystem::path shot =
        ArtifactDir() / ("card_side_panel_" + std::to_string(c.match) + ".pam");
    EXPECT_TRUE(WritePam(shot, Composed({500, 30, 750, 590})));
    std::printf("side panel: %s\n", shot.c_str());
    // Cleared before the frame is destroyed, so that the application does not keep a pointer to a
    // frame that is gone.
    app_.frame = nullptr;
    facade_->DestroyObject(frame_, 0);  // the next mode's panel alone on the screen
    frame_ = nullptr;
  }
}

TEST_F(CardSubSystemTest, TheWelcomeLineShowsTheNamesAsText) {
  // A room name that contains markup. In the expected line its brackets come out as #< and #>, so
  // the name is shown as typed, while the line's own tags stay without the mark.
  plat::CopyField(app_.Room().roomName, sizeof app_.Room().roomName, "<c=255>房");
  Panel* panel = MakePanel();
  panel->OnEnterTable();
  // Asserted because back() on an empty vector is undefined.
  ASSERT_FALSE(panel->chat->lines.empty());
  EXPECT_EQ(panel->chat->lines.back(),
            " 欢迎来到 <s=180,c=10715996,e=b>一区\r\n<> 您的位置：#<c=255#>房 第4桌\r\n");
  // Without a chat box nothing is written, and the score bar still hears of the table.
  app_.frame = nullptr;
  // Must come before MakePanel, as the panel decides on its chat box while it is created.
  Panel::withChat = false;
  Panel* bare = MakePanel();
  bare->OnEnterTable();
  EXPECT_EQ(bare->chat, nullptr);
  // Entering the table without a chat box records no call on the frame either.
  EXPECT_EQ(frame_->calls, std::vector<std::string>{});
}

}  // namespace
