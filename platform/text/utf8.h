// UTF-8 well-formedness for text from outside (web pages) before a parser sees it.
#pragma once

#include <string>
#include <string_view>

namespace plat {

// s with every run of bytes that do not belong to a well-formed UTF-8 sequence (stray
// continuation bytes, truncated sequences, overlong forms, surrogates, code points above
// U+10FFFF) replaced by one U+FFFD. Each NUL byte becomes U+FFFD too, so the result can
// travel as a C string.
std::string MendUtf8(std::string_view s);

}  // namespace plat
