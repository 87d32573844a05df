// test-label: threads
// The connection against the stand-in game server running as its own program on loopback:
// start-up's connect and version check, entering, chat, the pulse and the client state, the
// hall's SOCKS5 proxy (microsocks with user and password) and a dead one; a failed start-up
// reports the leave to a hall window of "another process".
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frame/conn/request_codes.h"
#include "frame/records/hall_records.h"
#include "frame/tests/support/conn_test_app.h"
#include "frame/tests/support/server_peer.h"
#include "frame/tests/support/standin_server.h"
#include "net/base/ksl_log.h"
#include "net/tests/support/conn_test_support.h"
#include "net/tests/support/proxy_test_support.h"
#include "platform/time/clock.h"
#include "platform/link/hall_link.h"
#include "platform/msg/message_core.h"
#include "platform/tests/support/link_test_peers.h"
#include "platform/tests/support/wait_until.h"
#include "platform/time/chrono.h"

namespace {

using conntest::ConnTestApp;
using conntest::StandinConfig;
using conntest::StandinServer;
using testsupport::FakeLinkFrame;
using testsupport::WaitUntil;

// Runs a client application against a real server process and judges each outcome from several
// sides: return values, the client's log, the server's log and the frames that reach a fake hall
// window. The order matters: the hall link is installed first, then Launch parses a command line
// carrying the server's port and fills the own seat, and only then does a test call ConnectServer
// or the single steps InitCipher and Connect. Key and proxy settings travel through the hall root,
// so they are written before the client reads them. Where another player is needed, a ServerPeer
// enters the same table and receives the resulting notifications.
constexpr plat::HWND kHall = 0x01234569;
constexpr uint32_t NTF_CHAT = 201210;

// Word 4 is read from byte 16 and needs 20 bytes. Shorter input gives 0, so a missing word looks
// like a zero one; check the size first where 0 is an expected value.
int32_t WordOf(const std::string& bytes, size_t index) {
  int32_t value = 0;
  if (bytes.size() >= (index + 1) * 4) std::memcpy(&value, bytes.data() + index * 4, 4);
  return value;
}

// Rereads the whole log on each call. A log that cannot be opened gives an empty text, in which
// every search for an expected line fails.
std::string ReadClientLog() {
  std::ifstream in(KslLogFilePath(), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A loopback port bound but never listened on while this lives: connections to it are
// refused, and nobody else can take it meanwhile.
class RefusingPort {
 public:
  RefusingPort() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address = proxytest::Loopback(0);
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Port 0 leaves the choice to the system, so the number is known only after the bind.
    port_ = proxytest::LocalPort(fd_);
  }
  // Closing gives the port back, so the object has to outlive every connect that is meant to be
  // refused.
  ~RefusingPort() { ::close(fd_); }
  uint16_t port() const { return port_; }

 private:
  int fd_;
  uint16_t port_ = 0;
};

class ConnServerTest : public ::testing::Test, protected proxytest::RealProxyServer {
 protected:
  ConnServerTest() : hall_(link_, kHall) {}

  void SetUp() override { plat::InstallHallLink(); }
  void TearDown() override {
    // Closing comes before the draining, so that messages posted up to the close are still found
    // in the queue.
    app_.connection.Close();
    // What the connection posted to this thread.
    plat::MSG msg;
    while (plat::PeekMessage(&msg, plat::kNoWindow, 0, 0, plat::PM_REMOVE)) {
      plat::TakePayload<KslMessage>(msg);
    }
  }

  // The server with the hall's key; the application launched for its port, user 1001 on
  // chair `chair` of table 0 in room 1.
  void StartServer(int major = 3, int minor = 1, const std::string& key_hex = "") {
    StandinConfig config;
    config.keyHex = key_hex.empty() ? root_.KeyHex() : key_hex;
    config.versionMajor = major;
    config.versionMinor = minor;
    // A failed ASSERT leaves only this helper, which keeps Launch from running with the port of a
    // server that did not start.
    ASSERT_TRUE(server_.Start(config)) << server_.Output();
    Launch(server_.port());
  }
  void Launch(uint16_t port, int chair = 0) {
    app_.SetCommandLine("\"31|127.0.0.1|11|" + std::to_string(kHall) + "|33|1001|0|" +
                        std::to_string(chair) + "|0|0|牌局|" + std::to_string(port) + "\"");
    ASSERT_TRUE(app_.ParseHallCommandLine());
    app_.Room().roomId = 1;
    // The record has to be that of the chair named on the command line, since this is where the
    // application looks for its own player.
    SeatRecord& own = app_.Seat(chair);
    own.userId = 1001;
    own.chair = chair;
    std::strcpy(own.name, "张三");
  }
  // ConnectServer failed: the leave report reached the hall.
  FakeLinkFrame LeaveReport() {
    // If no frame arrives, the failure is recorded here and an empty frame is returned, so the
    // caller's checks go on without reading past an empty list.
    EXPECT_TRUE(hall_.WaitForFrames(1));
    const std::vector<FakeLinkFrame> frames = hall_.Frames();
    return frames.empty() ? FakeLinkFrame{} : frames.back();
  }
  void UseProxy(uint16_t port, const std::string& user, const std::string& password) {
    // This only writes the settings; they take effect when the connection next reads them, in
    // ConnectServer or through ReadProxySettings.
    root_.WriteHallSetting("PROXY", "Need", "1");
    root_.WriteHallSetting("PROXY", "Sock", "3");
    root_.WriteHallSetting("PROXY", "Host", "127.0.0.1");
    root_.WriteHallSetting("PROXY", "Port", std::to_string(port));
    root_.WriteHallSetting("PROXY", "User", user);
    root_.WriteHallSetting("PROXY", "pwd", password);
  }

  // Members are built in this order and destroyed in reverse: the link folder exists before the
  // hall window that uses it, and the application goes before the server, the hall window and the
  // root.
  conntest::HallRoot root_;
  testsupport::TempLinkFolder link_;
  testsupport::FakeLinkWindow hall_;
  StandinServer server_;
  FrameScene scene_;
  ConnTestApp app_;
};

TEST_F(ConnServerTest, StartUpConnectsDirectlyWithGreetingAndCipher) {
  StartServer();
  ASSERT_TRUE(app_.ConnectServer()) << ReadClientLog();
  EXPECT_TRUE(app_.connection.IsConnected());
  EXPECT_EQ(app_.connection.GetNotifyThread(), plat::GetCurrentThreadId())
      << "no communication thread: the calling thread";
  EXPECT_STREQ(app_.connection.GetRemoteHost(), "127.0.0.1");
  EXPECT_EQ(app_.connection.GetRemotePort(), server_.port());
  // Both stay 0 when the versions agree; a mismatch puts the server's number here.
  EXPECT_EQ(app_.GetRequiredMajor(), 0);
  EXPECT_EQ(app_.GetRequiredMinor(), 0);
  EXPECT_EQ(hall_.Frames().size(), 0u) << "no leave report";

  // Another key: the server cannot read what the connection sends.
  EXPECT_EQ(server_.Log().find("does not decode"), std::string::npos);
  // This root has to exist before the stranger's InitCipher, which then reads a different key from
  // the one the server was given.
  conntest::HallRoot other_root;
  ConnTestApp stranger;
  ASSERT_TRUE(stranger.connection.InitCipher());
  int error = 0;
  ASSERT_TRUE(stranger.connection.Connect("", "127.0.0.1", server_.port(), &error));
  // The pulse counts as sent although the server cannot read it; only the server's log shows the
  // refusal.
  EXPECT_TRUE(stranger.connection.SendPulse());
  EXPECT_TRUE(server_.WaitForLog("refused: message does not decode")) << server_.Log();
}

TEST_F(ConnServerTest, AVersionMismatchEndsStartUpWithTheServersVersionForTheHall) {
  StartServer(4, 1);
  // The pause is counted in the tick count's whole milliseconds.
  const uint32_t start = plat::GetTickCount();
  EXPECT_FALSE(app_.ConnectServer());
  // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to 0x00000AB8 it
  // gives 3000.
  EXPECT_GE(plat::GetTickCount() - start, 3000u);
  EXPECT_NE(ReadClientLog().find("connect: 您的游戏程序太旧了,必须下载新的程序才能玩游戏。"),
            std::string::npos);
  EXPECT_EQ(app_.GetRequiredMajor(), 4);
  const FakeLinkFrame report = LeaveReport();
  EXPECT_EQ(report.data_type, COPYDATA_LEAVE_REPORT);
  // The size is asserted first because WordOf would also give the expected 0 of the first word for
  // an empty record.
  ASSERT_EQ(report.data.size(), sizeof(HallLeaveReport));
  EXPECT_EQ(WordOf(report.data, 0), 0) << "no window yet";
  EXPECT_EQ(WordOf(report.data, 1), 1001);
  EXPECT_EQ(WordOf(report.data, 4), 4) << "the required major";
}

TEST_F(ConnServerTest, VersionRowsOfTheRealServer) {
  // The columns are the server's major and minor, the text, and the required major and minor.
  // Server 3.1 passes; 3.2 asks for minor 2 and leaves the major at 0; the lower 2.9 gives a text
  // but no required version.
  const std::tuple<int, int, const char*, int, int> rows[] = {
      {3, 1, "", 0, 0},
      {3, 2, "您的游戏程序需要更新。", 0, 2},
      {2, 9, "服务正在更新中，请稍候再试。", 0, 0},
  };
  for (const auto& [major, minor, expected, required_major, required_minor] : rows) {
    SCOPED_TRACE(std::to_string(major) + "." + std::to_string(minor));
    // The version is fixed when a server starts, so each row gets a server of its own.
    StandinServer server;
    StandinConfig config;
    config.keyHex = root_.KeyHex();
    config.versionMajor = major;
    config.versionMinor = minor;
    ASSERT_TRUE(server.Start(config)) << server.Output();
    ASSERT_TRUE(app_.connection.InitCipher());
    int error = 0;
    ASSERT_TRUE(app_.connection.Connect("", "127.0.0.1", server.port(), &error));
    std::string text;
    int got_major = 0, got_minor = 0;
    // An empty expected text doubles as the sign that the check must succeed.
    EXPECT_EQ(app_.connection.CheckVersion(text, &got_major, &got_minor), expected[0] == '\0');
    EXPECT_EQ(text, expected);
    EXPECT_EQ(got_major, required_major);
    EXPECT_EQ(got_minor, required_minor);
    app_.connection.Close();
  }
}

TEST_F(ConnServerTest, NoServerShowsTheConnectTextAndReportsTheLeave) {
  // Held until the end of the test: the connect is refused, not left to time out, so the two
  // seconds measured below are the pause that shows the text.
  RefusingPort nobody;
  Launch(nobody.port());
  // The pause is counted in the tick count's whole milliseconds.
  const uint32_t start = plat::GetTickCount();
  EXPECT_FALSE(app_.ConnectServer());
  EXPECT_GE(plat::GetTickCount() - start, 2000u);
  EXPECT_NE(ReadClientLog().find("connect: 无法连接游戏服务器，请稍后再试。"), std::string::npos)
      << ReadClientLog();
  const FakeLinkFrame report = LeaveReport();
  EXPECT_EQ(report.message, plat::WM_COPYDATA);
  EXPECT_EQ(report.data_type, COPYDATA_LEAVE_REPORT);
  EXPECT_EQ(WordOf(report.data, 0), 0);
  EXPECT_EQ(WordOf(report.data, 1), 1001);
}

TEST_F(ConnServerTest, WithoutTheHallsKeyStartUpDoesNotConnect) {
  StartServer();
  // Emptied only after the server has started with the key, so that the client's side alone lacks
  // it.
  root_.WriteHallSetting("KEYS", "GameKey", "");
  EXPECT_FALSE(app_.ConnectServer());
  EXPECT_FALSE(app_.connection.IsConnected());
  EXPECT_NE(ReadClientLog().find("connection: no connection key"), std::string::npos);
  EXPECT_EQ(LeaveReport().data_type, COPYDATA_LEAVE_REPORT);
}

TEST_F(ConnServerTest, EnterAsPlayerAfterATakenChairThenChatAndReports) {
  StartServer();
  scene_.Attach(app_);
  // The peer takes chair 1 before the application connects, which makes the first EnterGame below
  // run into an occupied chair.
  conntest::ServerPeer peer(server_.port(), root_.key());
  ASSERT_TRUE(peer.connected());
  ASSERT_EQ(peer.Enter(2002, 1), RSP_ENTER_WAITING);
  ASSERT_TRUE(app_.ConnectServer());

  // Chair 1 is the peer's.
  app_.SetChairNO(1);
  std::string text;
  EXPECT_FALSE(app_.connection.EnterGame(text));
  EXPECT_EQ(text, "进入游戏失败，请重新开始。");
  // A refused enter reaches no frame hook, and the connection stays usable: the next attempt on
  // chair 0 goes over the same one.
  EXPECT_EQ(scene_.frame->calls, std::vector<std::string>{});

  app_.SetChairNO(0);
  ASSERT_TRUE(app_.connection.EnterGame(text)) << text;
  EXPECT_EQ(scene_.frame->calls, std::vector<std::string>{"OnEnterWaitingTable()"});
  EXPECT_EQ(app_.IsResumedPlay(), 0);
  const auto seated = peer.WaitFor(211011);
  ASSERT_TRUE(seated);
  EXPECT_EQ(WordOf(std::string(seated->begin(), seated->end()), 0), 1001);

  // A chat line of 100 bytes reaches the other player as its first 61.
  ASSERT_TRUE(app_.connection.SendChat(std::string(100, 'x').c_str()));
  const auto chat = peer.WaitFor(NTF_CHAT);
  ASSERT_TRUE(chat);
  ASSERT_EQ(chat->size(), 128u);
  const std::string line(chat->begin(), chat->end());
  EXPECT_EQ(WordOf(line, 0), 1001) << "the sender";
  // The text starts at byte 48 and is read up to its first zero byte, so equality also shows that
  // byte 48 + 61 = 109 ends it, well within the 128 bytes.
  EXPECT_EQ(std::string(line.c_str() + 48), std::string(61, 'x'));

  // The pulse after waited requests, and again after none; the client state.
  ASSERT_TRUE(app_.connection.SendPulse());
  EXPECT_TRUE(server_.WaitForLog("(user 1001): average ")) << server_.Log();
  // The first pulse reported the waiting times gathered so far and started them afresh. Nothing
  // was waited for since, so this one reports zeros.
  ASSERT_TRUE(app_.connection.SendPulse());
  EXPECT_TRUE(server_.WaitForLog("(user 1001): average 0 ms, maximum 0 ms")) << server_.Log();
  const uint8_t record[136] = {};
  // Recorded before the client state is sent, because that message names the failed notification
  // and also the one last recorded here, with its 128 bytes.
  app_.notify.RecordLastNotification(NTF_CHAT, record, 128);
  ASSERT_TRUE(app_.connection.SendClientState(211011, record, sizeof record));
  EXPECT_TRUE(
      server_.WaitForLog("(user 1001): notification 211011 (message 0, 136 bytes) failed; "
                         "the one before was 201210 (message 0, 128 bytes)"))
      << server_.Log();
}

// In a room whose words offer it the next-table request moves the player on; the start
// information carries the room's idle seconds.
TEST_F(ConnServerTest, TheNextTableRequestMovesThePlayerToAnotherTable) {
  StandinConfig config;
  config.keyHex = root_.KeyHex();
  config.roomOptions = 0x82;
  config.idleSeconds = 25;
  ASSERT_TRUE(server_.Start(config)) << server_.Output();
  Launch(server_.port());
  // The application's own room record has to carry the same options as the server's, or the two
  // would disagree on what the room offers.
  app_.Room().roomOptions = 0x82;
  scene_.Attach(app_);
  conntest::ServerPeer peer(server_.port(), root_.key());
  ASSERT_TRUE(peer.connected());
  ASSERT_EQ(peer.Enter(2002, 1), RSP_ENTER_WAITING);
  ASSERT_TRUE(app_.ConnectServer());
  std::string text;
  ASSERT_TRUE(app_.connection.EnterGame(text)) << text;
  int32_t idle = 0;
  std::memcpy(&idle, app_.startInfo.data() + 56, sizeof idle);
  EXPECT_EQ(idle, 25);
  ASSERT_TRUE(peer.WaitFor(211011));

  EXPECT_TRUE(app_.connection.RequestNextTable(text)) << text;
  // The peer stays at table 0, so it is the one told of the departure; the new seat shows only in
  // the server's log.
  const auto left = peer.WaitFor(211010);
  ASSERT_TRUE(left);
  EXPECT_EQ(WordOf(std::string(left->begin(), left->end()), 0), 1001);
  EXPECT_TRUE(server_.WaitForLog("user 1001 moves to room 1 table 1 chair 0")) << server_.Log();
}

TEST_F(ConnServerTest, ThroughASocks5ProxyWithUserAndPassword) {
  StartMicrosocks("alice", "s3cret");
  // A skip or fatal failure inside StartMicrosocks leaves only that helper, so the test has to
  // stop here itself.
  if (IsSkipped() || HasFatalFailure()) return;
  StartServer();
  UseProxy(Proxy(PROXYTYPE_SOCKS5).port, "alice", "s3cret");
  ASSERT_TRUE(app_.ConnectServer()) << ReadClientLog() << ProxyLog();
  // Shows that ConnectServer read the settings written above; the test never calls
  // ReadProxySettings.
  EXPECT_TRUE(app_.connection.GetProxySettings().need);
  EXPECT_EQ(app_.connection.GetProxySettings().user, std::optional<std::string>("alice"));
  std::string text;
  EXPECT_TRUE(app_.connection.EnterGame(text)) << text;
}

TEST_F(ConnServerTest, ADeadProxyFailsWithErrorOneAndTheTextNamesIt) {
  StartServer();
  // The server itself is running, so a client that fell back to a direct connection would succeed
  // and fail this test.
  RefusingPort dead_proxy;
  UseProxy(dead_proxy.port(), "alice", "s3cret");
  // The steps are taken singly here because ConnectServer does not hand out the error code. The
  // settings must be read before Connect for the proxy to be used.
  app_.connection.ReadProxySettings(app_.GetHallIniPath());
  ASSERT_TRUE(app_.connection.InitCipher());
  int error = 0;
  EXPECT_FALSE(app_.connection.Connect("", "127.0.0.1", server_.port(), &error));
  EXPECT_EQ(error, kConnectErrorProxy);

  EXPECT_FALSE(app_.ConnectServer());
  EXPECT_NE(ReadClientLog().find("connect: 无法连接代理服务器【127.0.0.1】，请检查设置是否正确。"),
            std::string::npos)
      << ReadClientLog();
  EXPECT_EQ(LeaveReport().data_type, COPYDATA_LEAVE_REPORT);
}

}  // namespace
