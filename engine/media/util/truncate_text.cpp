// Shortening a GBK text to a field width.
#include <cstring>

#include "engine/media/util/client_util.h"
#include "platform/text/dbcs.h"

void TruncateDbcsText(const char* src, char* dst, size_t n) {
  if (!dst || n == 0) return;
  if (!src) {
    dst[0] = '\0';
    return;
  }
  const size_t length = std::strlen(src);
  if (length < n) {
    std::memcpy(dst, src, length + 1);
    return;
  }
  if (n < 4) {
    // No room for a mark: the longest whole-character prefix that fits.
    const size_t keep = plat::DbcsFitLength(std::string_view(src, length), n - 1);
    std::memcpy(dst, src, keep);
    dst[keep] = '\0';
    return;
  }
  const size_t limit = n - 4;
  size_t p = 0;
  while (p < limit) p += plat::IsDbcsLead(static_cast<unsigned char>(src[p])) ? 2 : 1;
  std::memcpy(dst, src, p);
  if (p > limit) {
    // A two-byte character straddled the limit and was kept whole.
    std::memcpy(dst + n - 3, "..", 2);
  } else if (plat::IsDbcsLead(static_cast<unsigned char>(src[limit]))) {
    dst[n - 4] = src[n - 4];
    dst[n - 3] = src[n - 3];
    dst[n - 2] = '.';
  } else {
    dst[n - 4] = src[n - 4];
    std::memcpy(dst + n - 3, "..", 2);
  }
  dst[n - 1] = '\0';
}
