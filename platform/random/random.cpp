/*
 * Fills buffers from the kernel's getrandom, calling again after a short read or an interrupting
 * signal; RandomU32 ends the process when no value can be drawn.
 */
#include "platform/random/random.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdlib>

namespace plat {

bool RandomBytes(void* out, size_t n) {
  auto* p = static_cast<unsigned char*>(out);
  while (n > 0) {
    ssize_t got = getrandom(p, n, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += got;
    n -= static_cast<size_t>(got);
  }
  return true;
}

uint32_t RandomU32() {
  uint32_t v = 0;
  if (!RandomBytes(&v, sizeof v)) std::abort();  // no entropy source: nothing safe to return
  return v;
}

}  // namespace plat
