/*
 * Opens, probes and listens on the hall link's endpoint files. ConnectEndpoint translates the
 * errno of a failed connect into an EndpointState, and ListenAt leans on that, through a probe, to
 * tell a live endpoint from a leftover file when the address is in use. A descriptor is handed to
 * the caller only on success; on the other paths it is closed here.
 */
#include "platform/link/link_socket.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace plat::link_detail {
namespace {

constexpr int kBacklog = 16;

bool FillAddress(const std::string& path, sockaddr_un* address) {
  *address = sockaddr_un{};
  address->sun_family = AF_UNIX;
  // The terminating zero must fit too: with Linux's 108-byte sun_path, 107 characters are the
  // longest path.
  if (path.size() >= sizeof address->sun_path) return false;
  std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
  return true;
}

int NewSocket() { return socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0); }

}  // namespace

int ConnectEndpoint(const std::string& path, EndpointState* state) {
  *state = EndpointState::kUnusable;
  sockaddr_un address;
  if (!FillAddress(path, &address)) return -1;
  const int fd = NewSocket();
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
    *state = EndpointState::kAccepting;
    return fd;
  }
  // Kept before close, which may change errno.
  const int error = errno;
  close(fd);
  switch (error) {
    case EAGAIN:
      *state = EndpointState::kAccepting;  // the backlog is full
      break;
    case ECONNREFUSED:
      *state = EndpointState::kStale;
      break;
    case ENOENT:
      *state = EndpointState::kMissing;
      break;
    default:
      break;
  }
  return -1;
}

EndpointState ProbeEndpoint(const std::string& path) {
  EndpointState state;
  const int fd = ConnectEndpoint(path, &state);
  if (fd >= 0) close(fd);
  return state;
}

ListenResult ListenAt(const std::string& path, int* fd, std::string* reason) {
  sockaddr_un address;
  if (!FillAddress(path, &address)) {
    *reason = "address too long: " + path;
    return ListenResult::kFailed;
  }
  const int s = NewSocket();
  if (s < 0) {
    *reason = std::string("no socket: ") + std::strerror(errno);
    return ListenResult::kFailed;
  }
  const auto* raw = reinterpret_cast<const sockaddr*>(&address);
  int bound = bind(s, raw, sizeof address);
  if (bound != 0 && errno == EADDRINUSE) {
    switch (ProbeEndpoint(path)) {
      case EndpointState::kAccepting:
        close(s);
        return ListenResult::kTaken;
      case EndpointState::kStale:
        // bind does not replace an existing file, so the leftover one has to go before the second
        // bind.
        unlink(path.c_str());
        [[fallthrough]];
      case EndpointState::kMissing:  // gone meanwhile
        bound = bind(s, raw, sizeof address);
        break;
      default:
        // The probe may have overwritten errno; the message below should name the bind's failure.
        errno = EADDRINUSE;
        break;
    }
  }
  if (bound != 0 || listen(s, kBacklog) != 0) {
    *reason = "cannot listen at " + path + ": " + std::strerror(errno);
    // Only a file this call made is removed, not one in its way.
    if (bound == 0) unlink(path.c_str());
    close(s);
    return ListenResult::kFailed;
  }
  *fd = s;
  return ListenResult::kListening;
}

}  // namespace plat::link_detail
