/*
 * Holds ini text as a list of lines and answers lookups by scanning them again on each call, so
 * there is no index to keep in step with edits. FindSection turns a name into a range of line
 * numbers and FindKey searches that range; reads and edits both build on the two. Line numbers
 * hold only until a line is inserted or erased, so each edit looks them up afresh before it
 * changes the list. Parse also notes the line ending and whether the text ended with one, and
 * Serialize joins the lines with them.
 */
#include "platform/ini/ini_document.h"

#include <strings.h>

#include <cctype>

namespace plat {
namespace {

// The result is a view into the caller's text and lives no longer than it. A carriage return is
// dropped at the end only.
std::string_view Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

// Views need not be zero-terminated, so the sizes are compared first and then bound the
// comparison.
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// The name of a "[name]" line, or nothing.
std::optional<std::string_view> SectionName(std::string_view line) {
  std::string_view t = Trim(line);
  if (t.empty() || t.front() != '[') return std::nullopt;
  size_t close = t.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  // Text after the first bracket is ignored, so "[ NET ] x" names NET. A line without a closing
  // bracket is no header and stays in the section above it.
  return Trim(t.substr(1, close - 1));
}

struct KeyLine {
  std::string_view key, value;
};

std::optional<KeyLine> SplitKeyLine(std::string_view line) {
  std::string_view t = Trim(line);
  if (t.empty() || t.front() == ';') return std::nullopt;
  size_t eq = t.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  // Only the first equals sign splits, so "a=b=c" gives the value "b=c". A semicolon later in the
  // line is part of the value.
  return KeyLine{Trim(t.substr(0, eq)), Trim(t.substr(eq + 1))};
}

long long LeadingInteger(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  int base = 10;
  if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  unsigned long long v = 0;
  for (; i < s.size(); ++i) {
    int d = std::isdigit(static_cast<unsigned char>(s[i])) ? s[i] - '0'
            : base == 16 && std::isxdigit(static_cast<unsigned char>(s[i]))
                ? std::tolower(static_cast<unsigned char>(s[i])) - 'a' + 10
                : -1;
    if (d < 0) break;
    // Masking at each step keeps the low 32 bits and stops v from overflowing however many digits
    // follow: 4294967297 gives 1. For "0x1F90junk" v runs 1, 31, 505, 8080 and the loop ends at
    // the j.
    v = (v * base + static_cast<unsigned>(d)) & 0xFFFFFFFFull;
  }
  return negative ? -static_cast<long long>(v) : static_cast<long long>(v);
}

}  // namespace

IniDocument IniDocument::Parse(std::string_view text) {
  IniDocument doc;
  // The defaults stay for empty text, so a new file gets CRLF and a final line ending. The return
  // also keeps text.back() from being called on nothing.
  if (text.empty()) return doc;
  size_t first_nl = text.find('\n');
  // The first line break decides the ending for the whole document; text without one gets CRLF.
  doc.eol_ = (first_nl != std::string_view::npos && first_nl > 0 && text[first_nl - 1] == '\r')
                 ? "\r\n"
                 : (first_nl == std::string_view::npos ? "\r\n" : "\n");
  doc.final_eol_ = text.back() == '\n';
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    size_t end = nl == std::string_view::npos ? text.size() : nl;
    std::string_view line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    doc.lines_.emplace_back(line);
    // After a final newline pos equals the size, so "a\n" makes one line with no empty one after
    // it.
    pos = end + 1;
  }
  return doc;
}

std::optional<IniDocument::Range> IniDocument::FindSection(std::string_view section) const {
  std::string_view want = Trim(section);
  for (size_t i = 0; i < lines_.size(); ++i) {
    auto name = SectionName(lines_[i]);
    if (!name || !SameName(*name, want)) continue;
    // The range runs to the next header of whatever name, so blank lines and comments before that
    // header belong to this section.
    size_t end = i + 1;
    while (end < lines_.size() && !SectionName(lines_[end])) ++end;
    return Range{i, end};
  }
  return std::nullopt;
}

std::optional<size_t> IniDocument::FindKey(const Range& r, std::string_view key) const {
  std::string_view want = Trim(key);
  for (size_t i = r.header + 1; i < r.end; ++i) {
    auto kl = SplitKeyLine(lines_[i]);
    if (kl && SameName(kl->key, want)) return i;
  }
  return std::nullopt;
}

std::optional<std::string> IniDocument::Get(std::string_view section, std::string_view key) const {
  auto r = FindSection(section);
  if (!r) return std::nullopt;
  auto i = FindKey(*r, key);
  if (!i) return std::nullopt;
  // FindKey returns only lines that SplitKeyLine accepts, so the result here has a value.
  std::string_view v = SplitKeyLine(lines_[*i])->value;
  // The size check keeps a lone quote from counting as both the opening and the closing one.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    v = v.substr(1, v.size() - 2);
  }
  return std::string(v);
}

unsigned IniDocument::GetInt(std::string_view section, std::string_view key,
                             int default_value) const {
  auto v = Get(section, key);
  if (!v || v->empty()) return static_cast<unsigned>(default_value);
  // The cast wraps negative numbers, so "-5" gives 4294967291.
  return static_cast<unsigned>(LeadingInteger(*v));
}

void IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
  // The value goes in as given; blanks around it are trimmed only when it is read back.
  std::string line = std::string(Trim(key)) + "=" + std::string(value);
  auto r = FindSection(section);
  if (!r) {
    // A blank line sets the new section apart, unless the document is empty or already ends with
    // one.
    if (!lines_.empty() && !Trim(lines_.back()).empty()) lines_.emplace_back();
    std::string header = "[";
    header.append(Trim(section)).append("]");
    lines_.push_back(std::move(header));
    lines_.push_back(std::move(line));
    return;
  }
  if (auto i = FindKey(*r, key)) {
    // The whole line is replaced, so its indent and the old spelling of the key go too.
    lines_[*i] = std::move(line);
    return;
  }
  // After the section's last key, so blank lines and comments before the next section stay there.
  size_t at = r->end;
  while (at > r->header + 1 && !SplitKeyLine(lines_[at - 1])) --at;
  // The walk back stops below the header, so a section without keys gets its first one right under
  // it.
  lines_.insert(lines_.begin() + static_cast<ptrdiff_t>(at), std::move(line));
}

bool IniDocument::RemoveKey(std::string_view section, std::string_view key) {
  auto r = FindSection(section);
  if (!r) return false;
  auto i = FindKey(*r, key);
  if (!i) return false;
  lines_.erase(lines_.begin() + static_cast<ptrdiff_t>(*i));
  return true;
}

bool IniDocument::RemoveSection(std::string_view section) {
  auto r = FindSection(section);
  if (!r) return false;
  // Comments and blank lines up to the next header go with the section. A later section of the
  // same name stays and is the one found from then on.
  lines_.erase(lines_.begin() + static_cast<ptrdiff_t>(r->header),
               lines_.begin() + static_cast<ptrdiff_t>(r->end));
  return true;
}

std::string IniDocument::Serialize() const {
  std::string out;
  for (size_t i = 0; i < lines_.size(); ++i) {
    out += lines_[i];
    if (i + 1 < lines_.size() || final_eol_) out += eol_;
  }
  return out;
}

}  // namespace plat
