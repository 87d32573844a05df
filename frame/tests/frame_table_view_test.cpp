// The table view base on a real engine and a fake clock: the idle kick of random-seat
// automatic-start rooms, the game-text hook, and the GameFrame's event forwarders.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "engine/tests/support/widget_fixture.h"
#include "frame/gameframe/frame_messages.h"
#include "frame/gameframe/game_view.h"
#include "frame/records/seat_records.h"
#include "frame/tests/support/frame_test_app.h"

namespace {

// What RecordingGameFrame writes for the kick: the text, 10 seconds, style 48 and the face.
// Kicks() compares whole strings, so a change to one argument or to the recording format leaves
// its count at 0.
constexpr char kIdleKick[] =
    "ShowSessionEndBox(由于您长时间没有开始游戏，系统请您离开游戏,10,48,lmf抱歉)";

class ViewApp : public TestApp {
 public:
  void* GetStartInfo() override { return start.data(); }
  // Written with memcpy because the start block is raw bytes with no promised alignment for an
  // int32_t. A view works from the value it read last, so tests make it read the block again
  // before starting the timer.
  void SetIdleSeconds(int32_t seconds) {
    std::memcpy(start.data() + CGameView::kIdleSecondsOffset, &seconds, sizeof seconds);
  }
  std::array<uint8_t, kStartInfoSize> start{};
};

// A view that keeps the messages and game texts it gets.
class TableView : public CGameView {
 public:
  // Noted before the base class acts, so a message sent while this one is handled stands after it
  // in the list.
  int OnMessage(const ObjectMessage& msg) override {
    types.push_back(msg.type);
    return CGameView::OnMessage(msg);
  }
  // Keeps the address alone, so the record must outlive the checks, which compare pointers and not
  // text.
  void ShowGameText(const void* record) override { texts.push_back(record); }
  std::vector<int> types;
  std::vector<const void*> texts;
};

class Panel : public CUIContainer {
 public:
  // Stores p1 as a number at the same index as its type, so a test can compare it with the address
  // of the record it passed in.
  int OnMessage(const ObjectMessage& msg) override {
    types.push_back(msg.type);
    records.push_back(msg.p1);
    return CUIContainer::OnMessage(msg);
  }
  std::vector<int> types;
  std::vector<intptr_t> records;
};

// Records the frame's boxes, and forwards table events as the frame itself does.
class Frame : public RecordingGameFrame {
 public:
  // The recording base replaces the seat events with log lines; naming CGameFrame goes past it, so
  // the real forwarding runs.
  void OnPlayerSeated(SeatRecord& record) override { CGameFrame::OnPlayerSeated(record); }
  void OnLookOnLeft(LookOnRecord& record) override { CGameFrame::OnLookOnLeft(record); }
  void OnTableChanged() override { CGameFrame::OnTableChanged(); }
  // Both objects join the tree before they are attached as main game and subsystem, the two
  // receivers the forwarding test looks at.
  void CreateChildPanels() override {
    view = new TableView;
    panel = new Panel;
    AddObject(view);
    AddObject(panel);
    AttachMainGame(view);
    AttachSubSystem(panel);
  }
  TableView* view = nullptr;
  Panel* panel = nullptr;
};

class TableViewTest : public WidgetTest {
 protected:
  TableViewTest() {
    frame_ = Make<Frame>();
    app_.frame = frame_;
  }
  // Runs before app_ and the base fixture are destroyed, so the application holds no frame pointer
  // while they go.
  ~TableViewTest() override { app_.frame = nullptr; }

  int Kicks() const {
    int kicks = 0;
    for (const std::string& call : frame_->calls) kicks += call == kIdleKick;
    return kicks;
  }

  ViewApp app_;
  Frame* frame_ = nullptr;
};

TEST_F(TableViewTest, TheIdleKickArmsOnlyInRandomAutoStartRoomsWithSecondsAboveZero) {
  struct Case {
    int32_t options;
    int32_t seconds;
    bool armed;
  };
  const int32_t both = ROOMOPT_RANDOM | ROOMOPT_AUTO_START;
  // Both options with 2 seconds arm the timer. Taking away either option, or giving 0 or -1
  // seconds, must leave its id at 0.
  for (const Case& c :
       {Case{both, 2, true}, Case{ROOMOPT_RANDOM, 2, false}, Case{ROOMOPT_AUTO_START, 2, false},
        Case{0, 2, false}, Case{both, 0, false}, Case{both, -1, false}}) {
    SCOPED_TRACE(std::to_string(c.options) + "/" + std::to_string(c.seconds));
    app_.Room().roomOptions = c.options;
    app_.SetIdleSeconds(c.seconds);
    TableView* view = frame_->view;
    view->StopIdleTimer();
    frame_->CGameFrame::OnEnterWaitingTable();  // reads the seconds, then tells the views
    view->StartIdleTimer();
    EXPECT_EQ(view->GetIdleTimer() != 0, c.armed);
    view->StopIdleTimer();
  }
}

TEST_F(TableViewTest, ASecondStartKeepsOneEventAndTheKickShowsTheLeaveBox) {
  app_.Room().roomOptions = ROOMOPT_RANDOM | ROOMOPT_AUTO_START;
  app_.SetIdleSeconds(1);
  TableView* view = frame_->view;
  view->ReadIdleTimeout();
  EXPECT_EQ(view->GetIdleSeconds(), 1);
  // The first start would fire at 1000 ms. The second, at 500 ms, replaces it, so nothing has
  // fired at 1400 ms and the kick comes at 1500 ms, within the step that ends at 1600 ms.
  view->StartIdleTimer();
  Run(500);
  view->StartIdleTimer();
  Run(900);
  EXPECT_EQ(Kicks(), 0) << "the first delay was stopped";
  Run(200);
  EXPECT_EQ(Kicks(), 1);
  EXPECT_EQ(view->GetIdleTimer(), 0u);
  // Longer than the one-second delay, so a timer that repeated would show a second box here.
  Run(1500);
  EXPECT_EQ(Kicks(), 1);
}

TEST_F(TableViewTest, AGameTextWithAnEmptyTextPartIsIgnored) {
  // All zero, so the text at kGameTextOffset is empty and the first message must not reach
  // ShowGameText. The second carries the same address with text in place.
  char record[96] = {};
  TableView* view = frame_->view;
  view->SendMessage(
      MakeObjectMessage(view->GetId(), UIMSG_VIEW_SHOW_TEXT, reinterpret_cast<intptr_t>(record)));
  EXPECT_TRUE(view->texts.empty());
  std::strcpy(record + CGameView::kGameTextOffset, "hello");
  view->SendMessage(
      MakeObjectMessage(view->GetId(), UIMSG_VIEW_SHOW_TEXT, reinterpret_cast<intptr_t>(record)));
  EXPECT_EQ(view->texts, std::vector<const void*>{record});
}

TEST_F(TableViewTest, ForwardersReachTheViewThenThePanelWithTheCallersRecord) {
  SeatRecord seat{};
  seat.userId = 7;
  frame_->OnPlayerSeated(seat);
  frame_->OnLookOnLeft(seat);
  frame_->OnTableChanged();
  frame_->CancelMainGameBox();
  EXPECT_EQ(frame_->view->types,
            (std::vector<int>{UIMSG_TABLE_PLAYER_ENTER, UIMSG_TABLE_LOOKON_LEAVE,
                              UIMSG_TABLE_CHANGED, UIMSG_VIEW_CANCEL_BOX}));
  // Each of the three table events is followed by a refresh for the panel, while the cancel goes
  // to the view alone: four messages there, six here.
  EXPECT_EQ(frame_->panel->types,
            (std::vector<int>{UIMSG_TABLE_PLAYER_ENTER, UIMSG_SUBSYS_REFRESH_USERS,
                              UIMSG_TABLE_LOOKON_LEAVE, UIMSG_SUBSYS_REFRESH_USERS,
                              UIMSG_TABLE_CHANGED, UIMSG_SUBSYS_REFRESH_USERS}));
  EXPECT_EQ(frame_->panel->records[0], reinterpret_cast<intptr_t>(&seat)) << "never copied";
  EXPECT_EQ(seat.userId, 0) << "the spectator's record is cleared once both saw it";
}

}  // namespace
