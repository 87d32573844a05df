// Loopback helpers the server benchmarks share: a client socket connected to a local port,
// and a plain epoll echo server (one thread, every peer) as the baseline a server is measured
// against.
#pragma once

#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "net/conn/ksl_listener.h"
#include "net/conn/ksl_socket.h"

namespace bench_loopback {

// Takes the port in host byte order, as GetPort hands it out, and yields the descriptor only when
// KslConnectWithin reports 0, otherwise -1.
inline int ConnectLoopback(uint16_t port) {
  const int fd = KslCreateSocket();
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return KslConnectWithin(fd, addr, 5000, -1) == 0 ? fd : -1;
}

class PlainEchoServer {
 public:
  PlainEchoServer() {
    listener_.Listen("127.0.0.1", 0, SOMAXCONN);
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    stop_ = KslCreateStopFd();
    Add(listener_.GetSocket());
    Add(stop_);
    // Starts last because Run reads listener_, epoll_ and stop_ without a lock.
    thread_ = std::thread([this] { Run(); });
  }
  ~PlainEchoServer() {
    // The signal on stop_ wakes Run out of its endless wait. The join must come before the loop
    // below, since the thread appends to peers_.
    KslSignalStop(stop_);
    thread_.join();
    for (int fd : peers_) ::close(fd);
    ::close(epoll_);
    ::close(stop_);
  }
  uint16_t port() const { return listener_.GetPort(); }

 private:
  void Add(int fd) {
    epoll_event ev{};
    // Without EPOLLET the event is level-triggered, so input beyond one 64 KiB read reports the
    // descriptor again.
    ev.events = EPOLLIN;
    ev.data.fd = fd;
    ::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &ev);
  }
  void Run() {
    epoll_event events[256];
    std::vector<uint8_t> buffer(1 << 16);
    for (;;) {
      const int n = ::epoll_wait(epoll_, events, 256, -1);
      for (int i = 0; i < n; ++i) {
        const int fd = events[i].data.fd;
        if (fd == stop_) return;
        if (fd == listener_.GetSocket()) {
          int peer;
          // Drains the whole backlog per wake until accept4 returns a negative value, which relies
          // on a listener that does not block.
          while ((peer = ::accept4(fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0) {
            KslPrepareSocket(peer);
            peers_.push_back(peer);
            Add(peer);
          }
          continue;
        }
        const long r = KslReceive(fd, buffer.data(), buffer.size());
        if (r > 0) KslSendAll(fd, buffer.data(), static_cast<size_t>(r), -1, 1000);
        // Only deregisters: the descriptor stays in peers_ and is closed once, by the destructor.
        if (r == 0 || r == -2) ::epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
      }
    }
  }

  CKslListener listener_;
  int epoll_ = -1, stop_ = -1;
  std::vector<int> peers_;
  std::thread thread_;
};

}  // namespace bench_loopback
