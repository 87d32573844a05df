/*
 * Gathers stateless helpers plus one piece of shared state, a locked table of when each descriptor
 * connected. KslNoteConnected and KslNoteClosed maintain that table, and KslGetConnectTime
 * combines it with a live query of the socket, on which KslIsSocketConnected rests. The text
 * routines step through strings by whole characters, since a byte inside a two-byte character can
 * look like a separator.
 */
#include "net/base/ksl_util.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/fs/path.h"
#include "platform/random/random.h"
#include "platform/text/dbcs.h"
#include "platform/time/clock.h"

// ---- Sockets -----------------------------------------------------------------------------

int KslMakeSockAddr(const char* host, uint16_t port, sockaddr_in* out) {
  if (!out) {
    errno = EINVAL;
    return 0;
  }
  std::string_view name = host ? host : "";
  if (name.size() > KSL_HOST_MAX) {
    errno = EINVAL;
    return 0;
  }
  // Filled locally, so a failure leaves *out unchanged.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  std::string text(name);
  if (text.empty()) {
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
  } else if (::inet_aton(text.c_str(), &addr.sin_addr) == 0) {
    addrinfo hints{};
    // Asking for IPv4 only is what makes the sockaddr_in cast below valid.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(text.c_str(), nullptr, &hints, &found) != 0 || !found) {
      errno = EINVAL;
      return 0;
    }
    // Takes the first result only, copied before the list is freed.
    addr.sin_addr = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    ::freeaddrinfo(found);
  }
  *out = addr;
  return 1;
}

namespace {

struct ConnectTimes {
  std::mutex mutex;
  std::unordered_map<int, uint32_t> since;  // fd -> tick when it connected
};

ConnectTimes& TheConnectTimes() {
  static ConnectTimes times;
  return times;
}

bool HasPeer(int fd) {
  // sockaddr_storage has room for an address of any family, so the query isn't limited to IPv4.
  sockaddr_storage peer{};
  socklen_t len = sizeof peer;
  return ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &len) == 0;
}

}  // namespace

void KslNoteConnected(int fd) {
  if (fd < 0) return;
  ConnectTimes& t = TheConnectTimes();
  std::lock_guard lock(t.mutex);
  // Overwrites an earlier entry, so a reused descriptor number starts again from now.
  t.since[fd] = plat::GetTickCount();
}

void KslNoteClosed(int fd) {
  ConnectTimes& t = TheConnectTimes();
  std::lock_guard lock(t.mutex);
  // A stale entry would lend its age to the next socket with this number; erasing an absent one
  // does nothing.
  t.since.erase(fd);
}

int KslGetConnectTime(int fd) {
  if (fd < 0 || !HasPeer(fd)) return -1;
  ConnectTimes& t = TheConnectTimes();
  std::lock_guard lock(t.mutex);
  auto it = t.since.find(fd);
  // Must not be -1: KslIsSocketConnected would then report a live but unnoted socket as
  // disconnected.
  if (it == t.since.end()) return 0;
  // Whole seconds, rounded down: 1999 ticks give 1.
  return static_cast<int>((plat::GetTickCount() - it->second) / 1000u);
}

bool KslIsSocketConnected(int fd) { return KslGetConnectTime(fd) != -1; }

// ---- Operating-system flags --------------------------------------------------------------

int KslGetOsVersionFlags(uint32_t* out) {
  if (!out) return 0;
  *out = KSL_OS_FLAGS;
  return 1;
}

// ---- Random ------------------------------------------------------------------------------

int KslRandomBytes(void* out, size_t n) {
  if (n == 0) return 1;
  // A null buffer fails only for n above 0, as the zero case has already returned 1.
  return out && plat::RandomBytes(out, n) ? 1 : 0;
}

int KslMakeRandomId(char* text, size_t size) {
  // The size is tested before text[0] is read. The caller must set text[0] to zero beforehand, or
  // the id is refused.
  if (!text || size < KSL_RANDOM_ID_LEN + 1 || text[0] != '\0') return 0;
  uint8_t bytes[32];
  if (!KslRandomBytes(bytes, sizeof bytes)) return 0;
  std::string hex;
  KslBytesToHex(bytes, sizeof bytes, hex);
  // The 32 bytes make 64 digits; only the first 30, from 15 bytes, are used.
  std::memcpy(text, hex.data(), KSL_RANDOM_ID_LEN);
  text[KSL_RANDOM_ID_LEN] = '\0';
  return 1;
}

// ---- Text and paths ----------------------------------------------------------------------

void KslBytesToHex(const void* data, size_t length, std::string& text) {
  static constexpr char kDigits[] = "0123456789abcdef";
  const auto* p = static_cast<const uint8_t*>(data);
  text.reserve(text.size() + length * 2);
  for (size_t i = 0; i < length; ++i) {
    text += kDigits[p[i] >> 4];
    text += kDigits[p[i] & 0xF];
  }
}

namespace {

// Length of the longest prefix made of whole characters (a lead byte at the end is left out).
size_t WholeCharacterLength(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const size_t step = plat::IsDbcsLead(static_cast<unsigned char>(text[i])) ? 2 : 1;
    // With a lead byte last in three bytes, i is 2 and step 2; 4 exceeds 3, so the result is 2.
    if (i + step > text.size()) break;
    i += step;
  }
  return i;
}

}  // namespace

void KslCopyString(char* dst, size_t dst_size, const char* src, int length) {
  if (!dst || !src || dst_size == 0) return;
  size_t limit = dst_size - 1;
  // Any negative length other than -1 gives limit 0, hence an empty string. For dst_size 8 and
  // length 3 the limit is 3.
  if (length != -1) limit = length < 0 ? 0 : std::min(limit, static_cast<size_t>(length));
  // The source is read no further than the limit: a fixed field may have no terminator.
  const size_t n = WholeCharacterLength(std::string_view(src, ::strnlen(src, limit)));
  // memmove, so src may overlap dst.
  std::memmove(dst, src, n);
  dst[n] = '\0';
}

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

struct PathParts {
  std::string_view drive, dir, name, ext;
};

// Returns views into path, valid only while its characters live. "C:\a.b\c.tar.gz" splits into
// "C:", "\a.b\", "c.tar" and ".gz".
PathParts SplitPath(std::string_view path) {
  PathParts parts;
  size_t pos = 0;
  if (path.size() >= 2 && path[1] == ':' &&
      !plat::IsDbcsLead(static_cast<unsigned char>(path[0]))) {
    parts.drive = path.substr(0, 2);
    pos = 2;
  }
  size_t file_start = pos;
  size_t last_dot = std::string_view::npos;
  for (size_t i = pos; i < path.size(); ++i) {
    if (plat::IsDbcsLead(static_cast<unsigned char>(path[i]))) {
      // Skips the trail byte, which in GBK can have the value of a backslash.
      ++i;
    } else if (IsSeparator(path[i])) {
      file_start = i + 1;
      // Forgets dots seen so far, so a dot in a folder name doesn't start the extension.
      last_dot = std::string_view::npos;
    } else if (path[i] == '.') {
      last_dot = i;
    }
  }
  file_start = std::min(file_start, path.size());
  parts.dir = path.substr(pos, file_start - pos);
  std::string_view file = path.substr(file_start);
  if (last_dot == std::string_view::npos) {
    parts.name = file;
  } else {
    parts.name = path.substr(file_start, last_dot - file_start);
    parts.ext = path.substr(last_dot);
  }
  return parts;
}

}  // namespace

std::string KslGetPathPart(std::string_view path, unsigned parts) {
  PathParts p = SplitPath(path);
  std::string out;
  if (parts & KSL_PATH_DRIVE) out += p.drive;
  if (parts & KSL_PATH_DIR) out += p.dir;
  if (parts & KSL_PATH_NAME) out += p.name;
  if (parts & KSL_PATH_EXT) out += p.ext;
  return out;
}

bool KslPathExists(std::string_view path, int is_dir) {
  std::string found = plat::FindExisting(path);
  struct stat st {};
  if (found.empty() || ::stat(found.c_str(), &st) != 0) return false;
  // With is_dir 0 anything that isn't a directory matches, not just regular files.
  return S_ISDIR(st.st_mode) == (is_dir != 0);
}

std::string KslGetExeDir() { return plat::ProgramDir(); }

int KslFloorLog2(int64_t n) {
  int halvings = 0;
  // For 10 the values run 10, 5, 2, 1, giving 3.
  while (n > 1) {
    n /= 2;
    ++halvings;
  }
  return halvings;
}

uint64_t KslPowerOfTwo(int n) {
  if (n <= 0) return 1;
  // Shifting a 64-bit value by 64 or more is undefined, so this test must come first.
  if (n > 63) return 0;
  return uint64_t{1} << n;
}
