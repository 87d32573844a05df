// test-label: threads
// The blocking proxy socket through real proxy servers from Debian's packages, each
// started here on a free loopback port with its own configuration in a temporary folder:
// dante (SOCKS4, SOCKS5, BIND), microsocks (SOCKS5 user/password), tinyproxy (HTTP
// CONNECT, with and without Basic). Every tunnel carries a request and its reply to a
// loopback echo server.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "net/proxy/blocking_proxy_socket.h"
#include "net/tests/support/proxy_test_support.h"

namespace {

using namespace proxytest;

constexpr int kTimeoutMs = 10000;

class RealProxyTest : public ::testing::Test, protected RealProxyServer {
 protected:
  // A request and its reply through the tunnel.
  void ExpectEcho(const SocketHandle& tunnel, const std::string& request) {
    ASSERT_TRUE(tunnel);
    ASSERT_TRUE(SendAll(tunnel.get(), request));
    EXPECT_EQ(RecvExactly(tunnel.get(), request.size()), request);
  }

  void ExpectTunnel(const ProxySettings& proxy, const std::string& target,
                    const Ipv4Resolver& resolver = {}) {
    CBlockingProxySocket socket;
    if (resolver) socket.SetResolver(resolver);
    ASSERT_TRUE(socket.ConnectAndWait(target, echo_.port(), proxy, kTimeoutMs))
        << "error " << socket.GetProxyError() << ", errno " << socket.GetSystemError()
        << "; proxy log:\n"
        << ProxyLog();
    ExpectEcho(socket.Detach(), "request through " + target);
  }

  void ExpectRefused(const ProxySettings& proxy, const std::string& target, int error,
                     const Ipv4Resolver& resolver = {}) {
    CBlockingProxySocket socket;
    if (resolver) socket.SetResolver(resolver);
    EXPECT_FALSE(socket.ConnectAndWait(target, echo_.port(), proxy, kTimeoutMs));
    EXPECT_EQ(socket.GetWaitStatus(), ProxyWaitStatus::kFailed);
    EXPECT_EQ(socket.GetProxyError(), error);
  }

  // BIND through the proxy: the peer connects to where the proxy listens, then bytes
  // pass both ways.
  void ExpectBind(int type) {
    CBlockingProxySocket socket;
    sockaddr_in listening{};
    ASSERT_TRUE(socket.ListenAndWait(Loopback(0), Proxy(type), kTimeoutMs, &listening))
        << "error " << socket.GetProxyError() << "; proxy log:\n"
        << ProxyLog();
    ASSERT_EQ(ntohl(listening.sin_addr.s_addr), INADDR_LOOPBACK);
    ASSERT_NE(listening.sin_port, 0);
    const int peer = ConnectLoopback(ntohs(listening.sin_port));
    ASSERT_GE(peer, 0);
    ASSERT_TRUE(socket.AcceptAndWait(kTimeoutMs)) << "error " << socket.GetProxyError();
    SocketHandle tunnel = socket.Detach();
    ASSERT_TRUE(SendAll(tunnel.get(), "to the peer"));
    EXPECT_EQ(RecvExactly(peer, 11), "to the peer");
    ASSERT_TRUE(SendAll(peer, "from the peer"));
    EXPECT_EQ(RecvExactly(tunnel.get(), 13), "from the peer");
    close(peer);
  }

  // Resolves nothing, so every name goes to the proxy.
  static Ipv4Resolver NoNames() {
    return [](std::string_view) { return std::optional<in_addr>(); };
  }

  EchoServer echo_;
};

TEST_F(RealProxyTest, DanteSocks4) {
  StartDante();
  if (IsSkipped() || HasFatalFailure()) return;
  ExpectTunnel(Proxy(PROXYTYPE_SOCKS4), "127.0.0.1");
  // dante has no SOCKS4A: a name is refused by the proxy, at once.
  ExpectRefused(Proxy(PROXYTYPE_SOCKS4A), "localhost", PROXYERR_REQUEST_FAILED, NoNames());
}

TEST_F(RealProxyTest, DanteSocks5WithoutAuthentication) {
  StartDante();
  if (IsSkipped() || HasFatalFailure()) return;
  ExpectTunnel(Proxy(PROXYTYPE_SOCKS5), "127.0.0.1");
  ExpectTunnel(Proxy(PROXYTYPE_SOCKS5), "localhost", NoNames());  // the proxy resolves it
}

TEST_F(RealProxyTest, DanteBind) {
  StartDante();
  if (IsSkipped() || HasFatalFailure()) return;
  for (int type : {PROXYTYPE_SOCKS5, PROXYTYPE_SOCKS4}) {
    SCOPED_TRACE(type);
    ExpectBind(type);
  }
}

TEST_F(RealProxyTest, MicrosocksUserPassword) {
  StartMicrosocks("alice", "s3cret");
  if (IsSkipped() || HasFatalFailure()) return;
  ExpectTunnel(Proxy(PROXYTYPE_SOCKS5, "alice", "s3cret"), "127.0.0.1");
  ExpectTunnel(Proxy(PROXYTYPE_SOCKS5, "alice", "s3cret"), "localhost", NoNames());
  ExpectRefused(Proxy(PROXYTYPE_SOCKS5, "alice", "wrong"), "127.0.0.1", PROXYERR_AUTH_FAILED);
  ExpectRefused(Proxy(PROXYTYPE_SOCKS5), "127.0.0.1", PROXYERR_AUTH_METHOD);
}

TEST_F(RealProxyTest, TinyproxyConnect) {
  StartTinyproxy("");
  if (IsSkipped() || HasFatalFailure()) return;
  ExpectTunnel(Proxy(PROXYTYPE_HTTP11), "127.0.0.1");
  ExpectTunnel(Proxy(PROXYTYPE_HTTP11), "localhost", NoNames());
}

TEST_F(RealProxyTest, TinyproxyConnectWithBasic) {
  StartTinyproxy("alice s3cret");
  if (IsSkipped() || HasFatalFailure()) return;
  ExpectTunnel(Proxy(PROXYTYPE_HTTP11, "alice", "s3cret"), "127.0.0.1");
  ExpectRefused(Proxy(PROXYTYPE_HTTP11), "127.0.0.1", PROXYERR_REQUEST_FAILED);  // 407
  ExpectRefused(Proxy(PROXYTYPE_HTTP11, "alice", "wrong"), "127.0.0.1",
                PROXYERR_REQUEST_FAILED);  // 401
}

}  // namespace
