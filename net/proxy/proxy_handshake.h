// The proxy handshake as a pure state machine: it produces the requests to send and takes
// the proxy's replies, never reading a byte past the end of the last reply, so whatever the
// target sends after the handshake stays in the socket for the connection.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "net/proxy/proxy_types.h"

// What the proxy is asked to do.
struct ProxyRequest {
  int type = PROXYTYPE_SOCKS5;       // PROXYTYPE_SOCKS4 .. PROXYTYPE_HTTP11
  int command = PROXYSTATE_CONNECT;  // or PROXYSTATE_BIND (SOCKS only)
  uint32_t address = 0;              // target IPv4 in host order; 0 = the proxy resolves `host`
  std::string host;                  // target name; HTTP writes the dotted address when empty
  uint16_t port = 0;                 // target port in host order
  bool auth = false;                 // offer user/password (SOCKS5) or send Basic (HTTP)
  std::string user;
  std::string password;
};

class ProxyHandshake {
 public:
  enum class Event {
    kNeedMore,   // feed more reply bytes (at most WantBytes())
    kSend,       // TakeOutput() holds the next request
    kListening,  // BIND: the proxy listens at ListenAddress()/ListenPort()
    kDone,       // complete: the socket is the tunnel
    kFailed,     // Error() tells why
  };

  // Longest HTTP reply header accepted (status line and headers with the empty line).
  static constexpr size_t kMaxHttpReply = 8192;

  explicit ProxyHandshake(ProxyRequest request);
  ~ProxyHandshake();
  ProxyHandshake(const ProxyHandshake&) = delete;
  ProxyHandshake& operator=(const ProxyHandshake&) = delete;

  // Builds the first request: kSend, or kFailed for a request that cannot be written.
  Event Start();

  // Most bytes the next Feed can take without reading past the end of the handshake;
  // 0 when no reply is awaited.
  size_t WantBytes() const;

  // Takes reply bytes. It stops at the first event other than kNeedMore; *used tells how
  // many bytes it took (the rest belongs to what follows). Feeding before Start fails.
  Event Feed(const void* data, size_t size, size_t* used = nullptr);

  // The receive side broke (error or end of stream) in the current step.
  Event ReceiveFailed();

  // The request to send now; emptied by the call.
  std::string TakeOutput();

  int Error() const { return error_; }
  int Step() const { return step_; }
  bool Finished() const { return done_ || error_ != PROXYERR_NONE; }
  const ProxyRequest& Request() const { return request_; }

  // BIND, from kListening on: where the proxy listens (host order). Address 0 from a
  // SOCKS4 proxy means the proxy's own address.
  uint32_t ListenAddress() const { return listen_address_; }
  uint16_t ListenPort() const { return listen_port_; }

 private:
  Event Advance();
  Event AdvanceSocks4();
  Event AdvanceSocks5();
  Event AdvanceHttp();
  Event Fail(int error);
  Event Send(std::string bytes, int next_step);
  Event Complete();

  std::string Socks4Request() const;
  std::string Socks5Request() const;
  std::string Socks5AuthRequest() const;
  std::string HttpRequest() const;
  size_t Socks5ReplyLength() const;  // 0 while unknown
  size_t HttpTerminatorMatched() const;

  ProxyRequest request_;
  int step_ = 0;  // requests sent so far
  int error_ = PROXYERR_NONE;
  bool done_ = false;
  bool status_checked_ = false;  // HTTP status line seen and accepted
  std::string reply_;            // the reply being collected
  std::string output_;
  uint32_t listen_address_ = 0;
  uint16_t listen_port_ = 0;
};
