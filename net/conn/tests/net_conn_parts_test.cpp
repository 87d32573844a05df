// test-label: threads
// The building blocks under the connection: message records and decoding, the peer table and the
// response hand-over, socket sends and the listener.
#include <cstring>
#include <future>

#include "net/tests/support/conn_test_support.h"

namespace {

using namespace conn_test;

// ---- Records -----------------------------------------------------------------------------

TEST(ConnRecordTest, CopyGivesTheDestinationItsOwnBlock) {
  const std::vector<uint8_t> data = RandomBytes(33);
  MessageRecord src = KslMakeMessageRecord(77, data.data(), data.size());
  MessageRecord dst = KslMakeMessageRecord(1, "old", 3);
  EXPECT_EQ(KslCopyMessageRecord(&dst, src), 33);
  EXPECT_EQ(dst.Code(), 77u);
  EXPECT_EQ(Bytes(dst), data);
  EXPECT_NE(dst.data.get(), src.data.get());

  MessageRecord empty = KslMakeMessageRecord(5);
  EXPECT_EQ(KslCopyMessageRecord(&dst, empty), 0);
  EXPECT_EQ(dst.data, nullptr);
  EXPECT_EQ(KslCopyMessageRecord(&dst, dst), 0);

  KslFreeMessageData(&src);
  EXPECT_EQ(src.data, nullptr);
  KslFreeMessageData(nullptr);
}

// A thread that stops taking what its connections post cannot grow the process: their data
// blocks count against its queue's byte bound.
TEST(ConnRecordTest, DataBlocksCountAgainstTheQueueByteBound) {
  auto half_the_bound = [] {
    auto message = std::make_unique<KslMessage>();
    message->record.length = static_cast<int32_t>(plat::kPostedBytesLimit / 2);
    message->record.data.reset(new uint8_t[plat::kPostedBytesLimit / 2]);  // never touched
    return message;
  };
  std::unique_ptr<KslMessage> first = half_the_bound();
  std::unique_ptr<KslMessage> second = half_the_bound();
  ASSERT_TRUE(plat::PostMessage(plat::kNoWindow, plat::WM_KSL_MESSAGE, first));
  EXPECT_FALSE(plat::PostMessage(plat::kNoWindow, plat::WM_KSL_MESSAGE, second));
  ASSERT_NE(second, nullptr);
  plat::MSG msg;
  ASSERT_TRUE(plat::PeekMessage(&msg, plat::kNoWindow, 0, 0, plat::PM_REMOVE));
  EXPECT_TRUE(plat::PostMessage(plat::kNoWindow, plat::WM_KSL_MESSAGE, second));
  EXPECT_TRUE(plat::PeekMessage(&msg, plat::kNoWindow, 0, 0, plat::PM_REMOVE));
}

// Messages as the framing hands them over: [envelope][chunk entries].
std::vector<uint8_t> Reassembled(std::span<const uint8_t> key, uint32_t cipher, uint32_t code,
                                 std::span<const uint8_t> data) {
  CPacketCodec codec(key, 128, cipher, 0);
  MessageHead head{};
  head.code = code;
  CKslBuffer chunks;
  EXPECT_TRUE(KslPackMessage(head, data.data(), static_cast<uint32_t>(data.size()), codec,
                             kMaxFragment, chunks));
  const MessageEnvelope envelope{7, 42, 1, 9, {0, 0}};
  std::vector<uint8_t> out(sizeof envelope + chunks.GetSize());
  std::memcpy(out.data(), &envelope, sizeof envelope);
  std::memcpy(out.data() + sizeof envelope, chunks.GetAt(0), chunks.GetSize());
  return out;
}

TEST(ConnRecordTest, DecodeKeepsEnvelopeHeadAndData) {
  const std::vector<uint8_t> key = RandomKey();
  for (size_t size : {size_t{0}, size_t{1}, size_t{4000}, size_t{9000}}) {
    SCOPED_TRACE(size);
    const std::vector<uint8_t> data = RandomBytes(size);
    const std::vector<uint8_t> wire = Reassembled(key, kCipher, 1234, data);
    std::unique_ptr<KslMessage> m =
        KslDecodeMessage(wire.data(), wire.size(), key, 128, kCipher, 0, kMaxFragment);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->envelope.socket, 7);
    EXPECT_EQ(m->envelope.message_id, 42u);
    EXPECT_EQ(m->envelope.response_expected, 1u);
    EXPECT_EQ(m->envelope.token, 9u);
    EXPECT_EQ(m->record.Code(), 1234u);
    EXPECT_EQ(m->record.length, static_cast<int32_t>(size));
    EXPECT_EQ(Bytes(m->record), data);
    EXPECT_EQ(m->record.data == nullptr, size == 0);
  }
}

TEST(ConnRecordTest, DecodeDropsWhatDoesNotHold) {
  const std::vector<uint8_t> key = RandomKey();
  const std::vector<uint8_t> good = Reassembled(key, kCipher, 1, RandomBytes(50));
  std::vector<uint8_t> chunk_too_long = good;
  const uint32_t claim = 5000;
  std::memcpy(chunk_too_long.data() + sizeof(MessageEnvelope), &claim, 4);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    uint32_t cipher;
  };
  const Case cases[] = {
      {"envelope only", std::vector<uint8_t>(good.begin(), good.begin() + 24), kCipher},
      {"short envelope", std::vector<uint8_t>(good.begin(), good.begin() + 10), kCipher},
      {"chunk cut off", std::vector<uint8_t>(good.begin(), good.end() - 1), kCipher},
      {"chunk above the maximum", chunk_too_long, kCipher},
      {"plain where a cipher is expected", Reassembled(key, 0, 1, RandomBytes(50)), kCipher},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(KslDecodeMessage(c.bytes.data(), c.bytes.size(), key, 128, c.cipher, 0, kMaxFragment),
              nullptr);
  }
  EXPECT_EQ(KslDecodeMessage(nullptr, 0, key, 128, kCipher, 0, kMaxFragment), nullptr);
}

// ---- Peers -------------------------------------------------------------------------------

TEST(ConnPeerTest, KeysAndLookUp) {
  EXPECT_EQ(KslMakePeerKey(nullptr, 0), ":0");
  EXPECT_EQ(KslMakePeerKey("127.0.0.1", 8080), "127.0.0.1:8080");

  CKslPeerTable table;
  EXPECT_EQ(table.First(), nullptr);
  std::shared_ptr<PeerChannel> attached = table.Create(nullptr, 0);
  EXPECT_EQ(table.Find(nullptr, 0), attached);
  EXPECT_EQ(table.Find("", 0), attached);
  EXPECT_EQ(table.Find("10.0.0.1", 1), nullptr);
  EXPECT_EQ(table.FindOrFirst("10.0.0.1", 1), attached);

  std::shared_ptr<PeerChannel> other = table.Create("10.0.0.1", 1);
  std::shared_ptr<PeerChannel> replaced = table.Create(nullptr, 0);
  EXPECT_EQ(table.Size(), 2u);
  EXPECT_EQ(table.Find(nullptr, 0), replaced);
  EXPECT_EQ(table.First(), other);
  EXPECT_EQ(table.FindOrFirst(nullptr, 0), replaced);
  EXPECT_EQ(table.FindOrFirst("10.0.0.2", 1), other);  // none of that key: the first

  table.MarkClosed();
  EXPECT_TRUE(other->IsClosed());
  EXPECT_TRUE(replaced->IsClosed());
  EXPECT_FALSE(attached->IsClosed());  // no longer in the table
  table.Clear();
  EXPECT_EQ(table.Size(), 0u);
}

TEST(ConnPeerTest, ResponseIsHandedOnlyToItsOwnRequest) {
  PeerChannel peer;
  MessageRecord out;
  // Nobody waits: dropped.
  EXPECT_FALSE(peer.StoreResponse(1, KslMakeMessageRecord(10)));

  // A stale answer to an earlier id while request 2 waits: dropped, and 2 still times out.
  peer.BeginWait(2);
  EXPECT_FALSE(peer.StoreResponse(1, KslMakeMessageRecord(10)));
  EXPECT_EQ(peer.WaitResponse(2, 20, &out), PeerChannel::WaitResult::kTimeout);

  // Its own answer, stored before the caller waits, is taken at once.
  peer.BeginWait(3);
  EXPECT_TRUE(peer.StoreResponse(3, KslMakeMessageRecord(33, "x", 1)));
  EXPECT_EQ(peer.WaitResponse(3, 0, &out), PeerChannel::WaitResult::kResponse);
  EXPECT_EQ(out.Code(), 33u);

  // After the wait ended, a repeat of that answer finds nobody.
  EXPECT_FALSE(peer.StoreResponse(3, KslMakeMessageRecord(33)));
  // A new wait drops whatever an old one left.
  peer.BeginWait(4);
  peer.EndWait(4);
  EXPECT_FALSE(peer.StoreResponse(4, KslMakeMessageRecord(44)));
}

TEST(ConnPeerTest, WaiterIsWokenByItsResponseOrByClosing) {
  PeerChannel peer;
  peer.BeginWait(5);
  auto waiter = std::async(std::launch::async, [&] {
    MessageRecord out;
    auto r = peer.WaitResponse(5, kWaitMs, &out);
    return std::make_pair(r, out.Code());
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(peer.StoreResponse(5, KslMakeMessageRecord(55)));
  EXPECT_EQ(waiter.get(), std::make_pair(PeerChannel::WaitResult::kResponse, 55u));

  peer.BeginWait(6);
  auto closed =
      std::async(std::launch::async, [&] { return peer.WaitResponse(6, 60000, nullptr); });
  peer.MarkClosed();
  EXPECT_EQ(closed.get(), PeerChannel::WaitResult::kClosed);
  // Closed stays closed: a later wait returns at once.
  peer.BeginWait(7);
  EXPECT_EQ(peer.WaitResponse(7, 60000, nullptr), PeerChannel::WaitResult::kClosed);
}

// The receive path holds the wakes while the framing runs its callbacks: a response or a
// refusal meanwhile reaches its waiter once the last hold ends, never lost.
TEST(ConnPeerTest, HeldWakesReachTheWaiterWhenTheLastHoldEnds) {
  PeerChannel peer;
  for (const bool refuse : {false, true}) {
    peer.BeginWait(8);
    auto waiter =
        std::async(std::launch::async, [&] { return peer.WaitResponse(8, kWaitMs, nullptr); });
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    {
      PeerChannel::HeldWakes outer(peer);
      PeerChannel::HeldWakes inner(peer);
      if (refuse) {
        peer.RefuseResponse(8);
      } else {
        EXPECT_TRUE(peer.StoreResponse(8, KslMakeMessageRecord(88)));
      }
    }
    EXPECT_EQ(waiter.get(),
              refuse ? PeerChannel::WaitResult::kRefused : PeerChannel::WaitResult::kResponse);
  }
}

// A receive asks for the read size, plus the rest of the fragment at the front once its length
// word is in; a length the stream cannot be cut at adds nothing.
TEST(ConnPeerTest, NextReadCompletesTheFrontFragment) {
  constexpr size_t kRead = 4096;
  struct Case {
    uint32_t length;  // the front length word; 0 = fewer than 4 bytes buffered
    size_t buffered;
    uint32_t maximum;
    size_t expected;
  };
  const Case cases[] = {
      {0, 0, 4000, kRead},              // nothing buffered
      {0, 3, 4000, kRead},              // the length word not yet whole
      {4056, 4, 4000, kRead + 4056},    // only the length word
      {4056, 100, 4000, kRead + 3960},  // a largest fragment begun
      {57, 61, 4000, kRead},            // whole: the next length is unknown
      {57, 200, 4000, kRead},           // whole, with more behind it
      {24, 10, 4000, kRead + 18},       // the short fragment the length test passes
      {4057, 100, 4000, kRead},         // past the largest fragment
      {4056, 100, 1000, kRead},         // past this end's largest fragment
      {0x80000000u, 100, 4000, kRead},  // negative as a signed word
  };
  for (const Case& c : cases) {
    PeerChannel peer;
    std::vector<uint8_t> bytes(c.buffered, 0xAB);
    if (c.buffered >= 4) std::memcpy(bytes.data(), &c.length, 4);
    ASSERT_TRUE(peer.ReceiveBuffer().Append(bytes.data(), bytes.size()));
    EXPECT_EQ(peer.NextReadSize(kRead, c.maximum), c.expected)
        << "length " << c.length << ", buffered " << c.buffered << ", maximum " << c.maximum;
  }
}

// ---- Sockets -----------------------------------------------------------------------------

TEST(ConnSocketTest, SendAllReportsWhatWentOutWhenThePeerStopsReading) {
  Loopback loopback;
  SocketHandle client = ConnectRaw(loopback.port());
  SocketHandle server = loopback.Accept();
  ASSERT_TRUE(client && server);
  const int small = 4096;
  ::setsockopt(client.get(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  ::setsockopt(server.get(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  const std::vector<uint8_t> big(1 << 20, 0x5A);
  const size_t sent = KslSendAll(client.get(), big.data(), big.size(), -1, 50);
  EXPECT_GT(sent, 0u);
  EXPECT_LT(sent, big.size());

  // A closed peer: no SIGPIPE, just a short count.
  server.reset();
  size_t total = 0;
  for (int i = 0; i < 20; ++i) total += KslSendAll(client.get(), big.data(), 1000, -1, 50);
  EXPECT_LT(total, 20u * 1000u);
}

TEST(ConnSocketTest, StopEndsAWaitAtOnce) {
  Loopback loopback;
  SocketHandle client = ConnectRaw(loopback.port());
  SocketHandle server = loopback.Accept();
  const int stop = KslCreateStopFd();
  ASSERT_GE(stop, 0);
  EXPECT_EQ(KslWaitFd(server.get(), POLLIN, stop, 0), KslWait::kTimeout);
  KslSignalStop(stop);
  EXPECT_EQ(KslWaitFd(server.get(), POLLIN, stop, 60000), KslWait::kStopped);
  EXPECT_EQ(KslWaitFd(server.get(), POLLIN, stop, 60000), KslWait::kStopped);  // stays set
  ::close(stop);
}

TEST(ConnListenerTest, AcceptTimesOutOrIsInterrupted) {
  CKslListener listener;
  EXPECT_FALSE(listener.Accept(0));  // not listening
  ASSERT_TRUE(listener.Listen("127.0.0.1", 0));
  EXPECT_TRUE(listener.IsListening());
  EXPECT_NE(listener.GetPort(), 0);
  EXPECT_FALSE(listener.Accept(10));

  auto waiting =
      std::async(std::launch::async, [&] { return static_cast<bool>(listener.Accept(60000)); });
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  listener.Interrupt();
  EXPECT_FALSE(waiting.get());

  listener.Close();
  EXPECT_FALSE(listener.IsListening());
  CKslListener bad;
  EXPECT_FALSE(bad.Listen("no-such-host.invalid", 0));
}

}  // namespace
