/*
 * Closes the old descriptor unless it equals the new one.
 */
#include "net/proxy/socket_handle.h"

#include <unistd.h>

void SocketHandle::reset(int fd) noexcept {
  if (fd_ != -1 && fd_ != fd) ::close(fd_);
  fd_ = fd;
}
