// A loopback HTTP server for the notify-text tests, one connection at a time. A request's
// target picks its reply, sent in parts with a pause between them so that each part arrives
// as a read of its own; a gated reply waits for OpenGate before its last part, an endless one
// never ends. A target without a reply is answered with nothing. The socket is bound from the
// start but accepts only once the server is up: until then a connection to it is refused.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httptest {

// A whole response with the status line's status ("200 OK") and the body.
std::string Response(const std::string& status, const std::string& body);
std::string Ok(const std::string& body);

class LoopbackHttpServer {
 public:
  struct Reply {
    std::vector<std::string> parts;
    bool gated = false;
    bool endless = false;  // the last part is sent again and again while the peer reads
  };

  explicit LoopbackHttpServer(std::map<std::string, Reply> replies = {});
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  void Up();
  void OpenGate();
  // The reply to the target's requests from now on.
  void SetReply(const std::string& target, Reply reply);
  // "127.0.0.1:<port>".
  std::string Host() const;
  // The request targets, in order.
  std::vector<std::string> Asked() const;

 private:
  // Waits for fd or the stop; false once the server ends.
  bool WaitFor(int fd) const;
  void Serve();
  void Answer(int fd);
  bool Send(int fd, const std::string& bytes) const;

  const int listen_fd_;
  const int stop_fd_;
  uint16_t port_ = 0;
  mutable std::mutex mutex_;
  std::map<std::string, Reply> replies_;
  std::condition_variable gate_changed_;
  bool gate_open_ = false;
  bool stopping_ = false;
  std::vector<std::string> asked_;
  std::thread thread_;
};

}  // namespace httptest
