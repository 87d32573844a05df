// test-label: threads
// The server at scale over loopback: thousands of raw peers on one loop with a constant number
// of threads, and a thousand peers stalled in their greeting closed at the deadline while a good
// client is served throughout.
#include <sys/resource.h>

#include <atomic>
#include <future>

#include "net/conn/ksl_server.h"
#include "net/tests/support/conn_test_support.h"

namespace {

using namespace conn_test;

constexpr uint32_t kRequestCode = 200001;

// Answers every request at once, on the loop thread.
class EchoServer : public CKslServer {
 public:
  using CKslServer::CKslServer;
  ~EchoServer() override { Stop(); }  // before the override it calls is gone

 protected:
  int DeliverMessage(std::unique_ptr<KslMessage> message) override {
    if (message->envelope.response_expected == 0) return 0;
    message->record.head.code = 10;
    return SendResponse(message->envelope.token, message->envelope.message_id, message->record);
  }
};

// Raises the descriptor soft limit to `needed`; false when the hard limit cannot reach it.
bool EnoughDescriptors(rlim_t needed) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
  if (limit.rlim_cur >= needed) return true;
  if (limit.rlim_max < needed) return false;
  limit.rlim_cur = needed;
  return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

class ServerScaleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!EnoughDescriptors(2 * kPeers + 256)) {
      GTEST_SKIP() << "the descriptor hard limit (ulimit -Hn) is below " << 2 * kPeers + 256;
    }
  }
  static constexpr size_t kPeers = 2000;
  std::vector<uint8_t> key_ = conn_test::RandomKey();
};

TEST_F(ServerScaleTest, TwoThousandPeersOnOneLoop) {
  EchoServer server(key_, 128, kCipher, 0, 1, kMaxFragment);
  KslServerLimits limits;
  limits.greeting_ms = 60000;
  ASSERT_EQ(
      server.Start("127.0.0.1", 0, plat::kNoWindow, 0, Greeting(), KSL_GREETING_LENGTH, limits), 1);
  const size_t threads = CountEntries("/proc/self/task");
  std::vector<RawPeer> peers;
  peers.reserve(kPeers);
  for (size_t i = 0; i < kPeers; ++i) {
    SocketHandle fd = ConnectRaw(server.GetPort());
    ASSERT_TRUE(fd) << i;
    peers.emplace_back(std::move(fd), key_);
    ASSERT_TRUE(peers.back().Greet());
  }
  const std::vector<uint8_t> data = RandomBytes(100);
  for (RawPeer& peer : peers) {
    ASSERT_TRUE(peer.Write(peer.Encode(kRequestCode, data, 0, true, true)));
  }
  for (size_t i = 0; i < kPeers; ++i) {
    std::optional<RawPeer::Message> reply = peers[i].ReadMessage();
    ASSERT_TRUE(reply) << i;
    ASSERT_EQ(reply->data, data);
  }
  EXPECT_EQ(server.GetStats().peers, kPeers);
  EXPECT_EQ(CountEntries("/proc/self/task"), threads);
}

TEST_F(ServerScaleTest, StalledGreetingsAreClosedWhileAGoodClientIsServed) {
  constexpr size_t kStalled = 1000;
  constexpr uint32_t kDeadlineMs = 500;
  EchoServer server(key_, 128, kCipher, 0, 1, kMaxFragment);
  KslServerLimits limits;
  limits.greeting_ms = kDeadlineMs;
  ASSERT_EQ(
      server.Start("127.0.0.1", 0, plat::kNoWindow, 0, Greeting(), KSL_GREETING_LENGTH, limits), 1);
  CKslConnection client(key_, 128, kCipher, 0, 1, kMaxFragment);
  ASSERT_EQ(client.Connect("127.0.0.1", server.GetPort(), 5, plat::kNoWindow, 0,
                           KSL_FIRST_DATA_GREETING, Greeting(), KSL_GREETING_LENGTH, 0),
            1);
  std::atomic<bool> done{false};
  auto served = std::async(std::launch::async, [&] {
    int answered = 0;
    while (!done.load()) {
      MessageRecord reply;
      int timed_out = 0;
      if (!client.SendRequest(WantsReply(true), KslMakeMessageRecord(kRequestCode, "x", 1), &reply,
                              &timed_out, kWaitMs)) {
        return -1;
      }
      ++answered;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return answered;
  });

  const auto start = std::chrono::steady_clock::now();
  std::vector<RawPeer> stalled;
  stalled.reserve(kStalled);
  for (size_t i = 0; i < kStalled; ++i) {
    SocketHandle fd = ConnectRaw(server.GetPort());
    ASSERT_TRUE(fd) << i;
    stalled.emplace_back(std::move(fd), key_);
  }
  for (RawPeer& peer : stalled) EXPECT_TRUE(peer.ClosedWithin(kWaitMs));
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_GE(elapsed, std::chrono::milliseconds(kDeadlineMs));
  EXPECT_TRUE(WaitUntil([&] { return server.GetStats().peers == 1; }, kWait));
  done.store(true);
  EXPECT_GT(served.get(), 0);  // every request of the good client was answered
}

}  // namespace
