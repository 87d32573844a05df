// test-label: threads
// The frame probe (vemo-frame) as the real vemo-hall starts it, on the null backend, with the
// real vemo-server or none: the start-ups that end before the window (a short launch record,
// no server, a dead proxy, other server versions), the enters the server refuses, and the
// enter. Each with its texts, its pause, the hall's leave report, the exit status and whether
// a window was announced.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "frame/tests/support/standin_server.h"
#include "platform/tests/support/wait_until.h"
#include "platform/text/gbk.h"
#include "platform/time/chrono.h"
#include "tests/e2e/hall_run.h"
#include "tests/e2e/probe_run.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// A loopback port that refuses connections: bound, never listening, while this lives.
class RefusingPort {
 public:
  RefusingPort() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
      port_ = ntohs(address.sin_port);
    }
  }
  ~RefusingPort() {
    if (fd_ >= 0) ::close(fd_);
  }
  int port() const { return port_; }

 private:
  int fd_;
  int port_ = 0;
};

// The hall's leave report of user 1001 at table 3, chair 2 of game 31, from the window, with
// the versions the server asked for.
std::string LeaveReport(const std::string& window, int major, int minor) {
  return "leave-report type=2 window=" + window + " words=" + window + " 1001 3 2 " +
         std::to_string(major) + " 0 0 31 " + std::to_string(minor);
}

TEST(ProbeE2e, WithoutTheHallsLaunchRecordTheProbeAsksAndEnds) {
  ProbeRun run;
  std::string output;
  EXPECT_EQ(run.hall.RunOnce({VEMO_PROBE_PROGRAM, "31|127.0.0.1|11|5|33|1001|5"}, &output), 1);
  EXPECT_NE(output.find("probe: InitInstance failed"), std::string::npos) << output;
  EXPECT_EQ(output.find("CreateMainFrame"), std::string::npos) << output;
  EXPECT_NE(run.ClientLog().find("该程序必须从游戏大厅中启动,是否启动游戏大厅？"),
            std::string::npos);
}

// Start-ups that end before the window: the text shown for its pause, then the leave report
// of no window with the version the server asked for, and exit status 1.
TEST(ProbeE2e, AStartUpThatFailsShowsItsTextAndReportsTheLeave) {
  RefusingPort refusing;
  ASSERT_NE(refusing.port(), 0);
  const std::string dead = std::to_string(refusing.port());
  const struct {
    const char* what;
    std::optional<conntest::StandinConfig> server;  // none: the refusing port
    std::vector<Setting> settings;
    const char* text;
    milliseconds pause;
    int required_major, required_minor;
  } kCases[] = {
      {"no server", std::nullopt, {}, "无法连接游戏服务器，请稍后再试。", milliseconds(2000), 0, 0},
      {"a dead proxy",
       conntest::StandinConfig{kGameKeyHex},
       {{"Proxy", "Need", "1"},
        {"Proxy", "Sock", "3"},
        {"Proxy", "Host", "127.0.0.1"},
        {"Proxy", "Port", dead}},
       "无法连接代理服务器【127.0.0.1】，请检查设置是否正确。",
       milliseconds(2000),
       0,
       0},
      {"server 4.1",
       conntest::StandinConfig{kGameKeyHex, 4, 1},
       {},
       "您的游戏程序太旧了,必须下载新的程序才能玩游戏。",
       milliseconds(3000),
       4,
       0},
      {"server 2.9",
       conntest::StandinConfig{kGameKeyHex, 2, 9},
       {},
       "服务正在更新中，请稍候再试。",
       milliseconds(3000),
       0,
       0},
      {"server 3.2",
       conntest::StandinConfig{kGameKeyHex, 3, 2},
       {},
       "您的游戏程序需要更新。",
       milliseconds(3000),
       0,
       2},
      {"server 3.0",
       conntest::StandinConfig{kGameKeyHex, 3, 0},
       {},
       "服务正在更新中，请稍候再试。",
       milliseconds(3000),
       0,
       0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    conntest::StandinServer server;
    if (c.server) {
      ASSERT_TRUE(server.Start(*c.server)) << server.Output();
    }
    ProbeRun run;
    run.Start(c.server ? server.port() : refusing.port(), c.settings);
    const std::string report = LeaveReport("0", c.required_major, c.required_minor);
    ASSERT_TRUE(run.hall.Expect("probe-exit status=1"));
    EXPECT_TRUE(run.hall.Expect(report));
    run.ExpectPause("probe: InitInstance", report, c.pause);
    EXPECT_EQ(run.hall.Count("announce"), 0u) << "no window";
    EXPECT_EQ(run.hall.Count("probe: CreateMainFrame"), 0u);
    EXPECT_TRUE(
        run.ClientLogGets("status text for " + std::to_string(c.pause.count()) + " ms: " + c.text));
  }
}

// The enter the server refuses: its text for 2000 ms, then the window closes and the leave
// is reported from it.
TEST(ProbeE2e, AnEnterTheServerRefusesShowsItsTextAndClosesTheWindow) {
  const struct {
    const char* code;
    const char* text;
  } kCases[] = {{"210008", "用户认证失败。"}, {"210060", "进入游戏失败，请重新开始。"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.code);
    conntest::StandinServer server;
    ASSERT_TRUE(server.Start({kGameKeyHex})) << server.Output();
    ASSERT_EQ(server.Command(std::string("answer 200110 ") + c.code), "ok");
    ProbeRun run;
    run.Start(server.port());
    const auto announce = run.hall.Expect("announce window=");
    ASSERT_TRUE(announce);
    const std::string window = HallRun::Value(*announce, "window");
    ASSERT_TRUE(run.hall.Expect("probe: WM_CLOSE"));
    run.ExpectPause("probe: OnEnterTable", "probe: WM_CLOSE", milliseconds(2000));
    EXPECT_TRUE(run.hall.Expect(LeaveReport(window, 0, 0)));
    EXPECT_TRUE(run.hall.Expect("probe-exit status=0"));
    EXPECT_EQ(run.hall.Count("probe: OnEnterWaitingTable"), 0u);
    EXPECT_TRUE(run.ClientLogGets(std::string("status text for 2000 ms: ") + c.text));
  }
}

// The enter: the hall hears of the window and its table, the server seats the hall's user on
// the hall's chair, and the frame is told of the table and then of the waiting table. The
// probe ends with the hall.
TEST(ProbeE2e, TheProbeEntersTheTableTheHallNamed) {
  conntest::StandinServer server;
  ASSERT_TRUE(server.Start({kGameKeyHex})) << server.Output();
  ProbeRun run;
  run.Start(server.port());
  const auto announce = run.hall.Expect("announce window=");
  ASSERT_TRUE(announce);
  EXPECT_EQ(HallRun::Value(*announce, "table"), "3");
  ASSERT_TRUE(run.hall.Expect("probe: OnEnterWaitingTable"));
  const std::vector<std::string> lines = run.hall.Lines();
  const auto table = std::find(lines.begin(), lines.end(), "probe: OnEnterTable");
  const auto waiting = std::find(lines.begin(), lines.end(), "probe: OnEnterWaitingTable");
  EXPECT_LT(table, waiting);
  EXPECT_TRUE(server.WaitForLog("user 1001 enters room 1 table 3 chair 2")) << server.Log();
  EXPECT_EQ(run.hall.Count("leave-report"), 0u);

  run.hall.End();
  EXPECT_EQ(run.hall.Count("probe-exit status=0"), 1u);
}

}  // namespace
}  // namespace e2e
