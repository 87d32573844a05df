// test-label: threads
// Closing the game's main window against the stand-in game server (its own program) with the
// built skins, the window on the null backend and a hall window of "another process": a
// looker-on leaves at once, even where the server would call the table busy; a seated player
// in a running deal gets the reason box once, and after sending a request the close counts
// down the 30 s it waits.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/boxes/box_messages.h"
#include "frame/conn/request_codes.h"
#include "frame/mainwnd/main_window_backend.h"
#include "frame/panels/game_rich_text.h"
#include "frame/records/hall_records.h"
#include "frame/tests/support/conn_test_app.h"
#include "frame/tests/support/frame_test_app.h"
#include "frame/tests/support/server_peer.h"
#include "frame/tests/support/standin_server.h"
#include "frame/ui/small_window.h"
#include "game/app/vemo_app.h"
#include "game/frame/main_frame.h"
#include "game/frame/vemo_game_frame.h"
#include "game/side/vemo_chat_box.h"
#include "game/side/vemo_sub_system.h"
#include "net/base/ksl_log.h"
#include "platform/fs/path.h"
#include "platform/link/hall_link.h"
#include "platform/msg/message_core.h"
#include "platform/tests/support/link_test_peers.h"
#include "platform/tests/support/wait_until.h"
#include "platform/text/gbk.h"
#include "platform/time/clock.h"
#include "platform/window/null_backend.h"

#ifndef VEMO_SKIN_DIR
#error "the build names the built skins in VEMO_SKIN_DIR"
#endif

namespace {

using namespace std::chrono_literals;
using testsupport::WaitUntil;

constexpr plat::HWND kHall = 0x0123457C;
constexpr const char* kHallKeyHex = "00112233445566778899aabbccddeeff";
constexpr int kOwnUser = 1001, kPeerUser = 2002;
constexpr int kPeerChair = 1;

bool Pump() {
  bool quit = false;
  plat::MSG msg;
  for (int i = 0; i < 200 && plat::PeekMessage(&msg, plat::kNoWindow, 0, 0, plat::PM_REMOVE); ++i) {
    if (msg.message == plat::WM_QUIT) {
      quit = true;
      continue;
    }
    plat::DispatchMessage(msg);
  }
  return quit;
}

bool LoopUntil(const std::function<bool()>& done) {
  return WaitUntil(
      [&] {
        Pump();
        return done();
      },
      15s);
}

// The game's frame, which keeps the boxes it was asked to show and counts the reason boxes'
// sounds.
class ClosingFrame : public CVemoGameFrame {
 public:
  void ShowMessageBox(const char* text, const ObjectMessage* ok, const ObjectMessage* cancel,
                      int seconds, int style, const char* face) override {
    boxes.push_back(text);
    CVemoGameFrame::ShowMessageBox(text, ok, cancel, seconds, style, face);
  }
  uint32_t PlaySound(const char* name, int loops, const ObjectMessage* notify) override {
    if (std::string(name) == "SndHi") ++reasonBoxSounds;
    return CVemoGameFrame::PlaySound(name, loops, notify);
  }
  std::vector<std::string> boxes;
  int reasonBoxSounds = 0;
};

// The game's main window, which counts the closes it handled.
class CountingMainFrame : public CMainFrame {
 public:
  using CMainFrame::CMainFrame;
  void OnClose() override {
    CMainFrame::OnClose();
    ++closes;
  }
  int closes = 0;
};

class ClosingApp : private FixedTestDisplay, public CVemoApp {
 public:
  int CreateMainFrame() override {
    return CreateMainFrameOf(
        [](plat::WindowBackend* backend) { return std::make_unique<CountingMainFrame>(backend); });
  }
  CGameFrame* CreateGameFrame() override { return new ClosingFrame; }
  ClosingFrame* Frame() { return dynamic_cast<ClosingFrame*>(GetGameFrame()); }
  CountingMainFrame* Window() { return dynamic_cast<CountingMainFrame*>(GetMainWindow()); }
};

class GameCloseTest : public ::testing::Test {
 protected:
  GameCloseTest() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    hall_.emplace(link_, kHall);
    root_.WriteHallSetting("KEYS", "HallKey", kHallKeyHex);
    SetSmallWindowBackendFactory([] { return std::make_unique<plat::NullWindowBackend>(); });
    SetMainWindowBackendFactory([] { return std::make_unique<plat::NullWindowBackend>(); });
    plat::InstallHallLink();
    app_ = std::make_unique<ClosingApp>();
    skins_ = std::filesystem::path(plat::ToFsPath(app_->GetExeDir())) / "skins";
    std::error_code ignored;
    std::filesystem::remove(skins_, ignored);
    std::filesystem::create_directory_symlink(VEMO_SKIN_DIR, skins_);
  }
  ~GameCloseTest() override {
    app_->ExitInstance();
    app_->DestroyMainFrame();
    app_->Connection().Close();
    app_.reset();  // before the clock its threads read
    KslLogShutdown();
    std::error_code ignored;
    std::filesystem::remove(skins_, ignored);
    SetMainWindowBackendFactory(nullptr);
    SetSmallWindowBackendFactory(nullptr);
  }

  // The server deals at once with its players in the free chairs; a peer plays chair 1, so a
  // forced-exit request waits for its answer.
  void StartServerWithPeer() {
    conntest::StandinConfig config;
    config.keyHex = root_.KeyHex();
    config.autoFill = true;
    config.seed = 7;
    ASSERT_TRUE(server_.Start(config)) << server_.Output();
    peer_ = std::make_unique<conntest::ServerPeer>(server_.port(), root_.key());
    ASSERT_TRUE(peer_->connected());
    ASSERT_EQ(peer_->Enter(kPeerUser, kPeerChair), RSP_ENTER_WAITING);
  }
  // The program's start with user 1001 on the chair of table 0, then the table entered.
  void StartAndEnter(int chair, bool look_on) {
    app_->SetCommandLine("\"31|127.0.0.1|11|" + std::to_string(kHall) + "|33|" +
                         std::to_string(kOwnUser) + "|0|" + std::to_string(chair) + "|" +
                         (look_on ? "1" : "0") + "|0|牌局|" + std::to_string(server_.port()) +
                         "\"");
    ASSERT_TRUE(app_->InitInstance()) << server_.Log();
    ASSERT_NE(app_->Window(), nullptr);
    ASSERT_NE(app_->Frame(), nullptr);
    app_->Room().roomId = 1;
    if (!look_on) {
      app_->Seat(chair).userId = kOwnUser;
      app_->Seat(chair).chair = chair;
    }
    app_->Frame()->OnEnterTable();
    ASSERT_EQ(app_->HasLeftTable(), 0);
  }
  // Closes the window once and waits until the close was handled.
  void Close() {
    CountingMainFrame* window = app_->Window();
    const int closes = window->closes;
    ASSERT_TRUE(plat::PostMessage(window->GetHwnd(), plat::WM_CLOSE, 0, 0));
    ASSERT_TRUE(LoopUntil([&] { return window->closes == closes + 1; }));
  }
  std::string ChatText() {
    auto* panel = dynamic_cast<CVemoSubSystem*>(app_->Frame()->GetSubSystem());
    auto* chat =
        panel != nullptr ? dynamic_cast<CVemoChatBox*>(panel->FindBar("ChatBox")) : nullptr;
    if (chat == nullptr || chat->GetView() == nullptr) return "";
    chat->GetView()->SelectAll();
    return chat->GetView()->GetSelectedText();
  }
  std::vector<testsupport::FakeLinkFrame> LeaveReports() {
    std::vector<testsupport::FakeLinkFrame> reports;
    for (const testsupport::FakeLinkFrame& f : hall_->Frames()) {
      if (f.message == plat::WM_COPYDATA) reports.push_back(f);
    }
    return reports;
  }

  std::filesystem::path skins_;  // the built skins in the program folder
  conntest::HallRoot root_;
  testsupport::TempLinkFolder link_;
  std::optional<testsupport::FakeLinkWindow> hall_;
  conntest::StandinServer server_;
  std::unique_ptr<conntest::ServerPeer> peer_;
  std::optional<plat::FakeClock> clock_;
  std::unique_ptr<ClosingApp> app_;
};

TEST_F(GameCloseTest, ALookerOnLeavesAtOnce) {
  ASSERT_NO_FATAL_FAILURE(StartServerWithPeer());
  ASSERT_EQ(peer_->Start(), RSP_SUCCESS);
  ASSERT_NO_FATAL_FAILURE(StartAndEnter(kPeerChair, true));
  // Were the table asked, it would say a game is in progress.
  ASSERT_EQ(server_.Command("answer 201130 " + std::to_string(RSP_GAME_IN_PROGRESS)), "ok");
  const plat::HWND hwnd = app_->Window()->GetHwnd();
  ASSERT_TRUE(plat::PostMessage(hwnd, plat::WM_CLOSE, 0, 0));
  ASSERT_TRUE(LoopUntil([&] { return !plat::IsWindow(hwnd); })) << server_.Log();
  EXPECT_EQ(app_->Frame(), nullptr) << "the window and its frame are gone";
  ASSERT_TRUE(WaitUntil([&] { return !LeaveReports().empty(); }, 10s));
  EXPECT_EQ(LeaveReports()[0].data_type, COPYDATA_LEAVE_REPORT);
}

TEST_F(GameCloseTest, ASeatedPlayerInADealGetsTheReasonBoxOnceThenTheWaitIsCounted) {
  ASSERT_NO_FATAL_FAILURE(StartServerWithPeer());
  ASSERT_NO_FATAL_FAILURE(StartAndEnter(0, false));
  std::string text;
  ASSERT_TRUE(app_->Connection().StartGame(text)) << text;
  ASSERT_EQ(peer_->Start(), RSP_SUCCESS);
  ASSERT_TRUE(LoopUntil([&] { return app_->IsGameRunning() != 0; })) << server_.Log();
  clock_.emplace(plat::GetTickCount());
  ClosingFrame* frame = app_->Frame();

  ASSERT_NO_FATAL_FAILURE(Close());
  CEntity* box = frame->GetReasonBox();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->IsShown());
  ASSERT_NO_FATAL_FAILURE(Close());
  EXPECT_EQ(frame->GetReasonBox(), box);
  EXPECT_EQ(frame->reasonBoxSounds, 1) << "one box";
  EXPECT_EQ(frame->boxes, std::vector<std::string>{});

  // The box's OK sends the request; the peer has not answered 20 s later.
  frame->SendMessage(MakeObjectMessage(frame->GetId(), UIMSG_FRAME_EXIT_REQ_OK));
  ASSERT_TRUE(peer_->WaitFor(201212)) << "the request reached the table";
  // 30 less the whole seconds gone: 10 from 20 s until 21 s.
  const std::string line = "已经请求退出，请耐心等候其他玩家回应(10秒)。";
  size_t lines = 0;
  for (const uint32_t since : {20000u, 999u}) {
    SCOPED_TRACE(since);
    clock_->Advance(since);
    ASSERT_NO_FATAL_FAILURE(Close());
    const std::string chat = ChatText();
    size_t count = 0;
    for (size_t at = chat.find(line); at != std::string::npos; at = chat.find(line, at + 1)) {
      ++count;
    }
    EXPECT_EQ(count, ++lines) << plat::GbkToUtf8(chat);
  }
  EXPECT_EQ(frame->reasonBoxSounds, 1);
  EXPECT_TRUE(plat::IsWindow(app_->Window()->GetHwnd())) << "the player stays";
  EXPECT_TRUE(LeaveReports().empty());
}

}  // namespace
