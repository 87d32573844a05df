// Listening socket of a server end: binds an IPv4 address, hands out accepted connections.
#pragma once

#include <cstdint>

#include "net/proxy/socket_handle.h"

class CKslListener {
 public:
  CKslListener() = default;
  ~CKslListener();
  CKslListener(const CKslListener&) = delete;
  CKslListener& operator=(const CKslListener&) = delete;

  // Binds host:port (port 0 picks a free one) and listens. An open listener is closed first.
  bool Listen(const char* host, uint16_t port, int backlog = 16);
  // Waits up to timeout_ms (-1 = no limit) for a connection. The accepted socket is
  // non-blocking with Nagle off; an empty handle on time-out, Interrupt or error.
  SocketHandle Accept(int timeout_ms);
  // Ends every running and later Accept wait until the listener is opened again; any thread.
  void Interrupt();
  void Close();

  bool IsListening() const { return fd_ != -1; }
  int GetSocket() const { return fd_; }
  uint16_t GetPort() const { return port_; }

 private:
  int fd_ = -1;
  int stop_fd_ = -1;
  uint16_t port_ = 0;
};
