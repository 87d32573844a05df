// test-label: threads
// The main window's notify texts from end to end: the room's notify host is a loopback HTTP
// server, the notify timer ticks on a fake clock, and each tick's text goes through the
// program's temp folder to the side panel. Texts refused, a host that is down at one tick,
// and the window destroyed while a download runs.
#include <gtest/gtest.h>

#include <atomic>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "frame/app/platform_app.h"
#include "frame/mainwnd/game_frame_wnd.h"
#include "frame/mainwnd/main_window_backend.h"
#include "frame/mainwnd/notify_download.h"
#include "frame/tests/support/frame_test_app.h"
#include "frame/tests/support/loopback_http_server.h"
#include "frame/ui_messages.h"
#include "platform/fs/path.h"
#include "platform/link/hall_link.h"
#include "platform/msg/message_core.h"
#include "platform/tests/support/link_test_peers.h"
#include "platform/tests/support/temp_program_dir.h"
#include "platform/tests/support/wait_until.h"
#include "platform/text/dbcs.h"
#include "platform/time/chrono.h"
#include "platform/time/clock.h"
#include "platform/window/null_backend.h"

namespace {

using namespace std::chrono_literals;
using httptest::LoopbackHttpServer;
using httptest::Ok;
using testsupport::WaitUntil;

constexpr plat::HWND kHall = 0x0123457A;
constexpr int kIntervalSeconds = 30;
// Game 31 in area 7: the text's address on the host, and its file in the temp folder.
constexpr char kTarget[] = "//notify/game/31.txt";
constexpr char kTextFile[] = "temp/7_31.txt";

// A side panel that keeps the notify texts (p1 is readable only while the message is sent).
class NotifyPanel : public CEngineObject {
 public:
  explicit NotifyPanel(std::vector<std::string>* texts) : texts_(texts) {}
  int OnMessage(const ObjectMessage& msg) override {
    if (msg.type == UIMSG_SUBSYS_NOTIFY_TEXT) {
      texts_->emplace_back(msg.p1 != 0 ? reinterpret_cast<const char*>(msg.p1) : "(none)");
    }
    return CEntity::OnMessage(msg);
  }

 private:
  std::vector<std::string>* texts_;
};

class NotifyFrame : public RecordingGameFrame {
 public:
  explicit NotifyFrame(std::vector<std::string>* texts) : texts_(texts) {}
  int OnCreate() override {
    auto* panel = new NotifyPanel(texts_);
    AddObject(panel);
    AttachSubSystem(panel);
    return RecordingGameFrame::OnCreate();
  }

 private:
  std::vector<std::string>* texts_;
};

// The real window, noting each download's end as it is posted, before handling it.
class NotifyWnd : public CGameFrameWnd {
 public:
  struct Ready {
    std::string localFile;
    bool done;
    bool fileThere;
  };

  using CGameFrameWnd::CGameFrameWnd;
  void OnNotifyFileReady(NotifyDownload* record) override {
    readies.push_back({record->local_file, record->done.load() == 1,
                       !plat::FindExisting(record->local_file).empty()});
    CGameFrameWnd::OnNotifyFileReady(record);
  }

  std::vector<Ready> readies;
};

class NotifyApp : public TestApp {
 public:
  CGameFrame* GetGameFrame() override { return CPlatformApp::GetGameFrame(); }
  CGameFrame* CreateGameFrame() override { return new NotifyFrame(&texts); }
  int CreateMainFrame() override {
    return CreateMainFrameOf(
        [](plat::WindowBackend* backend) { return std::make_unique<NotifyWnd>(backend); });
  }
  NotifyWnd* Window() { return dynamic_cast<NotifyWnd*>(GetMainWindow()); }

  std::vector<std::string> texts;  // what the side panel got; outlives the window
};

// Dispatches what this thread has queued, at most a round's worth.
void Pump() {
  plat::MSG msg;
  for (int i = 0; i < 200 && plat::PeekMessage(&msg, plat::kNoWindow, 0, 0, plat::PM_REMOVE); ++i) {
    if (msg.message != plat::WM_QUIT) plat::DispatchMessage(msg);
  }
}

// A program folder of the test's own, the hall's window at kHall, the main window on a null
// backend and a clock that moves only when a test moves it.
class MainWindowNotifyTest : public ::testing::Test {
 protected:
  MainWindowNotifyTest() {
    hall_.emplace(link_, kHall);
    SetMainWindowBackendFactory([] { return std::make_unique<plat::NullWindowBackend>(); });
    plat::InstallHallLink();
    app_ = std::make_unique<NotifyApp>();
  }
  ~MainWindowNotifyTest() override {
    app_->DestroyMainFrame();
    app_.reset();
    SetMainWindowBackendFactory(nullptr);
  }

  // User 1001 of game 31 launched by the hall, the room's notify texts at the host in area 7,
  // and the notify timer started.
  NotifyWnd* MakeWindow(const LoopbackHttpServer& host) {
    app_->SetCommandLine("\"31|127.0.0.1|11|" + std::to_string(kHall) +
                         "|33|1001|0|0|0|0|牌局|6000\"");
    EXPECT_TRUE(app_->ParseHallCommandLine());
    HallRoomInfo& room = app_->Room();
    room.areaId = 7;
    plat::CopyField(room.notifyHost, sizeof room.notifyHost, host.Host());
    EXPECT_TRUE(app_->CreateMainFrame());
    NotifyWnd* window = app_->Window();
    if (window != nullptr) window->StartNotifyTimer(kIntervalSeconds);
    return window;
  }
  // The timer's next tick; then the window dispatches until that download's end came.
  bool NextTick(NotifyWnd* window) {
    const size_t readies = window->readies.size();
    clock_.Advance(kIntervalSeconds * 1000);
    return WaitUntil(
        [&] {
          Pump();
          return window->readies.size() == readies + 1;
        },
        10s);
  }
  bool TextFileLeft() const { return dir_.Exists(kTextFile); }

  testsupport::TempProgramDir dir_;
  testsupport::TempLinkFolder link_;
  std::optional<testsupport::FakeLinkWindow> hall_;
  plat::FakeClock clock_{plat::GetTickCount()};
  std::unique_ptr<NotifyApp> app_;  // goes before the clock its threads read
};

TEST_F(MainWindowNotifyTest, EachTickFetchesTheTextThroughTheTempFolderToTheSidePanel) {
  const std::string split = Ok("<notify>hello");
  const size_t after_no = split.find("<notify>") + 3;
  const std::string longest = "<notify>" + std::string(kNotifyTextMaxBytes - 8, 'x');
  struct Case {
    const char* what;
    std::vector<std::string> parts;
    std::string text;
  };
  const Case cases[] = {
      {"upper case", {Ok("<NOTIFY>比赛通知")}, "<NOTIFY>比赛通知"},
      {"a 3-byte first piece",
       {split.substr(0, after_no), split.substr(after_no)},
       "<notify>hello"},
      {"the longest", {Ok(longest).substr(0, 1000), Ok(longest).substr(1000)}, longest},
  };
  LoopbackHttpServer host;
  host.Up();
  NotifyWnd* window = MakeWindow(host);
  ASSERT_NE(window, nullptr);
  const std::string local_file = app_->GetTempDir() + "7_31.txt";
  EXPECT_EQ(local_file, dir_.Dir() + "temp\\7_31.txt");

  std::vector<std::string> asked;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.SetReply(kTarget, {c.parts});
    app_->texts.clear();
    ASSERT_TRUE(NextTick(window));
    const NotifyWnd::Ready& ready = window->readies.back();
    EXPECT_EQ(ready.localFile, local_file);
    EXPECT_TRUE(ready.done);
    EXPECT_TRUE(ready.fileThere) << "the text came through its file";
    EXPECT_EQ(app_->texts, std::vector<std::string>{c.text});
    EXPECT_FALSE(TextFileLeft());
    asked.push_back(kTarget);
  }
  EXPECT_EQ(host.Asked(), asked) << "the URL keeps the \"//\" after the host";
}

TEST_F(MainWindowNotifyTest, RefusedTextsReachNoOneAndLeaveNoFile) {
  const std::string oversize = "<notify>" + std::string(kNotifyTextMaxBytes - 7, 'x');
  struct Case {
    const char* what;
    std::vector<std::string> parts;
  };
  const Case cases[] = {
      {"other text", {Ok("hello <notify>")}},
      {"shorter than the mark", {Ok("<notif")}},
      {"one byte too many", {Ok(oversize).substr(0, 1000), Ok(oversize).substr(1000)}},
  };
  LoopbackHttpServer host;
  host.Up();
  NotifyWnd* window = MakeWindow(host);
  ASSERT_NE(window, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.SetReply(kTarget, {c.parts});
    ASSERT_TRUE(NextTick(window));
    EXPECT_FALSE(window->readies.back().done);
    EXPECT_FALSE(window->readies.back().fileThere);
    EXPECT_FALSE(TextFileLeft());
  }
  Pump();
  EXPECT_TRUE(app_->texts.empty());
  EXPECT_EQ(host.Asked().size(), std::size(cases));
}

TEST_F(MainWindowNotifyTest, AHostThatIsDownAtOneTickIsFetchedAtTheNext) {
  LoopbackHttpServer host({{kTarget, {{Ok("<notify>now")}}}});
  NotifyWnd* window = MakeWindow(host);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(NextTick(window));
  EXPECT_FALSE(window->readies.back().done);
  EXPECT_FALSE(TextFileLeft());
  EXPECT_TRUE(app_->texts.empty());

  host.Up();
  ASSERT_TRUE(NextTick(window));
  EXPECT_EQ(app_->texts, std::vector<std::string>{"<notify>now"});
  EXPECT_FALSE(TextFileLeft());
  EXPECT_EQ(host.Asked(), std::vector<std::string>{kTarget});
}

TEST_F(MainWindowNotifyTest, DestroyingTheWindowWaitsForARunningDownload) {
  const std::string reply = Ok("<notify>first part, second part");
  LoopbackHttpServer host(
      {{kTarget, {{reply.substr(0, reply.size() - 12), reply.substr(reply.size() - 12)}, true}}});
  host.Up();
  NotifyWnd* window = MakeWindow(host);
  ASSERT_NE(window, nullptr);
  clock_.Advance(kIntervalSeconds * 1000);
  Pump();
  // The file is begun once the first part has come; the download then waits for the rest.
  ASSERT_TRUE(WaitUntil([&] { return TextFileLeft(); }, 10s));

  std::atomic<bool> opened{false};
  std::thread opener([&] {
    std::this_thread::sleep_for(300ms);
    opened.store(true);
    host.OpenGate();
  });
  app_->DestroyMainFrame();
  EXPECT_TRUE(opened.load()) << "the window went before its download";
  opener.join();
  EXPECT_FALSE(TextFileLeft());
  Pump();
  EXPECT_TRUE(app_->texts.empty());
}

}  // namespace
