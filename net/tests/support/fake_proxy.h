// A scripted proxy on a free loopback port: it accepts one connection and plays its
// script, recording every byte it was sent in its expect steps.
#pragma once

#include <netinet/tcp.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/tests/support/proxy_test_support.h"

namespace proxytest {

struct FakeAction {
  enum Kind { kExpect, kReply, kReplyBytewise, kDelay, kGate, kEcho, kHold, kClose } kind;
  std::string bytes;
  int ms = 0;
};

inline FakeAction Expect(std::string bytes) { return {FakeAction::kExpect, std::move(bytes)}; }
inline FakeAction Reply(std::string bytes) { return {FakeAction::kReply, std::move(bytes)}; }
// One byte per send with a pause between, so the client reads them one by one.
inline FakeAction ReplyBytewise(std::string bytes) {
  return {FakeAction::kReplyBytewise, std::move(bytes)};
}
inline FakeAction Delay(int ms) { return {FakeAction::kDelay, "", ms}; }
// Until the test calls OpenGate(): a step that must come after something the test checks.
inline FakeAction Gate() { return {FakeAction::kGate, ""}; }
inline FakeAction Echo() { return {FakeAction::kEcho, ""}; }
inline FakeAction Hold() { return {FakeAction::kHold, ""}; }  // until the client closes
inline FakeAction CloseNow() { return {FakeAction::kClose, ""}; }

class FakeProxy {
 public:
  explicit FakeProxy(std::vector<FakeAction> script)
      : script_(std::move(script)),
        listen_fd_(ListenLoopback()),
        stop_fd_(eventfd(0, EFD_CLOEXEC)),
        gate_fd_(eventfd(0, EFD_CLOEXEC)) {
    port_ = LocalPort(listen_fd_);
    thread_ = std::thread([this] { Run(); });
  }
  ~FakeProxy() {
    uint64_t one = 1;
    (void)!write(stop_fd_, &one, sizeof one);
    Join();
    close(listen_fd_);
    close(stop_fd_);
    close(gate_fd_);
  }

  uint16_t port() const { return port_; }
  // Lets the script go on past its gate step.
  void OpenGate() {
    uint64_t one = 1;
    (void)!write(gate_fd_, &one, sizeof one);
  }
  // Waits for the script to end (the client's close ends echo and hold steps).
  void Join() {
    if (thread_.joinable()) thread_.join();
  }
  std::string Received() {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
  }
  bool SawClientClose() const { return client_closed_; }

 private:
  void Run() {
    if (!WaitFd(listen_fd_, POLLIN, NowMs() + kIoTimeoutMs, stop_fd_)) return;
    int client = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return;
    int one = 1;
    setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    for (const FakeAction& action : script_) {
      if (!Play(client, action)) break;
    }
    close(client);
  }

  bool Play(int client, const FakeAction& action) {
    switch (action.kind) {
      case FakeAction::kExpect: {
        std::string got = RecvExactly(client, action.bytes.size(), stop_fd_);
        std::lock_guard<std::mutex> lock(mutex_);
        received_ += got;
        return got.size() == action.bytes.size();
      }
      case FakeAction::kReply:
        SendAll(client, action.bytes, stop_fd_);
        return true;
      case FakeAction::kReplyBytewise:
        for (char c : action.bytes) {
          if (!SendAll(client, std::string(1, c), stop_fd_)) return false;
          if (!Pause(2)) return false;
        }
        return true;
      case FakeAction::kDelay:
        return Pause(action.ms);
      case FakeAction::kGate:
        return WaitFd(gate_fd_, POLLIN, NowMs() + kIoTimeoutMs, stop_fd_);
      case FakeAction::kEcho:
        for (;;) {
          if (!WaitFd(client, POLLIN, NowMs() + kIoTimeoutMs, stop_fd_)) return false;
          char buffer[4096];
          ssize_t n = recv(client, buffer, sizeof buffer, 0);
          if (n <= 0) {
            client_closed_ = true;
            return false;
          }
          if (!SendAll(client, std::string(buffer, size_t(n)), stop_fd_)) return false;
        }
      case FakeAction::kHold:
        client_closed_ = WaitForClose(client, stop_fd_);
        return false;
      case FakeAction::kClose:
        return false;
    }
    return false;
  }

  // False when stopped meanwhile.
  bool Pause(int ms) {
    pollfd fd{stop_fd_, POLLIN, 0};
    return poll(&fd, 1, ms) == 0;
  }

  std::vector<FakeAction> script_;
  int listen_fd_;
  int stop_fd_;
  int gate_fd_;
  uint16_t port_ = 0;
  std::mutex mutex_;
  std::string received_;
  std::atomic<bool> client_closed_{false};
  std::thread thread_;
};

}  // namespace proxytest
