// test-label: threads
// The user list over loopback: this process's application connected to the real vemo-server
// as user 1001 at chair 0 of table 0, its notifications handled on the engine's null backend,
// and more clients of the server joining as a player and a looker-on. The rows follow the
// server's seat and look-on leave notices; a call through the menu reaches the callee and
// shows in the own chat; allowing and forbidding the looker-on during a deal reaches him as the
// server's view-cards answer.
#include <gtest/gtest.h>

#include "platform/time/chrono.h"  // before <thread>, which includes <chrono>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/tests/support/widget_fixture.h"
#include "frame/gameframe/frame_messages.h"
#include "frame/panels/panel_menu.h"
#include "frame/panels/sub_system.h"
#include "frame/panels/sub_system_messages.h"
#include "frame/panels/user_list.h"
#include "frame/tests/support/conn_test_app.h"
#include "frame/tests/support/standin_server.h"
#include "frame/ui_messages.h"
#include "net/conn/ksl_record.h"
#include "platform/link/hall_link.h"
#include "platform/msg/message_core.h"
#include "platform/tests/support/link_test_peers.h"
#include "platform/text/dbcs.h"
#include "standin/server/tests/support/test_client.h"

namespace e2e {
namespace {

using server_test::TestClient;
using server_test::Who;

constexpr int kOwn = 1001;
constexpr uint32_t kNtfCallPlayer = 201200;
constexpr uint32_t kNtfViewCardsAnswer = 229570;
constexpr int kHead = 22, kRow = 32, kBar = 16;
constexpr int kLeft = 500, kTop = 40, kBarWidth = 280, kBarHeight = kHead + kBar + 5 * kRow;

// The side panel as far as the list needs it, as CSubSystem does it: a seat that is left
// is emptied, and the frame's refresh reaches the list by name; the notices are kept.
class ListPanel : public RecordingPanel {
 public:
  int OnMessage(const ObjectMessage& msg) override {
    if (msg.type == UIMSG_TABLE_PLAYER_LEAVE && msg.p1 != 0) {
      std::memset(reinterpret_cast<void*>(msg.p1), 0, sizeof(SeatRecord));
    }
    if (msg.type == UIMSG_SUBSYS_REFRESH_USERS) {
      if (CEntity* bar = FindObjectByName("UserListBar")) {
        bar->SendMessage(MakeObjectMessage(bar->GetId(), UIMSG_USERLIST_REFRESH));
      }
    }
    return RecordingPanel::OnMessage(msg);
  }
};

// The frame's own seat and spectator handling, with the panel above.
class ListFrame : public RecordingGameFrame {
 public:
  int OnCreate() override {
    auto* main = new RecordingPanel;
    AddObject(main);
    main->SetName("MainGame");
    panel = new ListPanel;
    AddObject(panel);
    panel->SetName("SubSystem");
    AttachMainGame(main);
    AttachSubSystem(panel);
    return RecordingGameFrame::OnCreate();
  }
  void OnPlayerSeated(SeatRecord& record) override { CGameFrame::OnPlayerSeated(record); }
  void OnPlayerLeftSeat(SeatRecord& record) override { CGameFrame::OnPlayerLeftSeat(record); }
  void OnLookOnLeft(LookOnRecord& record) override { CGameFrame::OnLookOnLeft(record); }
  ListPanel* panel = nullptr;
};

// Seats follow the server's notices between games; the look-on permission is given while
// one runs.
class ListApp : public conntest::ConnTestApp {
 public:
  int IsGameRunning() override { return running; }
  int running = 0;
};

class UserListE2e : public WidgetTest {
 protected:
  UserListE2e() {
    plat::InstallHallLink();
    AddSolidImage("SystemUserListBar", 20, kHead, {0xFF224466});
    AddSolidImage("UserListBlock", 10, kRow, {0xFF303030, 0xFF606060, 0xFF909090});
    frame_ = Make<ListFrame>();
    frame_->panel->SetSize(kBarWidth + 20, 560);
    frame_->panel->SetPosition(kLeft + kBarWidth / 2.0, 300);
    app_.frame = frame_;
    conntest::StandinConfig config;
    config.keyHex = root_.KeyHex();
    config.autoFill = true;  // a start deals at once, the server's players in the free chairs
    started_ = server_.Start(config);
    if (!started_) return;
    app_.SetCommandLine("\"31|127.0.0.1|11|0|33|" + std::to_string(kOwn) + "|0|0|0|0|牌局|" +
                        std::to_string(server_.port()) + "\"");
    EXPECT_TRUE(app_.ParseHallCommandLine());
    app_.Room().roomId = 1;
    app_.SetChairNO(0);
    SeatRecord& own = app_.Seat(0);
    own.userId = kOwn;
    plat::CopyField(own.name, sizeof own.name, "我自己");
    std::string text;
    entered_ = app_.ConnectServer() && app_.connection.EnterGame(text);
  }
  ~UserListE2e() override {
    app_.connection.Close();
    plat::MSG msg;
    while (plat::PeekMessage(&msg, plat::kNoWindow, 0, 0, plat::PM_REMOVE)) {
      plat::TakePayload<KslMessage>(msg);
    }
    app_.frame = nullptr;
  }

  // Handles the connection's notifications as the main window does, until the condition
  // holds or 5 s have passed. The engine does not run meanwhile: its test host would drop
  // what the connection posts.
  bool PumpUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 500; ++i) {
      plat::MSG msg;
      while (plat::PeekMessage(&msg, plat::kNoWindow, 0, 0, plat::PM_REMOVE)) {
        if (auto message = plat::TakePayload<KslMessage>(msg)) {
          app_.notify.OnNotify(message->record.Code(), message->record.data.get(),
                               static_cast<size_t>(message->record.length));
        }
      }
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  std::unique_ptr<TestClient> Join(int user, int chair, bool look_on = false) {
    auto client =
        std::make_unique<TestClient>(server_.port(), root_.key(), Who{user, 1, 0, chair, look_on});
    if (!client->connected() || !client->Enter().ok) return nullptr;
    return client;
  }
  void MakeBar() {
    bar_ = Make<CUserListBar>();
    for (const UserListColumn& column : CSubSystem::UserListColumns(false)) bar_->AddColumn(column);
    bar_->SetSize(kBarWidth, kBarHeight);
    bar_->SetPosition(kLeft + kBarWidth / 2.0, kTop + kBarHeight / 2.0);
    bar_->Create();
    Run();
  }
  CUserListCtrl& List() { return *bar_->GetListCtrl(); }
  std::vector<int> RowUsers() {
    std::vector<int> users;
    for (int i = 0; i < List().GetRowCount(); ++i) users.push_back(List().GetRowUserID(i));
    return users;
  }
  int RowY(int row) { return static_cast<int>(List().GetTop()) + row * kRow + kRow / 2; }
  // The menu of the row opened by a right press, and a click on its item.
  void Choose(int row, int item) {
    const int x = kLeft + 60;
    MoveTo(x, RowY(row));
    Mouse(plat::WM_RBUTTONDOWN, x, RowY(row), plat::MK_RBUTTON);
    Mouse(plat::WM_RBUTTONUP, x, RowY(row));
    Run();
    CPanelMenuItem* entry = List().GetMenu()->GetItem(item);
    ASSERT_TRUE(List().GetMenu()->IsShown());
    ASSERT_TRUE(entry->IsInputEnabled());
    const int ix = static_cast<int>(entry->GetX()), iy = static_cast<int>(entry->GetY());
    MoveTo(ix, iy);
    Click(ix, iy);
    Run();
  }
  std::vector<std::string>& Notices() { return frame_->panel->notices; }

  conntest::HallRoot root_;
  testsupport::TempLinkFolder link_;
  conntest::StandinServer server_;
  ListApp app_;
  ListFrame* frame_ = nullptr;
  CUserListBar* bar_ = nullptr;
  bool started_ = false;
  bool entered_ = false;
};

int32_t WordAt(const std::vector<uint8_t>& bytes, size_t offset) {
  int32_t value = 0;
  if (bytes.size() >= offset + 4) std::memcpy(&value, bytes.data() + offset, 4);
  return value;
}

TEST_F(UserListE2e, TheRowsFollowTheServerAndACallAndTheLookOnAnswerReachTheOthers) {
  ASSERT_TRUE(started_) << server_.Output();
  ASSERT_TRUE(entered_) << server_.Log();
  MakeBar();
  EXPECT_EQ(RowUsers(), (std::vector<int>{kOwn, 0, 0, 0, 0, 0, 0}));

  // A player takes chair 1: the server's seat notice refills the list.
  auto player = Join(2002, 1);
  ASSERT_NE(player, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return List().GetRowUserID(1) == 2002; })) << server_.Log();
  EXPECT_EQ(RowUsers(), (std::vector<int>{kOwn, 2002, 0, 0, 0, 0, 0}));

  // A looker-on of the own chair, whom the hall announces.
  auto watcher = Join(3003, 0, true);
  ASSERT_NE(watcher, nullptr);
  LookOnRecord look{};
  look.userId = 3003;
  look.chair = 0;
  look.lookOn = 1;
  plat::CopyField(look.name, sizeof look.name, "看客");
  ASSERT_TRUE(app_.AddLookOn(look));
  frame_->OnLookOnJoined(look);
  Run();
  EXPECT_EQ(RowUsers(), (std::vector<int>{kOwn, 2002, 3003, 0, 0, 0, 0}));

  // The call: the callee hears it from the server; the own chat shows it at once.
  Choose(1, CUserListCtrl::kItemCall);
  const auto call = player->WaitFor(kNtfCallPlayer);
  ASSERT_TRUE(call) << server_.Log();
  EXPECT_EQ(WordAt(call->data, 0), kOwn);
  EXPECT_EQ(WordAt(call->data, 16), 2002);
  ASSERT_FALSE(Notices().empty());
  EXPECT_NE(Notices().back().find("呼叫 <c=32768>"), std::string::npos) << Notices().back();

  // The player leaves: his row goes.
  ASSERT_TRUE(player->Ask(201125, player->LeaveBody()).ok);
  ASSERT_TRUE(PumpUntil([&] { return List().GetRowUserID(1) == 3003; })) << server_.Log();
  EXPECT_EQ(RowUsers(), (std::vector<int>{kOwn, 3003, 0, 0, 0, 0, 0}));

  // Allowing, then forbidding the looker-on during a deal: each answer reaches him alone,
  // with its flag.
  std::string text;
  ASSERT_TRUE(app_.connection.StartGame(text)) << text;
  ASSERT_TRUE(server_.WaitForLog("the deal begins")) << server_.Log();
  app_.running = 1;
  for (const int allow : {1, 0}) {
    SCOPED_TRACE(allow);
    Choose(1, CUserListCtrl::kItemLookOn);
    const auto answer = watcher->WaitFor(kNtfViewCardsAnswer);
    ASSERT_TRUE(answer) << server_.Log();
    EXPECT_EQ(WordAt(answer->data, 0), kOwn);
    EXPECT_EQ(WordAt(answer->data, 16), 3003);
    EXPECT_EQ(WordAt(answer->data, 20), allow);
    EXPECT_EQ(List().IsLookOnAllowed(3003), allow == 1);
    EXPECT_EQ(Notices().back(),
              std::string(" <c=2906200>我自己") + (allow ? "允许" : "禁止") + "看客看牌 \r\n");
  }

  // The looker-on leaves: the server's look-on leave takes his row.
  ASSERT_TRUE(watcher->Ask(201125, watcher->LeaveBody()).ok);
  ASSERT_TRUE(PumpUntil([&] { return List().GetRowUserID(1) == 0; })) << server_.Log();
  EXPECT_EQ(RowUsers(), (std::vector<int>{kOwn, 0, 0, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace e2e
