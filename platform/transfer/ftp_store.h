// FTP transfers through libcurl.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace plat {

// Where, and as whom, a file is stored.
struct FtpTarget {
  std::string host;  // a host name or IPv4 address, nothing more
  uint16_t port = 21;
  std::string path;  // remote path; its bytes reach the server unchanged
  std::string user;  // empty: no login is sent
  std::string password;
};

// Stores size bytes read from file at the target in binary (type I), active mode, without
// changing folders; true once the server has them. A host that is more than a name (a user,
// port or path in it), an empty path, or a control byte in the path is refused before any
// connection is made.
bool FtpStoreFile(const FtpTarget& target, std::FILE* file, uint64_t size);

}  // namespace plat
