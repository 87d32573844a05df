/*
 * Wraps the system calls for non-blocking IPv4 TCP sockets, so that callers get plain results
 * instead of errno handling. Calls that may wait go through KslWaitFd, which also watches a stop
 * descriptor; KslSignalStop makes that readable for good, ending present and later waits.
 * KslSendSome and KslReceive never wait, which suits an event loop.
 */
#include "net/conn/ksl_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {

// poll that restarts after a signal, keeping the overall limit only approximately (signals
// are rare here and a restart never waits longer than the limit again).
int PollRestarting(pollfd* fds, nfds_t n, int timeout_ms) {
  for (;;) {
    int r = ::poll(fds, n, timeout_ms);
    if (r >= 0 || errno != EINTR) return r;
  }
}

}  // namespace

int KslCreateSocket() {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (!KslPrepareSocket(fd)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool KslPrepareSocket(int fd) {
  int flags = ::fcntl(fd, F_GETFL);
  // The flags are read first so that setting O_NONBLOCK keeps the others. Only this step can fail
  // the call; the two settings after it are tried without a check.
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) return false;
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return true;
}

KslWait KslWaitFd(int fd, short events, int stop_fd, int timeout_ms) {
  pollfd fds[2] = {{fd, events, 0}, {stop_fd, POLLIN, 0}};
  int r = PollRestarting(fds, stop_fd >= 0 ? 2 : 1, timeout_ms);
  if (r < 0) return KslWait::kError;
  // Tested before the socket, so a stop wins when both are ready. With a negative stop_fd only the
  // first entry is polled.
  if (stop_fd >= 0 && (fds[1].revents & POLLIN)) return KslWait::kStopped;
  if (r == 0) return KslWait::kTimeout;
  if (fds[0].revents & events) return KslWait::kReady;
  return KslWait::kError;  // POLLERR / POLLHUP / POLLNVAL without the wanted event
}

int KslConnectStart(int fd, const sockaddr_in& addr) {
  int r;
  do {
    r = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
  } while (r < 0 && errno == EINTR);
  return r == 0 ? 0 : errno;
}

int KslConnectOutcome(int fd) {
  int error = 0;
  socklen_t len = sizeof error;
  // Reading SO_ERROR also clears it, so a second call would report 0 for the same failure.
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) < 0) return errno;
  return error;
}

int KslConnectWithin(int fd, const sockaddr_in& addr, int timeout_ms, int stop_fd) {
  const int started = KslConnectStart(fd, addr);
  // Any other value is already the outcome: 0 for connected at once, else an errno value.
  if (started != EINPROGRESS) return started;

  switch (KslWaitFd(fd, POLLOUT, stop_fd, timeout_ms)) {
    case KslWait::kStopped:
      return ECANCELED;
    case KslWait::kTimeout:
      return ETIMEDOUT;
    case KslWait::kReady:
    case KslWait::kError:
      break;  // the socket error tells what happened
  }
  return KslConnectOutcome(fd);
}

size_t KslSendAll(int fd, const void* data, size_t len, int stop_fd, int stall_ms) {
  auto* p = static_cast<const uint8_t*>(data);
  size_t sent = 0;
  while (sent < len) {
    // MSG_NOSIGNAL turns a write to a closed connection into an EPIPE error instead of a SIGPIPE
    // that could end the process.
    ssize_t n = ::send(fd, p + sent, len - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      sent += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // stall_ms limits each wait, not the whole call, so a slow peer that keeps taking bytes is
      // not cut off. A result below len means a stop, a stall or an error, possibly in the middle
      // of a message.
      if (KslWaitFd(fd, POLLOUT, stop_fd, stall_ms) == KslWait::kReady) continue;
    }
    break;
  }
  return sent;
}

long KslSendSome(int fd, const void* data, size_t len) {
  auto* p = static_cast<const uint8_t*>(data);
  size_t sent = 0;
  while (sent < len) {
    ssize_t n = ::send(fd, p + sent, len - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      sent += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A full socket buffer is no error: if 600 of 1000 bytes were taken, 600 is returned and the
      // caller keeps the rest.
      break;
    } else {
      // Bytes sent earlier in this call are not reported, as the connection has failed anyway.
      return -1;
    }
  }
  return static_cast<long>(sent);
}

long KslReceive(int fd, void* buffer, size_t size) {
  for (;;) {
    ssize_t n = ::recv(fd, buffer, size, MSG_DONTWAIT);
    if (n >= 0) return static_cast<long>(n);
    if (errno == EINTR) continue;
    // -1 means nothing to read for now and -2 a failure, which leaves 0 for the peer's orderly
    // close.
    if (errno == EAGAIN || errno == EWOULDBLOCK) return -1;
    return -2;
  }
}

int KslCreateStopFd() { return ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK); }

void KslSignalStop(int stop_fd) {
  if (stop_fd < 0) return;
  uint64_t one = 1;
  // The counter stays nonzero (nobody reads it), so every later poll sees it readable.
  [[maybe_unused]] ssize_t n = ::write(stop_fd, &one, sizeof one);
}

uint16_t KslLocalPort(int fd) {
  sockaddr_in addr{};
  socklen_t len = sizeof addr;
  // After a bind to port 0 this is how the port the system picked is learned; 0 stands for
  // failure.
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) < 0) return 0;
  return ntohs(addr.sin_port);
}

std::string KslAddressText(const sockaddr_in& addr) {
  char text[INET_ADDRSTRLEN] = {};
  if (addr.sin_family != AF_INET || !::inet_ntop(AF_INET, &addr.sin_addr, text, sizeof text)) {
    return "?";
  }
  return std::string(text) + ":" + std::to_string(ntohs(addr.sin_port));
}

std::string KslPeerAddress(int fd) {
  sockaddr_in addr{};
  socklen_t len = sizeof addr;
  if (::getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &len) < 0) return "?";
  return KslAddressText(addr);
}
