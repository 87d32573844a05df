// test-label: threads
// The wire's bound on what one peer may have waiting for the game thread.
#include <gtest/gtest.h>

#include <future>

#include "net/tests/support/conn_test_support.h"
#include "platform/msg/message_core.h"
#include "standin/server/server_transport.h"

namespace {

// A thread with a queue that reads nothing until it is let go, then counts what waited.
class StalledThread {
 public:
  StalledThread() {
    std::promise<plat::ThreadId> ready;
    std::future<plat::ThreadId> id = ready.get_future();
    thread_ = std::thread([this, &ready] {
      plat::MSG msg;
      plat::PeekMessage(&msg, plat::kNoWindow, 0, 0, plat::PM_NOREMOVE);
      ready.set_value(plat::GetCurrentThreadId());
      go_.get_future().wait();
      while (plat::PeekMessage(&msg, plat::kNoWindow, 0, 0, plat::PM_REMOVE)) {
        auto message = plat::TakePayload<KslMessage>(msg);
        if (!message) continue;
        const uint32_t code = message->record.Code();
        (code == KSL_REQ_SOCKET_ERROR ? notices_ : requests_)++;
      }
    });
    id_ = id.get();
  }
  ~StalledThread() {
    if (thread_.joinable()) Release();
  }
  plat::ThreadId id() const { return id_; }
  void Release() {
    go_.set_value();
    thread_.join();
  }
  int requests_ = 0, notices_ = 0;

 private:
  std::thread thread_;
  plat::ThreadId id_ = 0;
  std::promise<void> go_;
};

TEST(ServerTransportTest, APeerSendingFasterThanItIsServedIsClosed) {
  const std::vector<uint8_t> key = conn_test::RandomKey();
  StalledThread game;
  vemo_server::CServerTransport transport(key);
  ASSERT_EQ(transport.Start("127.0.0.1", 0, plat::kNoWindow, game.id(), KSL_GREETING_TEXT,
                            KSL_GREETING_LENGTH),
            1);
  conn_test::RawPeer peer(conn_test::ConnectRaw(transport.GetPort()), key);
  ASSERT_TRUE(peer.Greet());
  std::vector<uint8_t> burst;
  for (uint32_t i = 0; i < vemo_server::kMaxWaitingMessages + 10; ++i) {
    const std::vector<uint8_t> one = peer.Encode(201211, std::vector<uint8_t>(128, 1));
    burst.insert(burst.end(), one.begin(), one.end());
  }
  ASSERT_TRUE(peer.Write(burst));
  EXPECT_TRUE(peer.ClosedWithin(conn_test::kWaitMs));
  transport.Stop();
  game.Release();
  // What waited: the bound's worth of requests, then the notice that the peer is gone.
  EXPECT_EQ(game.requests_, static_cast<int>(vemo_server::kMaxWaitingMessages));
  EXPECT_EQ(game.notices_, 1);
}

}  // namespace
