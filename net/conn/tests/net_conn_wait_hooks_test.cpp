// test-label: threads
// The connection's waits with the caller's pump: the connect, the first data and a request's
// response keep running it until they end, a quit from it ends them early, and waits on other
// threads leave it alone. The restricted pump keeps a window painted through a held request.
#include <future>

#include "net/proxy/restricted_pump_hooks.h"
#include "net/tests/support/conn_test_support.h"

namespace {

using namespace conn_test;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kAsk = 201130, kAnswer = 10;
constexpr uint32_t kLongMs = 60000;  // never reached by a test that passes

// A pump that counts its rounds and, from round quit_at on (0: never), answers kQuit, as a
// pump holding a quit does.
class CountingPump {
 public:
  explicit CountingPump(int quit_at = 0) : quit_at_(quit_at) {}
  ProxyWaitHooks Hooks() {
    ProxyWaitHooks hooks;
    hooks.pump = [this] {
      const int round = ++rounds_;
      return quit_at_ > 0 && round >= quit_at_ ? PumpResult::kQuit : PumpResult::kContinue;
    };
    return hooks;
  }
  int rounds() const { return rounds_.load(); }

 private:
  const int quit_at_;
  std::atomic<int> rounds_{0};
};

class WaitHooksTest : public ::testing::Test {
 protected:
  int ConnectClient(uint16_t port, int timeout_s) {
    return client_.Connect("127.0.0.1", port, timeout_s, plat::kNoWindow, inbox_.thread_id(),
                           KSL_FIRST_DATA_GREETING, Greeting(), KSL_GREETING_LENGTH, 0);
  }
  // The client connected (unhooked) to a raw server that took its greeting.
  RawPeer ConnectedServer() {
    EXPECT_EQ(ConnectClient(loopback_.port(), 5), 1);
    RawPeer server(loopback_.Accept(), key_);
    EXPECT_TRUE(server.ExpectGreeting());
    return server;
  }
  int Ask(uint32_t timeout_ms, MessageRecord* reply, int* timed_out) {
    const std::vector<uint8_t> body{1, 2, 3};
    return client_.SendRequest(WantsReply(true), KslMakeMessageRecord(kAsk, body.data(), 3), reply,
                               timed_out, timeout_ms);
  }

  std::vector<uint8_t> key_ = RandomKey();
  Loopback loopback_;
  MessageCollector inbox_;
  CKslConnection client_{key_, 128, kCipher, 0, 1, kMaxFragment};
};

TEST_F(WaitHooksTest, HookedConnectToAFullBacklogPumpsUntilItsTimeOut) {
  FullListener stuck;
  ASSERT_TRUE(stuck.full());
  CountingPump pump;
  client_.SetWaitHooks(pump.Hooks());
  const auto start = Clock::now();
  EXPECT_EQ(ConnectClient(stuck.port(), 1), 0);
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(900));
  // 100 rounds at the interval; far fewer would mean the windows froze between them.
  EXPECT_GE(pump.rounds(), 25);
  EXPECT_FALSE(client_.WaitEndedByQuit());
  EXPECT_EQ(client_.GetToken(), 0u);
}

TEST_F(WaitHooksTest, HookedRequestPumpsUntilItsReplyOrItsTimeOut) {
  RawPeer server = ConnectedServer();
  CountingPump pump;
  client_.SetWaitHooks(pump.Hooks());

  // Held: the reply never comes.
  MessageRecord reply;
  int timed_out = 0;
  const auto start = Clock::now();
  EXPECT_EQ(Ask(500, &reply, &timed_out), 0);
  EXPECT_EQ(timed_out, 1);
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(450));
  EXPECT_GE(pump.rounds(), 12);
  EXPECT_FALSE(client_.WaitEndedByQuit());
  ASSERT_TRUE(server.ReadMessage());

  // Answered once the pump has run a few more rounds: the reply is the request's.
  const int before = pump.rounds();
  auto answering = std::async(std::launch::async, [&] {
    const std::optional<RawPeer::Message> request = server.ReadMessage();
    if (!request) return false;
    if (!WaitUntil([&] { return pump.rounds() >= before + 5; }, kWait)) return false;
    return server.Send(kAnswer, std::vector<uint8_t>{9, 8}, request->envelope.message_id);
  });
  EXPECT_EQ(Ask(kLongMs, &reply, &timed_out), 1);
  EXPECT_EQ(timed_out, 0);
  EXPECT_EQ(reply.Code(), kAnswer);
  EXPECT_EQ(Bytes(reply), (std::vector<uint8_t>{9, 8}));
  EXPECT_TRUE(answering.get());
  EXPECT_GE(pump.rounds(), before + 5);
}

TEST_F(WaitHooksTest, AQuitFromThePumpEndsEachWaitAtOnce) {
  constexpr int kQuitAt = 3;
  {
    SCOPED_TRACE("connect");
    FullListener stuck;
    ASSERT_TRUE(stuck.full());
    CountingPump pump(kQuitAt);
    client_.SetWaitHooks(pump.Hooks());
    const auto start = Clock::now();
    EXPECT_EQ(ConnectClient(stuck.port(), kLongMs / 1000), 0);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(30));
    EXPECT_EQ(pump.rounds(), kQuitAt);
    EXPECT_TRUE(client_.WaitEndedByQuit());
    EXPECT_EQ(client_.GetToken(), 0u);
  }
  {
    SCOPED_TRACE("first data");
    CKslConnection server(key_, 128, kCipher, 0, 1, kMaxFragment);
    SocketHandle silent = ConnectRaw(loopback_.port());  // sends no greeting
    ASSERT_TRUE(silent);
    CountingPump pump(kQuitAt);
    server.SetWaitHooks(pump.Hooks());
    EXPECT_EQ(
        server.Attach(loopback_.Accept(), plat::kNoWindow, inbox_.thread_id(),
                      KSL_FIRST_DATA_EXPECT_GREETING, Greeting(), KSL_GREETING_LENGTH, kLongMs),
        0);
    EXPECT_EQ(pump.rounds(), kQuitAt);
    EXPECT_TRUE(server.WaitEndedByQuit());
  }
  {
    SCOPED_TRACE("response");
    client_.SetWaitHooks({});
    RawPeer server = ConnectedServer();
    CountingPump pump(kQuitAt);
    client_.SetWaitHooks(pump.Hooks());
    int timed_out = 0;
    EXPECT_EQ(Ask(kLongMs, nullptr, &timed_out), 0);
    EXPECT_EQ(timed_out, 1);
    EXPECT_EQ(pump.rounds(), kQuitAt);
    EXPECT_TRUE(client_.WaitEndedByQuit());

    // The wait ended, not the connection: unhooked, the next request gets its answer.
    ASSERT_TRUE(server.ReadMessage());
    client_.SetWaitHooks({});
    auto answering = std::async(std::launch::async, [&] {
      const std::optional<RawPeer::Message> request = server.ReadMessage();
      return request && server.Send(kAnswer, {}, request->envelope.message_id);
    });
    MessageRecord reply;
    EXPECT_EQ(Ask(kWaitMs, &reply, &timed_out), 1);
    EXPECT_EQ(reply.Code(), kAnswer);
    EXPECT_TRUE(answering.get());
    EXPECT_FALSE(client_.WaitEndedByQuit());
  }
}

TEST_F(WaitHooksTest, WaitsOnAnotherThreadLeaveTheHooksAlone) {
  RawPeer server = ConnectedServer();
  CountingPump pump(1);
  client_.SetWaitHooks(pump.Hooks());
  auto asking = std::async(std::launch::async, [&] {
    int timed_out = 0;
    const int sent = Ask(200, nullptr, &timed_out);
    return std::make_pair(sent, timed_out);
  });
  EXPECT_EQ(asking.get(), std::make_pair(0, 1));  // ran into its time-out, not the quit
  EXPECT_EQ(pump.rounds(), 0);
  EXPECT_FALSE(client_.WaitEndedByQuit());
}

// The UI thread's restricted pump through a request whose reply is held: the window is painted
// on every tick, the rest stays queued, and the quit a paint posts ends the wait; it comes back
// once the pump goes.
TEST_F(WaitHooksTest, TheRestrictedPumpPaintsThroughAHeldRequestUntilItsQuit) {
  constexpr plat::UINT kPosted = plat::WM_USER + 1;
  RawPeer server = ConnectedServer();
  int paints = 0;
  std::vector<plat::UINT> handled;
  const plat::HWND hwnd = plat::CreateWindow([&](plat::MSG& msg) {
    handled.push_back(msg.message);
    if (msg.message == plat::WM_PAINT && ++paints == 3) plat::PostQuitMessage(6);
    return plat::LRESULT{0};
  });
  ASSERT_TRUE(plat::PostMessage(hwnd, kPosted, 0, 0));
  {
    plat::RestrictedPumpOptions options;
    options.tick = [hwnd] { plat::InvalidateRect(hwnd, nullptr); };  // as the wait box's frames
    plat::RestrictedPump pump(std::move(options));
    client_.SetWaitHooks(RestrictedPumpHooks(pump));
    int timed_out = 0;
    EXPECT_EQ(Ask(kLongMs, nullptr, &timed_out), 0);
    EXPECT_EQ(timed_out, 1);
    EXPECT_TRUE(client_.WaitEndedByQuit());
    EXPECT_EQ(handled, (std::vector<plat::UINT>{plat::WM_PAINT, plat::WM_PAINT, plat::WM_PAINT}));
    client_.SetWaitHooks({});
  }
  plat::MSG msg;
  ASSERT_TRUE(plat::PeekMessage(&msg, plat::kNoWindow, 0, 0, plat::PM_REMOVE));
  EXPECT_EQ(msg.message, kPosted) << "left queued by the wait";
  ASSERT_TRUE(plat::PeekMessage(&msg, plat::kNoWindow, 0, 0, plat::PM_REMOVE));
  EXPECT_EQ(msg.message, plat::WM_QUIT) << "posted again after the wait";
  EXPECT_EQ(msg.wParam, 6u);
  plat::DestroyWindow(hwnd);
}

}  // namespace
