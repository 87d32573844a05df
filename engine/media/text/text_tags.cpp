/*
 * Finds inline tags between '<' and '>' and turns their bodies into attribute and value pairs. A
 * caller gets the body's length from FindTagBody and passes the body to ParseTextTag, which looks
 * names up in a fixed table and hands each known attribute to a callback, left to right. The
 * callback decides what an attribute does, so drawing and mere checking share one parser. No state
 * is kept between calls.
 */
#include "engine/media/text/text_tags.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/util/engine_util.h"

namespace {

constexpr size_t kTagSearch = 256;  // bytes after the '<' that may hold its '>'

struct AttributeName {
  std::string_view name;
  TagAttribute attribute;
};

// Names are compared whole with lower-cased text, so entries must be lower case; closing tags are
// entries of their own.
constexpr AttributeName kAttributes[] = {
    {"color", TagAttribute::kColor},
    {"c", TagAttribute::kColor},
    {"rgb", TagAttribute::kRgb},
    {"/color", TagAttribute::kEndColor},
    {"size", TagAttribute::kSize},
    {"/size", TagAttribute::kEndSize},
    {"fontname", TagAttribute::kFontName},
    {"/fontname", TagAttribute::kEndFontName},
    {"bold", TagAttribute::kBold},
    {"/bold", TagAttribute::kEndBold},
    {"underline", TagAttribute::kUnderline},
    {"/underline", TagAttribute::kEndUnderline},
    {"italic", TagAttribute::kItalic},
    {"/italic", TagAttribute::kEndItalic},
    {"rowspace", TagAttribute::kRowSpace},
    {"/rowspace", TagAttribute::kEndRowSpace},
    {"pitch", TagAttribute::kPitch},
    {"/pitch", TagAttribute::kEndPitch},
    {"rightmargin", TagAttribute::kRightMargin},
    {"/rightmargin", TagAttribute::kEndRightMargin},
    {"leftmargin", TagAttribute::kLeftMargin},
    {"/leftmargin", TagAttribute::kEndLeftMargin},
    {"break", TagAttribute::kBreak},
};

// Moves i past the bytes that skip() accepts.
template <typename Skip>
void SkipWhile(std::string_view s, size_t& i, Skip skip) {
  while (i < s.size() && skip(s[i])) ++i;
}

// The bytes from i up to (not including) the first one that ends() accepts.
template <typename Ends>
std::string_view ReadUntil(std::string_view s, size_t& i, Ends ends) {
  const size_t start = i;
  while (i < s.size() && !ends(s[i])) ++i;
  return s.substr(start, i - start);
}

}  // namespace

// Answers the byte count between the brackets: 7 for "<size=20>". It is 0 both for "<>" and when
// no '>' is near enough, so neither counts as a tag.
size_t FindTagBody(const char* text, size_t length, size_t index) {
  const size_t last = std::min(length, index + 1 + kTagSearch);
  for (size_t i = index + 1; i < last; ++i) {
    if (text[i] == '>') return i - index - 1;
  }
  return 0;
}

std::optional<TagAttribute> FindTagAttribute(std::string_view name) {
  for (const AttributeName& entry : kAttributes) {
    if (entry.name == name) return entry.attribute;
  }
  return std::nullopt;
}

std::optional<uint32_t> ParseRgbValue(std::string_view value) {
  std::vector<std::string> parts;
  if (SplitByComma(value, parts) != 3) return std::nullopt;
  // Parts wrap to a byte, so 300 becomes 44. "255,128,0" gives 0x000080FF, red lowest as SetColor
  // expects.
  const uint32_t r = static_cast<uint32_t>(StrToInt(parts[0])) & 0xFF;
  const uint32_t g = static_cast<uint32_t>(StrToInt(parts[1])) & 0xFF;
  const uint32_t b = static_cast<uint32_t>(StrToInt(parts[2])) & 0xFF;
  return r | g << 8 | b << 16;
}

bool ParseTextTag(std::string_view body, const TagApply& apply) {
  std::string lower(body.substr(0, kMaxTagBody));
  LowerCaseAscii(lower);
  // Names and values are views into this local copy, so apply must not keep them after the call.
  const std::string_view s = lower;

  size_t i = 0;
  SkipWhile(s, i, [](char c) { return c == ' '; });
  const std::string_view word = ReadUntil(s, i, [](char c) { return c == ':' || c == '>'; });
  // Accepted without any attribute, so the caller skips the whole tag and shows nothing.
  if (word == "script" || word == "//") return true;

  bool applied = false;
  i = 0;
  for (;;) {
    SkipWhile(s, i, [](char c) { return c == ' ' || c == ';'; });
    if (i >= s.size()) break;
    const std::string_view name =
        ReadUntil(s, i, [](char c) { return c == '=' || c == ';' || c == '>'; });
    SkipWhile(s, i, [](char c) { return c == ' ' || c == '='; });
    const std::string_view value = ReadUntil(s, i, [](char c) { return c == ';' || c == '>'; });
    const std::optional<TagAttribute> attribute = FindTagAttribute(name);
    // Attributes before the failing one stay applied: "size=20;foo=1;bold" sets the size, never
    // reaches bold and still returns true, while "foo=1;size=20" returns false.
    if (!attribute || !apply(*attribute, value)) break;
    applied = true;
  }
  return applied;
}

// A dry run that changes no style. Its rgb test must match the one refusal in ApplyTagAttribute,
// or the two would disagree on what a tag is.
bool IsTextTagAccepted(std::string_view body) {
  return ParseTextTag(body, [](TagAttribute attribute, std::string_view value) {
    return attribute != TagAttribute::kRgb || ParseRgbValue(value).has_value();
  });
}
