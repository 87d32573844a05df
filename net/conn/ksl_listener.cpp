/*
 * Runs the accepting end of TCP: Listen builds a socket and a stop descriptor, Accept polls both,
 * and Interrupt signals the second to end that wait. The descriptors are plain members without a
 * lock, so Listen and Close must not overlap an Accept or Interrupt on another thread.
 */
#include "net/conn/ksl_listener.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "net/base/ksl_util.h"
#include "net/conn/ksl_socket.h"

CKslListener::~CKslListener() { Close(); }

bool CKslListener::Listen(const char* host, uint16_t port, int backlog) {
  Close();
  sockaddr_in addr{};
  if (!KslMakeSockAddr(host, port, &addr)) return false;
  int fd = KslCreateSocket();
  if (fd < 0) return false;
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  int stop_fd = KslCreateStopFd();
  if (stop_fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) < 0 ||
      ::listen(fd, backlog) < 0) {
    if (stop_fd >= 0) ::close(stop_fd);
    ::close(fd);
    return false;
  }
  // Stored only once every step has worked, so a failure above leaves the listener closed.
  fd_ = fd;
  stop_fd_ = stop_fd;
  // Read back from the socket because with port 0 the kernel picks the number.
  port_ = KslLocalPort(fd);
  return true;
}

SocketHandle CKslListener::Accept(int timeout_ms) {
  if (fd_ == -1) return {};
  for (;;) {
    if (KslWaitFd(fd_, POLLIN, stop_fd_, timeout_ms) != KslWait::kReady) return {};
    int fd = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd >= 0) {
      SocketHandle accepted(fd);
      if (!KslPrepareSocket(fd)) return {};
      return accepted;
    }
    // The client may have gone between the wake-up and the accept: wait again.
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != ECONNABORTED && errno != EINTR)
      return {};
  }
}

void CKslListener::Interrupt() { KslSignalStop(stop_fd_); }

void CKslListener::Close() {
  if (fd_ != -1) ::close(fd_);
  if (stop_fd_ != -1) ::close(stop_fd_);
  // Back to -1 so that a repeated Close, as from the destructor, closes nothing twice.
  fd_ = stop_fd_ = -1;
  port_ = 0;
}
