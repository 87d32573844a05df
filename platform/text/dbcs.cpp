/*
 * Cuts GBK text to a byte limit on whole characters, and uses that cut to fill zero-padded fixed
 * fields.
 */
#include "platform/text/dbcs.h"

#include <cstring>

namespace plat {

size_t DbcsFitLength(std::string_view s, size_t max) {
  if (s.size() <= max) return s.size();
  size_t i = 0;
  while (i < max) {
    size_t step = IsDbcsLead(static_cast<unsigned char>(s[i])) ? 2 : 1;
    // For "ab错误c" and max 3, i is 2 and the next pair would end at 4, so the result is 2.
    if (i + step > max) break;
    i += step;
  }
  return i;
}

void CopyField(char* dst, size_t field_size, std::string_view src) {
  if (field_size == 0) return;
  // One byte is held back for the terminator.
  size_t n = DbcsFitLength(src, field_size - 1);
  if (n > 0) std::memcpy(dst, src.data(), n);  // an empty view may have no data at all
  std::memset(dst + n, 0, field_size - n);
}

std::string_view FieldText(const char* field, size_t field_size) {
  const void* zero = std::memchr(field, 0, field_size);
  return {field, zero ? static_cast<size_t>(static_cast<const char*>(zero) - field) : field_size};
}

}  // namespace plat
