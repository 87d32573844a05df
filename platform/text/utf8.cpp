#include "platform/text/utf8.h"

#include <cstddef>

namespace plat {
namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";

// Length of the well-formed sequence at s[i], or 0 when none starts there. The second byte's
// range depends on the lead (no overlong forms, no surrogates, nothing past U+10FFFF).
size_t SequenceLength(std::string_view s, size_t i) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
  const size_t left = s.size() - i;
  const unsigned char lead = b(0);
  if (lead >= 0x01 && lead <= 0x7F) return 1;
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (left < length || b(1) < low || b(1) > high) return 0;
  for (size_t k = 2; k < length; ++k) {
    if (b(k) < 0x80 || b(k) > 0xBF) return 0;
  }
  return length;
}

}  // namespace

std::string MendUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  bool in_bad_run = false;
  for (size_t i = 0; i < s.size();) {
    const size_t length = SequenceLength(s, i);
    if (length > 0) {
      out.append(s.substr(i, length));
      i += length;
      in_bad_run = false;
      continue;
    }
    if (!in_bad_run || s[i] == '\0') out += kReplacement;
    in_bad_run = s[i] != '\0';
    ++i;
  }
  return out;
}

}  // namespace plat
