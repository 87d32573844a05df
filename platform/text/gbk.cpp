/*
 * Converts text between GBK and UTF-8 through two lookup tables that are filled from iconv on
 * first use and read-only afterwards. GbkToUtf8 walks the bytes, looks up pairs and writes them
 * with AppendUtf8; Utf8ToGbk reads code points with NextUtf8 and looks them up in the reverse
 * table. ASCII passes through both ways without a lookup.
 */
#include "platform/text/gbk.h"

#include <iconv.h>

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>

namespace plat {
namespace {

// Tables built once from glibc's iconv "GBK": two-byte code -> BMP code point and back.
struct GbkTables {
  std::array<char16_t, 0x10000> to_unicode{};    // index lead << 8 | trail
  std::array<uint16_t, 0x10000> from_unicode{};  // 0 = not in GBK

  GbkTables() {
    iconv_t cd = iconv_open("UTF-16LE", "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv GBK unavailable");
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
      for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
        if (trail == 0x7F) continue;
        char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        unsigned char out[8];
        char* inp = in;
        char* outp = reinterpret_cast<char*>(out);
        size_t inleft = 2, outleft = sizeof(out);
        // Returns the descriptor to its initial state, so a pair that failed can't affect the next
        // one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &inp, &inleft, &outp, &outleft) == static_cast<size_t>(-1)) continue;
        if (sizeof(out) - outleft != 2) continue;  // outside the BMP: not expected in GBK
        char16_t u = static_cast<char16_t>(out[0] | out[1] << 8);
        uint16_t code = static_cast<uint16_t>(lead << 8 | trail);
        to_unicode[code] = u;
        // When several codes decode to the same character, the lowest one is kept for the way
        // back. Code points below 0x80 are left out because Utf8ToGbk writes them as single bytes.
        if (u >= 0x80 && from_unicode[u] == 0) from_unicode[u] = code;
      }
    }
    iconv_close(cd);
  }
};

const GbkTables& Tables() {
  // Initialisation of a local static is thread-safe; if the constructor throws, the next call
  // tries again.
  static const GbkTables tables;
  return tables;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // U+9519 becomes E9 94 99: the top 4 bits, then two groups of 6.
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Decodes one UTF-8 sequence at s[i]; advances i. Malformed input yields U+FFFD.
char32_t NextUtf8(std::string_view s, size_t& i) {
  unsigned char b = static_cast<unsigned char>(s[i++]);
  if (b < 0x80) return b;
  // The lead byte tells how many continuation bytes follow; -1 marks a continuation byte with no
  // lead.
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
  if (extra < 0 || b > 0xF4) return 0xFFFD;
  char32_t c = b & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    // The offending byte is not consumed, so in "\xC3(" the "(" is decoded next as itself.
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    c = c << 6 | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  // Rejects overlong forms, such as C0 AF, which decodes to 0x2F, below the two-byte minimum 0x80.
  if (c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0xFFFD;
  return c;
}

}  // namespace

char32_t GbkCodeToUnicode(unsigned char lead, unsigned char trail) {
  return Tables().to_unicode[lead << 8 | trail];
}

std::string GbkToUtf8(std::string_view gbk) {
  const GbkTables& t = Tables();
  std::string out;
  // Two GBK bytes become at most three UTF-8 bytes, so the buffer need not grow.
  out.reserve(gbk.size() * 3 / 2);
  for (size_t i = 0; i < gbk.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(gbk[i]);
    if (b < 0x80) {
      out += static_cast<char>(b);
      continue;
    }
    char16_t u = 0;
    if (b >= 0x81 && i + 1 < gbk.size()) {
      u = t.to_unicode[b << 8 | static_cast<unsigned char>(gbk[i + 1])];
      // The second byte is consumed only with a valid pair; otherwise it is read again as a
      // character of its own.
      if (u != 0) ++i;
    }
    if (u == 0) {
      out += '?';
    } else {
      AppendUtf8(out, u);
    }
  }
  return out;
}

std::string Utf8ToGbk(std::string_view utf8) {
  const GbkTables& t = Tables();
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    char32_t c = NextUtf8(utf8, i);
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    // The range check keeps code points beyond the BMP from indexing past the table.
    uint16_t code = c < 0x10000 ? t.from_unicode[c] : 0;
    if (code == 0) {
      out += '?';
    } else {
      out += static_cast<char>(code >> 8);
      out += static_cast<char>(code & 0xFF);
    }
  }
  return out;
}

}  // namespace plat
