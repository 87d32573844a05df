// Internal: the hall link's endpoints as AF_UNIX SEQPACKET sockets, non-blocking and
// close-on-exec.
#pragma once

#include <string>

namespace plat::link_detail {

enum class EndpointState {
  kAccepting,  // connected, or the backlog is full: a live endpoint
  kStale,      // the file is there but nobody listens
  kMissing,
  kUnusable,  // any other failure (not a socket, no access, address too long)
};

// A connection to the endpoint at path: the socket on kAccepting, else -1. A full backlog
// answers kAccepting with -1.
int ConnectEndpoint(const std::string& path, EndpointState* state);

// Connects and hangs up at once.
EndpointState ProbeEndpoint(const std::string& path);

enum class ListenResult { kListening, kTaken, kFailed };

// A listening socket at path. A stale endpoint there is removed first; a live one answers
// kTaken. *fd is the socket on kListening; *reason says why on kFailed.
ListenResult ListenAt(const std::string& path, int* fd, std::string* reason);

}  // namespace plat::link_detail
