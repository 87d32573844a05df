// test-label: threads
// Messages between a client and a server connection over loopback, and against a scripted
// raw server for the wire faults: requests and replies, notifications, local codes.
#include <future>

#include "net/tests/support/conn_test_support.h"

namespace {

using namespace conn_test;

// Tests add small offsets to these codes, such as kNotifyCode + 49 or kReplyCode + 1. The three
// ranges never meet, so a code alone tells what has arrived.
constexpr uint32_t kRequestCode = 200001;
constexpr uint32_t kReplyCode = 10;
constexpr uint32_t kNotifyCode = 222010;

// Gives each test a client connection on a loopback socket and one of two far ends: server_,
// attached to the accepted socket, or a scripted RawPeer that can write broken or late bytes.
// Notifications, requests and local codes show up in the inbox of the end that received them,
// while replies come back only through the result of the SendRequest that asked, here by way of
// RequestAsync.
class ExchangeTest : public ::testing::Test {
 protected:
  // Succeeds before anyone accepts, because the listener's backlog completes the connect, so one
  // thread can open both ends in turn. An ASSERT that fails in here leaves only this helper, and
  // the test that called it goes on.
  void OpenClient() {
    ASSERT_EQ(client_.Connect("127.0.0.1", loopback_.port(), 5, plat::kNoWindow,
                              client_inbox_.thread_id(), KSL_FIRST_DATA_GREETING, Greeting(),
                              KSL_GREETING_LENGTH, 0),
              1);
  }
  // Runs after OpenClient: Accept needs the pending connect, and Attach waits up to kWaitMs for
  // the greeting that Connect has already sent.
  void OpenServer() {
    SocketHandle fd = loopback_.Accept();
    ASSERT_TRUE(fd);
    ASSERT_EQ(
        server_.Attach(std::move(fd), plat::kNoWindow, server_inbox_.thread_id(),
                       KSL_FIRST_DATA_EXPECT_GREETING, Greeting(), KSL_GREETING_LENGTH, kWaitMs),
        1);
  }
  void OpenPair() {
    OpenClient();
    OpenServer();
  }
  // A scripted server in place of the server connection; it has read the greeting.
  RawPeer AcceptRaw() {
    // The peer holds the same key as the client, so what it encodes can be decoded there. The
    // greeting is checked with EXPECT because an ASSERT cannot be used in a function that returns
    // a value.
    RawPeer peer(loopback_.Accept(), key_);
    EXPECT_TRUE(peer.ExpectGreeting());
    return peer;
  }

  // Sends a request from another thread; the result is read from the future.
  struct Outcome {
    int ok = -1;
    // Starts at a value that is neither answer, so a later 0 or 1 shows that the call wrote the
    // flag.
    int timed_out = -1;
    MessageRecord response;
  };
  std::future<Outcome> RequestAsync(uint32_t code, std::vector<uint8_t> data, uint32_t timeout_ms) {
    // launch::async is required: a deferred call would start only at get(), while the tests first
    // wait for the request to reach the far end. The data is moved into the closure because the
    // caller's vector may be gone when the thread runs. The future's destructor waits for the
    // call, so a test that leaves early still blocks until the request has ended.
    return std::async(std::launch::async, [this, code, data = std::move(data), timeout_ms] {
      Outcome out;
      MessageRecord request = KslMakeMessageRecord(code, data.data(), data.size());
      out.ok =
          client_.SendRequest(WantsReply(true), request, &out.response, &out.timed_out, timeout_ms);
      return out;
    });
  }

  // The key stands first because both connections are built from it. Members are destroyed in
  // reverse, so the connections go before the inboxes they post to.
  std::vector<uint8_t> key_ = RandomKey();
  Loopback loopback_;
  MessageCollector client_inbox_;
  MessageCollector server_inbox_;
  // Both ends use the same key, cipher and fragment limit, with compression off; a difference in
  // key alone already makes messages undecodable.
  CKslConnection client_{key_, 128, kCipher, 0, 1, kMaxFragment};
  CKslConnection server_{key_, 128, kCipher, 0, 1, kMaxFragment};
};

TEST_F(ExchangeTest, RequestGetsItsReplyWithItsData) {
  OpenPair();
  const std::vector<uint8_t> question = RandomBytes(300);
  const std::vector<uint8_t> answer = RandomBytes(5000);  // two fragments back
  auto pending = RequestAsync(kRequestCode, question, kWaitMs);

  ASSERT_EQ(server_inbox_.WaitFor(1), 1u);
  KslMessage request = std::move(server_inbox_.Take()[0]);
  EXPECT_EQ(request.record.Code(), kRequestCode);
  EXPECT_EQ(Bytes(request.record), question);
  EXPECT_EQ(request.envelope.response_expected, 1u);
  EXPECT_EQ(request.envelope.message_id, 1u);  // first message of this open
  // The token names the connection that received the message, not the one that sent it.
  EXPECT_EQ(request.envelope.token, server_.GetToken());
  // A reply finds its request by message id, so the server hands back the id from the request's
  // envelope.
  ASSERT_EQ(server_.SendResponse(request.envelope.message_id,
                                 KslMakeMessageRecord(kReplyCode, answer.data(), answer.size())),
            1);

  Outcome out = pending.get();
  EXPECT_EQ(out.ok, 1);
  EXPECT_EQ(out.timed_out, 0);
  EXPECT_EQ(out.response.Code(), kReplyCode);
  EXPECT_EQ(Bytes(out.response), answer);
  EXPECT_EQ(client_inbox_.SettledCount(), 0u);  // a reply is not posted
}

TEST_F(ExchangeTest, NotificationsArriveOnceEachAndInOrder) {
  OpenPair();
  constexpr uint32_t kCount = 50;
  for (uint32_t i = 0; i < kCount; ++i) {
    // Every seventh message is empty (0, 7, up to 49); the others have 40 + i bytes of value i, so
    // message 8 is 48 bytes of 8. A swapped or mixed-up message shows in its code, its length and
    // its content.
    std::vector<uint8_t> data(i % 7 == 0 ? 0 : 40 + i, static_cast<uint8_t>(i));
    MessageRecord note = KslMakeMessageRecord(kNotifyCode + i, data.data(), data.size());
    ASSERT_EQ(server_.SendRequest(WantsReply(false), note, nullptr, nullptr, 0), 1);
  }
  ASSERT_EQ(client_inbox_.WaitFor(kCount), kCount);
  // WaitFor is satisfied by the fiftieth message; this second count would show a duplicate that
  // follows it.
  EXPECT_EQ(client_inbox_.SettledCount(), kCount);
  std::vector<KslMessage> got = client_inbox_.Take();
  for (uint32_t i = 0; i < kCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].record.Code(), kNotifyCode + i);
    EXPECT_EQ(got[i].envelope.response_expected, 0u);
    EXPECT_EQ(got[i].envelope.token, client_.GetToken());
    if (i % 7 == 0) {
      EXPECT_EQ(got[i].record.length, 0);
      EXPECT_EQ(got[i].record.data, nullptr);  // no block for no data
    } else {
      EXPECT_EQ(Bytes(got[i].record), std::vector<uint8_t>(40 + i, static_cast<uint8_t>(i)));
    }
  }
}

TEST_F(ExchangeTest, LargeMessagesCrossBothWays) {
  OpenPair();
  const std::vector<uint8_t> big = RandomBytes(100 * 1024);
  MessageRecord note = KslMakeMessageRecord(kNotifyCode, big.data(), big.size());
  // Both sends return before the test looks at either inbox, so each end has to take in its 102400
  // bytes on its own thread while the test's thread is still sending.
  ASSERT_EQ(server_.SendRequest(WantsReply(false), note, nullptr, nullptr, 0), 1);
  ASSERT_EQ(client_.SendRequest(WantsReply(false), note, nullptr, nullptr, 0), 1);

  ASSERT_EQ(client_inbox_.WaitFor(1), 1u);
  ASSERT_EQ(server_inbox_.WaitFor(1), 1u);
  EXPECT_EQ(Bytes(client_inbox_.Take()[0].record), big);
  EXPECT_EQ(Bytes(server_inbox_.Take()[0].record), big);
}

TEST_F(ExchangeTest, MessagesGoToTheNotifyWindowWhenOneIsSet) {
  // Both a window and a thread are given here, unlike in OpenClient; the window count below shows
  // that the window is preferred.
  ASSERT_EQ(client_.Connect("127.0.0.1", loopback_.port(), 5, client_inbox_.window(),
                            client_inbox_.thread_id(), KSL_FIRST_DATA_GREETING, Greeting(),
                            KSL_GREETING_LENGTH, 0),
            1);
  OpenServer();
  ASSERT_EQ(server_.SendRequest(WantsReply(false), KslMakeMessageRecord(kNotifyCode), nullptr,
                                nullptr, 0),
            1);
  ASSERT_EQ(client_inbox_.WaitFor(1), 1u);
  EXPECT_EQ(client_inbox_.WindowCount(), 1u);
}

TEST_F(ExchangeTest, ServerClosingGivesExactlyOnePeerClosed) {
  OpenPair();
  server_.Close();
  ASSERT_EQ(client_inbox_.WaitFor(1), 1u);
  EXPECT_EQ(client_inbox_.SettledCount(), 1u);
  KslMessage closed = std::move(client_inbox_.Take()[0]);
  EXPECT_EQ(closed.record.Code(), KSL_REQ_PEER_CLOSED);
  EXPECT_EQ(closed.record.data, nullptr);
  // The notice is made locally and has no id from the wire, where the first message of an open has
  // id 1.
  EXPECT_EQ(closed.envelope.message_id, 0u);
  EXPECT_EQ(closed.envelope.token, client_.GetToken());
  EXPECT_EQ(closed.envelope.socket, client_.GetSocket());
  // The owner decides: the connection itself stays open until it is closed.
  EXPECT_NE(client_.GetToken(), 0u);
}

// The server end only collects the request, so the wait runs its full 150 ms. A result of 0 says
// no more than that the call failed; the flag of 1 adds that the request went out and its answer
// did not come.
TEST_F(ExchangeTest, UnansweredRequestTimesOut) {
  OpenPair();
  auto pending = RequestAsync(kRequestCode, {}, 150);
  Outcome out = pending.get();
  EXPECT_EQ(out.ok, 0);
  EXPECT_EQ(out.timed_out, 1);
  EXPECT_EQ(server_inbox_.WaitFor(1), 1u);  // it did go out
}

TEST_F(ExchangeTest, CloseDuringAWaitFailsItAsTimedOut) {
  OpenPair();
  const auto start = std::chrono::steady_clock::now();
  auto pending = RequestAsync(kRequestCode, {}, 60 * 1000);
  // Once the server has the request, the client has finished sending and has only the reply left
  // to wait for, so Close meets the wait and not the send.
  ASSERT_EQ(server_inbox_.WaitFor(1), 1u);
  client_.Close();
  Outcome out = pending.get();
  EXPECT_EQ(out.ok, 0);
  EXPECT_EQ(out.timed_out, 1);
  // The wait was given 60 seconds, so ending within 30 proves that Close cut it short.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  // Later sends fail without waiting and leave the flag alone.
  int timed_out = 7;
  EXPECT_EQ(client_.SendRequest(WantsReply(true), KslMakeMessageRecord(kRequestCode), nullptr,
                                &timed_out, 1000),
            0);
  EXPECT_EQ(timed_out, 7);
}

TEST_F(ExchangeTest, PeerClosingDuringAWaitEndsItAtOnce) {
  OpenPair();
  const auto start = std::chrono::steady_clock::now();
  auto pending = RequestAsync(kRequestCode, {}, 60 * 1000);
  ASSERT_EQ(server_inbox_.WaitFor(1), 1u);
  // The client's owner does nothing here: losing the peer must by itself wake the waiting request,
  // well before its 60 seconds are over.
  server_.Close();
  Outcome out = pending.get();
  EXPECT_EQ(out.ok, 0);
  EXPECT_EQ(out.timed_out, 1);  // the answer never came
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

// Reply A is held back until request B has gone out; B must get B's reply, in both orders
// of the late reply.
TEST_F(ExchangeTest, LateReplyIsNeverTakenForTheNextRequest) {
  OpenClient();
  RawPeer server = AcceptRaw();
  for (bool late_first : {true, false}) {
    SCOPED_TRACE(late_first);
    auto a = RequestAsync(kRequestCode, {1}, 100);
    std::optional<RawPeer::Message> request_a = server.ReadMessage();
    ASSERT_TRUE(request_a);
    // A has to be over before B is sent; otherwise its reply would not be late.
    Outcome out_a = a.get();
    EXPECT_EQ(out_a.timed_out, 1);

    auto b = RequestAsync(kRequestCode, {2}, kWaitMs);
    std::optional<RawPeer::Message> request_b = server.ReadMessage();
    ASSERT_TRUE(request_b);
    // Differing ids are the only thing that lets the client tell the two replies apart.
    ASSERT_NE(request_a->envelope.message_id, request_b->envelope.message_id);
    const std::vector<uint8_t> reply_a{0xA}, reply_b{0xB};
    const uint32_t id_a = request_a->envelope.message_id;
    const uint32_t id_b = request_b->envelope.message_id;
    // In the first round B is already waiting when A's reply comes in: the client must discard it
    // and keep waiting for the one with B's id.
    if (late_first) {
      ASSERT_TRUE(server.Send(kReplyCode, reply_a, id_a));
    }
    ASSERT_TRUE(server.Send(kReplyCode + 1, reply_b, id_b));
    // In the second round A's reply follows B's and may find nobody waiting; the count after the
    // loop checks that it was not reported.
    if (!late_first) {
      ASSERT_TRUE(server.Send(kReplyCode, reply_a, id_a));
    }

    Outcome out_b = b.get();
    EXPECT_EQ(out_b.ok, 1);
    EXPECT_EQ(out_b.response.Code(), kReplyCode + 1);
    EXPECT_EQ(Bytes(out_b.response), reply_b);
  }
  EXPECT_EQ(client_inbox_.SettledCount(), 0u);  // dropped quietly, not a protocol error
}

// A reply that arrives after its request timed out but before the next one is sent.
TEST_F(ExchangeTest, ReplyAfterTheTimeOutIsDroppedBeforeTheNextRequest) {
  OpenClient();
  RawPeer server = AcceptRaw();
  auto a = RequestAsync(kRequestCode, {}, 100);
  std::optional<RawPeer::Message> request_a = server.ReadMessage();
  ASSERT_TRUE(request_a);
  EXPECT_EQ(a.get().timed_out, 1);
  // Nothing is posted for a dropped reply, so the growing byte count is the sign that it has
  // reached the client before B is sent.
  const uint64_t before = client_.GetBytesReceived();
  ASSERT_TRUE(server.Send(kReplyCode, std::vector<uint8_t>{0xA}, request_a->envelope.message_id));
  ASSERT_TRUE(WaitUntil([&] { return client_.GetBytesReceived() > before; }, kWait));

  // Had the client kept A's reply, B would end with ok 1; instead it must run out its own 300 ms.
  auto b = RequestAsync(kRequestCode, {}, 300);
  ASSERT_TRUE(server.ReadMessage());
  Outcome out_b = b.get();  // the server never answers B
  EXPECT_EQ(out_b.ok, 0);
  EXPECT_EQ(out_b.timed_out, 1);
}

TEST_F(ExchangeTest, BadCrcGivesOneSocketErrorAndReadingGoesOn) {
  OpenClient();
  RawPeer server = AcceptRaw();
  std::vector<uint8_t> bad = server.Encode(kNotifyCode, RandomBytes(100));
  // Only the last byte changes, so the lengths in front of it still hold and the reader finds
  // where the next message starts.
  bad.back() ^= 0x40;  // a chunk byte: the CRC no longer matches
  ASSERT_TRUE(server.Write(bad));
  ASSERT_TRUE(server.Send(kNotifyCode + 1, RandomBytes(10)));
  ASSERT_EQ(client_inbox_.WaitFor(2), 2u);
  EXPECT_EQ(client_inbox_.SettledCount(), 2u);
  // The order counts too: the error is posted in the place of the bad message, ahead of the good
  // one.
  EXPECT_EQ(client_inbox_.Codes(), (std::vector<uint32_t>{KSL_REQ_SOCKET_ERROR, kNotifyCode + 1}));
}

TEST_F(ExchangeTest, ResponseThatNobodyAwaitsIsAProtocolError) {
  OpenClient();
  RawPeer server = AcceptRaw();
  // Id 1 would belong to the client's first request, but none has been sent. That sets it apart
  // from a late reply, whose id was once in use and which is dropped without a report.
  ASSERT_TRUE(server.Send(kReplyCode, {}, 1));
  ASSERT_EQ(client_inbox_.WaitFor(1), 1u);
  EXPECT_EQ(client_inbox_.Codes(), std::vector<uint32_t>{KSL_REQ_SOCKET_ERROR});
}

TEST_F(ExchangeTest, OneBytePerServerWrite) {
  OpenClient();
  RawPeer server = AcceptRaw();
  const std::vector<uint8_t> note = RandomBytes(6000);  // two fragments
  // Cut into single bytes, headers and fragments can arrive in pieces, so the client must carry a
  // half-read message from one receive to the next.
  ASSERT_TRUE(server.Write(server.Encode(kNotifyCode, note), 1));
  ASSERT_EQ(client_inbox_.WaitFor(1), 1u);
  EXPECT_EQ(Bytes(client_inbox_.Take()[0].record), note);

  const std::vector<uint8_t> reply = RandomBytes(4500);
  // The same again for a reply, which goes to a waiting request instead of the inbox.
  auto pending = RequestAsync(kRequestCode, {}, kWaitMs);
  std::optional<RawPeer::Message> request = server.ReadMessage();
  ASSERT_TRUE(request);
  ASSERT_TRUE(server.Write(server.Encode(kReplyCode, reply, request->envelope.message_id), 1));
  Outcome out = pending.get();
  EXPECT_EQ(out.ok, 1);
  EXPECT_EQ(Bytes(out.response), reply);
}

// A body that announces more data than it carries is dropped without a report; the stream
// goes on.
TEST_F(ExchangeTest, BodyShorterThanItsLengthIsDropped) {
  OpenClient();
  RawPeer server = AcceptRaw();
  // The body is put together by hand: the head, a 4-byte length of 100, then only 10 bytes of
  // data. It is encoded, cut into chunks and framed in the regular way, so the frame itself is
  // sound and only the check of the announced length against the body can refuse it.
  CKslBuffer body;
  MessageHead head{};
  head.code = kNotifyCode;
  const int32_t announced = 100;
  body.Append(&head, sizeof head);
  body.Append(&announced, 4);
  body.Append(std::vector<uint8_t>(10, 0x55).data(), 10);
  CPacketCodec codec(key_, 128, kCipher, 0);
  ASSERT_TRUE(codec.Process(body, KSL_CODEC_ENCODE));
  CKslBuffer chunks;
  ASSERT_GT(KslComposeChunks(body, chunks, kMaxFragment), 0u);
  ASSERT_TRUE(server.Write(server.Frame(chunks, 0)));
  ASSERT_TRUE(server.Send(kNotifyCode + 1, {}));
  // The one message that arrives is the follow-up, which shows that the short body caused neither
  // a code nor a loss of framing.
  ASSERT_EQ(client_inbox_.WaitFor(1), 1u);
  EXPECT_EQ(client_inbox_.SettledCount(), 1u);
  EXPECT_EQ(client_inbox_.Codes(), std::vector<uint32_t>{kNotifyCode + 1});
}

TEST_F(ExchangeTest, MessageUnderAnotherKeyIsDropped) {
  OpenClient();
  // The greeting does not depend on the key, so this peer gets through the opening and fails only
  // at its first message.
  RawPeer stranger(loopback_.Accept(), RandomKey());
  ASSERT_TRUE(stranger.ExpectGreeting());
  ASSERT_TRUE(stranger.Send(kNotifyCode, RandomBytes(64)));
  // No message is due, so there is nothing to wait for first; neither the notification nor an
  // error code may turn up.
  EXPECT_EQ(client_inbox_.SettledCount(200), 0u);
}

// A send that stalls with part of a message written breaks the connection: one code 2, and
// nothing more is sent on it.
TEST_F(ExchangeTest, StalledSendBreaksTheConnection) {
  OpenClient();
  RawPeer server = AcceptRaw();  // never reads from now on
  const int small = 4096;
  // With both socket buffers this small, 524288 bytes cannot fit in them. The send writes a part,
  // finds no more room, and gives up after the 100 ms set below.
  ASSERT_EQ(::setsockopt(client_.GetSocket(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small), 0);
  ASSERT_EQ(::setsockopt(server.fd(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small), 0);
  client_.SetSendStallTimeout(100);

  const std::vector<uint8_t> big = RandomBytes(1 << 19);
  MessageRecord note = KslMakeMessageRecord(kNotifyCode, big.data(), big.size());
  // After a partial write the receiver is left in the middle of a frame and would read whatever
  // came next as its remainder, so the connection cannot be used for further sends.
  EXPECT_EQ(client_.SendRequest(WantsReply(false), note, nullptr, nullptr, 0), 0);
  ASSERT_EQ(client_inbox_.WaitFor(1), 1u);
  EXPECT_EQ(client_inbox_.SettledCount(), 1u);
  EXPECT_EQ(client_inbox_.Codes(), std::vector<uint32_t>{KSL_REQ_SOCKET_ERROR});

  int timed_out = 7;
  EXPECT_EQ(client_.SendRequest(WantsReply(true), KslMakeMessageRecord(kRequestCode), nullptr,
                                &timed_out, 1000),
            0);
  EXPECT_EQ(timed_out, 7);  // refused before sending
  EXPECT_EQ(client_inbox_.SettledCount(), 1u);
}

// Messages of several fragments sent from several threads at once leave whole, one after
// the other: each arrives intact.
TEST_F(ExchangeTest, ConcurrentSendersKeepEachMessageWhole) {
  OpenPair();
  constexpr int kThreads = 4, kEach = 20;
  std::vector<std::thread> senders;
  for (int t = 0; t < kThreads; ++t) {
    senders.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        // Length and fill are different for every message: thread 2 at i = 5 sends 9205 bytes of
        // value 45. A fragment from another sender would therefore change the content. The largest
        // fill is 79, which fits a byte.
        std::vector<uint8_t> data(9000 + t * 100 + i, static_cast<uint8_t>(t * kEach + i));
        // The code carries the thread number, from which the receiving side works out what to
        // expect.
        MessageRecord note = KslMakeMessageRecord(kNotifyCode + t, data.data(), data.size());
        EXPECT_EQ(client_.SendRequest(WantsReply(false), note, nullptr, nullptr, 0), 1);
      }
    });
  }
  for (std::thread& t : senders) t.join();
  ASSERT_EQ(server_inbox_.WaitFor(kThreads * kEach), size_t{kThreads * kEach});
  // Threads may interleave in any way, so the expected index is counted separately for each
  // sender.
  std::vector<int> next(kThreads, 0);
  for (const KslMessage& m : server_inbox_.Take()) {
    const int t = static_cast<int>(m.record.Code() - kNotifyCode);
    ASSERT_GE(t, 0);
    ASSERT_LT(t, kThreads);
    const int i = next[t]++;  // each thread's messages stay in its order
    EXPECT_EQ(Bytes(m.record),
              std::vector<uint8_t>(9000 + t * 100 + i, static_cast<uint8_t>(t * kEach + i)));
  }
}

// When the notify thread has ended, posts fail and the connection frees what it decoded.
TEST_F(ExchangeTest, MessagesForAnEndedThreadAreFreed) {
  plat::ThreadId gone = 0;
  std::thread([&] {
    plat::MSG msg;
    // In Win32 a thread gets its message queue with its first call of this kind, and PM_NOREMOVE
    // takes nothing out of it. The id recorded next thus belonged to a thread that could receive
    // posts until it ended.
    plat::PeekMessage(&msg, plat::kNoWindow, 0, 0, plat::PM_NOREMOVE);
    gone = plat::GetCurrentThreadId();
  }).join();
  ASSERT_EQ(client_.Connect("127.0.0.1", loopback_.port(), 5, plat::kNoWindow, gone,
                            KSL_FIRST_DATA_GREETING, Greeting(), KSL_GREETING_LENGTH, 0),
            1);
  OpenServer();
  const std::vector<uint8_t> data = RandomBytes(5000);
  for (int i = 0; i < 3; ++i) {
    // The sends still return 1: the sender learns nothing of posts that fail at the far end.
    ASSERT_EQ(server_.SendRequest(WantsReply(false),
                                  KslMakeMessageRecord(kNotifyCode, data.data(), data.size()),
                                  nullptr, nullptr, 0),
              1);
  }
  // The connection still works: a request and its reply do not go through the posts.
  auto pending = RequestAsync(kRequestCode, {}, kWaitMs);
  ASSERT_EQ(server_inbox_.WaitFor(1), 1u);
  ASSERT_EQ(server_.SendResponse(server_inbox_.Take()[0].envelope.message_id,
                                 KslMakeMessageRecord(kReplyCode)),
            1);
  EXPECT_EQ(pending.get().ok, 1);
  EXPECT_EQ(client_inbox_.SettledCount(), 0u);
}

TEST_F(ExchangeTest, ResponseToNoRequestIsRefusedBySender) {
  OpenPair();
  // Id 0 belongs to no request, as numbering starts at 1. The second call has a plausible id but
  // is refused because the connection is closed.
  EXPECT_EQ(server_.SendResponse(0, KslMakeMessageRecord(kReplyCode)), 0);
  client_.Close();
  EXPECT_EQ(client_.SendResponse(1, KslMakeMessageRecord(kReplyCode)), 0);
}

}  // namespace
