// The proxy socket with calls that wait, up to one deadline, until the connection through
// the proxy is ready. While it waits it keeps the calling thread's restricted message set
// flowing through a pump hook; a quit request seen by the pump ends the wait with failure.
#pragma once

#include <cstdint>
#include <string_view>

#include "net/proxy/proxy_socket.h"
#include "net/proxy/proxy_wait_hooks.h"

// Why the last wait ended.
enum class ProxyWaitStatus { kNone, kReady, kFailed, kTimedOut, kQuit };

class CBlockingProxySocket : public CProxySocket {
 public:
  static constexpr int kPumpIntervalMs = kWaitPumpIntervalMs;

  // Connects to host:port through the proxy the settings name (directly when they need
  // none). True once the tunnel is ready, within timeout_ms for the whole of it; Detach()
  // then hands the socket on. The settings' user, when set, turns user/password on for
  // SOCKS5 and HTTP. Host names go through the resolver (SetResolver), whose lookup is not
  // cut short by the deadline; dotted addresses need none.
  bool ConnectAndWait(std::string_view host, uint16_t port, const ProxySettings& proxy,
                      int timeout_ms, const ProxyWaitHooks& hooks = {});

  // BIND through a SOCKS proxy: true once the proxy listens for `peer`, with where it
  // listens in *listening. Then AcceptAndWait waits for the peer's connection.
  bool ListenAndWait(const sockaddr_in& peer, const ProxySettings& proxy, int timeout_ms,
                     sockaddr_in* listening, const ProxyWaitHooks& hooks = {});
  bool AcceptAndWait(int timeout_ms, const ProxyWaitHooks& hooks = {});

  ProxyWaitStatus GetWaitStatus() const { return wait_status_; }

 protected:
  void OnConnect(int error) override;
  void OnSend(int error) override;
  void OnAccept(int error) override;
  void OnProxyFailed(int state) override;
  void OnProxyListening(const sockaddr_in& address) override;

 private:
  bool Configure(const ProxySettings& proxy, bool bind);
  bool Begin();
  bool WaitFor(const bool& ready, int64_t deadline_ms, const ProxyWaitHooks& hooks);
  bool Finish(ProxyWaitStatus status);

  bool connected_ = false;
  bool proxy_listening_ = false;
  bool accepted_ = false;
  bool failed_ = false;
  sockaddr_in listen_address_{};
  ProxyWaitStatus wait_status_ = ProxyWaitStatus::kNone;
};
