// test-label: threads
// The connection's tables that need no server: time-outs, reply texts, the proxy settings,
// the cipher key, an unopened connection; the notification handler's last record; the
// application's enter-reply hooks.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "frame/conn/request_codes.h"
#include "frame/hall/hall_window_hooks.h"
#include "frame/tests/support/conn_test_app.h"
#include "platform/msg/message_core.h"
#include "platform/time/clock.h"

namespace {

using conntest::ConnTestApp;
using conntest::HallRoot;

// Calls the connection's lookups, the notification handler and the application's reply hooks
// directly and compares the results with fixed tables; no server is started. Settings are written
// to the hall root and seen by the connection once it reads them. The hook tests derive from the
// same fixture and attach a scene whose frame keeps a list of calls, which is taken and emptied
// after each step. Where time matters, a fake clock replaces the platform's and moves only when it
// is advanced.
class ConnValuesTest : public ::testing::Test {
 protected:
  HallRoot root_;
  ConnTestApp app_;
};

TEST_F(ConnValuesTest, TimeOutOfEveryCode) {
  // Entering, the version check and the leave check have their own times; the other codes get 10
  // seconds. The last two rows, 222070 and 0, have no named request and show that 10 is also the
  // fallback.
  const std::pair<uint32_t, int> cases[] = {
      {REQ_ENTER_GAME, 30},
      {REQ_ENTER_MATCH, 30},
      {REQ_CHECK_VERSION, 15},
      {REQ_CHECK_LEAVE, 5},
      {REQ_SAFEBOX_QUERY, 10},
      {REQ_SAFEBOX_TAKE, 10},
      {REQ_SAFEBOX_SAVE, 10},
      {REQ_SAFEBOX_KEY, 10},
      {REQ_PULSE, 10},
      {REQ_REPORT_LEAVE, 10},
      {REQ_LEAVE_TABLE, 10},
      {REQ_GET_TABLE_STATE, 10},
      {REQ_START_GAME, 10},
      {REQ_MATCH_TABLE_CHECK, 10},
      {REQ_CLIENT_STATE, 10},
      {REQ_START_GAME_CHECKED, 10},
      {REQ_CALL_PLAYER, 10},
      {REQ_CHAT, 10},
      {REQ_EXIT_REQUEST, 10},
      {REQ_EXIT_ANSWER, 10},
      {REQ_MATCH_READY, 10},
      {REQ_QUERY_PLAYER, 10},
      {REQ_MATCH_SIGNUP, 10},
      {REQ_MATCH_GIVEUP, 10},
      {REQ_CHANGE_TABLE, 10},
      {REQ_NEXT_TABLE, 10},
      {REQ_VIEW_CARDS_ANSWER, 10},
      {222070, 10},
      {0, 10},
  };
  for (const auto& [code, seconds] : cases) {
    EXPECT_EQ(app_.connection.GetRequestTimeout(code), seconds) << code;
  }
}

TEST_F(ConnValuesTest, ReplyTextOfEveryKnownCodeAndNoneForTheRest) {
  // Texts belong to single codes, not to ranges: 210060 and 210070 have one, while 210061 between
  // them leaves the caller's text alone.
  const std::pair<uint32_t, const char*> cases[] = {
      {1000, "对象不存在。"},
      {1001, "对象已存在。"},
      {1010, "请求处理失败。"},
      {10000, "不支持的请求。"},
      {210008, "用户认证失败。"},
      {210010, "游戏还没有准备好,请稍候再旁观。"},
      {210020, "没有空余的旁观位置。"},
      {210060, "进入游戏失败，请重新开始。"},
      {210070, "进入游戏失败，请重新开始。"},
      {210078, "进入游戏失败，请重新开始。"},
      {210535, "进入游戏失败，请重新开始。"},
      // Codes without a text leave the caller's.
      {10, "caller's"},
      {210200, "caller's"},
      {1030, "caller's"},
      {60031, "caller's"},
      {210061, "caller's"},
  };
  for (const auto& [code, expected] : cases) {
    // Set anew for each row, so a text left by the row before cannot pass for an untouched one.
    std::string text = "caller's";
    app_.connection.GetReplyText(text, code);
    EXPECT_EQ(text, expected) << code;
  }
}

TEST_F(ConnValuesTest, SafeBoxReplyTexts) {
  // Unlike GetReplyText, this lookup always replaces the caller's text: 10 and 1030, which have no
  // entry there, end in the general failure text here.
  const std::pair<uint32_t, const char*> cases[] = {
      {60017, "该功能暂不支持。"},
      {60019, "非常抱歉，系统正在维护中，请稍候再操作。"},
      {60023, "请求失败，请您重新登录大厅进行身份验证。"},
      {60027, "请求失败，请您重新登录大厅进行身份验证。"},
      {60038, "密码位数不正确。"},
      {60039, "请先登录游戏大厅。"},
      {60040, "对不起，此房间已关闭，请到别的房间。"},
      {60050, "该房间暂时关闭，请换一个房间。"},
      {60078, "房间未开放。"},
      {60087, "服务器繁忙！"},
      {60101, "帐户已被禁用，请与管理员联系。"},
      {10, "操作失败！"},
      {60000, "操作失败！"},
      {1030, "操作失败！"},
  };
  for (const auto& [code, expected] : cases) {
    std::string text = "caller's";
    app_.connection.GetSafeBoxReplyText(text, code);
    EXPECT_EQ(text, expected) << code;
  }
}

TEST_F(ConnValuesTest, ProxySettingsDefaultsAndTextsCutOnACharacterBoundary) {
  app_.connection.ReadProxySettings(root_.HallIni());
  ProxySettings read = app_.connection.GetProxySettings();
  EXPECT_FALSE(read.need);
  EXPECT_EQ(read.port, 1080);
  EXPECT_EQ(read.sock, PROXYTYPE_SOCKS5);
  EXPECT_EQ(read.host, "");
  EXPECT_FALSE(read.user.has_value()) << "no user: no user/password offered";
  EXPECT_EQ(read.password, "");

  const std::string thirty(30, 'h');
  root_.WriteHallSetting("PROXY", "Need", "1");
  root_.WriteHallSetting("PROXY", "Port", "3128");
  root_.WriteHallSetting("PROXY", "Sock", "4");
  root_.WriteHallSetting("PROXY", "Host", thirty + "代理");  // the character would end at 32
  root_.WriteHallSetting("PROXY", "User", "用户");
  root_.WriteHallSetting("PROXY", "pwd", std::string(40, 'p'));
  // The connection keeps what it read last, so changed settings have to be read again; the local
  // variable is a copy and is fetched again too.
  app_.connection.ReadProxySettings(root_.HallIni());
  read = app_.connection.GetProxySettings();
  EXPECT_TRUE(read.need);
  EXPECT_EQ(read.port, 3128);
  EXPECT_EQ(read.sock, PROXYTYPE_HTTP11);
  // At most 31 bytes are kept. After 30 letters the next character does not fit whole, so it is
  // dropped entirely and the host stays at 30.
  EXPECT_EQ(read.host, thirty);
  EXPECT_EQ(app_.connection.GetProxyHost(), thirty);
  EXPECT_EQ(read.user, std::optional<std::string>("用户"));
  // Single-byte letters can fill the limit: 31 of the 40 remain.
  EXPECT_EQ(read.password, std::string(31, 'p'));
}

TEST_F(ConnValuesTest, TheCipherNeedsTheHallsKey) {
  // Shows that the key is usable at first, so the refusal below comes from emptying it.
  EXPECT_TRUE(app_.connection.InitCipher());
  HallRoot without_key;  // a fresh platform root
  without_key.WriteHallSetting("KEYS", "GameKey", "");
  ConnTestApp other;
  EXPECT_FALSE(other.connection.InitCipher());
}

TEST_F(ConnValuesTest, AnUnopenedConnectionAnswersNotConnected) {
  std::string text = "caller's";
  int32_t length = 16;
  const uint8_t body[16] = {};
  // Starts at a value no reply uses here, so a code that was never written would show.
  uint32_t reply_code = 77;
  ReplyData reply;
  EXPECT_FALSE(
      app_.connection.SendRequest(text, REQ_CHECK_LEAVE, length, body, reply_code, reply, 1));
  EXPECT_EQ(reply_code, RSP_LOCAL_NOT_CONNECTED);
  EXPECT_EQ(text, "与服务器连接断开。");
  // An answer made up locally does not count as a reply from the server.
  EXPECT_EQ(app_.connection.GetReplyCount(), 0u);
  EXPECT_FALSE(app_.connection.SendChat("hello"));
  // A check that cannot be sent gives 0, the same answer as for a player who is not in a running
  // game.
  EXPECT_FALSE(app_.connection.CheckLeave());
}

TEST_F(ConnValuesTest, TheHandlerRecordsTheLastNotificationAndIgnoresEveryCode) {
  // The clock stands still at this tick, which makes the tick stored with the record exactly
  // predictable.
  plat::FakeClock clock(0x00C0FFEE);
  CNotifyHandler handler;
  const uint8_t data[40] = {1, 2, 3};
  EXPECT_EQ(handler.OnNotify(201210, data, sizeof data), 0);
  EXPECT_EQ(handler.GetLastNotification().code, 0) << "OnNotify records nothing itself";
  handler.RecordLastNotification(229500, data, sizeof data);
  const LastNotification& last = handler.GetLastNotification();
  EXPECT_EQ(last.code, 229500);
  EXPECT_EQ(last.value, 0);
  EXPECT_EQ(last.length, 40);
  EXPECT_EQ(last.tick, 0x00C0FFEEu);
}

// ---- The application's hooks ---------------------------------------------------------------

class EnterHooksTest : public ConnValuesTest {
 protected:
  // The base class has already built app_ when the scene is attached to it.
  EnterHooksTest() { scene_.Attach(app_); }
  // Takes the list and leaves an empty one, so each check sees only the calls made since the one
  // before.
  std::vector<std::string> Calls() { return std::exchange(scene_.frame->calls, {}); }
  FrameScene scene_;
};

TEST_F(EnterHooksTest, EnterRepliesTakeChairZeroWhenUnsetAndTellTheFrame) {
  struct Case {
    // All the hooks share one signature, so a table row can name any of them and the loop calls it
    // through app_.
    void (CPlatformApp::*hook)(const void*, size_t);
    const char* call;
    int running;
  };
  const Case cases[] = {
      {&CPlatformApp::OnEnterWaitingTable, "OnEnterWaitingTable()", 0},
      {&CPlatformApp::OnEnterRunningTable, "OnEnterRunningTable()", 1},
      {&CPlatformApp::OnEnterTableState, "OnEnterTableState()", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    // Needed for each row: the second one leaves the game marked as running, which would hide a
    // third hook that failed to set the mark.
    app_.ClearGameRunning();
    // -1 stands for no chair yet. The hook is then called with no data at all, so chair 0 cannot
    // have come from the reply.
    app_.SetChairNO(-1);
    (app_.*c.hook)(nullptr, 0);
    EXPECT_EQ(app_.GetChairNO(), 0);
    EXPECT_EQ(app_.IsGameRunning(), c.running);
    app_.SetChairNO(3);
    (app_.*c.hook)(nullptr, 0);
    EXPECT_EQ(app_.GetChairNO(), 3) << "a chair of its own stays";
    // One call for each of the two runs, since the frame is told whether or not a chair was set.
    EXPECT_EQ(Calls(), (std::vector<std::string>{c.call, c.call}));
  }
}

TEST_F(EnterHooksTest, MatchHooksTellTheFrame) {
  const std::pair<void (CPlatformApp::*)(const void*, size_t), const char*> cases[] = {
      {&CPlatformApp::OnMatchNotSignedUp, "ShowNotSignedUp()"},
      {&CPlatformApp::OnMatchWashedOut, "ShowWashedOut()"},
      {&CPlatformApp::OnMatchEnded, "ShowMatchOver()"},
      {&CPlatformApp::OnMatchLate, "ShowMatchLate()"},
      {&CPlatformApp::OnMatchStarted, "ShowMatchStarted()"},
      {&CPlatformApp::OnMatchSystemCancel, "ShowSystemCancelled()"},
      {&CPlatformApp::OnMatchSelfCancel, "ShowSelfCancelled()"},
      {&CPlatformApp::OnMatchWaitSignUpCheck, "ShowWaitSignUpCheck()"},
      {&CPlatformApp::OnMatchSystemRejected, "ShowSystemRejected()"},
  };
  for (const auto& [hook, call] : cases) {
    (app_.*hook)("ignored", 8);
    EXPECT_EQ(Calls(), std::vector<std::string>{call});
  }
}

TEST_F(EnterHooksTest, MatchEnteredTakesTheOwnMatchSeatAndTheStatus) {
  // The reply does not supply the table number; the seat record takes it from the application,
  // hence the 9 expected below.
  app_.SetTableNO(9);
  app_.SetChairNO(-1);
  app_.MatchSeat(0).reserved268[0] = 0x5A5A;  // past the 260 bytes the reply carries: kept
  // The reply is 260 bytes of seat followed by 68 bytes of status, 328 in all.
  uint8_t data[328];
  // Neighbouring bytes differ by 7 modulo 256, so a copy shifted by a few bytes fails the
  // comparisons below.
  for (size_t i = 0; i < sizeof data; ++i) data[i] = static_cast<uint8_t>(i * 7 + 1);
  const int32_t user = 4242;
  std::memcpy(data, &user, 4);
  std::memcpy(data + 20, "王五", 5);
  const int32_t silver = 88;
  std::memcpy(data + 192, &silver, 4);
  const int32_t enter_word = 0x13572468;
  // Byte 296 lies in the status part, at 296 - 260 = 36, yet the hook also stores this word in the
  // own match seat.
  std::memcpy(data + 296, &enter_word, 4);

  // One byte too few, 327, makes the hook drop the whole reply: neither the seat nor the frame is
  // touched.
  app_.OnMatchEntered(data, sizeof data - 1);  // short: nothing taken
  EXPECT_EQ(app_.MatchSeat(0).userId, 0);
  EXPECT_EQ(Calls(), std::vector<std::string>{});

  app_.OnMatchEntered(data, sizeof data);
  const MatchSeatRecord& own = app_.MatchSeat(0);
  EXPECT_EQ(std::memcmp(&own, data, 260), 0);
  EXPECT_EQ(own.enterWord, enter_word);
  EXPECT_EQ(own.reserved268[0], 0x5A5A);
  EXPECT_EQ(std::memcmp(app_.MatchStatus(), data + 260, 68), 0);
  EXPECT_EQ(app_.GetChairNO(), 0);
  // The ordinary seat is filled from the match seat too: the user from byte 0, the name from byte
  // 20 and the silver from byte 192.
  EXPECT_EQ(app_.Seat(0).userId, 4242);
  EXPECT_STREQ(app_.Seat(0).name, "王五");
  EXPECT_EQ(app_.Seat(0).silver, 88);
  EXPECT_EQ(app_.Seat(0).chair, 0);
  EXPECT_EQ(app_.Seat(0).tableNo, 9);
  EXPECT_EQ(Calls(), std::vector<std::string>{"ShowMatchStatus()"});
}

// The main window's part the close needs.
class ClosingWindow : public HallWindowHooks {
 public:
  ClosingWindow() {
    // Answers every message itself with 0 and passes none to the default handling, so WM_CLOSE is
    // only noted and the window lives until the destructor.
    window = plat::CreateWindow([this](plat::MSG& msg) {
      received.push_back(msg.message);
      return plat::LRESULT{0};
    });
  }
  // The handler captures this object, so the window has to go before the object's members do.
  ~ClosingWindow() { plat::DestroyWindow(window); }
  plat::HWND GetHallTarget() override { return window; }
  void StartNotifyTimer(int /*seconds*/) override {}
  int IsCloseOnGameOver() override { return 0; }
  void OnPlayerQuit(const HallPlayerLeft& /*record*/) override {}
  void GetCursorClientPos(int* x, int* y) override { *x = *y = 0; }

  plat::HWND window = plat::kNoWindow;
  std::vector<plat::UINT> received;
};

TEST_F(EnterHooksTest, TextAndCloseWaitsFiveSecondsThenClosesTheMainWindow) {
  ClosingWindow main;
  app_.SetHallWindowHooks(&main);
  plat::FakeClock clock(1000);
  std::atomic<bool> done{false};
  std::atomic<uint32_t> closed_at{0};
  // ShowTextAndClose blocks this thread on the fake clock, so another thread has to move it. At 50
  // ms a step the five seconds take 100 steps, a fraction of the real time.
  std::thread ticker([&] {
    while (!done) {
      clock.Advance(50);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  app_.ShowTextAndClose("比赛已经结束。");
  closed_at = clock.Tick();
  done = true;
  // Joined before the clock leaves scope and before the ASSERT below, which could otherwise leave
  // the test with the thread still joinable and end the program.
  ticker.join();
  // The clock began at 1000, so five seconds of waiting end at 6000 or later.
  EXPECT_GE(closed_at.load(), 6000u);
  plat::MSG msg;
  // The close is posted, not sent: it waits in this thread's queue, and the window's handler has
  // not run for it.
  ASSERT_TRUE(plat::PeekMessage(&msg, plat::kNoWindow, 0, 0, plat::PM_REMOVE));
  EXPECT_EQ(msg.hwnd, main.window);
  EXPECT_EQ(msg.message, plat::WM_CLOSE);
  // The window is destroyed at the end of this test, before the application, which must not keep a
  // pointer to it.
  app_.SetHallWindowHooks(nullptr);
}

}  // namespace
