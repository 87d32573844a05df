// An ini file held as its lines, with the lookup and edit rules of Windows profile files:
// section and key names match without regard to ASCII case, the first match wins, values are
// trimmed (and lose one pair of enclosing quotes), and an edit keeps every other line as it was.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

class IniDocument {
 public:
  static IniDocument Parse(std::string_view text);

  std::optional<std::string> Get(std::string_view section, std::string_view key) const;
  // The value parsed as a leading integer (sign, decimal or 0x hex, rest ignored; no digits
  // gives 0), kept to 32 bits; the default when the section or key is missing or the value empty.
  unsigned GetInt(std::string_view section, std::string_view key, int default_value) const;
  // Replaces the key's line, or adds "key=value" at the end of the section (made if missing).
  void Set(std::string_view section, std::string_view key, std::string_view value);
  bool RemoveKey(std::string_view section, std::string_view key);
  bool RemoveSection(std::string_view section);

  std::string Serialize() const;

 private:
  struct Range {
    size_t header;  // index of the "[section]" line
    size_t end;     // one past the section's last line
  };
  std::optional<Range> FindSection(std::string_view section) const;
  std::optional<size_t> FindKey(const Range& r, std::string_view key) const;

  std::vector<std::string> lines_;
  std::string eol_ = "\r\n";
  bool final_eol_ = true;
};

}  // namespace plat
