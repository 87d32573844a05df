/*
 * Turns the event-driven proxy socket into calls that block until a result or a deadline. Each
 * call fixes its deadline, starts the operation where one is needed, and enters a shared poll
 * loop. The loop passes socket events to the base class, whose callbacks set the flags that the
 * loop tests on its next pass. Accepting depends on an earlier successful listen on the same
 * object, while starting a new connect or listen clears the flags of the last one.
 */
#include "net/proxy/blocking_proxy_socket.h"

#include <errno.h>
#include <poll.h>

#include <time.h>

#include <algorithm>

namespace {

// Monotonic milliseconds: deadlines must not move with the wall clock.
int64_t NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

bool CBlockingProxySocket::ConnectAndWait(std::string_view host, uint16_t port,
                                          const ProxySettings& proxy, int timeout_ms,
                                          const ProxyWaitHooks& hooks) {
  // Taken before any setup, so time spent in Connect() counts against the timeout.
  const int64_t deadline = NowMs() + timeout_ms;
  if (!Configure(proxy, false) || !Begin()) return Finish(ProxyWaitStatus::kFailed);
  if (!Connect(host, port)) return Finish(ProxyWaitStatus::kFailed);
  return WaitFor(connected_, deadline, hooks);
}

bool CBlockingProxySocket::ListenAndWait(const sockaddr_in& peer, const ProxySettings& proxy,
                                         int timeout_ms, sockaddr_in* listening,
                                         const ProxyWaitHooks& hooks) {
  const int64_t deadline = NowMs() + timeout_ms;
  if (!Configure(proxy, true) || !Begin()) return Finish(ProxyWaitStatus::kFailed);
  if (!ListenViaProxy(peer)) return Finish(ProxyWaitStatus::kFailed);
  // WaitFor has already recorded why it ended, so the status is left alone, and *listening stays
  // untouched on failure.
  if (!WaitFor(proxy_listening_, deadline, hooks)) return false;
  if (listening) *listening = listen_address_;
  return true;
}

bool CBlockingProxySocket::AcceptAndWait(int timeout_ms, const ProxyWaitHooks& hooks) {
  const int64_t deadline = NowMs() + timeout_ms;
  if (!proxy_listening_ || GetSocket() == -1) {
    SetProxyError(PROXYERR_NONE, EINVAL);
    return Finish(ProxyWaitStatus::kFailed);
  }
  // accepted_ is not reset here: if OnAccept has already run, the wait succeeds at once.
  return WaitFor(accepted_, deadline, hooks);
}

void CBlockingProxySocket::OnConnect(int error) {
  CProxySocket::OnConnect(error);
  if (error != 0) {
    Close();
    failed_ = true;
  }
}

// Success is recorded here and not in OnConnect, which adds only the failure case, so a connect
// wait ends with the first OnSend.
void CBlockingProxySocket::OnSend(int) { connected_ = true; }

void CBlockingProxySocket::OnAccept(int) { accepted_ = true; }

void CBlockingProxySocket::OnProxyFailed(int) { failed_ = true; }

void CBlockingProxySocket::OnProxyListening(const sockaddr_in& address) {
  listen_address_ = address;
  proxy_listening_ = true;
}

// BIND needs a SOCKS proxy: with no proxy or an HTTP one the switch is left by `break`, as it is
// for unknown types, and the call fails with EINVAL. Credentials are passed on only for SOCKS5 and
// HTTP.
bool CBlockingProxySocket::Configure(const ProxySettings& proxy, bool bind) {
  const int type = proxy.Type();
  switch (type) {
    case PROXYTYPE_NONE:
      if (bind) break;
      SetProxyType(type);
      return true;
    case PROXYTYPE_SOCKS4:
    case PROXYTYPE_SOCKS4A:
      SetProxy(type, proxy.host, proxy.port);
      return true;
    case PROXYTYPE_SOCKS5:
    case PROXYTYPE_HTTP11:
      if (bind && type == PROXYTYPE_HTTP11) break;
      if (proxy.user) {
        SetProxyWithAuth(type, proxy.host, proxy.port, *proxy.user, proxy.password);
      } else {
        SetProxy(type, proxy.host, proxy.port);
      }
      return true;
  }
  SetProxyError(PROXYERR_NONE, EINVAL);
  return false;
}

bool CBlockingProxySocket::Begin() {
  // Cleared before the new socket exists, so results of an earlier attempt cannot satisfy the next
  // wait.
  connected_ = proxy_listening_ = accepted_ = failed_ = false;
  listen_address_ = {};
  wait_status_ = ProxyWaitStatus::kNone;
  return Create();
}

// `ready` refers to a member flag, so a change made by a callback inside HandleEvents is seen on
// the next pass. It is tested before failure and deadline, so a result that came in just in time
// still counts.
bool CBlockingProxySocket::WaitFor(const bool& ready, int64_t deadline,
                                   const ProxyWaitHooks& hooks) {
  for (;;) {
    if (ready) return Finish(ProxyWaitStatus::kReady);
    if (failed_ || GetSocket() == -1) return Finish(ProxyWaitStatus::kFailed);
    if (hooks.pump && hooks.pump() == PumpResult::kQuit) {
      Close();
      return Finish(ProxyWaitStatus::kQuit);
    }
    const int64_t left = deadline - NowMs();
    if (left <= 0) {
      // Still connecting to the proxy, or waiting for one of its replies.
      const bool proxied = GetProxyType() != PROXYTYPE_NONE;
      SetProxyError(!proxied         ? PROXYERR_NONE
                    : IsConnecting() ? PROXYERR_NOCONN
                                     : PROXYERR_REQUEST_FAILED,
                    ETIMEDOUT);
      Close();
      return Finish(ProxyWaitStatus::kTimedOut);
    }
    // The one-hour cap keeps the 64-bit remainder within int. A two-hour wait simply polls again,
    // because `left` is recomputed on each pass.
    int wait_ms = int(std::min<int64_t>(left, 1000 * 60 * 60));
    // Without a wake descriptor nothing interrupts poll() for the pump, so the sleep is kept
    // short.
    if (hooks.pump && hooks.wake_fd < 0) wait_ms = std::min(wait_ms, kPumpIntervalMs);
    pollfd fds[2] = {{GetSocket(), WantedEvents(), 0}, {hooks.wake_fd, POLLIN, 0}};
    const nfds_t count = hooks.wake_fd >= 0 ? 2 : 1;
    const int r = ::poll(fds, count, wait_ms);
    // An interrupted poll goes round again with a fresh remainder. For other errors errno is read
    // before Close(), which could overwrite it.
    if (r < 0 && errno != EINTR) {
      SetProxyError(GetProxyError(), errno);
      Close();
      return Finish(ProxyWaitStatus::kFailed);
    }
    if (r > 0 && fds[0].revents != 0) HandleEvents(fds[0].revents);
  }
}

bool CBlockingProxySocket::Finish(ProxyWaitStatus status) {
  wait_status_ = status;
  return status == ProxyWaitStatus::kReady;
}
