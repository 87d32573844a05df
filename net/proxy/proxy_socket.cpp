/*
 * Runs a TCP connect and, when a proxy type is set, a proxy handshake on one non-blocking
 * descriptor, driven by poll events. The connect calls only start the TCP connection and record
 * the target in address_, port_, host_ and state_. HandleEvents later reports the outcome to
 * OnConnect, which builds the ProxyHandshake from those fields and sends its first request.
 * OnReceive then feeds the replies and sends further requests until the handshake ends in OnSend,
 * OnAccept or OnProxyFailed. From the proxy connect until EndHandshake state_ is not idle, and
 * Send and Receive refuse to work.
 */
#include "net/proxy/proxy_socket.h"

#include <arpa/inet.h>
#include <errno.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <utility>

#include "net/proxy/secret_wipe.h"

namespace {

sockaddr_in MakeAddress(uint32_t address_host_order, uint16_t port_host_order) {
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(address_host_order);
  sa.sin_port = htons(port_host_order);
  return sa;
}

bool IsSocksType(int type) {
  return type == PROXYTYPE_SOCKS4 || type == PROXYTYPE_SOCKS4A || type == PROXYTYPE_SOCKS5;
}

}  // namespace

CProxySocket::CProxySocket() = default;

CProxySocket::~CProxySocket() {
  WipeSecret(user_);
  WipeSecret(password_);
}

void CProxySocket::SetProxyType(int type) { type_ = type; }

void CProxySocket::SetProxy(int type, std::string_view host, uint16_t port) {
  type_ = type;
  proxy_host_ = host;
  proxy_port_ = port;
  auth_ = false;
  WipeSecret(user_);
  WipeSecret(password_);
}

void CProxySocket::SetProxyWithAuth(int type, std::string_view host, uint16_t port,
                                    std::string_view user, std::string_view password) {
  // Must come first: it clears auth_ and wipes both credentials, which would undo the assignments
  // below.
  SetProxy(type, host, port);
  auth_ = true;
  user_ = user;
  password_ = password;
}

void CProxySocket::SetResolver(Ipv4Resolver resolver) { resolver_ = std::move(resolver); }

bool CProxySocket::Create() {
  Close();
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    system_error_ = errno;
    return false;
  }
  socket_.reset(fd);
  return true;
}

// Tries to resolve the target here first, so a proxy gets a numeric address whenever there is one.
// Only an unresolved name takes the path at the end, with address_ 0.
bool CProxySocket::Connect(std::string_view host, uint16_t port) {
  ClearErrors();
  if (!IsValidHostName(host)) {
    SetProxyError(type_ == PROXYTYPE_NONE ? PROXYERR_NONE : PROXYERR_REQUEST_FAILED, EINVAL);
    return false;
  }
  if (!socket_ && !Create()) return false;
  if (std::optional<in_addr> resolved = Resolve(host)) {
    if (!ConnectToAddress(MakeAddress(ntohl(resolved->s_addr), port))) return false;
    // Has to follow ConnectToAddress, which clears host_.
    host_ = host;  // HTTP names the target as it was given
    return true;
  }
  if (type_ == PROXYTYPE_NONE) {
    SetProxyError(PROXYERR_NONE, EINVAL);
    return false;
  }
  // A SOCKS4 request has room for an IPv4 address only, so an unresolved name cannot go further.
  if (type_ == PROXYTYPE_SOCKS4) {
    SetProxyError(PROXYERR_CANT_RESOLVE, EINVAL);
    return false;
  }
  // The target may be recorded after the connect has started, because OnConnect reads it only on a
  // later HandleEvents.
  if (!StartProxyConnect()) return false;
  address_ = 0;  // the proxy resolves the name
  port_ = port;
  host_ = host;
  state_ = PROXYSTATE_CONNECT;
  return true;
}

// A direct connect leaves state_ idle, which is how OnConnect tells it from a connect to the
// proxy.
bool CProxySocket::ConnectToAddress(const sockaddr_in& address) {
  ClearErrors();
  if (!socket_ && !Create()) return false;
  if (type_ == PROXYTYPE_NONE) return StartTcpConnect(address);
  if (!StartProxyConnect()) return false;
  address_ = ntohl(address.sin_addr.s_addr);
  port_ = ntohs(address.sin_port);
  host_.clear();
  state_ = PROXYSTATE_CONNECT;
  return true;
}

bool CProxySocket::ListenViaProxy(const sockaddr_in& peer) {
  ClearErrors();
  if (!IsSocksType(type_)) {
    SetProxyError(PROXYERR_REQUEST_FAILED, EINVAL);  // only SOCKS proxies listen
    return false;
  }
  if (!socket_ && !Create()) return false;
  if (!StartProxyConnect()) return false;
  address_ = ntohl(peer.sin_addr.s_addr);
  // Only the peer's address is used; peer.sin_port is ignored.
  port_ = 0;
  host_.clear();
  state_ = PROXYSTATE_BIND;
  return true;
}

bool CProxySocket::Listen(const sockaddr_in& local) {
  ClearErrors();
  if (!Create()) return false;
  if (::bind(GetSocket(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 ||
      ::listen(GetSocket(), 5) != 0) {
    // Saved before Close(), which may change errno.
    system_error_ = errno;
    Close();
    return false;
  }
  listening_ = true;
  return true;
}

bool CProxySocket::AcceptConnection(CProxySocket& other) {
  ClearErrors();
  // Going on would close the very socket that is to be handed over.
  if (&other == this) return false;
  if (listening_) {
    int fd = ::accept4(GetSocket(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      system_error_ = errno;
      return false;
    }
    // Closed only after accept4 succeeded, so a failed accept leaves `other` as it was.
    other.Close();
    other.socket_.reset(fd);
    return true;
  }
  if (!bind_complete_ || !socket_) {
    system_error_ = EINVAL;
    return false;
  }
  other.Close();
  other.socket_ = std::move(socket_);
  // socket_ is already empty here; this resets bind_complete_, so a second call fails with EINVAL.
  Close();
  return true;
}

ssize_t CProxySocket::Send(const void* data, size_t size) {
  ClearErrors();
  if (state_ != PROXYSTATE_IDLE) {
    errno = system_error_ = EWOULDBLOCK;
    return -1;
  }
  // MSG_NOSIGNAL makes a write to a broken connection return EPIPE instead of raising SIGPIPE,
  // which ends the process by default.
  ssize_t n = ::send(GetSocket(), data, size, MSG_NOSIGNAL);
  if (n < 0) system_error_ = errno;
  return n;
}

ssize_t CProxySocket::Receive(void* data, size_t size) {
  ClearErrors();
  if (state_ != PROXYSTATE_IDLE) {
    errno = system_error_ = EWOULDBLOCK;
    return -1;
  }
  ssize_t n = ::recv(GetSocket(), data, size, 0);
  if (n < 0) system_error_ = errno;
  return n;
}

// The proxy settings and the last errors survive, so the owner can read why a handshake failed and
// connect again.
void CProxySocket::Close() {
  EndHandshake();
  connecting_ = false;
  listening_ = false;
  bind_complete_ = false;
  socket_.reset();
}

short CProxySocket::WantedEvents() const {
  if (!socket_) return 0;
  return connecting_ ? POLLOUT : POLLIN;
}

void CProxySocket::HandleEvents(short revents) {
  if (!socket_ || revents == 0) return;
  if (connecting_) {
    if (!(revents & (POLLOUT | POLLERR | POLLHUP))) return;
    connecting_ = false;
    int error = 0;
    socklen_t length = sizeof error;
    // SO_ERROR holds the result of a non-blocking connect; writability alone does not mean
    // success.
    if (::getsockopt(GetSocket(), SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
    // POLLHUP alone with SO_ERROR 0, for example, still counts as a failed connect.
    if (error == 0 && !(revents & POLLOUT)) error = ECONNREFUSED;
    OnConnect(error);
    return;
  }
  if (listening_) {
    if (revents & POLLIN) OnAccept(0);
    return;
  }
  // Errors and hang-ups take the read path too, where recv tells the actual error or the end of
  // the stream.
  if (revents & (POLLIN | POLLERR | POLLHUP)) OnReceive(0);
}

// The descriptor moves out first, so Close() only resets the state and leaves the connection open.
SocketHandle CProxySocket::Detach() {
  SocketHandle handle = std::move(socket_);
  Close();
  return handle;
}

void CProxySocket::OnConnect(int error) {
  ClearErrors();
  if (error != 0) {
    system_error_ = error;
    // A failed direct connect sets only system_error_: no callback runs and the descriptor stays
    // open.
    if (state_ != PROXYSTATE_IDLE) Fail(PROXYERR_NOCONN);  // the proxy is not there
    return;
  }
  if (state_ == PROXYSTATE_IDLE) {
    OnSend(0);  // direct connection made
    return;
  }
  // A repeated call must not replace a handshake that is already running.
  if (handshake_) return;
  ProxyRequest request;
  request.type = type_;
  request.command = state_;
  request.address = address_;
  request.host = host_;
  request.port = port_;
  request.auth = auth_;
  if (auth_) {
    request.user = user_;
    request.password = password_;
  }
  handshake_ = std::make_unique<ProxyHandshake>(std::move(request));
  if (handshake_->Start() == ProxyHandshake::Event::kFailed) {
    Fail(handshake_->Error());
    return;
  }
  if (!SendOutput()) Fail(PROXYERR_REQUEST_FAILED);
}

void CProxySocket::OnReceive(int error) {
  if (!handshake_) return;
  if (error != 0) {
    system_error_ = error;
    FailReceive();
    return;
  }
  char buffer[512];
  for (;;) {
    // The buffer caps each read as well: if 600 bytes are wanted, the first read takes at most 512
    // and the loop asks again.
    const size_t want = std::min(handshake_->WantBytes(), sizeof buffer);
    // recv with length 0 would return 0 and be mistaken for the proxy closing the connection.
    if (want == 0) {
      Fail(PROXYERR_REQUEST_FAILED);
      return;
    }
    ssize_t n = ::recv(GetSocket(), buffer, want, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;  // the rest comes later
    if (n <= 0) {
      system_error_ = n < 0 ? errno : ECONNRESET;  // 0: the proxy closed the connection
      FailReceive();
      return;
    }
    switch (handshake_->Feed(buffer, size_t(n))) {
      case ProxyHandshake::Event::kNeedMore:
        break;
      case ProxyHandshake::Event::kSend:
        if (!SendOutput()) {
          Fail(PROXYERR_REQUEST_FAILED);
          return;
        }
        break;
      case ProxyHandshake::Event::kListening: {
        sockaddr_in where = MakeAddress(handshake_->ListenAddress(), handshake_->ListenPort());
        if (where.sin_addr.s_addr == 0 && type_ != PROXYTYPE_SOCKS5) {
          // A SOCKS4 proxy listens on its own address.
          sockaddr_in proxy{};
          socklen_t length = sizeof proxy;
          if (::getpeername(GetSocket(), reinterpret_cast<sockaddr*>(&proxy), &length) != 0) {
            system_error_ = errno;
            Fail(PROXYERR_REQUEST_FAILED);
            return;
          }
          where.sin_addr = proxy.sin_addr;
        }
        // If the owner keeps the socket, the loop goes on to the proxy's next reply, which tells
        // that the peer has connected.
        OnProxyListening(where);
        if (!handshake_) return;  // the owner closed the socket
        break;
      }
      case ProxyHandshake::Event::kDone: {
        // Read before EndHandshake() sets state_ to idle. The handshake ends before the callbacks
        // so that the owner can already send and receive inside them.
        const int command = state_;
        EndHandshake();
        if (command == PROXYSTATE_BIND) {
          // Set before OnAccept, so that AcceptConnection works when called from it.
          bind_complete_ = true;
          OnAccept(0);
        } else {
          OnSend(0);
        }
        return;
      }
      case ProxyHandshake::Event::kFailed:
        Fail(handshake_->Error());
        return;
    }
  }
}

void CProxySocket::SetProxyError(int error, int system_error) {
  last_error_ = error;
  system_error_ = system_error;
}

// The proxy's own name must resolve here, even when the target's name is left to the proxy.
bool CProxySocket::StartProxyConnect() {
  std::optional<in_addr> proxy;
  if (IsValidHostName(proxy_host_)) proxy = Resolve(proxy_host_);
  if (!proxy) {
    SetProxyError(PROXYERR_NOCONN, EINVAL);
    return false;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr = *proxy;
  address.sin_port = htons(proxy_port_);
  if (!StartTcpConnect(address)) {
    last_error_ = PROXYERR_NOCONN;
    return false;
  }
  return true;
}

bool CProxySocket::StartTcpConnect(const sockaddr_in& address) {
  int r;
  do {
    r = ::connect(GetSocket(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
  } while (r != 0 && errno == EINTR);
  if (r != 0 && errno != EINPROGRESS) {
    system_error_ = errno;
    return false;
  }
  connecting_ = true;  // writable once made, even when it already is
  return true;
}

std::optional<in_addr> CProxySocket::Resolve(std::string_view host) const {
  // Dotted addresses are parsed first and never reach a custom resolver.
  if (std::optional<in_addr> dotted = ParseDottedIpv4(host)) return dotted;
  return resolver_ ? resolver_(host) : ResolveIpv4ByName(host);
}

bool CProxySocket::SendOutput() {
  std::string request = handshake_->TakeOutput();
  ssize_t n;
  do {
    n = ::send(GetSocket(), request.data(), request.size(), MSG_NOSIGNAL);
  } while (n < 0 && errno == EINTR);
  if (n < 0) system_error_ = errno;
  // Compared before the wipe, which empties the string. A partial send, say 5 of 9 bytes, counts
  // as failure; the rest is not sent later.
  const bool whole = n == ssize_t(request.size());
  WipeSecret(request);
  return whole;
}

// Close() resets state_, so the old value is kept for the callback. OnProxyFailed comes last
// because the owner may start a new connection in it; callers return right after.
void CProxySocket::Fail(int error) {
  const int state = state_;
  last_error_ = error;
  Close();
  OnProxyFailed(state);
}

// ReceiveFailed() lets the handshake choose the error that fits its current step. Error() is read
// before Fail() destroys the handshake.
void CProxySocket::FailReceive() {
  handshake_->ReceiveFailed();
  Fail(handshake_->Error());
}

void CProxySocket::EndHandshake() {
  handshake_.reset();
  state_ = PROXYSTATE_IDLE;
}

void CProxySocket::ClearErrors() {
  last_error_ = PROXYERR_NONE;
  system_error_ = 0;
}
