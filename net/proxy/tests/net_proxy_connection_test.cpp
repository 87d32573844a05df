// test-label: threads
// The game connection through real proxy servers: the blocking proxy socket builds the
// tunnel, a client connection (greeting, AES with a random key) takes it over, and a server
// connection behind the proxy on a loopback listener checks the greeting. A request gets its
// reply through the tunnel and a notification reaches the client once.
#include <sys/socket.h>

#include <future>
#include <ostream>

#include "net/proxy/blocking_proxy_socket.h"
#include "net/tests/support/conn_test_support.h"
#include "net/tests/support/proxy_test_support.h"

namespace {

using namespace conn_test;
using proxytest::RealProxyServer;

constexpr int kTunnelTimeoutMs = 10000;
constexpr uint32_t kRequestCode = 200001;
constexpr uint32_t kReplyCode = 10;
constexpr uint32_t kNotifyCode = 222010;

// One row of the parameter table: how to launch the proxy, which type to speak to it and what
// credentials to offer. The lambdas in the table capture nothing, so they convert to the plain
// function pointer `start`.
struct ProxyCase {
  const char* name;
  void (*start)(RealProxyServer& server);
  int type;
  const char* user;  // nullptr: no user/password
  const char* password;
};

// GoogleTest finds this by argument lookup and prints the case name instead of the raw bytes of
// the struct.
void PrintTo(const ProxyCase& c, std::ostream* os) { *os << c.name; }

const ProxyCase kProxyCases[] = {
    {"DanteSocks4", [](RealProxyServer& s) { s.StartDante(); }, PROXYTYPE_SOCKS4, nullptr, ""},
    {"DanteSocks5", [](RealProxyServer& s) { s.StartDante(); }, PROXYTYPE_SOCKS5, nullptr, ""},
    {"MicrosocksSocks5UserPassword",
     [](RealProxyServer& s) { s.StartMicrosocks("alice", "s3cret"); }, PROXYTYPE_SOCKS5, "alice",
     "s3cret"},
    {"TinyproxyHttpConnectBasic", [](RealProxyServer& s) { s.StartTinyproxy("alice s3cret"); },
     PROXYTYPE_HTTP11, "alice", "s3cret"},
};

// Returns 0 when the call fails, since sa starts zeroed.
uint16_t LocalPortOf(int fd) {
  sockaddr_in sa{};
  socklen_t length = sizeof sa;
  getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &length);
  return ntohs(sa.sin_port);
}

uint16_t PeerPortOf(int fd) {
  sockaddr_in sa{};
  socklen_t length = sizeof sa;
  getpeername(fd, reinterpret_cast<sockaddr*>(&sa), &length);
  return ntohs(sa.sin_port);
}

// Builds the whole chain of client, proxy and server before each test, so the test bodies deal
// only with messages.
class ProxyConnectionTest : public ::testing::TestWithParam<ProxyCase> {
 protected:
  void SetUp() override {
    const ProxyCase& c = GetParam();
    c.start(proxy_);
    // A skip or fatal failure inside start() leaves only that function, so SetUp has to stop by
    // itself.
    if (IsSkipped() || HasFatalFailure()) return;
    const ProxySettings settings =
        c.user ? proxy_.Proxy(c.type, std::string(c.user), c.password) : proxy_.Proxy(c.type);

    // Local to SetUp: after Detach() it owns no descriptor, so its destruction does not cut the
    // tunnel.
    CBlockingProxySocket tunnel;
    ASSERT_TRUE(tunnel.ConnectAndWait("127.0.0.1", server_end_.port(), settings, kTunnelTimeoutMs))
        << "error " << tunnel.GetProxyError() << ", errno " << tunnel.GetSystemError()
        << "; proxy log:\n"
        << proxy_.ProxyLog();
    // Attached before the server side, whose Attach below succeeds only if the greeting has come
    // through the tunnel.
    ASSERT_EQ(client_.Attach(tunnel.Detach(), plat::kNoWindow, client_inbox_.thread_id(),
                             KSL_FIRST_DATA_GREETING, Greeting(), KSL_GREETING_LENGTH, 0),
              1);

    SocketHandle accepted = server_end_.Accept();
    ASSERT_TRUE(accepted) << "the proxy did not connect to the server";
    // The server's peer is the proxy, not the client itself.
    ASSERT_EQ(PeerPortOf(client_.GetSocket()), settings.port);
    // Equal ports would mean a direct connection. Through a proxy the client may use local port
    // 40001 while the server sees 40002, the port of the proxy's own outgoing connection.
    ASSERT_NE(PeerPortOf(accepted.get()), LocalPortOf(client_.GetSocket()));
    ASSERT_EQ(
        server_.Attach(std::move(accepted), plat::kNoWindow, server_inbox_.thread_id(),
                       KSL_FIRST_DATA_EXPECT_GREETING, Greeting(), KSL_GREETING_LENGTH, kWaitMs),
        1)
        << "greeting not received through the tunnel";
  }

  RealProxyServer proxy_;
  Loopback server_end_;
  // Declared before both connections because their initializers read it. Members are destroyed in
  // reverse order, so the connections go while the inboxes and the proxy still exist.
  std::vector<uint8_t> key_ = RandomKey();
  MessageCollector client_inbox_;
  MessageCollector server_inbox_;
  CKslConnection client_{key_, 128, kCipher, 0, 1, kMaxFragment};
  CKslConnection server_{key_, 128, kCipher, 0, 1, kMaxFragment};
};

TEST_P(ProxyConnectionTest, RequestGetsItsReply) {
  // Both larger than one fragment, so several cross the tunnel each way.
  const std::vector<uint8_t> question = RandomBytes(6000);
  const std::vector<uint8_t> answer = RandomBytes(9000);
  // The -1 defaults match neither expected value, so a result that was never written fails the
  // checks.
  struct Outcome {
    int ok = -1;
    int timed_out = -1;
    MessageRecord response;
  };
  // SendRequest blocks until the reply comes, so it runs on its own thread while this one plays
  // the server. If an ASSERT below returns early, the future's destructor waits for the task,
  // which still uses locals of this test by reference.
  std::future<Outcome> pending = std::async(std::launch::async, [&] {
    Outcome out;
    MessageRecord request = KslMakeMessageRecord(kRequestCode, question.data(), question.size());
    out.ok = client_.SendRequest(WantsReply(true), request, &out.response, &out.timed_out, kWaitMs);
    return out;
  });

  ASSERT_EQ(server_inbox_.WaitFor(1), 1u);
  KslMessage request = std::move(server_inbox_.Take()[0]);
  EXPECT_EQ(request.record.Code(), kRequestCode);
  EXPECT_EQ(Bytes(request.record), question);
  EXPECT_EQ(request.envelope.response_expected, 1u);
  ASSERT_EQ(server_.SendResponse(request.envelope.message_id,
                                 KslMakeMessageRecord(kReplyCode, answer.data(), answer.size())),
            1);

  // Joins the task, so the response is complete before it is compared.
  Outcome out = pending.get();
  EXPECT_EQ(out.ok, 1);
  EXPECT_EQ(out.timed_out, 0);
  EXPECT_EQ(out.response.Code(), kReplyCode);
  EXPECT_EQ(Bytes(out.response), answer);
  EXPECT_EQ(client_inbox_.SettledCount(), 0u);  // the reply is not posted as well
}

TEST_P(ProxyConnectionTest, NotificationArrivesOnce) {
  const std::vector<uint8_t> data = RandomBytes(500);
  // No reply is expected, so there is no response or timeout flag to fill in and the wait time is
  // 0.
  ASSERT_EQ(server_.SendRequest(WantsReply(false),
                                KslMakeMessageRecord(kNotifyCode, data.data(), data.size()),
                                nullptr, nullptr, 0),
            1);

  ASSERT_EQ(client_inbox_.WaitFor(1), 1u);
  // WaitFor(1) alone would not reveal a second copy of the notification; this count does.
  EXPECT_EQ(client_inbox_.SettledCount(), 1u);
  KslMessage note = std::move(client_inbox_.Take()[0]);
  EXPECT_EQ(note.record.Code(), kNotifyCode);
  EXPECT_EQ(Bytes(note.record), data);
  EXPECT_EQ(note.envelope.response_expected, 0u);
  // The token is that of the receiving connection, not of the sender.
  EXPECT_EQ(note.envelope.token, client_.GetToken());
  // The client must not have answered the notification.
  EXPECT_EQ(server_inbox_.SettledCount(), 0u);
}

// The case name ends the test name, as in
// RealProxies/ProxyConnectionTest.NotificationArrivesOnce/DanteSocks4. GoogleTest needs these
// names unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(RealProxies, ProxyConnectionTest, ::testing::ValuesIn(kProxyCases),
                         [](const ::testing::TestParamInfo<ProxyCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

}  // namespace
