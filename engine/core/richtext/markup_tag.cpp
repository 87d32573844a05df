/*
 * Reads attributes straight from the tag text, with no parsed copy: every lookup ends in Find,
 * which scans from the start. The object and the views Value returns point into the caller's text,
 * which must outlive them. The two colour functions stand apart and return values laid out as
 * 0x00BBGGRR.
 */
#include "engine/core/richtext/markup_tag.h"

#include <cstdint>

#include "engine/core/util/engine_util.h"

namespace {

constexpr std::string_view kListKeys[] = {"url_text=", "url_load=", "url_btn=", "z=", "m="};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

}  // namespace

bool MarkupTag::IsListKey(std::string_view key) {
  for (std::string_view k : kListKeys) {
    if (k == key) return true;
  }
  return false;
}

size_t MarkupTag::Find(std::string_view key) const {
  // An empty key would match at position 0 of a tag with text, so it is refused.
  if (key.empty()) return std::string_view::npos;
  size_t at = 0;
  // Jumps from one key position to the next. Looking for "c=" in "z=1,c=2;c=7" starts at the list
  // key "z=", skips to the ";" and finds the key at 8, not the one at 4.
  while (at < text_.size()) {
    const std::string_view rest = text_.substr(at);
    if (rest.starts_with(key)) return at;
    const char* separators = ",;";
    for (std::string_view list_key : kListKeys) {
      if (rest.starts_with(list_key)) {
        separators = ";";  // a list value holds its commas
        break;
      }
    }
    const size_t end = text_.find_first_of(separators, at);
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  return std::string_view::npos;
}

std::optional<std::string_view> MarkupTag::Value(std::string_view key) const {
  const size_t at = Find(key);
  if (at == std::string_view::npos) return std::nullopt;
  const size_t start = at + key.size();
  const size_t end = text_.find_first_of(IsListKey(key) ? ";" : ",;", start);
  // With no separator left, npos as the count takes the rest of the tag.
  return text_.substr(start, end == std::string_view::npos ? end : end - start);
}

std::optional<int> MarkupTag::Int(std::string_view key) const {
  const auto value = Value(key);
  if (!value) return std::nullopt;
  return StrToInt(*value);
}

std::vector<std::string> MarkupTag::Items(std::string_view key) const {
  std::vector<std::string> items;
  if (const auto value = Value(key)) SplitByComma(*value, items);
  return items;
}

std::optional<uint32_t> MarkupLetterColor(char letter) {
  switch (letter) {
    case 'B':
    case 'b':
      return 0xFF0000;
    case 'G':
    case 'g':
      return 0x00FF00;
    case 'K':
    case 'k':
      return 0x000000;
    case 'R':
    case 'r':
      return 0x0000FF;
    case 'W':
    case 'w':
      return 0xFFFFFF;
    case 'Y':
    case 'y':
      return 0x00FFFF;
    default:
      return std::nullopt;
  }
}

uint32_t MarkupHexColor(std::string_view digits) {
  auto pair = [&](size_t i) {
    const int hi = i < digits.size() ? HexDigit(digits[i]) : 0;
    const int lo = i + 1 < digits.size() ? HexDigit(digits[i + 1]) : 0;
    return static_cast<uint32_t>(hi * 16 + lo);
  };
  // The red pair goes into the low byte: "FF8000" gives 0x0080FF.
  return pair(0) | pair(2) << 8 | pair(4) << 16;
}
