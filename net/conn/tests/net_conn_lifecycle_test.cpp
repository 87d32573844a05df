// test-label: threads
// Opening and closing connections: tokens, greeting modes of both ends, refused and timed-out
// connects, ownership of attached sockets, closing from hooks, and nothing left behind.
#include <fcntl.h>
#include <sys/ioctl.h>

#include <future>

#include "net/tests/support/conn_test_support.h"

namespace {

using namespace conn_test;

// Holds two connections with the same key and one inbox for both, so an empty inbox means that
// neither end posted anything. The helpers take the connection as a parameter, which lets tests
// pass their own subclasses. Tests recognise a closed connection by its token of 0 and its socket
// of -1.
class LifecycleTest : public ::testing::Test {
 protected:
  // The time limit here is in seconds, while the one in AttachServer is in milliseconds.
  int ConnectClient(CKslConnection& c, uint16_t port, int timeout_s = 5) {
    return c.Connect("127.0.0.1", port, timeout_s, plat::kNoWindow, inbox_.thread_id(),
                     KSL_FIRST_DATA_GREETING, Greeting(), KSL_GREETING_LENGTH, 0);
  }
  // The handle is taken by value, so the socket passes to the connection whether or not the attach
  // succeeds. A wait_ms of 0 makes it return without waiting for the first data.
  int AttachServer(CKslConnection& c, SocketHandle fd, uint32_t wait_ms = kWaitMs,
                   int mode = KSL_FIRST_DATA_EXPECT_GREETING) {
    return c.Attach(std::move(fd), plat::kNoWindow, inbox_.thread_id(), mode, Greeting(),
                    KSL_GREETING_LENGTH, wait_ms);
  }
  // fcntl fails on a number that is not open. The answer counts only until another open reuses the
  // number, so it must be asked right after the close.
  static bool IsOpenFd(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

  std::vector<uint8_t> key_ = RandomKey();
  Loopback loopback_;
  MessageCollector inbox_;
  CKslConnection client_{key_, 128, kCipher, 0, 1, kMaxFragment};
  CKslConnection server_{key_, 128, kCipher, 0, 1, kMaxFragment};
};

TEST_F(LifecycleTest, OpenSendsTheGreetingAndEachOpenRaisesTheToken) {
  uint32_t previous = 0;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(ConnectClient(client_, loopback_.port()), 1);
    RawPeer server(loopback_.Accept(), key_);
    EXPECT_TRUE(server.ExpectGreeting());
    const uint32_t token = client_.GetToken();
    EXPECT_GT(token, 0u);
    // The first round has no earlier token to compare with; from then on each open must add
    // exactly one.
    if (previous != 0) {
      EXPECT_EQ(token, previous + 1);
    }
    previous = token;
    EXPECT_NE(client_.GetSocket(), -1);
    EXPECT_EQ(client_.IsConnected(), 1);

    // The client closes while the raw peer is still there, as the peer lives until the end of the
    // round, so what is checked next results from Close and not from losing the peer.
    client_.Close();
    EXPECT_EQ(client_.GetToken(), 0u);
    EXPECT_EQ(client_.GetSocket(), -1);
    EXPECT_EQ(client_.IsConnected(), 0);
    EXPECT_EQ(client_.GetBytesReceived(), 0u);
  }
}

TEST_F(LifecycleTest, SetTokenAnswersThePreviousOne) {
  ASSERT_EQ(ConnectClient(client_, loopback_.port()), 1);
  const uint32_t token = client_.GetToken();
  // Adding 100 makes the new token differ from the old one, so the return value shows which of the
  // two was handed back.
  EXPECT_EQ(client_.SetToken(token + 100), token);
  EXPECT_EQ(client_.GetToken(), token + 100);
}

TEST_F(LifecycleTest, CloseIsHarmlessWhenClosed) {
  // The first pair of calls comes before any open, the later pair follows a real one.
  client_.Close();
  client_.Close();
  ASSERT_EQ(ConnectClient(client_, loopback_.port()), 1);
  client_.Close();
  client_.Close();
  EXPECT_EQ(client_.GetToken(), 0u);
  EXPECT_EQ(inbox_.SettledCount(), 0u);  // closing ourselves posts nothing
}

TEST_F(LifecycleTest, RefusedConnectFailsAtOnce) {
  // Listening on port 0 lets the kernel pick a free port. Once the listener goes out of scope
  // nobody serves that number, which a fixed port could not promise.
  uint16_t closed_port;
  {
    CKslListener gone;
    ASSERT_TRUE(gone.Listen("127.0.0.1", 0));
    closed_port = gone.GetPort();
  }
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ConnectClient(client_, closed_port, 10), 0);
  // The connect was allowed 10 seconds, so returning within 5 shows that the refusal ended it and
  // not the time limit.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(client_.GetToken(), 0u);
  EXPECT_EQ(client_.GetSocket(), -1);
}

TEST_F(LifecycleTest, ConnectTimesOutAgainstAFullBacklog) {
  // With its backlog full, the listener neither completes nor refuses a new connect, so only the
  // time limit can end it.
  FullListener stuck;
  ASSERT_TRUE(stuck.full());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ConnectClient(client_, stuck.port(), 1), 0);
  const auto took = std::chrono::steady_clock::now() - start;
  // The limit is 1 second; 900 ms leaves some slack for timers while still ruling out an early
  // failure.
  EXPECT_GE(took, std::chrono::milliseconds(900));
  EXPECT_LT(took, std::chrono::seconds(5));
  EXPECT_EQ(client_.GetToken(), 0u);
  EXPECT_EQ(client_.GetSocket(), -1);
}

TEST_F(LifecycleTest, CloseEndsAConnectInProgress) {
  FullListener stuck;
  ASSERT_TRUE(stuck.full());
  const auto start = std::chrono::steady_clock::now();
  auto connecting =
      std::async(std::launch::async, [&] { return ConnectClient(client_, stuck.port(), 60); });
  // The token is already set while the connect is in progress, so it tells that the open has
  // begun. A Close before that point would find nothing to end, and the connect could run for its
  // 60 seconds.
  EXPECT_TRUE(WaitUntil([&] { return client_.GetToken() != 0; }, kWait));
  client_.Close();
  EXPECT_EQ(connecting.get(), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  EXPECT_EQ(client_.GetToken(), 0u);
}

TEST_F(LifecycleTest, BadParametersAreRefused) {
  // Three opens that must return 0 and leave no token: a host of 32 characters, a first-data mode
  // of 3, and a name that cannot resolve because the .invalid domain is reserved.
  const std::string long_host(32, 'a');
  EXPECT_EQ(client_.Connect(long_host.c_str(), loopback_.port(), 1, plat::kNoWindow, 0,
                            KSL_FIRST_DATA_GREETING, Greeting(), KSL_GREETING_LENGTH, 0),
            0);
  EXPECT_EQ(client_.Connect("127.0.0.1", loopback_.port(), 1, plat::kNoWindow, 0, 3, nullptr, 0, 0),
            0);
  EXPECT_EQ(client_.Connect("no-such-host.invalid", 1, 1, plat::kNoWindow, 0,
                            KSL_FIRST_DATA_GREETING, Greeting(), KSL_GREETING_LENGTH, 0),
            0);
  EXPECT_EQ(client_.GetToken(), 0u);
}

// The server end reads exactly the greeting, however it is cut, and hands what follows it in
// the same bytes to the framing.
TEST_F(LifecycleTest, ServerReadsTheGreetingExactlyHoweverItIsSplit) {
  // The bytes are written in pieces of 1, in pieces of 3, and uncut for 0. The greeting takes 4 +
  // 21 = 25 bytes, so with pieces of 3 the ninth holds its last byte and the first two of the
  // message behind it.
  for (size_t split : {size_t{1}, size_t{3}, size_t{0}}) {
    SCOPED_TRACE(split);
    RawPeer client(ConnectRaw(loopback_.port()), key_);
    std::vector<uint8_t> bytes(4 + KSL_GREETING_LENGTH);
    std::memcpy(bytes.data(), &KSL_GREETING_LENGTH, 4);
    std::memcpy(bytes.data() + 4, KSL_GREETING_TEXT, KSL_GREETING_LENGTH);
    const std::vector<uint8_t> note = client.Encode(222001, std::vector<uint8_t>{1, 2, 3});
    // The message follows without a gap, so a server that read past the greeting and threw the
    // surplus away would lose the start of this frame.
    bytes.insert(bytes.end(), note.begin(), note.end());
    // Writing from a second thread lets the pieces come in while Attach is already reading.
    std::thread writer([&] { EXPECT_TRUE(client.Write(bytes, split)); });
    EXPECT_EQ(AttachServer(server_, loopback_.Accept()), 1);
    writer.join();
    ASSERT_EQ(inbox_.WaitFor(1), 1u);
    KslMessage m = std::move(inbox_.Take()[0]);
    EXPECT_EQ(m.record.Code(), 222001u);
    EXPECT_EQ(Bytes(m.record), (std::vector<uint8_t>{1, 2, 3}));
    // Closing before the raw client goes out of scope keeps a peer-closed notice out of the inbox,
    // where the next round would take it for its message.
    server_.Close();
  }
}

TEST_F(LifecycleTest, ServerRefusesAWrongGreeting) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  // The first case announces 22 bytes instead of 21. The second has the right length and a text of
  // the right size, 20 characters and the closing zero, so only comparing the content can refuse
  // it.
  std::vector<uint8_t> wrong_length(4 + KSL_GREETING_LENGTH, 0);
  wrong_length[0] = 22;
  std::vector<uint8_t> wrong_text = wrong_length;
  wrong_text[0] = KSL_GREETING_LENGTH;
  std::memcpy(wrong_text.data() + 4, "Hello! Game Channel?", KSL_GREETING_LENGTH);
  const Case cases[] = {{"length", wrong_length}, {"text", wrong_text}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RawPeer client(ConnectRaw(loopback_.port()), key_);
    ASSERT_TRUE(client.Write(c.bytes));
    SocketHandle fd = loopback_.Accept();
    // The number is noted now because the handle is empty once it has been moved.
    const int raw = fd.get();
    EXPECT_EQ(AttachServer(server_, std::move(fd)), 0);
    EXPECT_FALSE(IsOpenFd(raw));  // taken over and closed
    EXPECT_EQ(server_.GetToken(), 0u);
  }
  EXPECT_EQ(inbox_.SettledCount(), 0u);  // the open's result reports it
}

TEST_F(LifecycleTest, ServerWithoutWaitingReportsAWrongGreeting) {
  RawPeer client(ConnectRaw(loopback_.port()), key_);
  // With no wait the open succeeds before a single byte has come. The verdict on the greeting can
  // then reach the owner only as a posted code.
  ASSERT_EQ(AttachServer(server_, loopback_.Accept(), 0), 1);
  ASSERT_TRUE(client.Write(std::vector<uint8_t>(40, 0x21)));
  ASSERT_EQ(inbox_.WaitFor(1), 1u);
  EXPECT_EQ(inbox_.Codes(), std::vector<uint32_t>{KSL_REQ_SOCKET_ERROR});
}

TEST_F(LifecycleTest, ServerFailsWhenNoGreetingComesInTime) {
  // This peer stays connected and silent, so the 100 ms run out. The second one has hung up before
  // the attach, and the end of the stream fails the open.
  RawPeer client(ConnectRaw(loopback_.port()), key_);
  EXPECT_EQ(AttachServer(server_, loopback_.Accept(), 100), 0);
  RawPeer quitter(ConnectRaw(loopback_.port()), key_);
  SocketHandle fd = loopback_.Accept();
  quitter.Close();
  EXPECT_EQ(AttachServer(server_, std::move(fd), kWaitMs), 0);  // closed before greeting
}

// Whether n bytes have arrived at the socket, unread.
bool HasUnread(int fd, int n) {
  // FIONREAD counts the waiting bytes without taking them. The comparison is for equality, so the
  // answer is true only when everything that was sent has arrived and nothing more.
  int unread = 0;
  return ::ioctl(fd, FIONREAD, &unread) == 0 && unread == n;
}

// The open succeeds once the read that brought the sign of life is over: what the peer sends
// after it is framed, never dropped with the sign of life.
TEST_F(LifecycleTest, WaitModeConsumesTheFirstDataAsASignOfLife) {
  constexpr int kSignOfLife = 10000;  // more than one receive call
  RawPeer client(ConnectRaw(loopback_.port()), key_);
  ASSERT_TRUE(client.Write(std::vector<uint8_t>(kSignOfLife, 9)));
  SocketHandle fd = loopback_.Accept();
  // If the attach began with only part of the 10000 bytes there, the open could succeed on that
  // part and the rest would be framed as if it were a message.
  ASSERT_TRUE(WaitUntil([&] { return HasUnread(fd.get(), kSignOfLife); }, kWait));  // one read
  ASSERT_EQ(AttachServer(server_, std::move(fd), kWaitMs, KSL_FIRST_DATA_WAIT), 1);
  // Bytes taken as a sign of life count as received, although they never become a message.
  EXPECT_EQ(server_.GetBytesReceived(), uint64_t{kSignOfLife});
  ASSERT_TRUE(client.Send(222002, {}));
  ASSERT_EQ(inbox_.WaitFor(1), 1u);
  EXPECT_EQ(inbox_.Codes(), std::vector<uint32_t>{222002});
}

TEST_F(LifecycleTest, AttachedSocketIsOwnedOnceAndClosedWithTheConnection) {
  RawPeer client(ConnectRaw(loopback_.port()), key_);
  // The greeting's length prefix, 21 as four little-endian bytes. The span gets its size
  // explicitly because the literal contains zeros.
  ASSERT_TRUE(client.Write(std::span(reinterpret_cast<const uint8_t*>("\x15\0\0\0"), 4)));
  ASSERT_TRUE(client.Write(
      std::span(reinterpret_cast<const uint8_t*>(KSL_GREETING_TEXT), KSL_GREETING_LENGTH)));
  SocketHandle fd = loopback_.Accept();
  const int raw = fd.get();
  ASSERT_EQ(AttachServer(server_, std::move(fd)), 1);
  EXPECT_FALSE(fd);
  // The connection uses the very descriptor it was given, not a duplicate.
  EXPECT_EQ(server_.GetSocket(), raw);
  server_.Close();
  EXPECT_FALSE(IsOpenFd(raw));

  // Attach on a socket that is not connected fails and still closes it.
  const int unconnected = KslCreateSocket();
  // This overload takes a plain descriptor, so no handle shows the transfer, yet the socket is
  // taken over even when the call fails. The caller must not close it again.
  EXPECT_EQ(server_.Attach(unconnected, plat::kNoWindow, 0, KSL_FIRST_DATA_GREETING, Greeting(),
                           KSL_GREETING_LENGTH, 0, nullptr, 0, 5),
            0);
  EXPECT_FALSE(IsOpenFd(unconnected));
}

// Open/close cycles of both ends leave no descriptor and no thread behind.
TEST_F(LifecycleTest, RepeatedCyclesLeaveNothingBehind) {
  // The kernel lists one entry here for each open descriptor, and under task one for each thread.
  const size_t fds_before = CountEntries("/proc/self/fd");
  const size_t tasks_before = CountEntries("/proc/self/task");
  for (int i = 0; i < 200; ++i) {
    ASSERT_EQ(ConnectClient(client_, loopback_.port()), 1) << i;
    ASSERT_EQ(AttachServer(server_, loopback_.Accept()), 1) << i;
    // In rounds 0, 50, 100 and 150 a message is sent just before the close, so that some cycles
    // end with one under way.
    if (i % 50 == 0) {
      ASSERT_EQ(
          server_.SendRequest(WantsReply(false), KslMakeMessageRecord(222003), nullptr, nullptr, 0),
          1);
    }
    // The ends take turns at closing first, so each of them also goes through losing its peer
    // before its own Close.
    if (i % 2 == 0) {
      client_.Close();
      server_.Close();
    } else {
      server_.Close();
      client_.Close();
    }
  }
  // The counts are taken with no grace period, so Close must have ended its thread and released
  // its descriptors by the time it returns.
  EXPECT_EQ(CountEntries("/proc/self/fd"), fds_before);
  EXPECT_EQ(CountEntries("/proc/self/task"), tasks_before);
}

// A hook may close its own connection; the owner's Close then finishes it.
class ClosingOnLoss : public CKslConnection {
 public:
  using CKslConnection::CKslConnection;
  // Atomic because the hook counts on the connection's worker while the test reads from its own
  // thread.
  std::atomic<int> losses{0};

 protected:
  int OnSocketClose() override {
    ++losses;
    // This runs on the worker itself, which cannot wait for its own end. The call can only stop
    // the connection; the owner's later Close does the rest.
    Close();
    return 1;
  }
};

TEST_F(LifecycleTest, CloseFromAHookStopsTheConnection) {
  ClosingOnLoss c(key_, 128, kCipher, 0, 1, kMaxFragment);
  ASSERT_EQ(ConnectClient(c, loopback_.port()), 1);
  {
    // The inner scope destroys the peer right after the greeting, and its closing socket is what
    // triggers the hook.
    RawPeer server(loopback_.Accept(), key_);
    ASSERT_TRUE(server.ExpectGreeting());
  }
  EXPECT_TRUE(WaitUntil([&] { return c.losses != 0; }, kWait));
  EXPECT_EQ(c.losses, 1);
  EXPECT_EQ(c.SendRequest(WantsReply(false), KslMakeMessageRecord(1), nullptr, nullptr, 0), 0);
  c.Close();
  EXPECT_EQ(c.GetToken(), 0u);
}

// A send that stalls is reported from the worker, so a hook that closes the connection on it
// does not wait for the stalled sender that is still inside its call.
class ClosingOnError : public CKslConnection {
 public:
  using CKslConnection::CKslConnection;
  std::atomic<int> errors{0};

 protected:
  // Takes every message without passing it on, so nothing reaches the inbox; the message is freed
  // when the pointer goes out of scope.
  int DeliverMessage(std::unique_ptr<KslMessage> message) override {
    if (message->record.Code() == KSL_REQ_SOCKET_ERROR) {
      ++errors;
      Close();
    }
    return 1;
  }
};

TEST_F(LifecycleTest, HookClosingOnAStalledSendDoesNotDeadlock) {
  ClosingOnError c(key_, 128, kCipher, 0, 1, kMaxFragment);
  ASSERT_EQ(ConnectClient(c, loopback_.port()), 1);
  RawPeer server(loopback_.Accept(), key_);  // never reads
  ASSERT_TRUE(server.ExpectGreeting());
  const int small = 4096;
  ::setsockopt(c.GetSocket(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  ::setsockopt(server.fd(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  c.SetSendStallTimeout(50);
  // 524288 bytes against buffers of a few kilobytes and a peer that never reads: the send gets
  // stuck partway and gives up after 50 ms.
  const std::vector<uint8_t> big = RandomBytes(1 << 19);
  EXPECT_EQ(c.SendRequest(WantsReply(false), KslMakeMessageRecord(1, big.data(), big.size()),
                          nullptr, nullptr, 0),
            0);
  // The report comes from another thread than the failed send, so it may arrive only after
  // SendRequest has returned.
  EXPECT_TRUE(WaitUntil([&] { return c.errors != 0; }, kWait));
  EXPECT_EQ(c.errors, 1);
  c.Close();
  EXPECT_EQ(c.GetToken(), 0u);
}

// Close from another thread ends an open that waits for the peer's first data. The open then
// closes its session while Close may still signal it: rounds give that race its chances.
TEST_F(LifecycleTest, CloseEndsAnOpenWaitingForTheGreeting) {
  for (int round = 0; round < 100; ++round) {
    SCOPED_TRACE(round);
    // The peer stays connected but sends nothing, so neither data nor a hang-up can end the wait,
    // only Close.
    RawPeer silent(ConnectRaw(loopback_.port()), key_);
    SocketHandle fd = loopback_.Accept();
    // The handle is captured by reference and moved from inside the other thread, so this thread
    // must not use it again. The future is declared after it and thus waits for the call before
    // the handle is destroyed.
    auto opening = std::async(std::launch::async,
                              [&] { return AttachServer(server_, std::move(fd), 60 * 1000); });
    EXPECT_TRUE(WaitUntil([&] { return server_.GetToken() != 0; }, kWait));  // the open has begun
    const auto start = std::chrono::steady_clock::now();
    server_.Close();
    EXPECT_EQ(opening.get(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_EQ(server_.GetToken(), 0u);
  }
}

// A hook may even destroy its connection: the worker ends on its own.
std::atomic<bool> g_deleted_by_hook{false};

class DeletingOnLoss : public CKslConnection {
 public:
  using CKslConnection::CKslConnection;

 protected:
  int OnSocketClose() override {
    // No member may be used after this, so the flag is a global. Setting it afterwards means that
    // whoever sees it knows the destructor has finished.
    delete this;
    g_deleted_by_hook = true;
    return 1;
  }
};

TEST_F(LifecycleTest, DestroyFromAHookLeavesNoThreadBehind) {
  // The flag outlives the test, so it must be cleared in case the test runs again in the same
  // process.
  g_deleted_by_hook = false;
  const size_t tasks_before = CountEntries("/proc/self/task");
  // Allocated with new because the hook deletes it. Once the peer below goes away the object can
  // vanish at any moment, so the test does not touch it again.
  auto* c = new DeletingOnLoss(key_, 128, kCipher, 0, 1, kMaxFragment);
  ASSERT_EQ(ConnectClient(*c, loopback_.port()), 1);
  {
    RawPeer server(loopback_.Accept(), key_);
    ASSERT_TRUE(server.ExpectGreeting());
  }
  ASSERT_TRUE(WaitUntil([] { return g_deleted_by_hook.load(); }, kWait));
  // A worker whose connection is destroyed from its own hook cannot be joined there and runs on
  // detached; this waits for such workers to finish.
  EXPECT_TRUE(KslWaitDetachedWorkers(kWaitMs));
  size_t tasks = 0;  // the thread itself leaves a moment after its last step
  // Keeps the last count in tasks, so a failure can print how many threads were left.
  const auto all_gone = [&] { return (tasks = CountEntries("/proc/self/task")) == tasks_before; };
  EXPECT_TRUE(WaitUntil(all_gone, kWait)) << tasks << " threads, " << tasks_before << " before";
}

}  // namespace
