// The attributes of one markup tag, the text between "<" and ">" (or a "#" code). Writers
// separate attributes with "," or ";", as in "c=255,e=b,s=240" or "face=黑体;c=255": a key
// counts only at the start of the tag or right after a "," or a ";", and a value runs to the
// next "," or ";" (or the end), so a URL holding "c=" or "notify" stays one value. The keys
// whose value is a list ("url_text=", "url_load=", "url_btn=", "z=", "m=") take the rest of
// the tag up to a ";", commas included, and no key is looked for inside it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class MarkupTag {
 public:
  explicit MarkupTag(std::string_view text) : text_(text) {}

  std::string_view Text() const { return text_; }
  bool Has(std::string_view key) const { return Find(key) != std::string_view::npos; }
  // The value after the key; none when the key is absent.
  std::optional<std::string_view> Value(std::string_view key) const;
  // The value's leading integer (atoi rules); none when the key is absent.
  std::optional<int> Int(std::string_view key) const;
  // The items of a list key's value; empty when the key is absent or the value is empty.
  std::vector<std::string> Items(std::string_view key) const;

  static bool IsListKey(std::string_view key);

 private:
  // Where the key starts at a key position, or npos.
  size_t Find(std::string_view key) const;

  std::string_view text_;
};

// The colour of a "#" letter (B, G, K, R, W, Y in either case); none for other letters.
std::optional<uint32_t> MarkupLetterColor(char letter);
// Six characters RRGGBB as a COLORREF; a character that is no hexadecimal digit, and a
// missing one, counts as 0.
uint32_t MarkupHexColor(std::string_view digits);
