// A minimal FTP server on loopback for one active-mode upload, which records what the client
// did; and the loopback listener it is made of.
#pragma once

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// A listening socket on a free loopback port.
int ListenOnLoopback(uint16_t* port);
// The socket has something to read within 10 s.
bool WaitReadable(int fd);

class FakeFtpServer {
 public:
  FakeFtpServer();
  ~FakeFtpServer();
  FakeFtpServer(const FakeFtpServer&) = delete;
  FakeFtpServer& operator=(const FakeFtpServer&) = delete;
  uint16_t Port() const { return port_; }
  // Until the session ended (QUIT, a closed control connection or 10 s without input).
  void Wait() { thread_.join(); }

  std::string user, password, type, stored_path, stored_bytes;
  std::vector<std::string> commands;

 private:
  void Send(int fd, const std::string& reply);
  bool ReadLine(int fd, std::string* line);
  void Serve();

  uint16_t port_ = 0;
  int listener_;
  std::thread thread_;
};

}  // namespace testsupport
