/*
 * Plays the server side of one FTP session on a thread of its own and records what the client
 * sent. The constructor opens the listener and starts Serve, which accepts a single control
 * connection and answers its commands one line at a time. EPRT or PORT stores the client's data
 * address, and STOR then connects to it and reads the upload, so the address must come first. The
 * recorded fields are written without a lock, so a test reads them after Wait has joined the
 * thread.
 */
#include "platform/tests/support/fake_ftp_server.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>

namespace testsupport {

int ListenOnLoopback(uint16_t* port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // The port stays zero, which lets the kernel choose a free one; getsockname then tells which it
  // was.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::listen(fd, 4);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  *port = ntohs(a.sin_port);
  return fd;
}

bool WaitReadable(int fd) {
  pollfd p{fd, POLLIN, 0};
  // A hang-up also makes poll return 1, so callers learn about the end of a connection from the
  // recv that follows.
  return ::poll(&p, 1, 10000) == 1;
}

// port_ is declared before listener_, so its zero is set first and does not overwrite the port
// stored here.
FakeFtpServer::FakeFtpServer() : listener_(ListenOnLoopback(&port_)) {
  thread_ = std::thread([this] { Serve(); });
}

FakeFtpServer::~FakeFtpServer() {
  // Wait may have joined the thread already, and joining twice would throw.
  if (thread_.joinable()) thread_.join();
  ::close(listener_);
}

void FakeFtpServer::Send(int fd, const std::string& reply) {
  ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
}

bool FakeFtpServer::ReadLine(int fd, std::string* line) {
  line->clear();
  char c;
  // Reads one byte at a time so that nothing beyond the newline is taken from the next command.
  while (WaitReadable(fd) && ::recv(fd, &c, 1, 0) == 1) {
    if (c == '\n') {
      if (!line->empty() && line->back() == '\r') line->pop_back();
      return true;
    }
    *line += c;
  }
  return false;
}

void FakeFtpServer::Serve() {
  if (!WaitReadable(listener_)) return;
  int control = ::accept(listener_, nullptr, nullptr);
  Send(control, "220 ready\r\n");
  sockaddr_in data_addr{};
  for (std::string line; ReadLine(control, &line);) {
    commands.push_back(line);
    // Without a space, find gives npos and the whole line becomes the verb, with an empty
    // argument.
    std::string verb = line.substr(0, line.find(' '));
    std::string arg = line.size() > verb.size() ? line.substr(verb.size() + 1) : "";
    if (verb == "USER") {
      user = arg;
      Send(control, "331 password please\r\n");
    } else if (verb == "PASS") {
      password = arg;
      Send(control, "230 logged in\r\n");
    } else if (verb == "PWD") {
      Send(control, "257 \"/\"\r\n");
    } else if (verb == "TYPE") {
      type = arg;
      Send(control, "200 type set\r\n");
    } else if (verb == "EPRT") {  // |1|127.0.0.1|port|
      char host[64] = {};
      int port = 0;
      // Both the host and the port must convert; the width 63 leaves room for the terminator in
      // host.
      if (std::sscanf(arg.c_str(), "|1|%63[^|]|%d|", host, &port) == 2) {
        data_addr.sin_family = AF_INET;
        ::inet_pton(AF_INET, host, &data_addr.sin_addr);
        data_addr.sin_port = htons(static_cast<uint16_t>(port));
        Send(control, "200 eprt ok\r\n");
      } else {
        Send(control, "500 bad eprt\r\n");
      }
    } else if (verb == "PORT") {
      unsigned h[4], p[2];
      std::sscanf(arg.c_str(), "%u,%u,%u,%u,%u,%u", &h[0], &h[1], &h[2], &h[3], &p[0], &p[1]);
      data_addr.sin_family = AF_INET;
      data_addr.sin_addr.s_addr = htonl(h[0] << 24 | h[1] << 16 | h[2] << 8 | h[3]);
      // The port comes as two decimal bytes, high one first: 4,210 is 4 * 256 + 210 = 1234.
      data_addr.sin_port = htons(static_cast<uint16_t>(p[0] << 8 | p[1]));
      Send(control, "200 port ok\r\n");
    } else if (verb == "STOR") {
      stored_path = arg;
      Send(control, "150 opening data connection\r\n");
      // In active mode the server opens the data connection, towards the address the client
      // announced.
      int data = ::socket(AF_INET, SOCK_STREAM, 0);
      if (::connect(data, reinterpret_cast<sockaddr*>(&data_addr), sizeof data_addr) == 0) {
        char buf[4096];
        // The client marks the end of the upload by closing the data connection; 10 s of silence
        // ends it too.
        for (ssize_t n; WaitReadable(data) && (n = ::recv(data, buf, sizeof buf, 0)) > 0;) {
          stored_bytes.append(buf, static_cast<size_t>(n));
        }
      }
      ::close(data);
      Send(control, "226 stored\r\n");
    } else if (verb == "QUIT") {
      Send(control, "221 bye\r\n");
      break;
    } else {
      Send(control, "502 not implemented\r\n");
    }
  }
  ::close(control);
}

}  // namespace testsupport
