/*
 * Answers HTTP requests on a loopback socket from a table of scripted replies. The constructor
 * binds a free port, Up starts one thread that accepts, answers and closes one connection after
 * another, and the destructor joins that thread before closing the descriptors. The reply table,
 * the asked targets, the gate and the stop flag are shared with the test's thread under one mutex,
 * while the event descriptor ends the waits in poll.
 */
#include "frame/tests/support/loopback_http_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <utility>

#include "platform/time/chrono.h"

namespace httptest {

using namespace std::chrono_literals;

std::string Response(const std::string& status, const std::string& body) {
  return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

std::string Ok(const std::string& body) { return Response("200 OK", body); }

LoopbackHttpServer::LoopbackHttpServer(std::map<std::string, Reply> replies)
    : listen_fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)),
      stop_fd_(::eventfd(0, EFD_CLOEXEC)),
      replies_(std::move(replies)) {
  // Port 0 in the zeroed address lets the kernel pick a free port, which getsockname then reads
  // back.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  EXPECT_EQ(::bind(listen_fd_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&a), &len);
  port_ = ntohs(a.sin_port);
}

LoopbackHttpServer::~LoopbackHttpServer() {
  {
    // The stop must reach the thread in either wait: the flag and the notify end a gate wait, the
    // event a poll. Setting the flag under the mutex keeps the gate's predicate from missing it.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  gate_changed_.notify_all();
  const uint64_t one = 1;
  (void)!::write(stop_fd_, &one, sizeof one);
  if (thread_.joinable()) thread_.join();
  ::close(listen_fd_);
  ::close(stop_fd_);
}

void LoopbackHttpServer::Up() {
  ASSERT_EQ(::listen(listen_fd_, 8), 0);
  thread_ = std::thread([this] { Serve(); });
}

void LoopbackHttpServer::OpenGate() {
  {
    std::lock_guard lock(mutex_);
    gate_open_ = true;
  }
  gate_changed_.notify_all();
}

void LoopbackHttpServer::SetReply(const std::string& target, Reply reply) {
  std::lock_guard lock(mutex_);
  replies_[target] = std::move(reply);
}

std::string LoopbackHttpServer::Host() const { return "127.0.0.1:" + std::to_string(port_); }

std::vector<std::string> LoopbackHttpServer::Asked() const {
  std::lock_guard lock(mutex_);
  return asked_;
}

bool LoopbackHttpServer::WaitFor(int fd) const {
  // The stop event is never read back, so once written it ends this and later waits, even when fd
  // is readable too.
  pollfd p[2] = {{fd, POLLIN, 0}, {stop_fd_, POLLIN, 0}};
  return ::poll(p, 2, -1) > 0 && !(p[1].revents & POLLIN);
}

void LoopbackHttpServer::Serve() {
  while (WaitFor(listen_fd_)) {
    const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    Answer(fd);
    ::close(fd);
  }
}

void LoopbackHttpServer::Answer(int fd) {
  std::string head;
  char buffer[4096];
  while (head.find("\r\n\r\n") == std::string::npos) {
    if (!WaitFor(fd)) return;
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return;
    head.append(buffer, static_cast<size_t>(n));
  }
  const size_t start = head.find(' ') + 1;
  // For "GET /a HTTP/1.1" start is 4 and the next space is at 6, so the target is "/a".
  const std::string target = head.substr(start, head.find(' ', start) - start);
  Reply reply;
  {
    std::lock_guard lock(mutex_);
    asked_.push_back(target);
    const auto found = replies_.find(target);
    if (found == replies_.end()) return;
    // A copy, so that the slow sending runs without the lock and a later SetReply touches only
    // later requests.
    reply = found->second;
  }
  const std::vector<std::string>& parts = reply.parts;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) std::this_thread::sleep_for(150ms);
    // With two parts the gate holds i = 1; a reply of one part is never held.
    if (i > 0 && i + 1 == parts.size() && reply.gated) {
      std::unique_lock lock(mutex_);
      gate_changed_.wait(lock, [this] { return gate_open_ || stopping_; });
      if (stopping_) return;
    }
    if (!Send(fd, parts[i])) return;
  }
  while (reply.endless && !parts.empty() && Send(fd, parts.back())) {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
  }
}

bool LoopbackHttpServer::Send(int fd, const std::string& bytes) const {
  for (size_t sent = 0; sent < bytes.size();) {
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace httptest
