// The inline tags of drawn texts, such as <size=14;c=255>, <rgb=0,128,0>, </color> or <break>:
// finding a tag in a text and reading its attributes. What an attribute does is the text
// renderer's; a layout that only measures asks whether a tag would be accepted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

enum class TagAttribute {
  kColor,  // "color" or "c"
  kRgb,
  kEndColor,
  kSize,
  kEndSize,
  kFontName,
  kEndFontName,
  kBold,
  kEndBold,
  kUnderline,
  kEndUnderline,
  kItalic,
  kEndItalic,
  kRowSpace,
  kEndRowSpace,
  kPitch,
  kEndPitch,
  kRightMargin,
  kEndRightMargin,
  kLeftMargin,
  kEndLeftMargin,
  kBreak,
};

inline constexpr size_t kMaxTagBody = 255;

// When the '<' at text[index] is followed by a '>' within the next 256 bytes, with no zero
// byte before it and a body between them that is not empty: the body's length; else 0.
size_t FindTagBody(const char* text, size_t length, size_t index);

// The attribute of a (lower-case) name; nullopt for a name that is not one.
std::optional<TagAttribute> FindTagAttribute(std::string_view name);

// The colour 0x00BBGGRR of an "rgb" value: three decimal numbers separated by commas, each cut
// to 8 bits; nullopt for any other number of parts.
std::optional<uint32_t> ParseRgbValue(std::string_view value);

// Reads a tag body (lower-cased, at most kMaxTagBody bytes). A "script" or "//" tag is accepted
// and nothing else happens. Otherwise its name=value attributes, separated by ';', go to apply
// in order until a name is not an attribute or apply refuses one. The tag is accepted when at
// least one attribute was applied.
using TagApply = std::function<bool(TagAttribute attribute, std::string_view value)>;
bool ParseTextTag(std::string_view body, const TagApply& apply);

// Whether ParseTextTag would accept the body, with nothing applied.
bool IsTextTagAccepted(std::string_view body);
