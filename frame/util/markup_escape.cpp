/*
 * Rewrites outside text in one pass for two kinds of markup: EscapeMarkup adds '#' escapes and
 * keeps two-byte characters whole, EscapeTextTags replaces '<'.
 */
#include "frame/util/markup_escape.h"

#include "platform/text/dbcs.h"

namespace {

// After '#' these bytes make an escape of their own ("##", "#/", "#<", "#>").
bool JoinsHash(char next) { return next == '#' || next == '/' || next == '<' || next == '>'; }

// Starting at 0x40 keeps '#', '<' and '>' from being taken as a trail byte.
bool IsTrailByte(unsigned char b) { return b >= 0x40 && b != 0x7F && b != 0xFF; }

}  // namespace

std::string EscapeMarkup(std::string_view text, MarkupEscape mode) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (plat::IsDbcsLead(static_cast<unsigned char>(c))) {
      if (i + 1 < text.size() && IsTrailByte(static_cast<unsigned char>(text[i + 1]))) {
        out += c;
        out += text[++i];
      } else {
        // The next byte is not consumed, so a '<' there is still escaped: "?#<".
        out += '?';
      }
      continue;
    }
    if (c == '<' || c == '>') {
      out += '#';
    } else if (c == '#') {
      const bool last = i + 1 == text.size();
      // As peer text, "#r" stays unchanged, while "##" becomes "####".
      if (mode == MarkupEscape::kName || last || JoinsHash(text[i + 1])) out += '#';
    }
    out += c;
  }
  return out;
}

std::string EscapeTextTags(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c == '<') {
      out += "＜";
    } else {
      out += c;
    }
  }
  return out;
}
