/*
 * Checks that FtpStoreFile turns down targets whose host or path could alter the URL or add a
 * command, and that it does so before opening a connection. One loopback listener serves the whole
 * test: its port goes into each target, so a target that slipped through would leave a connection
 * waiting there. The listener never accepts; its backlog is looked at once, after the last
 * refusal.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>

#include "platform/transfer/ftp_store.h"

namespace {

// A loopback listener that would accept a connection; the refusals must never reach it.
class Listener {
 public:
  Listener() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd_, 4);
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    // The bind asked for port 0, so the kernel chose a free one, which getsockname wrote into a in
    // network byte order.
    port_ = ntohs(a.sin_port);
  }
  ~Listener() { ::close(fd_); }
  uint16_t Port() const { return port_; }
  bool WasAsked() const {
    pollfd p{fd_, POLLIN, 0};
    // A zero timeout makes this a look, not a wait. A pending connection makes a listening socket
    // readable.
    return ::poll(&p, 1, 0) != 0;
  }

 private:
  int fd_;
  uint16_t port_ = 0;
};

TEST(FtpStore, RefusesTargetsThatWouldChangeTheUrlOrTheCommand) {
  Listener listener;
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  std::fputs("data", file);
  std::rewind(file);
  struct Case {
    const char* what;
    const char* host;
    std::string path;
  };
  const Case cases[] = {
      {"empty host", "", "a.bin"},
      {"host with a user", "u@127.0.0.1", "a.bin"},
      {"host with a port", "127.0.0.1:21", "a.bin"},
      {"host with a path", "127.0.0.1/x", "a.bin"},
      {"host with a space", "127.0.0.1 ", "a.bin"},
      {"empty path", "127.0.0.1", ""},
      {"line break in the path", "127.0.0.1", "a.bin\r\nDELE x"},
      {"tab in the path", "127.0.0.1", "a\tb/x"},
      {"delete byte in the path", "127.0.0.1", "a\x7f"},
  };
  for (const Case& c : cases) {
    // The port is the listener's real one, which leaves the host or the path as the reason for a
    // refusal.
    const plat::FtpTarget target{c.host, listener.Port(), c.path, "u", "p"};
    EXPECT_FALSE(plat::FtpStoreFile(target, file, 4)) << c.what;
  }
  EXPECT_FALSE(plat::FtpStoreFile({"127.0.0.1", listener.Port(), "a.bin", "u", "p"}, nullptr, 0))
      << "no file";
  EXPECT_FALSE(listener.WasAsked()) << "no connection was made";
  std::fclose(file);
}

}  // namespace
