// Loopback helpers for the proxy socket tests: addresses, bounded socket I/O, an echo
// server and proxy server processes started from their own config in a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "net/proxy/proxy_types.h"
#include "platform/tests/support/temp_program_dir.h"
#include "platform/tests/support/wait_until.h"

extern char** environ;

namespace proxytest {

constexpr int kIoTimeoutMs = 5000;

inline int64_t NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

inline sockaddr_in Loopback(uint16_t port) {
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  sa.sin_port = htons(port);
  return sa;
}

inline uint16_t LocalPort(int fd) {
  sockaddr_in sa{};
  socklen_t length = sizeof sa;
  getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &length);
  return ntohs(sa.sin_port);
}

// A listening loopback socket on a free port (-1 on failure).
inline int ListenLoopback() {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in sa = Loopback(0);
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || listen(fd, 16) != 0) {
    if (fd >= 0) close(fd);
    return -1;
  }
  return fd;
}

// A loopback port nobody listens on right now.
inline uint16_t FreeLoopbackPort() {
  int fd = ListenLoopback();
  uint16_t port = LocalPort(fd);
  close(fd);
  return port;
}

inline bool WaitFd(int fd, short events, int64_t deadline, int stop_fd = -1) {
  for (;;) {
    int64_t left = deadline - NowMs();
    if (left <= 0) return false;
    pollfd fds[2] = {{fd, events, 0}, {stop_fd, POLLIN, 0}};
    int r = poll(fds, stop_fd >= 0 ? 2 : 1, int(left));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0 || (stop_fd >= 0 && fds[1].revents)) return false;
    return fds[0].revents != 0;
  }
}

inline bool SendAll(int fd, const std::string& bytes, int stop_fd = -1) {
  size_t sent = 0;
  const int64_t deadline = NowMs() + kIoTimeoutMs;
  while (sent < bytes.size()) {
    ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      sent += size_t(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      if (!WaitFd(fd, POLLOUT, deadline, stop_fd)) return false;
    } else {
      return false;
    }
  }
  return true;
}

// Reads exactly n bytes (fewer on end of stream, error, stop or time-out).
inline std::string RecvExactly(int fd, size_t n, int stop_fd = -1) {
  std::string out;
  const int64_t deadline = NowMs() + kIoTimeoutMs;
  while (out.size() < n) {
    char buffer[4096];
    ssize_t got = recv(fd, buffer, std::min(sizeof buffer, n - out.size()), MSG_DONTWAIT);
    if (got > 0) {
      out.append(buffer, size_t(got));
    } else if (got < 0 && (errno == EAGAIN || errno == EINTR)) {
      if (!WaitFd(fd, POLLIN, deadline, stop_fd)) break;
    } else {
      break;
    }
  }
  return out;
}

// True when the peer closed the connection within the time-out (data before it is dropped).
inline bool WaitForClose(int fd, int stop_fd = -1) {
  const int64_t deadline = NowMs() + kIoTimeoutMs;
  for (;;) {
    char buffer[256];
    ssize_t got = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) return true;
    if (got < 0 && !WaitFd(fd, POLLIN, deadline, stop_fd)) return false;
  }
}

// A blocking loopback client connection (-1 on failure).
inline int ConnectLoopback(uint16_t port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in sa = Loopback(port);
  if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0) return fd;
  if (fd >= 0) close(fd);
  return -1;
}

// Echoes every connection's bytes back until the client closes; one thread, one client at
// a time, stopped by its destructor.
class EchoServer {
 public:
  EchoServer() : listen_fd_(ListenLoopback()), stop_fd_(eventfd(0, EFD_CLOEXEC)) {
    port_ = LocalPort(listen_fd_);
    thread_ = std::thread([this] { Run(); });
  }
  ~EchoServer() {
    uint64_t one = 1;
    (void)!write(stop_fd_, &one, sizeof one);
    thread_.join();
    close(listen_fd_);
    close(stop_fd_);
  }
  uint16_t port() const { return port_; }

 private:
  void Run() {
    for (;;) {
      pollfd fds[2] = {{listen_fd_, POLLIN, 0}, {stop_fd_, POLLIN, 0}};
      if (poll(fds, 2, -1) < 0 && errno != EINTR) return;
      if (fds[1].revents) return;
      if (!fds[0].revents) continue;
      int client = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      Echo(client);
      close(client);
    }
  }
  void Echo(int client) {
    for (;;) {
      pollfd fds[2] = {{client, POLLIN, 0}, {stop_fd_, POLLIN, 0}};
      if (poll(fds, 2, kIoTimeoutMs) <= 0 || fds[1].revents) return;
      char buffer[4096];
      ssize_t n = recv(client, buffer, sizeof buffer, 0);
      if (n <= 0 || !SendAll(client, std::string(buffer, size_t(n)), stop_fd_)) return;
    }
  }

  int listen_fd_;
  int stop_fd_;
  uint16_t port_ = 0;
  std::thread thread_;
};

// The installed program's path, or "" when it is missing.
inline std::string FindProgram(const std::string& name) {
  std::string path = getenv("PATH") ? getenv("PATH") : "";
  path += ":/usr/sbin:/sbin:/usr/bin:/bin";
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    std::string candidate = path.substr(start, end - start) + "/" + name;
    if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}

// A server process in its own process group, output to a log file; stopped (the whole
// group, by the process id it got at start) when destroyed.
class ServerProcess {
 public:
  ServerProcess() = default;
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;
  ~ServerProcess() { Stop(); }

  bool Start(const std::vector<std::string>& argv, const std::string& log_file) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    int r = posix_spawn(&pid_, args[0], &actions, &attributes, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (r != 0) pid_ = -1;
    return pid_ > 0;
  }

  // True once the port accepts connections (and the process still runs).
  bool WaitListening(uint16_t port) {
    bool listening = false;
    return testsupport::WaitUntil([&] { return !Running() || (listening = Accepts(port)); },
                                  std::chrono::milliseconds(kIoTimeoutMs)) &&
           listening;
  }

  bool Running() {
    if (pid_ <= 0) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return false;
    }
    return true;
  }

  void Stop() {
    if (pid_ <= 0) return;
    kill(-pid_, SIGTERM);
    int status = 0;
    const auto exited = [&] { return waitpid(pid_, &status, WNOHANG) != 0; };
    if (!testsupport::WaitUntil(exited, std::chrono::seconds(2))) {
      kill(-pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
    pid_ = -1;
  }

 private:
  static bool Accepts(uint16_t port) {
    int fd = ConnectLoopback(port);
    if (fd < 0) return false;
    close(fd);
    return true;
  }

  pid_t pid_ = -1;
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A real proxy server from Debian's packages, started on a free loopback port with its own
// configuration in a temporary folder and stopped when this goes. A Start call skips the
// test when the program is not installed and fails it when the server does not come up;
// callers check IsSkipped() and HasFatalFailure() after it.
class RealProxyServer {
 public:
  void StartDante() {
    StartServer("danted", [&](const std::string& path, uint16_t port) {
      std::string conf =
          "logoutput: stderr\n"
          "internal: 127.0.0.1 port = " +
          std::to_string(port) +
          "\n"
          "external: 127.0.0.1\n"
          "socksmethod: none\n"
          "clientmethod: none\n";
      if (geteuid() == 0) conf += "user.privileged: root\nuser.unprivileged: nobody\n";
      conf +=
          "client pass { from: 127.0.0.0/8 to: 0.0.0.0/0 }\n"
          "socks pass { from: 127.0.0.0/8 to: 127.0.0.0/8 command: bind connect bindreply }\n";
      return std::vector<std::string>{
          path, "-f", dir_.Write("danted.conf", conf), "-p", dir_.Path("danted.pid").string(),
          "-N", "1"};
    });
  }

  void StartMicrosocks(const std::string& user, const std::string& password) {
    StartServer("microsocks", [&](const std::string& path, uint16_t port) {
      return std::vector<std::string>{path, "-i", "127.0.0.1", "-p",    std::to_string(port),
                                      "-u", user, "-P",        password};
    });
  }

  // basic_auth: "user password", or "" for none.
  void StartTinyproxy(const std::string& basic_auth) {
    StartServer("tinyproxy", [&](const std::string& path, uint16_t port) {
      std::string conf = "Port " + std::to_string(port) +
                         "\n"
                         "Listen 127.0.0.1\n"
                         "Timeout 10\n"
                         "MaxClients 8\n"
                         "Allow 127.0.0.1\n"
                         "LogLevel Info\n";
      if (!basic_auth.empty()) conf += "BasicAuth " + basic_auth + "\n";
      return std::vector<std::string>{path, "-d", "-c", dir_.Write("tinyproxy.conf", conf)};
    });
  }

  // Settings that lead through the running server.
  ProxySettings Proxy(int type, std::optional<std::string> user = std::nullopt,
                      std::string password = "") const {
    ProxySettings s;
    s.need = true;
    s.sock = type;
    s.host = "127.0.0.1";
    s.port = port_;
    s.user = std::move(user);
    s.password = std::move(password);
    return s;
  }

  std::string ProxyLog() const { return ReadFile(log_); }

 private:
  // Starts the program on a free port; the arguments are made for that port. A port taken
  // meanwhile by someone else is retried.
  void StartServer(
      const std::string& program,
      const std::function<std::vector<std::string>(const std::string&, uint16_t)>& args) {
    const std::string path = FindProgram(program);
    if (path.empty())
      GTEST_SKIP() << program << " is not installed (Debian package for it missing)";
    log_ = dir_.Path(program + ".log").string();
    for (int attempt = 0; attempt < 3; ++attempt) {
      port_ = FreeLoopbackPort();
      ASSERT_TRUE(server_.Start(args(path, port_), log_)) << "cannot start " << path;
      if (server_.WaitListening(port_)) return;
      server_.Stop();
    }
    FAIL() << program << " did not come up; its log:\n" << ProxyLog();
  }

  testsupport::TempProgramDir dir_;
  ServerProcess server_;
  std::string log_;
  uint16_t port_ = 0;
};

}  // namespace proxytest
