// test-label: threads
// The main window in the test process, against the stand-in game server as its own program
// and a hall window of "another process": the online start up to the entered table and the
// offline start, the server's notifications and the loss of the link, the window's timers on
// a fake clock, the closing steps, the size query, and the pauses of the enter results.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "frame/app/platform_app.h"
#include "frame/boxes/box_messages.h"
#include "frame/comm/comm_wait_box.h"
#include "frame/conn/request_codes.h"
#include "frame/mainwnd/game_frame_wnd.h"
#include "frame/mainwnd/main_window_backend.h"
#include "frame/records/enter_data.h"
#include "frame/records/hall_records.h"
#include "frame/tests/support/conn_test_app.h"
#include "frame/tests/support/server_peer.h"
#include "frame/tests/support/standin_server.h"
#include "frame/ui/small_window.h"
#include "frame/ui_messages.h"
#include "net/base/ksl_log.h"
#include "net/conn/ksl_record.h"
#include "platform/link/hall_link.h"
#include "platform/msg/message_core.h"
#include "platform/tests/support/link_test_peers.h"
#include "platform/tests/support/wait_until.h"
#include "platform/text/dbcs.h"
#include "platform/text/gbk.h"
#include "platform/time/clock.h"
#include "platform/window/display_info.h"
#include "platform/window/main_window.h"
#include "platform/window/null_backend.h"
#include "platform/web/url_opener.h"

namespace {

using namespace std::chrono_literals;
using testsupport::FakeLinkFrame;
using testsupport::WaitUntil;

constexpr plat::HWND kHall = 0x0123457A;
constexpr const char* kHallKeyHex = "00112233445566778899aabbccddeeff";
// Codes no handler of the platform knows, and the one the recording handler fails on.
constexpr uint32_t NTF_ANY = 229500;
constexpr uint32_t NTF_OTHER = 229501;
constexpr uint32_t NTF_FAILING = 229502;
constexpr uint32_t NTF_PLAYER_SEATED = 211011;

constexpr char kLost[] = "与服务器连接断开。";
constexpr char kDropped[] = "断线了！请尽快重入房间续玩。\r\n\r\n您的位置【一号服务器_新手房】。";
constexpr char kNoLeave[] =
    "生命不息，战斗不止，请继续游戏。\r\n(如果游戏中有玩家长时间不活动，请您等待2分钟后再退出)";
constexpr char kConfirmExit[] = "游戏还没有结束，现在退出要扣你分，还要扣你银子。确定退出吗？";

template <typename T>
std::string Bytes(const T& record) {
  return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

int32_t WordOf(const std::string& bytes, size_t index) {
  int32_t value = 0;
  if (bytes.size() >= (index + 1) * 4) std::memcpy(&value, bytes.data() + index * 4, 4);
  return value;
}

bool Has(const std::vector<std::string>& calls, const std::string& call) {
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}

std::string SessionEnd(const char* text) {
  return std::string("ShowSessionEndBox(") + text + ",30,49,lmf大哭)";
}

// The hall's table data of an ordinary room: user 1001 alone, on chair 0 of table 0 in room 1.
std::string OwnTableData() {
  HallRoomInfo room = {};
  room.roomId = 1;
  plat::CopyField(room.serverName, sizeof room.serverName, "一号服务器");
  plat::CopyField(room.roomName, sizeof room.roomName, "新手房");
  HallTableInfo table = {};
  table.playerCount = 1;
  SeatRecord own = {};
  own.userId = 1001;
  plat::CopyField(own.name, sizeof own.name, "张三");
  return Bytes(room) + Bytes(table) + Bytes(own);
}

bool BoxShows(const std::string& text) {
  const CCommWaitBox* box = GetCommWaitBox();
  return box != nullptr && box->IsOpen() && box->Drawn().shown && box->Drawn().text == text;
}

// Dispatches what this thread has queued, as the ordinary loop does (at most a round's worth,
// so that a frame timer that is always due cannot keep it going); true when it met WM_QUIT.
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
      10s);
}

// A thread that takes a core's frame lock and lets it go at once, which it cannot while
// another thread holds the lock.
class FrameLockProbe {
 public:
  explicit FrameLockProbe(GameCore& core)
      : core_(core), thread_([this] {
          core_.Lock();
          taken_ = true;
          core_.Unlock();
        }) {}
  ~FrameLockProbe() {
    // A lock that was never let go is held by this thread: given back so the probe ends.
    while (!Taken(5s)) {
      ADD_FAILURE() << "the frame lock is still held";
      core_.Unlock();
    }
    thread_.join();
  }
  bool Taken(std::chrono::milliseconds within) {
    return WaitUntil([this] { return taken_.load(); }, within);
  }

 private:
  GameCore& core_;
  std::atomic<bool> taken_{false};
  std::thread thread_;
};

// A notification handler that keeps what it is given and whether the frame lock was held
// meanwhile (for the code it probes), and fails on NTF_FAILING.
class RecordingHandler : public CNotifyHandler {
 public:
  struct Seen {
    uint32_t code;
    std::string data;
    bool underLock;
  };

  int OnNotify(uint32_t code, const void* data, size_t length) override {
    Seen seen{code, data != nullptr ? std::string(static_cast<const char*>(data), length) : "",
              false};
    if (probeCore != nullptr && code == probeCode && !probe) {
      probe = std::make_unique<FrameLockProbe>(*probeCore);
      seen.underLock = !probe->Taken(200ms);
    }
    notified.push_back(seen);
    if (code == NTF_FAILING) throw std::runtime_error("the handler fails");
    return CNotifyHandler::OnNotify(code, data, length);
  }
  void RecordLastNotification(uint32_t code, const void* data, size_t length) override {
    recorded.push_back(code);
    CNotifyHandler::RecordLastNotification(code, data, length);
  }
  std::vector<Seen> Of(uint32_t code) const {
    std::vector<Seen> of;
    for (const Seen& s : notified) {
      if (s.code == code) of.push_back(s);
    }
    return of;
  }

  GameCore* probeCore = nullptr;
  uint32_t probeCode = 0;
  std::unique_ptr<FrameLockProbe> probe;
  std::vector<Seen> notified;
  std::vector<uint32_t> recorded;
};

// A side panel that keeps the notice texts (p1 is readable only while the message is sent).
class NoticePanel : public RecordingPanel {
 public:
  int OnMessage(const ObjectMessage& msg) override {
    if (msg.type == UIMSG_SUBSYS_ADD_NOTICE && msg.p1 != 0) {
      notices.emplace_back(reinterpret_cast<const char*>(msg.p1));
    }
    return RecordingPanel::OnMessage(msg);
  }
  std::vector<std::string> notices;
};

// The GameFrame the window starts: "MainGame" and "SubSystem" made as it registers, the
// enter and the exit boards recorded too, and a minimum size of 900 x 650.
class WindowFrame : public RecordingGameFrame {
 public:
  int OnCreate() override {
    mainGame = new RecordingPanel;
    AddObject(mainGame);
    AttachMainGame(mainGame);
    subSystem = new NoticePanel;
    AddObject(subSystem);
    AttachSubSystem(subSystem);
    return RecordingGameFrame::OnCreate();
  }
  void OnEnterTable() override {
    calls.push_back("OnEnterTable()");
    RecordingGameFrame::OnEnterTable();
  }
  void ShowMatchQuitBoard() override { calls.push_back("ShowMatchQuitBoard()"); }
  void ShowForcedExitRequestBox() override { calls.push_back("ShowForcedExitRequestBox()"); }
  int GetMinWidth() override { return 900; }
  int GetMinHeight() override { return 650; }
  int IsMaximized() override { return maximized; }

  int maximized = 1;
  RecordingPanel* mainGame = nullptr;
  NoticePanel* subSystem = nullptr;
};

// The main window with its closes (the tick of each), its notify-text ticks and the codes it
// is handed noted. The downloads are not started; the closing steps run when runClose is set.
class SpyWnd : public CGameFrameWnd {
 public:
  using CGameFrameWnd::CGameFrameWnd;
  void OnClose() override {
    closes.push_back(plat::GetTickCount());
    nested = nested || closing;
    closing = true;
    if (runClose) CGameFrameWnd::OnClose();
    closing = false;
  }
  void StartNotifyDownload() override { downloads.push_back(plat::GetTickCount()); }
  void OnNetNotify(std::unique_ptr<KslMessage> message) override {
    netCodes.push_back(message ? message->record.Code() : 0);
    CGameFrameWnd::OnNetNotify(std::move(message));
  }

  void OnUrlThreadDone() override {
    ++urlsOpened;
    CGameFrameWnd::OnUrlThreadDone();
  }

  int urlsOpened = 0;
  bool runClose = false;
  bool closing = false;
  bool nested = false;
  std::vector<uint32_t> closes;
  std::vector<uint32_t> downloads;
  std::vector<uint32_t> netCodes;
};

class RunningTableData : public TestTableData {
 public:
  int IsGameRunning() override { return running; }
  int running = 0;
};

class WindowApp : public conntest::ConnTestApp {
 public:
  CGameFrame* GetGameFrame() override { return CPlatformApp::GetGameFrame(); }
  CGameFrame* CreateGameFrame() override { return new WindowFrame; }
  CNotifyHandler* GetNotifyHandler() override { return &handler; }
  CTableData* GetGameData() override { return &table; }
  int IsMatchMode() override { return match; }
  int CreateMainFrame() override {
    return CreateMainFrameOf(
        [](plat::WindowBackend* backend) { return std::make_unique<SpyWnd>(backend); });
  }
  void ReportLeave(int user_id, int chair) override {
    leaves.push_back(std::to_string(user_id) + "/" + std::to_string(chair));
  }

  WindowFrame* Frame() { return dynamic_cast<WindowFrame*>(GetGameFrame()); }
  SpyWnd* Window() { return dynamic_cast<SpyWnd*>(GetMainWindow()); }
  plat::NullWindowBackend* Backend() {
    return GetMainWindow() != nullptr
               ? dynamic_cast<plat::NullWindowBackend*>(GetMainWindow()->GetBackend())
               : nullptr;
  }
  // The game runs, as the application and the table data tell.
  void SetRunning(bool running) {
    if (running) {
      SetGameRunning();
    } else {
      ClearGameRunning();
    }
    table.running = running ? 1 : 0;
  }

  RecordingHandler handler;
  RunningTableData table;
  int match = 0;
  std::vector<std::string> leaves;
};

// Drives a fake clock from inside the UI thread's waits once the wait box shows a text: a
// window of this thread, which another thread keeps invalidating, moves the clock on by
// kStepMs at each of its paints while the box shows the text. Until the text shows the clock
// stands still, so a wait that began with it began at ShownAt.
class BoxClock {
 public:
  static constexpr uint32_t kStepMs = 50;

  BoxClock(plat::FakeClock& clock, std::string text) : clock_(clock), text_(std::move(text)) {
    hwnd_ = plat::CreateWindow([this](plat::MSG& msg) -> plat::LRESULT {
      if (msg.message != plat::WM_PAINT) return plat::DefWindowProc(msg);
      plat::ValidateRect(msg.hwnd, nullptr);
      if (BoxShows(text_)) {
        if (!shownAt_) shownAt_ = clock_.Tick();
        clock_.Advance(kStepMs);
      }
      return 0;
    });
    exposer_ = std::thread([this] {
      while (!stop_.load()) {
        plat::InvalidateRect(hwnd_, nullptr);
        std::this_thread::sleep_for(1ms);
      }
    });
  }
  ~BoxClock() {
    stop_.store(true);
    exposer_.join();
    plat::DestroyWindow(hwnd_);
  }
  // The ms from the text's showing to the tick; -1 when it never showed.
  int64_t Since(uint32_t tick) const {
    return shownAt_ ? static_cast<int64_t>(tick - *shownAt_) : -1;
  }

 private:
  plat::FakeClock& clock_;
  std::string text_;
  plat::HWND hwnd_ = plat::kNoWindow;
  std::optional<uint32_t> shownAt_;
  std::atomic<bool> stop_{false};
  std::thread exposer_;
};

// A program folder with the hall's keys, a link folder with the hall's window at kHall, the
// server when a test starts it, small windows and the main window on null backends.
class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest() {
    hall_.emplace(link_, kHall);
    root_.WriteHallSetting("KEYS", "HallKey", kHallKeyHex);
    SetSmallWindowBackendFactory([] { return std::make_unique<plat::NullWindowBackend>(); });
    SetMainWindowBackendFactory([] { return std::make_unique<plat::NullWindowBackend>(); });
    plat::InstallHallLink();
    app_ = std::make_unique<WindowApp>();
  }
  ~MainWindowTest() override {
    app_->ExitInstance();
    app_->DestroyMainFrame();
    app_->connection.Close();
    app_.reset();  // before the clock its threads read
    KslLogShutdown();
    SetMainWindowBackendFactory(nullptr);
    SetSmallWindowBackendFactory(nullptr);
  }

  // From now on the clock stands still unless a test moves it.
  void UseFakeClock() { clock_.emplace(plat::GetTickCount()); }

  // User 1001 on chair 0 of table 0, launched by the hall at kHall.
  void Launch(uint16_t port) {
    app_->SetCommandLine("\"31|127.0.0.1|11|" + std::to_string(kHall) + "|33|1001|0|0|0|0|牌局|" +
                         std::to_string(port) + "\"");
  }
  // Launched, the room and the own seat as the hall's data would give them.
  void LaunchWithSeat(uint16_t port) {
    Launch(port);
    ASSERT_TRUE(app_->ParseHallCommandLine());
    app_->Room().roomId = 1;
    app_->Seat(0).userId = 1001;
    plat::CopyField(app_->Seat(0).name, sizeof app_->Seat(0).name, "张三");
  }
  void StartServer(conntest::StandinConfig config = {}) {
    config.keyHex = root_.KeyHex();
    ASSERT_TRUE(server_.Start(config)) << server_.Output();
  }
  // The program's start: the server, InitInstance with the launch record, the main window.
  void StartOnline() {
    StartServer();
    Launch(server_.port());
    ASSERT_TRUE(app_->InitInstance()) << server_.Output();
    ASSERT_TRUE(app_->CreateMainFrame());
    ASSERT_NE(app_->Window(), nullptr);
    ASSERT_NE(app_->Frame(), nullptr);
  }
  // The hall's table data reaches the window over the link; the window enters the table.
  void EnterThroughTheHall() {
    HallSendsOverLink(COPYDATA_ENTER_DATA, OwnTableData());
    ASSERT_TRUE(LoopUntil([&] { return Has(Calls(), "OnEnterWaitingTable()"); })) << server_.Log();
  }

  std::string Encipher(std::string plain) {
    plain.resize((plain.size() + 15) / 16 * 16, '\0');
    std::string cipher(plain.size(), '\0');
    EXPECT_TRUE(app_->EncipherHallData(plain.size(), plain.data(), cipher.data()));
    return cipher;
  }
  void HallSendsOverLink(uintptr_t type, const std::string& plain) {
    const std::string cipher = Encipher(plain);
    const plat::HWND window = Hwnd();
    testsupport::RawLinkPeer peer(link_.EndpointOf(window));
    ASSERT_TRUE(peer.connected());
    ASSERT_TRUE(
        peer.Send(testsupport::LinkFrameBytes(plat::LinkFrameKind::kSend, window, plat::WM_COPYDATA,
                                              kHall, 0, static_cast<uint32_t>(type), cipher)));
    ASSERT_TRUE(peer.ReceiveAnswer()) << "queued for the window";
  }
  // The same record sent in the process.
  void HallSends(uintptr_t type, const std::string& plain) {
    const std::string cipher = Encipher(plain);
    plat::COPYDATASTRUCT record{type, static_cast<uint32_t>(cipher.size()), cipher.data()};
    plat::SendMessage(Hwnd(), plat::WM_COPYDATA, kHall, reinterpret_cast<plat::LPARAM>(&record));
  }

  plat::HWND Hwnd() { return app_->GetMainWindow()->GetHwnd(); }
  std::vector<std::string>& Calls() { return app_->Frame()->calls; }
  // A message of the connection as its worker gives it, with the connection's token + stale.
  std::unique_ptr<KslMessage> NetMessage(uint32_t code, uint32_t stale = 0) {
    auto message = std::make_unique<KslMessage>();
    message->envelope.token = app_->connection.GetToken() + stale;
    message->record = KslMakeMessageRecord(code, "xy", 2);
    return message;
  }
  // The leave reports the hall got.
  std::vector<FakeLinkFrame> LeaveReports() {
    std::vector<FakeLinkFrame> reports;
    for (const FakeLinkFrame& f : hall_->Frames()) {
      if (f.message == plat::WM_COPYDATA) reports.push_back(f);
    }
    return reports;
  }

  conntest::HallRoot root_;
  testsupport::TempLinkFolder link_;
  std::optional<testsupport::FakeLinkWindow> hall_;
  conntest::StandinServer server_;
  std::optional<plat::FakeClock> clock_;
  std::unique_ptr<WindowApp> app_;
};

// ---- Starting ------------------------------------------------------------------------------

TEST_F(MainWindowTest, OnlineStartEntersTheTableTheHallsDataNames) {
  StartOnline();
  conntest::ServerPeer peer(server_.port(), root_.key());
  ASSERT_TRUE(peer.connected());
  ASSERT_EQ(peer.Enter(2002, 1), RSP_ENTER_WAITING);
  SpyWnd* window = app_->Window();

  // Announced to the hall with the window and the table.
  ASSERT_TRUE(hall_->WaitForFrames(1));
  const FakeLinkFrame announce = hall_->Frames()[0];
  EXPECT_EQ(announce.kind, plat::LinkFrameKind::kPost);
  EXPECT_EQ(announce.message, plat::WM_GAME_HALL_ANNOUNCE);
  EXPECT_EQ(announce.wparam, Hwnd());
  EXPECT_EQ(announce.lparam, 0u);
  EXPECT_TRUE(window->IsTimerRunning(TIMER_HALL_WATCH));
  EXPECT_FALSE(window->IsTimerRunning(TIMER_PULSE));

  app_->ShowStatusText("请稍候......", 1);
  ASSERT_TRUE(LoopUntil([] { return BoxShows("请稍候......"); }));
  EnterThroughTheHall();
  const std::vector<std::string>& calls = Calls();
  const auto entered = std::find(calls.begin(), calls.end(), "OnEnterTable()");
  EXPECT_LT(entered - calls.begin(),
            std::find(calls.begin(), calls.end(), "OnEnterWaitingTable()") - calls.begin());
  EXPECT_TRUE(window->IsTimerRunning(TIMER_PULSE));
  EXPECT_TRUE(LoopUntil([] { return !BoxShows("请稍候......"); })) << "the text is hidden";

  // The server seated the hall's user on the hall's chair of the hall's table.
  const auto seated = peer.WaitFor(NTF_PLAYER_SEATED);
  ASSERT_TRUE(seated);
  const std::string record(seated->begin(), seated->end());
  EXPECT_EQ(WordOf(record, 0), 1001);
  EXPECT_EQ(WordOf(record, 3), 0) << "table";
  EXPECT_EQ(WordOf(record, 4), 0) << "chair";
}

TEST_F(MainWindowTest, OfflineStartMakesTheWindowWithoutRecordOrConnection) {
  UseFakeClock();
  app_->SetRunMode(RUN_MODE_OFFLINE);
  app_->SetCommandLine("");
  ASSERT_TRUE(app_->InitInstance());
  EXPECT_EQ(app_->GetUserID(), 0) << "no launch record";
  EXPECT_EQ(app_->GetGameFrame(), nullptr);
  ASSERT_TRUE(app_->CreateMainFrame());
  EXPECT_FALSE(app_->connection.IsConnected());

  SpyWnd* window = app_->Window();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(plat::IsWindow(Hwnd()));
  WindowFrame* frame = app_->Frame();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(static_cast<CEntity*>(frame), window->GetRootObject());
  EXPECT_EQ(app_->GetMainGameView(), frame->mainGame);
  EXPECT_EQ(app_->GetSubSystem(), frame->subSystem);

  // A borderless window over the work area, shown and raised once, the program's main window.
  plat::NullWindowBackend* backend = app_->Backend();
  ASSERT_NE(backend, nullptr);
  EXPECT_EQ(plat::GetMainWindow(), backend);
  const plat::WindowOptions options = backend->GetOptions();
  EXPECT_TRUE(options.borderless);
  EXPECT_EQ(options.width, plat::kFixedDisplay.work_area.right);
  EXPECT_EQ(options.height, plat::kFixedDisplay.work_area.bottom);
  EXPECT_EQ(options.placement, plat::WindowOptions::Placement::kAt);
  EXPECT_EQ(options.x, 0);
  EXPECT_EQ(options.y, 0);
  EXPECT_NE(options.class_style & plat::CS_DBLCLKS, 0u);
  EXPECT_EQ(backend->GetRaiseCount(), 1);

  // The communication thread's messages go to the window.
  std::unique_ptr<KslMessage> message = NetMessage(NTF_ANY, 1);
  const plat::WPARAM token = message->envelope.token;
  ASSERT_TRUE(plat::PostThreadMessage(app_->GetCommThreadId(), plat::WM_GAME_NET_NOTIFY, message,
                                      token, NTF_ANY));
  ASSERT_TRUE(LoopUntil([&] { return !window->netCodes.empty(); }));
  EXPECT_EQ(window->netCodes, std::vector<uint32_t>{NTF_ANY});

  // Timer 1 runs without watching a hall; nothing goes to one.
  EXPECT_TRUE(window->IsTimerRunning(TIMER_HALL_WATCH));
  for (int i = 0; i < 3; ++i) {
    clock_->Advance(kHallWatchMs);
    EXPECT_FALSE(Pump());
  }
  EXPECT_TRUE(plat::IsWindow(Hwnd()));
  EXPECT_TRUE(hall_->Frames().empty());
}

// ---- Server messages -----------------------------------------------------------------------

TEST_F(MainWindowTest, NotificationsOfTheConnectionReachTheHandlerUnderTheFrameLock) {
  StartOnline();
  EnterThroughTheHall();
  RecordingHandler& handler = app_->handler;
  handler.probeCore = &app_->Window()->GetCore();
  handler.probeCode = NTF_ANY;
  ASSERT_EQ(server_.Command("notify 1001 229500 0a000000"), "ok");
  ASSERT_TRUE(LoopUntil([&] { return !handler.Of(NTF_ANY).empty(); }));
  const RecordingHandler::Seen seen = handler.Of(NTF_ANY)[0];
  EXPECT_EQ(seen.data, std::string("\x0a\0\0\0", 4));
  EXPECT_TRUE(seen.underLock);
  ASSERT_TRUE(handler.probe);
  EXPECT_TRUE(handler.probe->Taken(5s)) << "the lock is released afterwards";
  handler.probe.reset();
  EXPECT_EQ(std::count(handler.recorded.begin(), handler.recorded.end(), NTF_ANY), 1);
  EXPECT_EQ(handler.GetLastNotification().code, static_cast<int32_t>(NTF_ANY));
  EXPECT_EQ(handler.GetLastNotification().length, 4);

  // Messages of an older connection are dropped, the loss codes too.
  const size_t notified = handler.notified.size();
  const size_t recorded = handler.recorded.size();
  for (uint32_t code : {NTF_OTHER, KSL_REQ_PEER_CLOSED, KSL_REQ_SOCKET_ERROR}) {
    app_->Window()->OnNetNotify(NetMessage(code, 1));
  }
  EXPECT_EQ(handler.notified.size(), notified);
  EXPECT_EQ(handler.recorded.size(), recorded);
  EXPECT_TRUE(app_->connection.IsConnected());
  EXPECT_FALSE(Has(Calls(), SessionEnd(kLost)));
}

TEST_F(MainWindowTest, AFailingHandlerIsReportedToTheServerAndStillRecorded) {
  StartOnline();
  EnterThroughTheHall();
  RecordingHandler& handler = app_->handler;
  ASSERT_EQ(server_.Command("notify 1001 229500 0a000000"), "ok");
  ASSERT_TRUE(LoopUntil([&] { return !handler.Of(NTF_ANY).empty(); }));

  handler.probeCore = &app_->Window()->GetCore();
  handler.probeCode = NTF_FAILING;
  ASSERT_EQ(server_.Command("notify 1001 229502 01020304050607"), "ok");
  ASSERT_TRUE(LoopUntil([&] {
    return std::count(handler.recorded.begin(), handler.recorded.end(), NTF_FAILING) == 1;
  }));
  ASSERT_EQ(handler.Of(NTF_FAILING).size(), 1u);
  EXPECT_TRUE(handler.Of(NTF_FAILING)[0].underLock);
  ASSERT_TRUE(handler.probe);
  EXPECT_TRUE(handler.probe->Taken(5s)) << "the lock is released after the failure";
  handler.probe.reset();
  EXPECT_TRUE(
      server_.WaitForLog("(user 1001): notification 229502 (message 0, 7 bytes) failed; "
                         "the one before was 229500 (message 0, 4 bytes)"))
      << server_.Log();
  EXPECT_EQ(handler.GetLastNotification().code, static_cast<int32_t>(NTF_FAILING));
  EXPECT_EQ(handler.GetLastNotification().length, 7);

  // The client goes on.
  ASSERT_EQ(server_.Command("notify 1001 229501"), "ok");
  EXPECT_TRUE(LoopUntil([&] { return !handler.Of(NTF_OTHER).empty(); }));
}

// ---- The lost link -------------------------------------------------------------------------

TEST_F(MainWindowTest, TheServerDroppingTheLinkShowsItsTextAndTheLeaveReportTellsOfAGame) {
  StartOnline();
  EnterThroughTheHall();
  Calls().clear();
  ASSERT_EQ(server_.Command("drop 1001"), "ok");
  ASSERT_TRUE(LoopUntil([&] { return !Calls().empty(); }));
  EXPECT_EQ(Calls(), std::vector<std::string>{SessionEnd(kLost)});
  EXPECT_FALSE(app_->connection.IsConnected());
  EXPECT_EQ(app_->WasPlayingAtDisconnect(), 0);

  // Back on the chair, the server's reply says the game runs; then the link goes again.
  ASSERT_TRUE(app_->ConnectServer());
  std::string text;
  ASSERT_TRUE(app_->connection.EnterGame(text)) << text;
  ASSERT_EQ(server_.Command("answer 200110 210210"), "ok");
  ASSERT_TRUE(app_->connection.EnterGame(text)) << text;
  ASSERT_EQ(app_->IsGameRunning(), 1);
  Calls().clear();
  ASSERT_EQ(server_.Command("drop 1001"), "ok");
  ASSERT_TRUE(LoopUntil([&] { return !Calls().empty(); }));
  EXPECT_EQ(Calls(), std::vector<std::string>{SessionEnd(kDropped)});
  EXPECT_EQ(app_->WasPlayingAtDisconnect(), 1);

  // Closing now leaves (there is nobody to ask) with the report of a dropped game.
  const plat::HWND hwnd = Hwnd();
  app_->Window()->runClose = true;
  ASSERT_TRUE(plat::PostMessage(hwnd, plat::WM_CLOSE, 0, 0));
  ASSERT_TRUE(LoopUntil([&] { return !plat::IsWindow(hwnd); }));
  ASSERT_TRUE(WaitUntil([&] { return !LeaveReports().empty(); }, 10s));
  const FakeLinkFrame report = LeaveReports().back();
  EXPECT_EQ(report.data_type, COPYDATA_LEAVE_REPORT_DROPPED);
  EXPECT_EQ(static_cast<plat::HWND>(WordOf(report.data, 0)), hwnd);
  EXPECT_EQ(WordOf(report.data, 1), 1001);
}

TEST_F(MainWindowTest, LossCodesOfTheCurrentConnectionAndTheTextByRole) {
  struct Case {
    uint32_t code;
    bool running;
    bool lookOn;
    const char* text;
  };
  const Case cases[] = {
      {KSL_REQ_PEER_CLOSED, false, false, kLost},
      {KSL_REQ_SOCKET_ERROR, true, false, kDropped},
      {KSL_REQ_PEER_CLOSED, true, true, kLost},  // a looker-on lost nothing to play
  };
  StartOnline();
  EnterThroughTheHall();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + (c.running ? " running" : "") +
                 (c.lookOn ? " looker-on" : ""));
    if (!app_->connection.IsConnected()) {
      ASSERT_TRUE(app_->ConnectServer());
    }
    app_->SetRunning(c.running);
    app_->SetLookOn(c.lookOn ? 1 : 0);
    Calls().clear();
    app_->Window()->OnNetNotify(NetMessage(c.code));
    EXPECT_EQ(Calls(), std::vector<std::string>{SessionEnd(c.text)});
    EXPECT_FALSE(app_->connection.IsConnected());
    EXPECT_EQ(app_->WasPlayingAtDisconnect(), c.running ? 1 : 0);
  }
}

// ---- Timers --------------------------------------------------------------------------------

TEST_F(MainWindowTest, TheHallGoneEndsTheLoopAtTheNextHallWatchTick) {
  UseFakeClock();
  Launch(1);
  ASSERT_TRUE(app_->ParseHallCommandLine());
  ASSERT_TRUE(app_->CreateMainFrame());
  ASSERT_TRUE(app_->Window()->IsTimerRunning(TIMER_HALL_WATCH));
  for (int i = 0; i < 2; ++i) {
    clock_->Advance(kHallWatchMs);
    EXPECT_FALSE(Pump()) << "the hall is there";
  }
  hall_.reset();
  clock_->Advance(kHallWatchMs - 1);
  EXPECT_FALSE(Pump());
  clock_->Advance(1);
  EXPECT_TRUE(Pump());
}

TEST_F(MainWindowTest, ThePulseGoesEveryMinuteOrAtTheSecondsSet) {
  StartServer();
  LaunchWithSeat(server_.port());
  ASSERT_TRUE(app_->InitInstance());
  std::string text;
  ASSERT_TRUE(app_->connection.EnterGame(text)) << text;
  UseFakeClock();
  ASSERT_TRUE(app_->CreateMainFrame());
  SpyWnd* window = app_->Window();
  // The pulses the server logged before it answered a request sent now.
  const auto pulses = [&] {
    Pump();
    app_->connection.CheckLeave();
    const std::string log = server_.Log();
    int count = 0;
    for (size_t at = log.find("pulse of peer"); at != std::string::npos;
         at = log.find("pulse of peer", at + 1)) {
      ++count;
    }
    return count;
  };

  window->StartPulse();
  EXPECT_TRUE(window->IsTimerRunning(TIMER_PULSE));
  clock_->Advance(59999);
  EXPECT_EQ(pulses(), 0);
  clock_->Advance(1);
  EXPECT_EQ(pulses(), 1);
  clock_->Advance(60000);
  EXPECT_EQ(pulses(), 2);

  window->SetPulseTimer(5);
  clock_->Advance(4999);
  EXPECT_EQ(pulses(), 2);
  clock_->Advance(1);
  EXPECT_EQ(pulses(), 3);
  clock_->Advance(5000);
  EXPECT_EQ(pulses(), 4);
}

TEST_F(MainWindowTest, APlayerWhoLeftEndsTheGameAfterThreeSecondsUnlessTheGameWasAborted) {
  struct Case {
    const char* name;
    bool clearedBefore;  // the server's game-aborted notice came before the record
    bool clearedAfter;   // ... or before the delay ran out
    bool closes;
  };
  const Case cases[] = {
      {"ordinary", false, false, true},
      {"aborted before", true, false, false},
      {"aborted meanwhile", false, true, false},
  };
  UseFakeClock();
  LaunchWithSeat(1);
  SeatRecord& other = app_->Seat(1);
  other.userId = 1002;
  other.chair = 1;
  plat::CopyField(other.name, sizeof other.name, "李四");
  ASSERT_TRUE(app_->StartCommThread());
  ASSERT_TRUE(app_->CreateMainFrame());
  SpyWnd* window = app_->Window();
  const std::string text = app_->GetSeatFullName(1) + "已经退出,游戏结束。";
  const HallPlayerLeft left = {static_cast<int32_t>(kHall), 1002, 0, 1};

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window->SetCloseOnGameOver(c.clearedBefore ? 0 : 1);
    window->closes.clear();
    HallSends(COPYDATA_PLAYER_LEFT, Bytes(left));
    if (c.clearedBefore) {
      EXPECT_FALSE(window->IsTimerRunning(TIMER_CLOSE_DELAY));
    } else {
      EXPECT_TRUE(window->IsTimerRunning(TIMER_CLOSE_DELAY));
      EXPECT_TRUE(LoopUntil([&] { return BoxShows(text); }));
    }
    if (c.clearedAfter) window->SetCloseOnGameOver(0);

    clock_->Advance(kCloseDelayMs - 1);
    Pump();
    EXPECT_TRUE(window->closes.empty());
    clock_->Advance(1);
    Pump();
    EXPECT_EQ(window->closes.size(), c.closes ? 1u : 0u);
    EXPECT_FALSE(window->IsTimerRunning(TIMER_CLOSE_DELAY));
    EXPECT_TRUE(LoopUntil([&] { return !BoxShows(text); })) << "hidden after 3 s";
    clock_->Advance(kCloseDelayMs);
    Pump();
    EXPECT_EQ(window->closes.size(), c.closes ? 1u : 0u) << "once";
  }
}

TEST_F(MainWindowTest, TheMatchDataStartsTheNotifyTextTimerAtItsInterval) {
  UseFakeClock();
  LaunchWithSeat(1);
  app_->match = 1;
  ASSERT_TRUE(app_->CreateMainFrame());
  SpyWnd* window = app_->Window();
  EXPECT_FALSE(window->IsTimerRunning(TIMER_NOTIFY_DOWNLOAD));

  std::string data(kMatchDataSize, '\0');
  HallRoomInfo room = {};
  room.notifyInterval = 45;
  std::memcpy(data.data(), &room, sizeof room);
  HallSends(COPYDATA_ENTER_DATA, data);
  // The start it posts enters the match, which is not the concern here.
  plat::MSG start;
  EXPECT_TRUE(
      plat::PeekMessage(&start, Hwnd(), plat::WM_GAME_START, plat::WM_GAME_START, plat::PM_REMOVE));
  EXPECT_TRUE(window->IsTimerRunning(TIMER_NOTIFY_DOWNLOAD));

  const uint32_t began = clock_->Tick();
  clock_->Advance(44999);
  Pump();
  EXPECT_TRUE(window->downloads.empty());
  clock_->Advance(1);
  Pump();
  clock_->Advance(45000);
  Pump();
  EXPECT_EQ(window->downloads, (std::vector<uint32_t>{began + 45000, began + 90000}));
}

// A zero interval would make a timer that fires on every pass of the loop.
TEST_F(MainWindowTest, MatchDataWithoutANotifyIntervalStartsNoTimer) {
  UseFakeClock();
  LaunchWithSeat(1);
  app_->match = 1;
  ASSERT_TRUE(app_->CreateMainFrame());
  SpyWnd* window = app_->Window();
  std::string data(kMatchDataSize, '\0');
  HallRoomInfo room = {};
  room.notifyInterval = 0;
  std::memcpy(data.data(), &room, sizeof room);
  HallSends(COPYDATA_ENTER_DATA, data);
  plat::MSG start;
  EXPECT_TRUE(
      plat::PeekMessage(&start, Hwnd(), plat::WM_GAME_START, plat::WM_GAME_START, plat::PM_REMOVE));
  EXPECT_FALSE(window->IsTimerRunning(TIMER_NOTIFY_DOWNLOAD));
  clock_->Advance(60000);
  Pump();
  EXPECT_TRUE(window->downloads.empty());
}

// ---- Closing -------------------------------------------------------------------------------

TEST_F(MainWindowTest, CloseStepsByMatchTableGameAndRoom) {
  struct Case {
    const char* name;
    int match = 0;
    int matchState = 0;
    bool lookOn = false;
    bool running = false;
    int exitRequestAgoMs = -1;  // none
    int exitRequests = 0;       // sent so far
    int roomOptions = 0;
    int roomType = 0;
    const char* checkLeave = nullptr;  // the server's answer; null: served (not playing)
    const char* leave = nullptr;       // the same for leaving
    // The GameFrame's calls, then "notice <text>" for each chat notice.
    std::vector<std::string> outcome;
  };
  const std::string no_leave_box = std::string("ShowMessageBox(") + kNoLeave + ",5,0,)";
  const std::string confirm_box = std::string("ShowMessageBox(") + kConfirmExit + ",5,53,lmf疑问)";
  const Case cases[] = {
      {.name = "match started",
       .match = 1,
       .matchState = 500,
       .checkLeave = "210030",
       .leave = "210086",
       .outcome = {"ShowMatchQuitBoard()"}},
      {.name = "match ended: no table checks",
       .match = 1,
       .matchState = 600,
       .checkLeave = "210030",
       .leave = "210086",
       .outcome = {no_leave_box}},
      {.name = "exit request 12 s ago",
       .running = true,
       .exitRequestAgoMs = 12000,
       .exitRequests = 1,
       .checkLeave = "210030",
       .outcome = {"notice  <c=2906200>已经请求退出，请耐心等候其他玩家回应(18秒)。\r\n"}},
      {.name = "exit request 30 s ago",
       .running = true,
       .exitRequestAgoMs = 30000,
       .exitRequests = 1,
       .checkLeave = "210030",
       .outcome = {"ShowForcedExitRequestBox()"}},
      {.name = "exit request needed",
       .checkLeave = "210030",
       .outcome = {"ShowForcedExitRequestBox()"}},
      {.name = "leaving forbidden",
       .roomOptions = ROOMOPT_NO_EXIT_REQUEST,
       .roomType = ROOMTYPE_NO_LEAVE,
       .checkLeave = "210030",
       .outcome = {std::string("ShowMessageBox(") + kNoLeave + ",5,49,lmf打牌)"}},
      {.name = "no exit request in the room",
       .roomOptions = ROOMOPT_NO_EXIT_REQUEST,
       .checkLeave = "210030",
       .outcome = {confirm_box}},
      {.name = "exit requests used up",
       .running = true,
       .exitRequestAgoMs = 40000,
       .exitRequests = 2,
       .checkLeave = "210030",
       .outcome = {confirm_box}},
      {.name = "looker-on: no table checks",
       .lookOn = true,
       .checkLeave = "210030",
       .leave = "210086",
       .outcome = {no_leave_box}},
      {.name = "table not playing, leave must wait",
       .leave = "210085 words 45",
       .outcome =
           {"ShowMessageBox(系统已经为您分配了随机桌位，\r\n\r\n必须再等 45 秒钟才能离开。,5,0,)"}},
  };
  StartOnline();
  EnterThroughTheHall();
  UseFakeClock();
  clock_->Advance(100000);  // exit requests long ago are still in the past
  SpyWnd* window = app_->Window();
  window->runClose = true;
  WindowFrame* frame = app_->Frame();

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app_->match = c.match;
    app_->SetMatchState(c.matchState);
    app_->SetLookOn(c.lookOn ? 1 : 0);
    app_->SetRunning(c.running);
    app_->table.exitRequestCount_ = c.exitRequests;
    app_->table.lastExitRequestTick_ =
        c.exitRequestAgoMs < 0 ? 0 : clock_->Tick() - static_cast<uint32_t>(c.exitRequestAgoMs);
    app_->Room().roomOptions = c.roomOptions;
    app_->Room().roomType = c.roomType;
    ASSERT_EQ(server_.Command(c.checkLeave ? std::string("answer 201130 ") + c.checkLeave
                                           : std::string("serve 201130")),
              "ok");
    ASSERT_EQ(server_.Command(c.leave ? std::string("answer 201125 ") + c.leave
                                      : std::string("serve 201125")),
              "ok");
    frame->calls.clear();
    frame->okMessages.clear();
    frame->subSystem->notices.clear();
    const size_t closes = window->closes.size();

    ASSERT_TRUE(plat::PostMessage(Hwnd(), plat::WM_CLOSE, 0, 0));
    ASSERT_TRUE(LoopUntil([&] { return window->closes.size() == closes + 1; }));
    EXPECT_TRUE(plat::IsWindow(Hwnd())) << "the window stays";
    std::vector<std::string> outcome = frame->calls;
    for (const std::string& notice : frame->subSystem->notices)
      outcome.push_back("notice " + notice);
    EXPECT_EQ(outcome, c.outcome);
    if (c.outcome == std::vector<std::string>{confirm_box}) {
      ASSERT_EQ(frame->okMessages.size(), 1u);
      EXPECT_EQ(frame->okMessages[0].type, UIMSG_FRAME_CONFIRM_EXIT);
      EXPECT_EQ(frame->okMessages[0].target, frame->GetId());
    } else {
      for (const ObjectMessage& ok : frame->okMessages) EXPECT_EQ(ok.type, 0);
    }
  }
  EXPECT_TRUE(LeaveReports().empty());
}

TEST_F(MainWindowTest, ALeaveTheServerAcceptsReportsToTheHallAndEndsTheProgram) {
  StartOnline();
  EnterThroughTheHall();
  const plat::HWND hwnd = Hwnd();
  app_->Window()->runClose = true;
  ASSERT_TRUE(plat::PostMessage(hwnd, plat::WM_CLOSE, 0, 0));
  bool quit = false;
  ASSERT_TRUE(WaitUntil(
      [&] {
        quit = Pump() || quit;
        return quit && !plat::IsWindow(hwnd);
      },
      10s))
      << "the window is destroyed and the loop ends";
  EXPECT_FALSE(app_->IsCommThreadRunning());
  ASSERT_TRUE(WaitUntil([&] { return !LeaveReports().empty(); }, 10s));
  const std::vector<FakeLinkFrame> reports = LeaveReports();
  EXPECT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].data_type, COPYDATA_LEAVE_REPORT);
  EXPECT_EQ(static_cast<plat::HWND>(WordOf(reports[0].data, 0)), hwnd);
  EXPECT_EQ(WordOf(reports[0].data, 1), 1001);
}

TEST_F(MainWindowTest, ACloseDuringABlockingWaitIsHandledOnceAfterIt) {
  StartOnline();
  EnterThroughTheHall();
  SpyWnd* window = app_->Window();
  window->runClose = true;
  app_->Room().roomOptions = ROOMOPT_NO_EXIT_REQUEST;  // each close asks for confirmation
  ASSERT_EQ(server_.Command("answer 201130 210030"), "ok");
  ASSERT_EQ(server_.Command("hold 201130 1000"), "ok");
  Calls().clear();
  const plat::HWND hwnd = Hwnd();
  // The second close comes while the first one waits for the table check.
  std::thread closer([&] {
    if (server_.WaitForLog("held for")) plat::PostMessage(hwnd, plat::WM_CLOSE, 0, 0);
  });
  ASSERT_TRUE(plat::PostMessage(hwnd, plat::WM_CLOSE, 0, 0));
  const auto confirms = [&] {
    return std::count_if(Calls().begin(), Calls().end(), [](const std::string& call) {
      return call.starts_with(std::string("ShowMessageBox(") + kConfirmExit);
    });
  };
  EXPECT_TRUE(LoopUntil([&] { return confirms() == 2; }));
  closer.join();
  EXPECT_EQ(window->closes.size(), 2u);
  EXPECT_FALSE(window->nested) << "not handled inside the wait";
  Pump();
  EXPECT_EQ(window->closes.size(), 2u);
}

// The frame's own guarded exit asks what the close asks, and its confirmed leave reports to
// the hall once: the close it posts then ends the window without asking the server again.
TEST_F(MainWindowTest, TheFramesGuardedExitAsksAsTheCloseDoesAndLeavesOnce) {
  struct Case {
    const char* name;
    bool running = false;
    int exitRequestAgoMs = -1;  // none
    int exitRequests = 0;
    int roomOptions = 0;
    int roomType = 0;
    const char* leave = nullptr;  // the server's answer to the leave; null: served
    std::vector<std::string> outcome;
  };
  const std::string confirm_box = std::string("ShowMessageBox(") + kConfirmExit + ",5,53,lmf疑问)";
  const Case cases[] = {
      {.name = "exit request 29.5 s ago",
       .running = true,
       .exitRequestAgoMs = 29500,
       .exitRequests = 1,
       .outcome = {"notice  <c=2906200>已经请求退出，请耐心等候其他玩家回应(1秒)。\r\n"}},
      {.name = "exit request needed", .outcome = {"ShowForcedExitRequestBox()"}},
      {.name = "leaving forbidden",
       .roomOptions = ROOMOPT_NO_EXIT_REQUEST,
       .roomType = ROOMTYPE_NO_LEAVE,
       .outcome = {std::string("ShowMessageBox(") + kNoLeave + ",5,49,lmf打牌)"}},
      {.name = "exit requests used up", .exitRequests = 2, .outcome = {confirm_box}},
  };
  StartOnline();
  EnterThroughTheHall();
  UseFakeClock();
  clock_->Advance(100000);
  app_->Window()->runClose = true;
  WindowFrame* frame = app_->Frame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app_->SetRunning(c.running);
    app_->table.exitRequestCount_ = c.exitRequests;
    app_->table.lastExitRequestTick_ =
        c.exitRequestAgoMs < 0 ? 0 : clock_->Tick() - static_cast<uint32_t>(c.exitRequestAgoMs);
    app_->Room().roomOptions = c.roomOptions;
    app_->Room().roomType = c.roomType;
    ASSERT_EQ(server_.Command("answer 201130 210030"), "ok");
    frame->calls.clear();
    frame->okMessages.clear();
    frame->subSystem->notices.clear();
    frame->CGameFrame::RequestExit();
    std::vector<std::string> outcome = frame->calls;
    for (const std::string& notice : frame->subSystem->notices)
      outcome.push_back("notice " + notice);
    EXPECT_EQ(outcome, c.outcome);
    if (c.outcome == std::vector<std::string>{confirm_box}) {
      ASSERT_EQ(frame->okMessages.size(), 1u);
      EXPECT_EQ(frame->okMessages[0].type, UIMSG_FRAME_CONFIRM_EXIT);
      EXPECT_EQ(frame->okMessages[0].target, frame->GetId());
    }
  }

  // The reason box's OK sends the request with the reason and starts the 30-second wait.
  app_->SetRunning(true);
  app_->table.exitRequestCount_ = 0;
  app_->table.lastExitRequestTick_ = 0;
  frame->SendMessage(
      MakeObjectMessage(frame->GetId(), UIMSG_FRAME_EXIT_REQ_OK, MakePayload("家里有事")));
  EXPECT_TRUE(server_.WaitForLog("request 201212 of peer")) << server_.Log();
  EXPECT_EQ(app_->table.exitRequestCount_, 1);
  EXPECT_EQ(app_->table.lastExitRequestTick_, clock_->Tick());

  // A waiting table: the leave goes at once and the window ends; the hall hears of it once.
  app_->SetRunning(false);
  ASSERT_EQ(server_.Command("serve 201130"), "ok");
  ASSERT_EQ(server_.Command("answer 201125 210085 words 45"), "ok");
  frame->calls.clear();
  frame->CGameFrame::RequestExit();
  EXPECT_EQ(
      frame->calls,
      std::vector<std::string>{
          "ShowMessageBox(系统已经为您分配了随机桌位，\r\n\r\n必须再等 45 秒钟才能离开。,5,0,)"});
  ASSERT_EQ(server_.Command("serve 201125"), "ok");
  const plat::HWND hwnd = Hwnd();
  frame->SendMessage(MakeObjectMessage(frame->GetId(), UIMSG_FRAME_CONFIRM_EXIT));
  EXPECT_FALSE(app_->IsCommThreadRunning());
  bool quit = false;
  ASSERT_TRUE(WaitUntil(
      [&] {
        quit = Pump() || quit;
        return quit && !plat::IsWindow(hwnd);
      },
      10s));
  ASSERT_TRUE(WaitUntil([&] { return !LeaveReports().empty(); }, 10s));
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(LeaveReports().size(), 1u);
}

// ---- Size, notices, hall data --------------------------------------------------------------

TEST_F(MainWindowTest, TheMaximisedSizeIsTheWorkAreaOrTheFramesMinimum) {
  app_->SetRunMode(RUN_MODE_OFFLINE);
  const auto max_size = [](plat::HWND hwnd) {
    plat::MINMAXINFO info;
    plat::SendMessage(hwnd, plat::WM_GETMINMAXINFO, 0, reinterpret_cast<plat::LPARAM>(&info));
    return std::make_pair(info.ptMaxSize.x, info.ptMaxSize.y);
  };
  const std::pair<int32_t, int32_t> work_area = {plat::kFixedDisplay.work_area.right,
                                                 plat::kFixedDisplay.work_area.bottom};
  {
    // No GameFrame yet.
    plat::NullWindowBackend backend;
    CGameFrameWnd bare(&backend);
    ASSERT_TRUE(bare.Create("bare", kGameFrameWndStyle, 0, {0, 0, 640, 480}, plat::kNoWindow));
    EXPECT_EQ(max_size(bare.GetHwnd()), work_area);
  }
  ASSERT_TRUE(app_->CreateMainFrame());
  EXPECT_EQ(max_size(Hwnd()), work_area);
  app_->Frame()->maximized = 0;
  EXPECT_EQ(max_size(Hwnd()), std::make_pair(900, 650));
}

TEST_F(MainWindowTest, ChatNoticesGoToTheSideAndHallDataEntersTheFrame) {
  app_->SetRunMode(RUN_MODE_OFFLINE);
  ASSERT_TRUE(app_->CreateMainFrame());
  WindowFrame* frame = app_->Frame();
  app_->Window()->OnChatNotice("<c=255>系统通知");
  EXPECT_EQ(frame->subSystem->notices, std::vector<std::string>{"<c=255>系统通知"});
  EXPECT_EQ(frame->subSystem->Types(), std::vector<int>{UIMSG_SUBSYS_ADD_NOTICE});

  ASSERT_TRUE(plat::PostMessage(Hwnd(), plat::WM_GAME_START, 0, 0));
  EXPECT_TRUE(LoopUntil([&] { return Has(frame->calls, "OnEnterTable()"); }));
}

// ---- The enter results' pauses -------------------------------------------------------------

TEST_F(MainWindowTest, EnterResultsPauseOnTheirTextThenCloseOrStartThePulse) {
  struct Case {
    int match;
    const char* command;
    const char* text;  // null: entered
    const char* call;  // the GameFrame's, when entered
    bool pulse;
  };
  const Case cases[] = {
      {0, "answer 200110 210008", "用户认证失败。", nullptr, false},
      {1, "answer 201220 210521", nullptr, "ShowNotSignedUp()", false},
      {0, "answer 200110 210060", "进入游戏失败，请重新开始。", nullptr, false},
      {1, "serve 201220", "不支持的请求。", nullptr, false},
      {0, "serve 200110", nullptr, "OnEnterWaitingTable()", true},
  };
  StartServer();
  LaunchWithSeat(server_.port());
  ASSERT_TRUE(app_->InitInstance());
  UseFakeClock();
  ASSERT_TRUE(app_->CreateMainFrame());
  SpyWnd* window = app_->Window();
  std::string shown;  // the text the box still shows
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    app_->match = c.match;
    ASSERT_EQ(server_.Command(c.command), "ok");
    Calls().clear();
    const size_t closes = window->closes.size();
    if (c.text != nullptr) {
      BoxClock box_clock(*clock_, c.text);
      EXPECT_FALSE(app_->EnterGame());
      ASSERT_TRUE(LoopUntil([&] { return window->closes.size() == closes + 1; }));
      const int64_t paused = box_clock.Since(window->closes.back());
      EXPECT_GE(paused, 2000);
      EXPECT_LE(paused, 2000 + BoxClock::kStepMs);
      shown = c.text;
    } else {
      EXPECT_TRUE(app_->EnterGame());
      EXPECT_TRUE(Has(Calls(), c.call));
      EXPECT_TRUE(LoopUntil([&] { return !BoxShows(shown); })) << "the text is hidden";
      Pump();
      EXPECT_EQ(window->closes.size(), closes);
    }
    EXPECT_EQ(window->IsTimerRunning(TIMER_PULSE), c.pulse);
  }
}

TEST_F(MainWindowTest, ShowTextAndCloseShowsItsTextForFiveSecondsThenCloses) {
  app_->SetRunMode(RUN_MODE_OFFLINE);
  ASSERT_TRUE(app_->InitInstance());
  UseFakeClock();
  ASSERT_TRUE(app_->CreateMainFrame());
  SpyWnd* window = app_->Window();
  {
    BoxClock box_clock(*clock_, "比赛已经结束。");
    app_->ShowTextAndClose("比赛已经结束。");
    ASSERT_TRUE(LoopUntil([&] { return !window->closes.empty(); }));
    const int64_t paused = box_clock.Since(window->closes.back());
    EXPECT_GE(paused, 5000);
    EXPECT_LE(paused, 5000 + BoxClock::kStepMs);
    // The box is drawn on the clock's ticks: the clock goes on while it still shows the text.
    EXPECT_TRUE(LoopUntil([] { return !BoxShows("比赛已经结束。"); }));
  }
  EXPECT_EQ(window->closes.size(), 1u);
}

// A launcher that keeps the argument vectors it was given, from the opening threads, and
// holds each thread until the test lets it go.
class RecordingLauncher {
 public:
  RecordingLauncher() {
    plat::SetUrlLauncher([this](const std::vector<std::string>& argv) {
      std::unique_lock<std::mutex> lock(mutex_);
      runs_.push_back(argv);
      released_.wait(lock, [this] { return released_count_ >= runs_.size(); });
      return true;
    });
  }
  ~RecordingLauncher() {
    Release();
    plat::SetUrlLauncher(nullptr);
  }
  std::vector<std::vector<std::string>> Runs() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return runs_;
  }
  // Lets the threads that reached the launcher go on.
  void Release() {
    std::lock_guard<std::mutex> lock(mutex_);
    released_count_ = runs_.size();
    released_.notify_all();
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable released_;
  std::vector<std::vector<std::string>> runs_;
  size_t released_count_ = 0;
};

TEST_F(MainWindowTest, OpenUrlShowsItsTextWhileTheBrowserStarts) {
  StartOnline();
  RecordingLauncher launcher;
  // 31 bytes, then a two-byte character the status text may not split.
  const std::string head = "http://127.0.0.1/shop/aaaaaaaaa";
  ASSERT_EQ(head.size(), 31u);
  const std::string url = head + "中/" + std::string(1200, 'b');
  app_->OpenUrl(url.c_str(), 0);
  ASSERT_TRUE(LoopUntil([&] { return BoxShows("正在打开" + head + "..."); }));
  ASSERT_TRUE(LoopUntil([&] { return !launcher.Runs().empty(); }));
  // The address as UTF-8, cut to the record's 1023 bytes.
  const std::string sent = plat::GbkToUtf8(url.substr(0, 1023));
  EXPECT_EQ(launcher.Runs()[0], (std::vector<std::string>{"xdg-open", sent}));
  EXPECT_TRUE(BoxShows("正在打开" + head + "..."));
  launcher.Release();
  // The window hides the text once the thread is done, long before its 15 seconds.
  SpyWnd* window = app_->Window();
  ASSERT_TRUE(LoopUntil([&] { return window->urlsOpened == 1; }));
  EXPECT_TRUE(LoopUntil([] { return !GetCommWaitBox()->IsOpen(); }));

  // An address the opener refuses reaches no program; the thread still reports back.
  app_->OpenUrl("file:///etc/passwd", 0);
  ASSERT_TRUE(LoopUntil([&] { return window->urlsOpened == 2; }));
  EXPECT_EQ(launcher.Runs().size(), 1u);
}

}  // namespace
