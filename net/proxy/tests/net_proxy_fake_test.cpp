// test-label: threads
// The blocking proxy socket against a scripted proxy on loopback: what goes over the wire,
// the tunnel afterwards, every failure code, the single deadline and the pump hook.
#include <gtest/gtest.h>
#include <sys/eventfd.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "net/proxy/blocking_proxy_socket.h"
#include "net/tests/support/fake_proxy.h"
#include "net/tests/support/proxy_test_support.h"

namespace {

using namespace proxytest;
using namespace std::string_literals;

// A passing wait ends on an event long before this, so a test that expects kFailed or kQuit shows
// that the result came from that event and not from the clock.
constexpr int kLongTimeoutMs = 20000;  // never reached by a test that passes

// Without a user the optional stays empty, which is how the cases ask for a proxy without
// credentials; a default-built ProxySettings stands for a direct connection instead. The refusal
// table passes port 0 here and fills in the real one once its fake proxy is running.
ProxySettings Proxy(int type, uint16_t port, std::optional<std::string> user = std::nullopt,
                    std::string password = "", std::string host = "127.0.0.1") {
  ProxySettings s;
  s.need = true;
  s.sock = type;
  s.host = std::move(host);
  s.port = port;
  s.user = std::move(user);
  s.password = std::move(password);
  return s;
}

// Names the tests know; everything else does not resolve (no lookup leaves the machine).
Ipv4Resolver TableResolver(std::map<std::string, std::string> names = {}) {
  // The map is captured by value because the resolver is called long after this function's
  // parameter is gone.
  return [names](std::string_view host) -> std::optional<in_addr> {
    auto it = names.find(std::string(host));
    if (it == names.end()) return std::nullopt;
    return ParseDottedIpv4(it->second);
  };
}

// Adds up what the script expects the client to send, in order. Replies, delays and echo steps add
// nothing, so the result can be compared with the full record of the handshake bytes.
std::string Joined(const std::vector<FakeAction>& script) {
  std::string all;
  for (const FakeAction& a : script) {
    if (a.kind == FakeAction::kExpect) all += a.bytes;
  }
  return all;
}

// The s suffix matters in these constants: they hold zero bytes, and a plain C string would end at
// the first one, leaving two of the three bytes here. This offer lists one method, 0 for no
// authentication.
const std::string kOffer = "\x05\x01\x00"s;
// Two methods are offered once a user is set: 2 for user and password, then 0, so a proxy that
// needs no login can still pick the latter.
const std::string kOfferAuth = "\x05\x02\x02\x00"s;
// The last two bytes are the port, high byte first: 0x13 * 256 + 0x88 = 4864 + 136 = 5000. The
// four before them are 127.0.0.1.
const std::string kSocks5To5000 = "\x05\x01\x00\x01\x7f\x00\x00\x01\x13\x88"s;
const std::string kSocks5Ok = "\x05\x00\x00\x01\x7f\x00\x00\x01\x04\x38"s;
// Here the port comes before the address, and the closing zero byte ends an empty user id.
const std::string kSocks4To5000 = "\x04\x01\x13\x88\x7f\x00\x00\x01\x00"s;
const std::string kSocks4Ok = "\x00\x5a\x00\x00\x00\x00\x00\x00"s;
// Stops after the Host line on purpose: a case appends either the empty line that ends the request
// or a Proxy-Authorization header followed by that line.
const std::string kHttpTo5000 = "CONNECT 127.0.0.1:5000 HTTP/1.1\r\nHost: 127.0.0.1:5000\r\n";
const std::string kWelcome = "Hello! Game Channel.";

struct TunnelCase {
  const char* name;
  int type;
  std::optional<std::string> user;
  std::string password;
  std::string target;
  std::vector<FakeAction> handshake;  // the proxy's side up to its last reply
};

TEST(ProxyFake, TunnelsThroughEveryProxyType) {
  // The literal is split after \x05 because a hex escape takes in as many hex digits as follow,
  // and the a of alice is one. The 5 and the 6 are the lengths of the two strings.
  const std::string auth =
      "\x01\x05"
      "alice"
      "\x06"
      "s3cret"s;
  const TunnelCase cases[] = {
      {"socks4",
       PROXYTYPE_SOCKS4,
       {},
       "",
       "127.0.0.1",
       {Expect(kSocks4To5000), ReplyBytewise(kSocks4Ok)}},
      {"socks4a by name",
       PROXYTYPE_SOCKS4A,
       {},
       "",
       "game.example",
       {Expect("\x04\x01\x13\x88\x00\x00\x00\x01\x00game.example\x00"s), Reply(kSocks4Ok)}},
      {"socks4a name known here",
       PROXYTYPE_SOCKS4A,
       {},
       "",
       "known.example",
       {Expect("\x04\x01\x13\x88\x7f\x00\x00\x09\x00"s), Reply(kSocks4Ok)}},
      {"socks5",
       PROXYTYPE_SOCKS5,
       {},
       "",
       "127.0.0.1",
       {Expect(kOffer), ReplyBytewise("\x05\x00"s), Expect(kSocks5To5000),
        ReplyBytewise(kSocks5Ok)}},
      {"socks5 by name",
       PROXYTYPE_SOCKS5,
       {},
       "",
       "game.example",
       {Expect(kOffer), Reply("\x05\x00"s), Expect("\x05\x01\x00\x03\x0cgame.example\x13\x88"s),
        Reply("\x05\x00\x00\x03\x05proxy\x04\x38"s)}},
      {"socks5 user/password",
       PROXYTYPE_SOCKS5,
       "alice",
       "s3cret",
       "127.0.0.1",
       {Expect(kOfferAuth), ReplyBytewise("\x05\x02"s), Expect(auth), ReplyBytewise("\x01\x00"s),
        Expect(kSocks5To5000), ReplyBytewise(kSocks5Ok)}},
      {"http",
       PROXYTYPE_HTTP11,
       {},
       "",
       "127.0.0.1",
       {Expect(kHttpTo5000 + "\r\n"),
        ReplyBytewise("HTTP/1.1 200 Connection established\r\n\r\n")}},
      {"http basic",
       PROXYTYPE_HTTP11,
       "alice",
       "s3cret",
       "127.0.0.1",
       {Expect(kHttpTo5000 + "Proxy-Authorization: Basic YWxpY2U6czNjcmV0\r\n\r\n"),
        Reply("HTTP/1.0 200 OK\r\nProxy-agent: fake\r\n\r\n")}},
  };
  for (const TunnelCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<FakeAction> script = c.handshake;
    script.push_back(Reply(kWelcome));  // the target speaks first, right after the reply
    script.push_back(Echo());
    FakeProxy fake(script);
    CBlockingProxySocket socket;
    socket.SetResolver(TableResolver({{"known.example", "127.0.0.9"}}));
    // An assertion ends the whole test here, since the tunnel checks below mean nothing without a
    // connection.
    ASSERT_TRUE(socket.ConnectAndWait(
        c.target, 5000, Proxy(c.type, fake.port(), c.user, c.password), kLongTimeoutMs));
    EXPECT_EQ(socket.GetWaitStatus(), ProxyWaitStatus::kReady);
    EXPECT_EQ(socket.GetState(), PROXYSTATE_IDLE);

    // Ownership of the descriptor moves to the handle, which is why the socket must report -1
    // right after and cannot close the tunnel later.
    SocketHandle tunnel = socket.Detach();
    ASSERT_TRUE(tunnel);
    EXPECT_EQ(socket.GetSocket(), -1);
    EXPECT_EQ(RecvExactly(tunnel.get(), kWelcome.size()), kWelcome);  // nothing swallowed
    ASSERT_TRUE(SendAll(tunnel.get(), "ping"));
    EXPECT_EQ(RecvExactly(tunnel.get(), 4), "ping");
    // Our end is closed before the join, as the proxy's thread may still be waiting for more bytes
    // to echo.
    tunnel.reset();
    fake.Join();
    // The ping is no part of the joined script, so this also shows that the record covers the
    // handshake alone and that the client sent nothing extra during it.
    EXPECT_EQ(fake.Received(), Joined(script));
  }
}

// The resolver is asked for the proxy's own host here. The target is already a dotted address and
// must reach the proxy unchanged, as the expected request shows.
TEST(ProxyFake, TheProxyNamedByItsHostNameIsFound) {
  FakeProxy fake(
      {Expect(kOffer), Reply("\x05\x00"s), Expect(kSocks5To5000), Reply(kSocks5Ok), Hold()});
  CBlockingProxySocket socket;
  socket.SetResolver(TableResolver({{"proxy.lan", "127.0.0.1"}}));
  EXPECT_TRUE(socket.ConnectAndWait("127.0.0.1", 5000,
                                    Proxy(PROXYTYPE_SOCKS5, fake.port(), {}, "", "proxy.lan"),
                                    kLongTimeoutMs));
}

struct RefusalCase {
  const char* name;
  ProxySettings proxy;
  std::vector<FakeAction> script;
  // Held as a plain number in the table, so the test also pins the numeric values of the error
  // codes.
  int error;
};

TEST(ProxyFake, ARefusedHandshakeFailsAtOnceWithItsCode) {
  const std::string auth = "\x01\x01u\x01p"s;
  // Most scripts end in Hold, which keeps the connection open, so the failure has to come from the
  // reply itself and not from the end of the stream. The two that close show that the code depends
  // on the step: 5 while credentials are being checked, 2 while the SOCKS4 reply is awaited. The
  // header flood has no line end after its 20000 bytes, so the client must give up on size alone.
  const RefusalCase cases[] = {
      {"socks4 refused",
       Proxy(PROXYTYPE_SOCKS4, 0),
       {Expect(kSocks4To5000), Reply("\x00\x5b\x00\x00\x00\x00\x00\x00"s), Hold()},
       2},
      {"socks5 method reply version",
       Proxy(PROXYTYPE_SOCKS5, 0),
       {Expect(kOffer), Reply("\x04\x00"s), Hold()},
       3},
      {"socks5 no acceptable method",
       Proxy(PROXYTYPE_SOCKS5, 0),
       {Expect(kOffer), Reply("\x05\xff"s), Hold()},
       4},
      {"socks5 wrong credentials",
       Proxy(PROXYTYPE_SOCKS5, 0, "u", "p"),
       {Expect(kOfferAuth), Reply("\x05\x02"s), Expect(auth), Reply("\x01\x01"s), Hold()},
       5},
      {"socks5 closes in the credential step",
       Proxy(PROXYTYPE_SOCKS5, 0, "u", "p"),
       {Expect(kOfferAuth), Reply("\x05\x02"s), Expect(auth), CloseNow()},
       5},
      {"socks5 credentials asked, none set",
       Proxy(PROXYTYPE_SOCKS5, 0),
       {Expect(kOffer), ReplyBytewise("\x05\x02"s), Hold()},
       6},
      {"socks5 connect refused",
       Proxy(PROXYTYPE_SOCKS5, 0),
       {Expect(kOffer), Reply("\x05\x00"s), Expect(kSocks5To5000),
        Reply("\x05\x05\x00\x01\x00\x00\x00\x00\x00\x00"s), Hold()},
       2},
      {"http 407",
       Proxy(PROXYTYPE_HTTP11, 0),
       {Expect(kHttpTo5000 + "\r\n"),
        Reply("HTTP/1.1 407 Proxy Authentication Required\r\nContent-Length: 0\r\n\r\n"), Hold()},
       2},
      {"http header flood",
       Proxy(PROXYTYPE_HTTP11, 0),
       {Expect(kHttpTo5000 + "\r\n"), Reply("HTTP/1.1 200 OK\r\nX: " + std::string(20000, 'x')),
        Hold()},
       2},
      {"http garbage", Proxy(PROXYTYPE_HTTP11, 0), {Reply("SSH-2.0-x\r\n"), Hold()}, 2},
      {"proxy closes without a reply",
       Proxy(PROXYTYPE_SOCKS4, 0),
       {Expect(kSocks4To5000), CloseNow()},
       2},
  };
  // Each case is copied because the table is const and the port is known only after its fake proxy
  // has started.
  for (RefusalCase c : cases) {
    SCOPED_TRACE(c.name);
    FakeProxy fake(c.script);
    c.proxy.port = fake.port();
    CBlockingProxySocket socket;
    EXPECT_FALSE(socket.ConnectAndWait("127.0.0.1", 5000, c.proxy, kLongTimeoutMs));
    EXPECT_EQ(socket.GetWaitStatus(), ProxyWaitStatus::kFailed);  // not the time-out
    EXPECT_EQ(socket.GetProxyError(), c.error);
    EXPECT_EQ(socket.GetSocket(), -1);
    fake.Join();  // a holding proxy sees the close
  }
}

TEST(ProxyFake, RefusesBadTargetsBeforeReachingTheProxy) {
  const uint16_t closed = FreeLoopbackPort();  // any contact would fail with PROXYERR_NOCONN
  // Proxy error 0 in the last two rows is a failure as well: no proxy protocol was involved, so
  // the reason shows up only in the wait status and the system error.
  const struct {
    const char* name;
    ProxySettings proxy;
    std::string target;
    int error;
  } cases[] = {
      {"socks4 cannot send names", Proxy(PROXYTYPE_SOCKS4, closed), "game.example", 7},
      {"header injection", Proxy(PROXYTYPE_HTTP11, closed), "evil\r\nX-Injected: 1", 2},
      {"empty target", Proxy(PROXYTYPE_SOCKS5, closed), "", 2},
      {"unknown proxy type", Proxy(9, closed), "127.0.0.1", 0},
      {"direct to an unknown name", ProxySettings{}, "game.example", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CBlockingProxySocket socket;
    // With an empty table game.example stays unresolved, which SOCKS4 cannot work around because
    // it has no way to send a name.
    socket.SetResolver(TableResolver());
    EXPECT_FALSE(socket.ConnectAndWait(c.target, 5000, c.proxy, kLongTimeoutMs));
    EXPECT_EQ(socket.GetWaitStatus(), ProxyWaitStatus::kFailed);
    EXPECT_EQ(socket.GetProxyError(), c.error);
    // EINVAL tells an early refusal from a connection attempt, which on the closed port would have
    // left ECONNREFUSED as in the next test.
    EXPECT_EQ(socket.GetSystemError(), EINVAL);
  }
}

TEST(ProxyFake, AnUnreachableProxyFailsWithoutWaitingForTheTimeOut) {
  const uint16_t closed = FreeLoopbackPort();
  const struct {
    const char* name;
    ProxySettings proxy;
    int error;
  } cases[] = {
      {"socks4", Proxy(PROXYTYPE_SOCKS4, closed), PROXYERR_NOCONN},
      {"socks5", Proxy(PROXYTYPE_SOCKS5, closed, "u", "p"), PROXYERR_NOCONN},
      {"http", Proxy(PROXYTYPE_HTTP11, closed), PROXYERR_NOCONN},
      {"direct", ProxySettings{}, PROXYERR_NONE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CBlockingProxySocket socket;
    // The closed port serves as proxy port and as target port, so the direct row is refused too.
    // It differs only in the proxy error, which stays PROXYERR_NONE.
    EXPECT_FALSE(socket.ConnectAndWait("127.0.0.1", closed, c.proxy, kLongTimeoutMs));
    EXPECT_EQ(socket.GetWaitStatus(), ProxyWaitStatus::kFailed);
    EXPECT_EQ(socket.GetProxyError(), c.error);
    EXPECT_EQ(socket.GetSystemError(), ECONNREFUSED);
  }
}

TEST(ProxyFake, OneDeadlineCoversTheWholeHandshake) {
  // Each reply comes well inside the time-out, but both together do not.
  FakeProxy fake({Expect(kOffer), Delay(250), Reply("\x05\x00"s), Expect(kSocks5To5000), Delay(250),
                  Reply(kSocks5Ok), Hold()});
  CBlockingProxySocket socket;
  // The second reply is due after about 250 + 250 = 500 ms, past the limit of 400. If the time-out
  // started afresh with each reply, both waits of 250 ms would fit and the connection would
  // succeed.
  EXPECT_FALSE(socket.ConnectAndWait("127.0.0.1", 5000, Proxy(PROXYTYPE_SOCKS5, fake.port()), 400));
  EXPECT_EQ(socket.GetWaitStatus(), ProxyWaitStatus::kTimedOut);
  // A time-out shares this proxy error with a refused request, so callers need the wait status or
  // ETIMEDOUT to tell them apart.
  EXPECT_EQ(socket.GetProxyError(), PROXYERR_REQUEST_FAILED);
  EXPECT_EQ(socket.GetSystemError(), ETIMEDOUT);
  EXPECT_EQ(socket.GetSocket(), -1);
}

TEST(ProxyFake, ASilentProxyTimesOutAndIsClosed) {
  FakeProxy fake({Expect(kSocks4To5000), Hold()});
  CBlockingProxySocket socket;
  EXPECT_FALSE(socket.ConnectAndWait("127.0.0.1", 5000, Proxy(PROXYTYPE_SOCKS4, fake.port()), 150));
  EXPECT_EQ(socket.GetWaitStatus(), ProxyWaitStatus::kTimedOut);
  EXPECT_EQ(socket.GetProxyError(), PROXYERR_REQUEST_FAILED);
  // Joining first makes the proxy's findings final. The socket object is still alive at this
  // point, so the close it saw came from the time-out and not from the destructor.
  fake.Join();
  EXPECT_TRUE(fake.SawClientClose());
}

TEST(ProxyFake, ThePumpRunsWhileWaitingAndAQuitEndsTheWait) {
  FakeProxy fake({Expect(kSocks4To5000), Hold()});
  int calls = 0;
  ProxyWaitHooks hooks;
  // No wake descriptor is set, so the pump must be called again and again although the proxy stays
  // silent. The fifth call asks to quit, and the exact count checked below shows that no further
  // call follows.
  hooks.pump = [&] { return ++calls == 5 ? PumpResult::kQuit : PumpResult::kContinue; };
  CBlockingProxySocket socket;
  EXPECT_FALSE(socket.ConnectAndWait("127.0.0.1", 5000, Proxy(PROXYTYPE_SOCKS4, fake.port()),
                                     kLongTimeoutMs, hooks));
  EXPECT_EQ(socket.GetWaitStatus(), ProxyWaitStatus::kQuit);
  EXPECT_EQ(calls, 5);
  EXPECT_EQ(socket.GetSocket(), -1);
  fake.Join();
  EXPECT_TRUE(fake.SawClientClose());
}

TEST(ProxyFake, AWakeDescriptorRunsThePumpOnlyWhenMessagesCome) {
  FakeProxy fake({Expect(kSocks4To5000), Hold()});
  // Non-blocking, because the pump also runs when nothing was posted: read then returns -1 at once
  // instead of hanging the wait.
  const int wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  int calls = 0;
  bool woken = false;
  ProxyWaitHooks hooks;
  hooks.wake_fd = wake;
  hooks.pump = [&] {
    uint64_t count = 0;
    // A successful read takes all eight bytes of the counter and resets it, so the descriptor
    // stops being readable. A failed one leaves woken false and the wait goes on.
    woken = read(wake, &count, sizeof count) == sizeof count;
    ++calls;
    return woken ? PumpResult::kQuit : PumpResult::kContinue;
  };
  // The post comes after about 100 ms, when the handshake is already stuck on the silent proxy.
  // This thread touches nothing but the descriptor, and the counters are left to the pump.
  std::thread poster([&] {
    usleep(100 * 1000);
    uint64_t one = 1;
    (void)!write(wake, &one, sizeof one);
  });
  CBlockingProxySocket socket;
  EXPECT_FALSE(socket.ConnectAndWait("127.0.0.1", 5000, Proxy(PROXYTYPE_SOCKS4, fake.port()),
                                     kLongTimeoutMs, hooks));
  // The thread must be done before the descriptor is closed, or its write could hit a closed or
  // reused number.
  poster.join();
  close(wake);
  EXPECT_EQ(socket.GetWaitStatus(), ProxyWaitStatus::kQuit);
  EXPECT_TRUE(woken);
  // Before the first wait, and after each socket event and the wake: no polling in slices.
  EXPECT_LE(calls, 4);
}

// A bind gets two replies: the first names the listening address, the second comes when the peer
// has connected. The gate holds back the second, so the state in between can be checked. The
// SOCKS4 row answers with address 0, which must be reported as the address the proxy was reached
// at, 127.0.0.1.
TEST(ProxyFake, BindReportsTheListenerAndHandsOverThePeersConnection) {
  const struct {
    const char* name;
    int type;
    std::vector<FakeAction> handshake;
    uint32_t address;
    uint16_t port;
  } cases[] = {
      {"socks4, the proxy's own address",
       PROXYTYPE_SOCKS4,
       {Expect("\x04\x02\x00\x00\x7f\x00\x00\x01\x00"s),
        ReplyBytewise("\x00\x5a\x12\x34\x00\x00\x00\x00"s), Gate(), Reply(kSocks4Ok)},
       INADDR_LOOPBACK,
       0x1234},
      {"socks5",
       PROXYTYPE_SOCKS5,
       {Expect(kOffer), Reply("\x05\x00"s), Expect("\x05\x02\x00\x01\x7f\x00\x00\x01\x00\x00"s),
        Reply("\x05\x00\x00\x01\x7f\x00\x00\x03\x23\x45"s), Gate(), Reply(kSocks5Ok)},
       0x7F000003,
       0x2345},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<FakeAction> script = c.handshake;
    script.push_back(Reply("PEER"));
    script.push_back(Echo());
    FakeProxy fake(script);
    CBlockingProxySocket socket;
    sockaddr_in listening{};
    ASSERT_TRUE(
        socket.ListenAndWait(Loopback(0), Proxy(c.type, fake.port()), kLongTimeoutMs, &listening));
    // The socket address is in network byte order, the table in host order.
    EXPECT_EQ(ntohl(listening.sin_addr.s_addr), c.address);
    EXPECT_EQ(ntohs(listening.sin_port), c.port);
    EXPECT_EQ(socket.GetState(), PROXYSTATE_BIND);
    fake.OpenGate();  // the peer connects only now
    ASSERT_TRUE(socket.AcceptAndWait(kLongTimeoutMs));

    CBlockingProxySocket connected;
    // Through a proxy the peer arrives on the very connection that carried the request, so it
    // moves to the new socket and the old one is left with -1. A direct listener keeps its
    // descriptor, as a later test shows.
    ASSERT_TRUE(socket.AcceptConnection(connected));
    EXPECT_EQ(socket.GetSocket(), -1);
    SocketHandle tunnel = connected.Detach();
    EXPECT_EQ(RecvExactly(tunnel.get(), 4), "PEER");
    ASSERT_TRUE(SendAll(tunnel.get(), "pong"));
    EXPECT_EQ(RecvExactly(tunnel.get(), 4), "pong");
  }
}

TEST(ProxyFake, BindNeedsASocksProxy) {
  const ProxySettings cases[] = {Proxy(PROXYTYPE_HTTP11, 1), ProxySettings{}};
  for (const ProxySettings& proxy : cases) {
    CBlockingProxySocket socket;
    EXPECT_FALSE(socket.ListenAndWait(Loopback(0), proxy, kLongTimeoutMs, nullptr));
    EXPECT_EQ(socket.GetWaitStatus(), ProxyWaitStatus::kFailed);
    // An accept without a successful listen before it must report failure as well.
    EXPECT_FALSE(socket.AcceptAndWait(kLongTimeoutMs));
  }
}

// The event-driven socket, driven here by hand.
class ManualSocket : public CProxySocket {
 public:
  bool failed = false, ready = false, accept_pending = false;
  // Polls and dispatches until `done` holds (or 5 s pass).
  template <typename Done>
  bool Drive(Done done) {
    // The limit keeps a broken handshake from hanging the test run.
    const int64_t deadline = NowMs() + kIoTimeoutMs;
    while (!done() && GetSocket() != -1 && NowMs() < deadline) {
      // The wanted events are asked for afresh in each round, since they change as the connection
      // moves on. The 50 ms slice lets done be checked again even when the descriptor stays quiet.
      pollfd fd{GetSocket(), WantedEvents(), 0};
      if (poll(&fd, 1, 50) > 0) HandleEvents(fd.revents);
    }
    // Evaluated once more, so a condition met by the last dispatch counts even if the socket has
    // closed or time has run out.
    return done();
  }

 protected:
  void OnSend(int) override { ready = true; }
  void OnAccept(int) override { accept_pending = true; }
  void OnProxyFailed(int) override { failed = true; }
  void OnProxyListening(const sockaddr_in&) override {}
};

TEST(ProxyFake, PlainSendAndReceiveWaitForTheHandshake) {
  FakeProxy fake({Expect(kOffer), Hold()});
  ManualSocket socket;
  socket.SetProxy(PROXYTYPE_SOCKS5, "127.0.0.1", fake.port());
  ASSERT_TRUE(socket.Connect("127.0.0.1", 5000));
  EXPECT_TRUE(socket.IsHandshaking());
  // Stops as soon as the connection to the proxy stands. The proxy never answers the offer, so the
  // handshake stays open for the calls below.
  ASSERT_TRUE(socket.Drive([&] { return !socket.IsConnecting(); }));
  char byte = 'x';
  for (int round = 0; round < 2; ++round) {
    // Cleared so that a value left over from an earlier call cannot satisfy the check.
    errno = 0;
    ssize_t r = round == 0 ? socket.Send(&byte, 1) : socket.Receive(&byte, 1);
    EXPECT_EQ(r, -1);
    EXPECT_EQ(errno, EWOULDBLOCK);
    EXPECT_EQ(socket.GetSystemError(), EWOULDBLOCK);
  }
  // Would-block is a request to try later and must not count as a failed handshake.
  EXPECT_FALSE(socket.failed);
  socket.Close();
  EXPECT_FALSE(socket.IsHandshaking());
  fake.Join();
  EXPECT_TRUE(fake.SawClientClose());
}

TEST(ProxyFake, DirectConnectionsAndListening) {
  EchoServer echo;
  CBlockingProxySocket direct;
  ASSERT_TRUE(direct.ConnectAndWait("127.0.0.1", echo.port(), ProxySettings{}, kLongTimeoutMs));
  ASSERT_EQ(direct.Send("ping", 4), 4);
  // The echo is read through the detached handle, which shows that data under way survives the
  // change of owner.
  SocketHandle handle = direct.Detach();
  EXPECT_EQ(RecvExactly(handle.get(), 4), "ping");

  ManualSocket listener;
  ASSERT_TRUE(listener.Listen(Loopback(0)));
  const int client = ConnectLoopback(LocalPort(listener.GetSocket()));
  ASSERT_GE(client, 0);
  ASSERT_TRUE(listener.Drive([&] { return listener.accept_pending; }));
  ManualSocket accepted;
  ASSERT_TRUE(listener.AcceptConnection(accepted));
  EXPECT_NE(listener.GetSocket(), -1);  // still listening
  ASSERT_TRUE(SendAll(client, "hello"));
  char text[5];
  // The condition itself waits up to 100 ms for data, so Receive is called only once the bytes
  // have arrived.
  ASSERT_TRUE(accepted.Drive([&] { return WaitFd(accepted.GetSocket(), POLLIN, NowMs() + 100); }));
  EXPECT_EQ(accepted.Receive(text, 5), 5);
  EXPECT_EQ(std::string(text, 5), "hello");
  close(client);
}

}  // namespace
