// test-label: threads
// The event-loop server against a connection and against scripted raw peers: requests both
// ways, the hostile peer's table, deadlines and memory bounds.
#include <fstream>
#include <future>
#include <sstream>

#include "net/base/ksl_log.h"
#include "net/conn/ksl_server.h"
#include "net/tests/support/hostile_cases.h"

namespace {

using namespace conn_test;

constexpr uint32_t kRequestCode = 200001;
constexpr uint32_t kReplyCode = 10;
constexpr uint32_t kNotifyCode = 222010;

std::string ReadLog() {
  std::ifstream in(KslLogFilePath(), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class ServerTest : public ::testing::Test {
 protected:
  void Start(const KslServerLimits& limits = {}) {
    ASSERT_EQ(server_.Start("127.0.0.1", 0, plat::kNoWindow, inbox_.thread_id(), Greeting(),
                            KSL_GREETING_LENGTH, limits),
              1);
  }
  RawPeer Connect() { return RawPeer(ConnectRaw(server_.GetPort()), key_); }
  RawPeer Greeted() {
    RawPeer peer = Connect();
    EXPECT_TRUE(peer.Greet());
    return peer;
  }
  // The address the server logs for a raw peer.
  static std::string AddressOf(const RawPeer& peer) {
    return "127.0.0.1:" + std::to_string(KslLocalPort(peer.fd()));
  }
  // Messages and notices of the inbox, the notices apart.
  std::vector<KslMessage> Notices(std::vector<KslMessage>& messages) {
    std::vector<KslMessage> notices;
    for (auto it = messages.begin(); it != messages.end();) {
      if (it->record.Code() == KSL_REQ_SOCKET_ERROR || it->record.Code() == KSL_REQ_PEER_CLOSED) {
        notices.push_back(std::move(*it));
        it = messages.erase(it);
      } else {
        ++it;
      }
    }
    return notices;
  }

  std::vector<uint8_t> key_ = conn_test::RandomKey();
  MessageCollector inbox_;
  CKslServer server_{key_, 128, kCipher, 0, 1, kMaxFragment};
};

TEST_F(ServerTest, RequestsBothWaysBetweenAConnectionAndTheServer) {
  Start();
  MessageCollector client_inbox;
  CKslConnection client(key_, 128, kCipher, 0, 1, kMaxFragment);
  ASSERT_EQ(
      client.Connect("127.0.0.1", server_.GetPort(), 5, plat::kNoWindow, client_inbox.thread_id(),
                     KSL_FIRST_DATA_GREETING, Greeting(), KSL_GREETING_LENGTH, 0),
      1);
  const std::vector<uint8_t> question = RandomBytes(300), answer = RandomBytes(9000);
  auto pending = std::async(std::launch::async, [&] {
    MessageRecord reply;
    int timed_out = -1;
    const int ok = client.SendRequest(
        WantsReply(true), KslMakeMessageRecord(kRequestCode, question.data(), question.size()),
        &reply, &timed_out, kWaitMs);
    return std::make_pair(ok, conn_test::Bytes(reply));
  });
  ASSERT_EQ(inbox_.WaitFor(1), 1u);
  KslMessage request = std::move(inbox_.Take()[0]);
  EXPECT_EQ(request.record.Code(), kRequestCode);
  EXPECT_EQ(conn_test::Bytes(request.record), question);
  EXPECT_EQ(request.envelope.response_expected, 1u);
  const uint32_t peer = request.envelope.token;
  ASSERT_NE(peer, 0u);
  ASSERT_EQ(server_.SendResponse(peer, request.envelope.message_id,
                                 KslMakeMessageRecord(kReplyCode, answer.data(), answer.size())),
            1);
  EXPECT_EQ(pending.get(), std::make_pair(1, answer));

  // The server asks, the client answers.
  auto asked = std::async(std::launch::async, [&] {
    MessageRecord reply;
    int timed_out = -1;
    const int ok = server_.SendRequest(peer, WantsReply(true), KslMakeMessageRecord(kNotifyCode),
                                       &reply, &timed_out, kWaitMs);
    return std::make_pair(ok, reply.Code());
  });
  ASSERT_EQ(client_inbox.WaitFor(1), 1u);
  KslMessage from_server = std::move(client_inbox.Take()[0]);
  EXPECT_EQ(from_server.record.Code(), kNotifyCode);
  ASSERT_EQ(client.SendResponse(from_server.envelope.message_id, KslMakeMessageRecord(77)), 1);
  EXPECT_EQ(asked.get(), std::make_pair(1, 77u));

  // A closed client: one notice, and the peer is gone.
  client.Close();
  ASSERT_EQ(inbox_.WaitFor(1), 1u);
  KslMessage closed = std::move(inbox_.Take()[0]);
  EXPECT_EQ(closed.record.Code(), KSL_REQ_PEER_CLOSED);
  EXPECT_EQ(closed.record.NoticeKind(), KSL_NOTICE_STOPPED);
  EXPECT_EQ(closed.envelope.token, peer);
  EXPECT_TRUE(WaitUntil([&] { return server_.GetStats().peers == 0; }, kWait));
  EXPECT_EQ(server_.SendResponse(peer, 1, KslMakeMessageRecord(kReplyCode)), 0);
}

// Each hostile sequence, then a valid request: the reason is logged once with the peer's
// address, the owner's notice tells whether the connection goes on, and a framed stream still
// answers the request.
TEST_F(ServerTest, HostilePeerTable) {
  Start();
  RawPeer builder(SocketHandle(), key_);
  std::vector<RawPeer> peers;  // open to the end: a peer that closes is told too
  for (const HostileCase& c : HostileCases(builder)) {
    SCOPED_TRACE(c.name);
    RawPeer& peer = peers.emplace_back(Greeted());
    ASSERT_TRUE(peer.Write(c.bytes));
    ASSERT_TRUE(peer.Write(peer.Encode(kRequestCode, RandomBytes(20), 0, true, true)));
    const size_t expected = (c.notice_kind != kNoNotice ? 1 : 0) + (c.answered ? 1 : 0);
    ASSERT_EQ(inbox_.WaitFor(expected), expected);
    std::vector<KslMessage> got = inbox_.Take();
    std::vector<KslMessage> notices = Notices(got);
    ASSERT_EQ(notices.size(), c.notice_kind != kNoNotice ? 1u : 0u);
    if (!notices.empty()) {
      EXPECT_EQ(notices[0].record.Code(), KSL_REQ_SOCKET_ERROR);
      EXPECT_EQ(notices[0].record.NoticeKind(), c.notice_kind);
      EXPECT_EQ(notices[0].record.NoticeReason(), c.reason);
    }
    ASSERT_EQ(got.size(), c.answered ? 1u : 0u);
    if (c.answered) {
      EXPECT_EQ(got[0].record.Code(), kRequestCode);
      ASSERT_EQ(server_.SendResponse(got[0].envelope.token, got[0].envelope.message_id,
                                     KslMakeMessageRecord(kReplyCode)),
                1);
      std::optional<RawPeer::Message> reply = peer.ReadMessage();
      ASSERT_TRUE(reply);
      EXPECT_EQ(reply->head.code, kReplyCode);
    } else {
      EXPECT_TRUE(peer.ClosedWithin(kWaitMs));  // the server closed that peer
    }
    EXPECT_NE(ReadLog().find(RefusalLine(AddressOf(peer), c.reason)), std::string::npos);
  }
  EXPECT_EQ(inbox_.SettledCount(), 0u);
}

TEST_F(ServerTest, EachReasonIsLoggedOncePerPeer) {
  Start();
  RawPeer peer = Greeted();
  for (int i = 0; i < 5; ++i) {
    std::vector<uint8_t> bad = peer.Encode(kNotifyCode, RandomBytes(10));
    bad.back() ^= 1;
    ASSERT_TRUE(peer.Write(bad));
  }
  ASSERT_EQ(inbox_.WaitFor(5), 5u);  // each refusal is told to the owner
  const std::string log = ReadLog();
  const std::string line = RefusalLine(AddressOf(peer), KslRefusal::kCrc);
  const size_t first = log.find(line);
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(log.find(line, first + 1), std::string::npos);
}

TEST_F(ServerTest, WrongGreetingClosesThePeer) {
  Start();
  RawPeer peer = Connect();
  std::vector<uint8_t> wrong = LengthWord(KSL_GREETING_LENGTH, 4 + KSL_GREETING_LENGTH);
  std::memcpy(wrong.data() + 4, "Hello! Game Channel?", KSL_GREETING_LENGTH);
  ASSERT_TRUE(peer.Write(wrong));
  ASSERT_TRUE(peer.ClosedWithin(kWaitMs));
  ASSERT_EQ(inbox_.WaitFor(1), 1u);
  KslMessage notice = std::move(inbox_.Take()[0]);
  EXPECT_EQ(notice.record.NoticeKind(), KSL_NOTICE_STOPPED);
  EXPECT_EQ(notice.record.NoticeReason(), KslRefusal::kGreeting);
}

// A peer stalled inside its greeting, or inside a fragment, is closed at its deadline; whole
// fragments spaced further apart than the deadline are not.
TEST_F(ServerTest, DeadlinesCloseStalledPeers) {
  KslServerLimits limits;
  limits.greeting_ms = 150;
  limits.fragment_ms = 150;
  Start(limits);
  RawPeer mute = Connect();
  RawPeer half_greeting = Connect();
  CKslBuffer greeting;
  ASSERT_TRUE(KslBuildRaw(KSL_GREETING_TEXT, KSL_GREETING_LENGTH, greeting));
  ASSERT_TRUE(half_greeting.Write({greeting.GetAt(0), 10}));
  RawPeer half_fragment = Greeted();
  const std::vector<uint8_t> note = half_fragment.Encode(kNotifyCode, RandomBytes(50));
  ASSERT_TRUE(half_fragment.Write({note.data(), note.size() - 1}));
  RawPeer slow = Greeted();
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(slow.Send(kNotifyCode + i, RandomBytes(10)));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }

  for (RawPeer* p : {&mute, &half_greeting, &half_fragment}) EXPECT_TRUE(p->ClosedWithin(kWaitMs));
  ASSERT_EQ(inbox_.WaitFor(6), 6u);
  std::vector<KslMessage> got = inbox_.Take();
  std::vector<KslMessage> notices = Notices(got);
  EXPECT_EQ(got.size(), 3u);  // the slow peer's notifications
  std::vector<KslRefusal> reasons;
  for (const KslMessage& n : notices) {
    EXPECT_EQ(n.record.NoticeKind(), KSL_NOTICE_STOPPED);
    reasons.push_back(n.record.NoticeReason());
  }
  std::sort(reasons.begin(), reasons.end());
  EXPECT_EQ(reasons,
            (std::vector<KslRefusal>{KslRefusal::kGreetingDeadline, KslRefusal::kGreetingDeadline,
                                     KslRefusal::kFragmentDeadline}));
  EXPECT_EQ(server_.GetStats().peers, 1u);
}

// The fragments of a message just under the cap, all but its last.
std::vector<uint8_t> HeldMessage() {
  std::vector<uint8_t> wire;
  for (uint32_t index = 1; index <= 261; ++index) {
    const std::vector<uint8_t> f = WireFragment(1, {1, index, 0}, Pattern(4000), false);
    wire.insert(wire.end(), f.begin(), f.end());
  }
  return wire;
}

// 100 peers each holding a message just under the cap cost about the cap each; with the total
// bound set there, the newest peer is refused once the total passes it, and the others go on. A peer past the
// peer count is refused at once.
TEST_F(ServerTest, MemoryBoundsRefuseTheNewestPeer) {
  Start();
  constexpr size_t kPeers = 100;
  const std::vector<uint8_t> held = HeldMessage();
  std::vector<RawPeer> peers;
  for (size_t i = 0; i < kPeers; ++i) {
    peers.push_back(Greeted());
    ASSERT_TRUE(peers.back().Write(held));
  }
  // Reassembly storage grows geometrically up to the cap and stops there, and a peer whose
  // fragments are whole holds no receive storage: each costs the cap, no more. A hundred
  // megabytes take a sanitized build on a busy machine longer than the usual wait.
  constexpr std::chrono::seconds kBulkWait{30};
  ASSERT_TRUE(
      WaitUntil([&] { return server_.GetStats().buffered_bytes == kPeers * KSL_MAX_MESSAGE_SIZE; },
                kBulkWait))
      << server_.GetStats().buffered_bytes;
  const KslServerStats stats = server_.GetStats();
  EXPECT_EQ(stats.peers, kPeers);

  KslServerLimits limits;
  limits.max_total_bytes = stats.buffered_bytes + KSL_MAX_MESSAGE_SIZE / 2;
  limits.max_peers = kPeers + 1;
  server_.SetLimits(limits);
  RawPeer next = Greeted();
  next.Write(held);  // cut off once the server refuses it
  EXPECT_TRUE(next.ClosedWithin(kWaitMs));
  ASSERT_EQ(inbox_.WaitFor(1), 1u);
  KslMessage notice = std::move(inbox_.Take()[0]);
  EXPECT_EQ(notice.record.NoticeKind(), KSL_NOTICE_STOPPED);
  EXPECT_EQ(notice.record.NoticeReason(), KslRefusal::kTotalBytes);
  EXPECT_EQ(server_.GetStats().peers, kPeers);

  RawPeer one_more = Greeted();  // takes the last place of the count
  RawPeer past_count = Connect();
  EXPECT_TRUE(past_count.ClosedWithin(kWaitMs));
  ASSERT_EQ(inbox_.WaitFor(1), 1u);
  EXPECT_EQ(inbox_.Take()[0].record.NoticeReason(), KslRefusal::kPeerCount);
  EXPECT_EQ(server_.GetStats().refused_peers, 2u);

  // The held messages complete.
  const std::vector<uint8_t> last = WireFragment(1, {1, 262, 1}, Pattern(10), false);
  ASSERT_TRUE(peers[0].Write(last));
  ASSERT_TRUE(
      WaitUntil([&] { return server_.GetStats().buffered_bytes < stats.buffered_bytes; }, kWait));
}

// A send that would pass the peer's bound fails; the peer goes on.
TEST_F(ServerTest, SendsPastThePeerBoundFail) {
  KslServerLimits limits;
  limits.max_peer_bytes = 256 * 1024;
  Start(limits);
  RawPeer peer = Greeted();  // never reads
  ASSERT_TRUE(peer.Send(kNotifyCode, {}));
  ASSERT_EQ(inbox_.WaitFor(1), 1u);
  const uint32_t token = inbox_.Take()[0].envelope.token;
  const std::vector<uint8_t> data = RandomBytes(64 * 1024);
  const MessageRecord note = KslMakeMessageRecord(kNotifyCode, data.data(), data.size());
  int sent = 0;
  while (sent < 1000 && server_.SendRequest(token, WantsReply(false), note, nullptr, nullptr, 0)) {
    ++sent;
  }
  EXPECT_LT(sent, 1000);
  EXPECT_LE(server_.GetStats().buffered_bytes, limits.max_peer_bytes);
  EXPECT_EQ(server_.GetStats().peers, 1u);
  // Reading makes room again.
  for (int i = 0; i < sent; ++i) ASSERT_TRUE(peer.ReadMessage()) << i;
  ASSERT_TRUE(WaitUntil([&] { return server_.GetStats().buffered_bytes < 64 * 1024; }, kWait));
  EXPECT_EQ(server_.SendRequest(token, WantsReply(false), note, nullptr, nullptr, 0), 1);
}

// Holds its loop inside the first delivery until released: peers that connect meanwhile wait
// in the backlog.
class HeldServer : public CKslServer {
 public:
  using CKslServer::CKslServer;
  ~HeldServer() override {
    Release();
    Stop();  // before the override it calls is gone
  }
  void WaitHeld() {
    std::unique_lock lock(mutex_);
    ASSERT_TRUE(cv_.wait_for(lock, kWait, [&] { return held_; }));
  }
  void Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    cv_.notify_all();
  }

 protected:
  int DeliverMessage(std::unique_ptr<KslMessage> message) override {
    {
      std::unique_lock lock(mutex_);
      held_ = true;
      cv_.notify_all();
      cv_.wait(lock, [&] { return released_; });
    }
    return CKslServer::DeliverMessage(std::move(message));
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool held_ = false, released_ = false;
};

// A peer that resets before the loop accepts it has no address to ask the socket for: it is
// logged with the one the accept gave, both refused past the peer count and taken as a peer.
TEST_F(ServerTest, PeerThatResetsBeforeItsAcceptIsLoggedWithItsAddress) {
  for (const size_t max_peers : {size_t{1}, size_t{16}}) {
    SCOPED_TRACE(max_peers);
    KslServerLimits limits;
    limits.max_peers = max_peers;
    HeldServer server(key_, 128, kCipher, 0, 1, kMaxFragment);
    ASSERT_EQ(server.Start("127.0.0.1", 0, plat::kNoWindow, inbox_.thread_id(), Greeting(),
                           KSL_GREETING_LENGTH, limits),
              1);
    RawPeer first(ConnectRaw(server.GetPort()), key_);
    ASSERT_TRUE(first.Greet());
    ASSERT_TRUE(first.Send(kNotifyCode, {}));
    server.WaitHeld();

    SocketHandle reset = ConnectRaw(server.GetPort());
    ASSERT_TRUE(reset);
    const std::string address = "127.0.0.1:" + std::to_string(KslLocalPort(reset.get()));
    const linger abort{1, 0};
    ASSERT_EQ(::setsockopt(reset.get(), SOL_SOCKET, SO_LINGER, &abort, sizeof abort), 0);
    reset.reset();  // sends a reset
    server.Release();

    const std::string line =
        RefusalLine(address, max_peers == 1 ? KslRefusal::kPeerCount : KslRefusal::kSocket);
    EXPECT_TRUE(WaitUntil([&] { return ReadLog().find(line) != std::string::npos; }, kWait))
        << line;
  }
}

TEST_F(ServerTest, OwnerClosesAPeerWithoutANotice) {
  Start();
  RawPeer peer = Greeted();
  ASSERT_TRUE(peer.Send(kNotifyCode, {}));
  ASSERT_EQ(inbox_.WaitFor(1), 1u);
  server_.ClosePeer(inbox_.Take()[0].envelope.token);
  EXPECT_TRUE(peer.ClosedWithin(kWaitMs));
  EXPECT_TRUE(WaitUntil([&] { return server_.GetStats().peers == 0; }, kWait));
  EXPECT_EQ(inbox_.SettledCount(), 0u);
  server_.Stop();
  server_.Stop();
}

}  // namespace
