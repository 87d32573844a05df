// GBK <-> UTF-8 conversion at the program's edges (glyphs, titles, paths, clipboard).
#pragma once

#include <string>
#include <string_view>

namespace plat {

// Characters that have no counterpart (or malformed input) become "?".
std::string GbkToUtf8(std::string_view gbk);
std::string Utf8ToGbk(std::string_view utf8);

// One GBK character: the Unicode code point of a two-byte code (lead, trail), or 0 if none.
char32_t GbkCodeToUnicode(unsigned char lead, unsigned char trail);

}  // namespace plat
