// Small text tasks of the engine: integer reading, quoted texts, durations, tag values and
// comma splitting.
#include <climits>
#include <cstdio>

#include "engine/core/util/engine_util.h"

int StrToInt(std::string_view text) {
  size_t i = 0;
  auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (i < text.size() && blank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Stops at 2147483648, one above INT_MAX, so that a minus sign can still reach INT_MIN:
    // -9999999999 gives -2147483648 and 9999999999 gives 2147483647. Without digits the result is
    // 0.
    if (value > int64_t{INT_MAX} + 1) value = int64_t{INT_MAX} + 1;  // saturate
  }
  if (negative) return static_cast<int>(-value);
  return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

std::string ExtractQuotedText(std::string_view text) {
  size_t first = text.find('"');
  size_t last = text.rfind('"');
  // Equal positions mean a single quote. With more than two, inner quotes stay: "a" or "b" yields
  // a" or "b.
  if (first == std::string_view::npos || first == last) return std::string(text);
  return std::string(text.substr(first + 1, last - first - 1));
}

std::string FormatDurationMs(uint32_t ms) {
  char buf[32];
  const unsigned seconds = ms / 1000 % 60;
  // Exactly 3600000 ms prints 60:00, while 3725000 ms prints 01:02:05.
  if (ms <= 3600000u) {
    std::snprintf(buf, sizeof buf, "%02u:%02u", ms / 60000, seconds);
  } else {
    std::snprintf(buf, sizeof buf, "%02u:%02u:%02u", ms / 3600000, ms / 60000 % 60, seconds);
  }
  return buf;
}

int TagValue::ToInt() const { return StrToInt(text_); }

int TagValue::ToBool() const {
  if (text_ == "TRUE") return 1;
  if (text_ == "FALSE") return 0;
  return ToInt();
}

namespace {

// A template because emplace_back can build both std::string and TagValue, whose constructor is
// explicit.
template <typename List>
int SplitInto(std::string_view text, List& list) {
  if (text.empty()) return 0;
  size_t start = 0;
  for (size_t comma = text.find(','); comma != std::string_view::npos;
       comma = text.find(',', start)) {
    list.emplace_back(std::string(text.substr(start, comma - start)));
    start = comma + 1;
  }
  // Only the last item is dropped when empty: "a,,b" adds three items, "a," adds one. The returned
  // size includes items the list already held.
  if (start < text.size()) list.emplace_back(std::string(text.substr(start)));
  return static_cast<int>(list.size());
}

}  // namespace

int SplitByComma(std::string_view text, std::vector<std::string>& list) {
  return SplitInto(text, list);
}

int SplitTagValues(std::string_view text, std::vector<TagValue>& list) {
  return SplitInto(text, list);
}
