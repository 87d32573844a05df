// test-label: threads
// The connection with the communication thread running, against the stand-in server as its
// own program driven through its loopback control: a held reply runs into its time-out and a
// connect to a full listener into its own while the windows are served and the wait box
// keeps drawing; the enter, check and leave replies of a table that plays.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "frame/comm/comm_wait_box.h"
#include "frame/conn/request_bodies.h"
#include "frame/conn/request_codes.h"
#include "frame/records/hall_records.h"
#include "frame/tests/support/conn_test_app.h"
#include "frame/tests/support/server_peer.h"
#include "frame/tests/support/standin_server.h"
#include "frame/ui/small_window.h"
#include "net/tests/support/conn_test_support.h"
#include "platform/link/hall_link.h"
#include "platform/msg/message_core.h"
#include "platform/tests/support/link_test_peers.h"
#include "platform/tests/support/wait_until.h"
#include "platform/window/null_backend.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testsupport::WaitUntil;

constexpr plat::HWND kHall = 0x0123456D;
constexpr char kConnecting[] = "正在连接游戏服务器......";
constexpr char kNoServer[] = "无法连接游戏服务器，请稍后再试。";
// Longest time a window may wait for its repaint while the UI thread is in a blocking wait.
constexpr int kServedWithinMs = 1000;

int ElapsedMs(Clock::time_point since) {
  return static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

// A window of the UI thread that another thread exposes every 50 ms; at each repaint it
// notes what the wait box showed as last drawn.
class ExposeWatch {
 public:
  struct Sample {
    int ms;  // since the watch began
    bool open;
    std::string text;
    uint64_t version;
  };

  ExposeWatch() : start_(Clock::now()) {
    hwnd_ = plat::CreateWindow([this](plat::MSG& msg) -> plat::LRESULT {
      if (msg.message != plat::WM_PAINT) return plat::DefWindowProc(msg);
      plat::ValidateRect(msg.hwnd, nullptr);
      const CCommWaitBox* box = GetCommWaitBox();
      const bool open = box != nullptr && box->IsOpen();
      samples_.push_back({ElapsedMs(start_), open, open ? box->Drawn().text : std::string(),
                          open ? box->Drawn().version : 0});
      return 0;
    });
    exposer_ = std::thread([this] {
      while (!stop_.load()) {
        plat::InvalidateRect(hwnd_, nullptr);
        std::this_thread::sleep_for(50ms);
      }
    });
  }
  ~ExposeWatch() { Stop(); }

  // Ends the exposes; what the repaints saw.
  const std::vector<Sample>& Stop() {
    if (exposer_.joinable()) {
      stop_.store(true);
      exposer_.join();
      stop_ms_ = ElapsedMs(start_);
      plat::DestroyWindow(hwnd_);
    }
    return samples_;
  }
  // The longest time between repaints (and from the start and to the stop) within [from, to].
  int LongestGap(int from, int to) const {
    int gap = 0, last = from;
    for (const Sample& s : samples_) {
      if (s.ms < from || s.ms > to) continue;
      gap = std::max(gap, s.ms - last);
      last = s.ms;
    }
    return std::max(gap, std::min(to, stop_ms_) - last);
  }
  // How many box drawings the repaints within [from, to] saw, and whether each showed text.
  size_t Drawings(int from, int to, const std::string& text) const {
    std::vector<uint64_t> versions;
    for (const Sample& s : samples_) {
      if (s.ms < from || s.ms > to) continue;
      EXPECT_TRUE(s.open) << "at " << s.ms << " ms";
      EXPECT_EQ(s.text, text) << "at " << s.ms << " ms";
      if (versions.empty() || versions.back() != s.version) versions.push_back(s.version);
    }
    return versions.size();
  }
  // When the box first showed the text, -1 never.
  int FirstShown(const std::string& text) const {
    for (const Sample& s : samples_) {
      if (s.open && s.text == text) return s.ms;
    }
    return -1;
  }

 private:
  Clock::time_point start_;
  plat::HWND hwnd_ = plat::kNoWindow;
  std::vector<Sample> samples_;  // UI thread
  std::atomic<bool> stop_{false};
  int stop_ms_ = 0;
  std::thread exposer_;
};

class ConnWaitsTest : public ::testing::Test {
 protected:
  ConnWaitsTest() : hall_(link_, kHall) {
    SetSmallWindowBackendFactory([] { return std::make_unique<plat::NullWindowBackend>(); });
  }
  ~ConnWaitsTest() override {
    app_.connection.Close();
    app_.StopCommThread();
    SetSmallWindowBackendFactory(nullptr);
  }

  void SetUp() override {
    plat::InstallHallLink();
    ASSERT_TRUE(app_.StartCommThread());
  }

  void StartServer(conntest::StandinConfig config = {}) {
    config.keyHex = root_.KeyHex();
    ASSERT_TRUE(server_.Start(config)) << server_.Output();
    Launch(server_.port());
  }
  // User 1001 on chair `chair` of table 0 in room 1, a player or a looker-on.
  void Launch(uint16_t port, int chair = 0, bool look_on = false) {
    app_.SetCommandLine("\"31|127.0.0.1|11|" + std::to_string(kHall) + "|33|1001|0|" +
                        std::to_string(chair) + "|" + (look_on ? "1" : "0") + "|0|牌局|" +
                        std::to_string(port) + "\"");
    ASSERT_TRUE(app_.ParseHallCommandLine());
    ASSERT_EQ(app_.IsLookOn(), look_on ? 1 : 0);
    app_.Room().roomId = 1;
    SeatRecord& own = app_.Seat(chair);
    own.userId = 1001;
    own.chair = chair;
    std::strcpy(own.name, "张三");
  }
  // Dispatches this thread's messages, as the ordinary loop does, until done holds.
  static bool LoopUntil(const std::function<bool()>& done) {
    return WaitUntil(
        [&] {
          plat::MSG msg;
          while (plat::PeekMessage(&msg, plat::kNoWindow, 0, 0, plat::PM_REMOVE))
            plat::DispatchMessage(msg);
          return done();
        },
        10s);
  }
  static bool BoxShows(const std::string& text) {
    const CCommWaitBox* box = GetCommWaitBox();
    return box != nullptr && box->IsOpen() && box->Drawn().text == text;
  }
  // Frames the open wait box has presented; a box that closes takes its backend with it, so
  // only the one open now is counted.
  static int Presents() {
    const CCommWaitBox* box = GetCommWaitBox();
    const auto* backend =
        box != nullptr ? dynamic_cast<const plat::NullWindowBackend*>(box->GetBackend()) : nullptr;
    return backend != nullptr ? backend->GetPresentCount() : 0;
  }
  // Connects and enters the chair the launch named: the enter reply's code is the test's.
  void ConnectAndEnter() {
    ASSERT_TRUE(app_.ConnectServer()) << server_.Output();
    ASSERT_EQ(app_.connection.GetNotifyThread(), app_.GetCommThreadId());
    std::string text;
    ASSERT_TRUE(app_.connection.EnterGame(text)) << text << server_.Log();
  }
  std::string LeaveText() {
    std::string text;
    EXPECT_TRUE(app_.connection.LeaveTable(text, app_.GetUserID(), app_.GetChairNO()));
    return text;
  }

  conntest::HallRoot root_;
  testsupport::TempLinkFolder link_;
  testsupport::FakeLinkWindow hall_;
  conntest::StandinServer server_;
  FrameScene scene_;
  conntest::ConnTestApp app_;
};

TEST_F(ConnWaitsTest, AHeldReplyTimesOutAfterFiveSecondsWhileTheBoxDraws) {
  StartServer();
  ConnectAndEnter();
  ASSERT_EQ(server_.Command("hold 201130 6000"), "ok");
  app_.ShowStatusText("请稍候......", 1);
  ASSERT_TRUE(LoopUntil([] { return BoxShows("请稍候......"); }));
  const int presents = Presents();

  ExposeWatch watch;
  const CommonRequestHeader head{1001, 1, 0, 0};
  int32_t length = sizeof head;
  uint32_t reply_code = 0;
  ReplyData data;
  std::string text;
  const auto start = Clock::now();
  EXPECT_FALSE(
      app_.connection.SendRequest(text, REQ_CHECK_LEAVE, length, &head, reply_code, data, 1));
  const int waited = ElapsedMs(start);
  watch.Stop();
  EXPECT_EQ(reply_code, RSP_LOCAL_TIMEOUT);
  EXPECT_EQ(text, "请求处理超时。");
  EXPECT_NEAR(waited, 5000, 300);

  // Repainted all along, the bar turning every 200 ms.
  EXPECT_LT(watch.LongestGap(0, waited), kServedWithinMs);
  EXPECT_GE(watch.Drawings(0, waited, "请稍候......"), 10u);
  EXPECT_GE(Presents() - presents, 10);
}

TEST_F(ConnWaitsTest, AConnectToAFullListenerFailsAfterTenSecondsWhileTheWindowsAreServed) {
  conn_test::FullListener full;
  ASSERT_TRUE(full.full());
  Launch(full.port());
  ExposeWatch watch;
  const auto start = Clock::now();
  EXPECT_FALSE(app_.ConnectServer());
  const int waited = ElapsedMs(start);
  watch.Stop();
  // The connect's ten seconds, then the failure's text for two.
  EXPECT_GE(waited, 12000);
  EXPECT_LT(waited, 14000);
  EXPECT_LT(watch.LongestGap(0, waited), kServedWithinMs);
  const int connecting = watch.FirstShown(kConnecting);
  const int failed = watch.FirstShown(kNoServer);
  ASSERT_GE(connecting, 0);
  EXPECT_LT(connecting, kServedWithinMs);
  EXPECT_GE(failed, 10000);
  EXPECT_GE(watch.Drawings(connecting, 9500, kConnecting), 20u);
  EXPECT_GE(watch.Drawings(failed, waited - 200, kNoServer), 5u);

  EXPECT_TRUE(hall_.WaitForFrames(1));
  ASSERT_FALSE(hall_.Frames().empty());
  EXPECT_EQ(hall_.Frames().back().data_type, COPYDATA_LEAVE_REPORT);
}

// A player who waits may not leave for the server's LeaveWait seconds (or what the control
// answers); once the table deals, the check answers that it plays; dropped, the player
// enters the running game again.
TEST_F(ConnWaitsTest, LeaveWaitCheckWhileDealingAndReentryAfterADrop) {
  conntest::StandinConfig config;
  config.leaveWaitSeconds = 45;
  config.autoFill = true;
  StartServer(config);
  scene_.Attach(app_);
  ConnectAndEnter();
  EXPECT_EQ(app_.IsResumedPlay(), 0);
  EXPECT_EQ(LeaveText(), "系统已经为您分配了随机桌位，\r\n\r\n必须再等 45 秒钟才能离开。");
  EXPECT_EQ(app_.connection.CheckLeave(), 0) << "waiting";

  // Another person on chair 1 keeps the table on line; automatic players take the rest.
  conntest::ServerPeer peer(server_.port(), root_.key());
  ASSERT_TRUE(peer.connected());
  ASSERT_EQ(peer.Enter(2002, 1), RSP_ENTER_WAITING);
  std::string text;
  ASSERT_TRUE(app_.connection.StartGame(text)) << text;
  ASSERT_EQ(peer.Start(), RSP_SUCCESS);
  ASSERT_TRUE(peer.WaitFor(211040)) << "the deal starts";
  EXPECT_EQ(app_.connection.CheckLeave(), 1);

  ASSERT_EQ(server_.Command("drop 1001"), "ok");
  ASSERT_TRUE(peer.WaitFor(211240)) << "the others see the chair go off line";
  app_.connection.Close();
  scene_.frame->calls.clear();
  ConnectAndEnter();
  EXPECT_EQ(app_.IsResumedPlay(), 1);
  EXPECT_EQ(scene_.frame->calls, std::vector<std::string>{"OnEnterRunningTable()"});
  EXPECT_EQ(app_.connection.CheckLeave(), 1) << "the game went on";

  ASSERT_EQ(server_.Command("answer 201125 210085 words 10"), "ok");
  EXPECT_EQ(LeaveText(), "系统已经为您分配了随机桌位，\r\n\r\n必须再等 10 秒钟才能离开。");
}

TEST_F(ConnWaitsTest, ALookerOnOfAPlayingTableGetsItsState) {
  conntest::StandinConfig config;
  config.autoFill = true;
  StartServer(config);
  conntest::ServerPeer peer(server_.port(), root_.key());
  ASSERT_TRUE(peer.connected());
  ASSERT_EQ(peer.Enter(2002, 1), RSP_ENTER_WAITING);
  ASSERT_EQ(peer.Start(), RSP_SUCCESS);
  ASSERT_TRUE(peer.WaitFor(211040)) << "the deal starts";

  Launch(server_.port(), 1, true);
  scene_.Attach(app_);
  ConnectAndEnter();
  EXPECT_EQ(app_.IsResumedPlay(), 0);
  EXPECT_EQ(scene_.frame->calls, std::vector<std::string>{"OnEnterTableState()"});
  EXPECT_EQ(app_.connection.CheckLeave(), 0) << "a looker-on does not play";
}

}  // namespace
