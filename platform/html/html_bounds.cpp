#include "platform/html/html_bounds.h"

#include <gumbo.h>

#include <algorithm>
#include <climits>
#include <initializer_list>
#include <utility>
#include <vector>

namespace plat {
namespace {

using Names = std::initializer_list<std::string_view>;

bool In(std::string_view name, Names names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithNoCase(std::string_view s, size_t at, std::string_view prefix) {
  if (s.size() - at < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (Lower(s[at + i]) != prefix[i]) return false;
  }
  return true;
}

const Names kVoid = {"area",  "base",  "basefont", "bgsound", "br",    "col",    "embed",
                     "frame", "hr",    "image",    "img",     "input", "keygen", "link",
                     "meta",  "param", "source",   "track",   "wbr"};
const Names kFormatting = {"a",    "b", "big",   "code",   "em",     "font", "i",
                           "nobr", "s", "small", "strike", "strong", "tt",   "u"};
// Elements that bound the reopening of formatting elements, and the default scope.
const Names kMarkers = {"applet", "caption", "marquee", "object", "td", "th", "template"};
const Names kScope = {"applet", "caption", "html", "marquee", "object",
                      "table",  "td",      "th",   "template"};
const Names kButtonScope = {"applet", "caption", "html", "marquee",  "object",
                            "table",  "td",      "th",   "template", "button"};
const Names kListScope = {"applet", "caption", "html",     "marquee", "object", "table",
                          "td",     "th",      "template", "ol",      "ul"};
const Names kTableScope = {"html", "table", "template"};
const Names kClosesP = {
    "address", "article", "aside",    "blockquote", "center", "details", "dialog",   "dir",
    "div",     "dl",      "fieldset", "figcaption", "figure", "footer",  "header",   "hgroup",
    "main",    "menu",    "nav",      "ol",         "p",      "section", "summary",  "ul",
    "h1",      "h2",      "h3",       "h4",         "h5",     "h6",      "pre",      "listing",
    "form",    "hr",      "xmp",      "li",         "dd",     "dt",      "plaintext"};
// Elements that end the search for an open list item to close (the parser's special ones).
const Names kSpecial = {
    "address",    "applet",  "area",   "article", "aside",     "base",     "basefont", "bgsound",
    "blockquote", "body",    "br",     "button",  "caption",   "center",   "col",      "colgroup",
    "dd",         "details", "dir",    "div",     "dl",        "dt",       "embed",    "fieldset",
    "figcaption", "figure",  "footer", "form",    "frame",     "frameset", "h1",       "h2",
    "h3",         "h4",      "h5",     "h6",      "head",      "header",   "hgroup",   "hr",
    "html",       "iframe",  "img",    "input",   "keygen",    "li",       "link",     "listing",
    "main",       "marquee", "menu",   "meta",    "nav",       "noembed",  "noframes", "noscript",
    "object",     "ol",      "p",      "param",   "plaintext", "pre",      "script",   "section",
    "select",     "source",  "style",  "summary", "table",     "tbody",    "td",       "template",
    "textarea",   "tfoot",   "th",     "thead",   "title",     "tr",       "track",    "ul",
    "wbr",        "xmp"};
// Tags left out, their content kept as ordinary markup: frames, foreign (SVG, MathML) and
// template content, which the parser reads by rules of their own, and the obsolete isindex,
// which it expands into several elements. Nothing of them is drawn.
const Names kIgnored = {"frameset", "frame", "svg", "math", "template", "isindex"};
// End tags that close the nearest open element of their name in scope; any other end tag
// closes it only when no special element is open above it.
const Names kScopedEnd = {
    "address", "article", "aside",   "blockquote", "button",     "center", "details", "dialog",
    "dir",     "div",     "dl",      "fieldset",   "figcaption", "figure", "footer",  "header",
    "hgroup",  "listing", "main",    "menu",       "nav",        "ol",     "pre",     "section",
    "summary", "ul",      "form",    "p",          "li",         "dd",     "dt",      "h1",
    "h2",      "h3",      "h4",      "h5",         "h6",         "applet", "marquee", "object",
    "select",  "table",   "caption", "colgroup",   "tbody",      "thead",  "tfoot",   "tr",
    "td",      "th"};
const Names kHeadings = {"h1", "h2", "h3", "h4", "h5", "h6"};
const Names kSections = {"tbody", "thead", "tfoot"};
const Names kCells = {"td", "th"};
const Names kTableParts = {"caption", "colgroup", "col", "tbody", "thead",
                           "tfoot",   "tr",       "td",  "th"};
// Elements the parser handles by the rules of the document head: no reopening before them.
const Names kHeadRules = {"base",   "link",  "meta",     "noscript",
                          "script", "style", "template", "title"};
// Raw-text elements: their content is dropped, or kept with '<' made harmless.
const Names kDropContent = {"script", "iframe", "noembed", "noframes"};
const Names kSpaceForLt = {"style", "xmp"};
const Names kEscapeLt = {"title", "textarea"};

struct Attribute {
  std::string name;  // lower case
  std::string_view value;
  bool has_value = false;
};

struct Tag {
  std::string name;  // lower case
  std::vector<Attribute> attributes;
  size_t end = 0;  // just past the '>'
  bool complete = false;
};

// Reads a tag whose name starts at `at` the way the HTML tokenizer does: a '>' ends it except
// inside a quoted attribute value.
Tag ReadTag(std::string_view s, size_t at) {
  Tag tag;
  size_t i = at;
  while (i < s.size() && !IsSpace(s[i]) && s[i] != '/' && s[i] != '>') tag.name += Lower(s[i++]);
  for (;;) {
    while (i < s.size() && IsSpace(s[i])) ++i;
    if (i >= s.size()) return tag;
    if (s[i] == '>') break;
    if (s[i] == '/') {
      ++i;
      continue;
    }
    Attribute attribute;
    attribute.name += Lower(s[i++]);
    while (i < s.size() && !IsSpace(s[i]) && s[i] != '/' && s[i] != '>' && s[i] != '=') {
      attribute.name += Lower(s[i++]);
    }
    while (i < s.size() && IsSpace(s[i])) ++i;
    if (i < s.size() && s[i] == '=') {
      ++i;
      while (i < s.size() && IsSpace(s[i])) ++i;
      if (i >= s.size()) return tag;
      attribute.has_value = true;
      if (s[i] == '"' || s[i] == '\'') {
        const size_t close = s.find(s[i], i + 1);
        if (close == std::string_view::npos) return tag;
        attribute.value = s.substr(i + 1, close - i - 1);
        i = close + 1;
      } else {
        const size_t start = i;
        while (i < s.size() && !IsSpace(s[i]) && s[i] != '>') ++i;
        attribute.value = s.substr(start, i - start);
      }
    }
    tag.attributes.push_back(std::move(attribute));
  }
  tag.end = i + 1;
  tag.complete = true;
  return tag;
}

// A cell span as the layout reads it (leading integer); one written with character references
// counts as out of range, since its value shows only once they are decoded.
int SpanValue(std::string_view raw) {
  if (raw.find('&') != std::string_view::npos) return INT_MAX;
  size_t i = 0;
  while (i < raw.size() && IsSpace(raw[i])) ++i;
  if (i < raw.size() && (raw[i] == '+' || raw[i] == '-')) {
    if (raw[i++] == '-') return 0;
  }
  long value = 0;
  for (; i < raw.size() && raw[i] >= '0' && raw[i] <= '9'; ++i) {
    value = std::min<long>(value * 10 + (raw[i] - '0'), INT_MAX);
  }
  return static_cast<int>(value);
}

struct Entry {
  std::string name;
  bool kept = true;         // in the output, or made by the parser itself
  size_t pending_mark = 0;  // pending formatting elements when a marker opened
  int rows = 0;             // tables: rows, the current row's columns, the widest row
  int row_width = 0;
  int max_width = 0;
  bool full = false;  // tables: no more rows or cells
};

class Bounder {
 public:
  Bounder(std::string_view in, const HtmlBounds& bounds) : in_(in), bounds_(bounds) {
    out_.reserve(in.size());
  }

  BoundedHtml Run() {
    while (pos_ < in_.size() && !stop_) {
      const size_t lt = in_.find('<', pos_);
      const size_t end = lt == std::string_view::npos ? in_.size() : lt;
      if (end > pos_) Text(in_.substr(pos_, end - pos_));
      pos_ = end;
      if (pos_ < in_.size() && !stop_) Markup();
    }
    return {std::move(out_), cut_};
  }

 private:
  int Depth() const { return static_cast<int>(kept_depth_ + pending_.size()); }

  void Cut() {
    cut_ = true;
    stop_ = true;
  }

  // A tag the text ends inside: the parser drops it, and nothing follows.
  void End() { stop_ = true; }

  // Copies text, counting the nodes the layout makes of it; a '<' in it is escaped.
  void Text(std::string_view text) {
    if (!pending_.empty() && !Reconstruct()) return;
    bool in_word = false;
    for (size_t i = 0; i < text.size();) {
      const auto c = static_cast<unsigned char>(text[i]);
      const size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      const bool space = IsSpace(text[i]);
      const bool word_start = !space && (!in_word || length >= 3);
      if (space || word_start) {
        if (++text_nodes_ > bounds_.max_text_nodes) return Cut();
      }
      in_word = !space && length < 3;
      if (text[i] == '<') {
        out_ += "&lt;";
      } else {
        out_.append(text.substr(i, std::min(length, text.size() - i)));
      }
      i += length;
    }
  }

  void Markup() {
    const size_t at = pos_;
    const char next = at + 1 < in_.size() ? in_[at + 1] : '\0';
    if (next == '!') {
      if (in_.compare(at, 4, "<!--") == 0) return SkipComment();
      if (StartsWithNoCase(in_, at, "<!doctype")) {
        const size_t close = in_.find('>', at);
        if (close == std::string_view::npos) return End();
        out_.append(in_.substr(at, close + 1 - at));
        pos_ = close + 1;
        return;
      }
      return SkipTo('>');
    }
    if (next == '?') return SkipTo('>');
    if (next == '/') {
      const char after = at + 2 < in_.size() ? in_[at + 2] : '\0';
      if (IsAlpha(after)) return EndTag(ReadTag(in_, at + 2), at);
      if (after == '\0' && at + 2 >= in_.size()) {
        pos_ = in_.size();
        return;
      }
      return SkipTo('>');
    }
    if (IsAlpha(next)) return StartTag(ReadTag(in_, at + 1), at);
    Text("<");
    ++pos_;
  }

  void SkipComment() {
    const size_t body = pos_ + 4;
    if (in_.compare(body, 1, ">") == 0) {
      pos_ = body + 1;
      return;
    }
    if (in_.compare(body, 2, "->") == 0) {
      pos_ = body + 2;
      return;
    }
    const size_t plain = in_.find("-->", body);
    const size_t bang = in_.find("--!>", body);
    if (plain == std::string_view::npos && bang == std::string_view::npos) {
      pos_ = in_.size();
    } else if (bang < plain) {
      pos_ = bang + 4;
    } else {
      pos_ = plain + 3;
    }
  }

  void SkipTo(char c) {
    const size_t close = in_.find(c, pos_);
    pos_ = close == std::string_view::npos ? in_.size() : close + 1;
  }

  // The nearest entry named one of names below `limit`, not past a boundary of scope; or
  // npos. Dropped entries are found only for their own end tags: the parser never saw them.
  size_t Find(Names names, Names scope, size_t limit, bool dropped_too = false) const {
    for (size_t i = limit; i-- > 0;) {
      const Entry& e = stack_[i];
      if ((e.kept || dropped_too) && In(e.name, names)) return i;
      if (e.kept && In(e.name, scope)) break;
    }
    return std::string::npos;
  }

  // The open list item (li, or dd and dt) a new one closes: the search stops at any special
  // element but address, div and p.
  size_t FindItem(Names names, size_t limit) const {
    for (size_t i = limit; i-- > 0;) {
      const Entry& e = stack_[i];
      if (!e.kept) continue;
      if (In(e.name, names)) return i;
      if (In(e.name, kSpecial) && !In(e.name, {"address", "div", "p"})) break;
    }
    return std::string::npos;
  }

  size_t TopKept(size_t limit) const {
    for (size_t i = limit; i-- > 0;) {
      if (stack_[i].kept) return i;
    }
    return std::string::npos;
  }

  bool TopIs(size_t limit, Names names) const {
    const size_t top = TopKept(limit);
    return top != std::string::npos && In(stack_[top].name, names);
  }

  size_t NearestTable() const {
    for (size_t i = stack_.size(); i-- > 0;) {
      if (stack_[i].kept && stack_[i].name == "table") return i;
    }
    return std::string::npos;
  }

  // Pops the stack down to `size` entries. Formatting elements popped by anything but their
  // own end tag stay pending: the parser reopens them before the next text or inline element.
  void PopTo(size_t size, bool own_end_tag) {
    while (stack_.size() > size) {
      Entry& e = stack_.back();
      const bool target = stack_.size() == size + 1;
      if (e.kept) {
        --kept_depth_;
        if (In(e.name, kFormatting) && !(target && own_end_tag)) pending_.push_back(e.name);
        if (In(e.name, kMarkers)) pending_.resize(std::min(pending_.size(), e.pending_mark));
      }
      stack_.pop_back();
    }
  }

  // The end of the formatting element at `at`, as the parser's adoption of misnested
  // elements goes: with a special element above it, that element and what it holds stay
  // open (under a copy of the formatting element), so only the element itself is taken.
  // The copies it makes count as elements: one of the formatting element and one of each
  // formatting element between, counted high.
  void Adopt(size_t at) {
    size_t copies = 1;
    for (size_t i = at + 1; i < stack_.size(); ++i) {
      if (!stack_[i].kept) continue;
      if (In(stack_[i].name, kFormatting)) ++copies;
      if (!In(stack_[i].name, kSpecial)) continue;
      stack_.erase(stack_.begin() + static_cast<long>(at));
      --kept_depth_;
      elements_ += copies + 1;
      if (elements_ > bounds_.max_elements) Cut();
      return;
    }
    PopTo(at, true);
  }

  size_t PendingMark() const {
    for (size_t i = stack_.size(); i-- > 0;) {
      if (stack_[i].kept && In(stack_[i].name, kMarkers)) return stack_[i].pending_mark;
    }
    return 0;
  }

  // The parser reopens the pending formatting elements (those inside the current cell).
  bool Reconstruct() {
    const size_t mark = std::min(PendingMark(), pending_.size());
    const size_t count = pending_.size() - mark;
    if (count == 0) return true;
    if (elements_ + count > bounds_.max_elements) {
      Cut();
      return false;
    }
    elements_ += count;
    std::vector<std::string> reopened(pending_.begin() + static_cast<long>(mark), pending_.end());
    pending_.resize(mark);
    for (std::string& name : reopened) Push(std::move(name), true);
    return true;
  }

  void Push(std::string name, bool kept) {
    Entry e;
    e.name = std::move(name);
    e.kept = kept;
    e.pending_mark = pending_.size();
    if (kept) ++kept_depth_;
    stack_.push_back(std::move(e));
  }

  // The stack size after the start tag `name` closes what it implies, and the elements the
  // parser adds above it (a table's body and row). False: the parser ignores this tag.
  bool Plan(const Tag& tag, size_t* top, std::vector<const char*>* added) const {
    const std::string& name = tag.name;
    size_t limit = stack_.size();
    const auto close = [&](Names names, Names scope) {
      const size_t at = Find(names, scope, limit);
      if (at != std::string::npos) limit = at;
    };
    if (In(name, kTableParts)) {
      const size_t table = NearestTable();
      if (table == std::string::npos || stack_[table].full) return false;
      if (In(name, kCells)) {
        close(kCells, kTableScope);
        if (TopIs(limit, kSections)) {
          added->push_back("tr");
        } else if (TopIs(limit, {"table"})) {
          added->push_back("tbody");
          added->push_back("tr");
        } else if (!TopIs(limit, {"tr"})) {
          return false;
        }
      } else if (name == "tr") {
        close({"tr"}, kTableScope);
        if (TopIs(limit, {"table"})) {
          added->push_back("tbody");
        } else if (!TopIs(limit, kSections)) {
          return false;
        }
      } else {
        if (In(name, kSections) || name == "caption" || name == "colgroup") {
          close({"tbody", "thead", "tfoot", "caption", "colgroup"}, kTableScope);
        }
        if (!TopIs(limit, {"table", "colgroup"})) return false;
      }
    } else {
      const auto close_item = [&](Names names) {
        const size_t at = FindItem(names, limit);
        if (at != std::string::npos) limit = at;
      };
      if (name == "li") close_item({"li"});
      if (name == "dd" || name == "dt") close_item({"dd", "dt"});
      if (In(name, kClosesP)) close({"p"}, kButtonScope);
      if (In(name, kHeadings) && TopIs(limit, kHeadings)) limit = TopKept(limit);
      if (name == "option" && TopIs(limit, {"option"})) limit = TopKept(limit);
      if (name == "optgroup" && TopIs(limit, {"option"})) limit = TopKept(limit);
      if (name == "button") close({name}, kScope);
    }
    *top = limit;
    return true;
  }

  // Counts a table row or cell against its table's budget; false when the table is full.
  bool FitsTable(const Tag& tag, const std::vector<const char*>& added) {
    const bool row =
        tag.name == "tr" || std::find_if(added.begin(), added.end(), [](const char* n) {
                              return std::string_view(n) == "tr";
                            }) != added.end();
    const bool cell = In(tag.name, kCells);
    if (!row && !cell) return true;
    Entry& table = stack_[NearestTable()];
    const long rows = table.rows + (row ? 1 : 0);
    const long width = (row ? 0 : table.row_width) + (cell ? CellSpan(tag, "colspan") : 0);
    if (rows * std::max<long>({table.max_width, width, 1}) > bounds_.max_table_cells) {
      table.full = true;
      return false;
    }
    table.rows = static_cast<int>(rows);
    table.row_width = static_cast<int>(width);
    table.max_width = std::max(table.max_width, table.row_width);
    return true;
  }

  int CellSpan(const Tag& tag, std::string_view attribute) const {
    for (const Attribute& a : tag.attributes) {
      if (a.name == attribute && a.has_value) {
        return std::clamp(SpanValue(a.value), 1, bounds_.max_span);
      }
    }
    return 1;
  }

  void StartTag(const Tag& tag, size_t at) {
    if (!tag.complete) return End();
    pos_ = tag.end;
    const std::string& name = tag.name;
    if (In(name, kIgnored)) return;
    if (name == "html" || name == "head" || name == "body") {
      out_.append(in_.substr(at, tag.end - at));
      return;
    }
    if (name == "plaintext") {
      out_ += "<pre>";
      Text(in_.substr(pos_));
      pos_ = in_.size();
      return;
    }
    const bool raw = In(name, kDropContent) || In(name, kSpaceForLt) || In(name, kEscapeLt);
    const bool leaf = raw || In(name, kVoid);
    size_t top = stack_.size();
    std::vector<const char*> added;
    // A tag the parser would ignore is left out as well; one past a bound cuts the page.
    bool keep = Plan(tag, &top, &added);
    const bool reopens = !In(name, kClosesP) && !In(name, kTableParts) && !In(name, kHeadRules);
    if (keep && (Depth() + static_cast<int>(added.size()) + 1 > bounds_.max_depth ||
                 !FitsTable(tag, added))) {
      keep = false;
      cut_ = true;
    }
    if (!keep) {
      if (raw) return SkipRawText(name, false);
      if (!leaf && stack_.size() < static_cast<size_t>(2 * bounds_.max_depth)) Push(name, false);
      return;
    }
    PopTo(top, false);
    if (name == "a" || name == "nobr") {
      const size_t open = Find({name}, kScope, stack_.size());
      if (open != std::string::npos) Adopt(open);
    }
    if (reopens && !Reconstruct()) return;
    if (elements_ + added.size() + 1 > bounds_.max_elements) return Cut();
    elements_ += added.size() + 1;
    for (const char* a : added) Push(a, true);
    if (In(name, kCells)) {
      WriteCell(tag);
    } else {
      out_.append(in_.substr(at, tag.end - at));
    }
    if (raw) return SkipRawText(name, true);
    if (!leaf) Push(name, true);
  }

  // A cell's tag written anew with its spans clamped.
  void WriteCell(const Tag& tag) {
    out_ += '<';
    out_ += tag.name;
    for (const Attribute& a : tag.attributes) {
      out_ += ' ';
      out_ += a.name;
      if (!a.has_value) continue;
      out_ += "=\"";
      if (a.name == "colspan" || a.name == "rowspan") {
        out_ += std::to_string(CellSpan(tag, a.name));
      } else {
        for (char c : a.value) {
          if (c == '"') {
            out_ += "&quot;";
          } else {
            out_ += c;
          }
        }
      }
      out_ += '"';
    }
    out_ += '>';
  }

  // The content and end tag of a raw-text element; `keep` writes them.
  void SkipRawText(const std::string& name, bool keep) {
    size_t close = pos_;
    for (;;) {
      close = in_.find("</", close);
      if (close == std::string_view::npos) break;
      const size_t after = close + 2 + name.size();
      if (StartsWithNoCase(in_, close + 2, name) &&
          (after >= in_.size() || IsSpace(in_[after]) || in_[after] == '/' || in_[after] == '>')) {
        break;
      }
      close += 2;
    }
    const std::string_view content =
        in_.substr(pos_, (close == std::string_view::npos ? in_.size() : close) - pos_);
    size_t end = in_.size();
    if (close != std::string_view::npos) {
      const Tag end_tag = ReadTag(in_, close + 2);
      if (end_tag.complete) end = end_tag.end;
    }
    pos_ = end;
    if (!keep) return;
    if (name == "style" && !CssWithinBounds(content)) {
      cut_ = true;
    } else if (In(name, kSpaceForLt)) {
      for (char c : content) out_ += c == '<' ? ' ' : c;
    } else if (In(name, kEscapeLt)) {
      for (char c : content) {
        if (c == '<') {
          out_ += "&lt;";
        } else {
          out_ += c;
        }
      }
    }
    out_ += "</";
    out_ += name;
    out_ += '>';
  }

  void EndTag(const Tag& tag, size_t at) {
    if (!tag.complete) return End();
    pos_ = tag.end;
    const std::string& name = tag.name;
    const std::string_view raw_tag = in_.substr(at, tag.end - at);
    if (In(name, kIgnored)) return;
    if (name == "html" || name == "head" || name == "body") {
      out_.append(raw_tag);
      return;
    }
    if (name == "br") return StrayEndTag(raw_tag);  // read as <br>
    if (!In(name, kScopedEnd) && !In(name, kFormatting)) {
      // Any other end tag closes the nearest element of its name unless a special element
      // comes first.
      for (size_t i = stack_.size(); i-- > 0;) {
        const Entry& e = stack_[i];
        if (e.name == name) {
          if (e.kept) {
            out_.append(raw_tag);
            PopTo(i, true);
          } else {
            stack_.erase(stack_.begin() + static_cast<long>(i));
          }
          return;
        }
        if (e.kept && In(e.name, kSpecial)) return;
      }
      return;
    }
    Names scope = kScope;
    if (name == "p") scope = kButtonScope;
    if (name == "li") scope = kListScope;
    if (In(name, kTableParts) || name == "table") scope = kTableScope;
    const size_t found = Find({name}, scope, stack_.size(), /*dropped_too=*/true);
    if (found != std::string::npos && !stack_[found].kept) {
      // Its start tag was dropped: so is it, and what the parser keeps open stays open.
      stack_.erase(stack_.begin() + static_cast<long>(found));
      return;
    }
    if (found != std::string::npos) {
      out_.append(raw_tag);
      if (In(name, kFormatting)) {
        Adopt(found);
      } else {
        PopTo(found, true);
      }
      return;
    }
    if (In(name, kFormatting)) {
      const size_t mark = std::min(PendingMark(), pending_.size());
      for (size_t i = pending_.size(); i-- > mark;) {
        if (pending_[i] == name) {
          pending_.erase(pending_.begin() + static_cast<long>(i));
          out_.append(raw_tag);
          return;
        }
      }
    }
    if (name == "p") StrayEndTag(raw_tag);
  }

  // "</p>" without an open p, and "</br>", make elements of their own; other stray end tags
  // are left out.
  void StrayEndTag(std::string_view raw_tag) {
    if (Depth() + 1 > bounds_.max_depth || elements_ + 1 > bounds_.max_elements) {
      cut_ = true;
      return;
    }
    ++elements_;
    out_.append(raw_tag);
  }

  std::string_view in_;
  const HtmlBounds& bounds_;
  size_t pos_ = 0;
  std::string out_;
  bool cut_ = false;
  bool stop_ = false;
  std::vector<Entry> stack_;
  std::vector<std::string> pending_;  // formatting elements the parser will reopen
  size_t kept_depth_ = 0;
  size_t elements_ = 0;
  size_t text_nodes_ = 0;
};

}  // namespace

BoundedHtml BoundHtml(std::string_view utf8, const HtmlBounds& bounds) {
  return Bounder(utf8, bounds).Run();
}

bool CssWithinBounds(std::string_view css) {
  constexpr int kMaxNesting = 16;
  constexpr size_t kMaxPrelude = 4096;
  // Open blocks and brackets; true for a block of declarations, where no selector is read.
  std::vector<bool> open;
  size_t prelude = 0;
  bool at_rule = false;
  char quote = 0;
  for (size_t i = 0; i < css.size(); ++i) {
    const char c = css[i];
    if (quote != 0) {
      if (c == '\\') {
        ++i;
      } else if (c == quote) {
        quote = 0;
      }
      continue;
    }
    if (c == '/' && i + 1 < css.size() && css[i + 1] == '*') {
      const size_t close = css.find("*/", i + 2);
      if (close == std::string_view::npos) break;
      i = close + 1;
      continue;
    }
    const bool in_declarations = !open.empty() && open.back();
    if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '{' || c == '(' || c == '[') {
      if (static_cast<int>(open.size()) >= kMaxNesting) return false;
      open.push_back(c == '{' ? !at_rule : in_declarations);
      at_rule = false;
      prelude = 0;
      continue;
    } else if (c == '}' || c == ')' || c == ']') {
      if (!open.empty()) open.pop_back();
      prelude = 0;
      continue;
    } else if (c == ';' && !in_declarations) {
      at_rule = false;
      prelude = 0;
      continue;
    } else if (c == '@' && prelude == 0) {
      at_rule = true;
    }
    if (!in_declarations && ++prelude > kMaxPrelude) return false;
  }
  return true;
}

HtmlTreeSize MeasureHtml(std::string_view text) {
  GumboOptions options = kGumboDefaultOptions;
  options.max_errors = 0;  // each recorded error copies the open elements
  GumboOutput* output = gumbo_parse_with_options(&options, text.data(), text.size());
  HtmlTreeSize size;
  std::vector<std::pair<const GumboNode*, int>> todo = {{output->root, 1}};
  while (!todo.empty()) {
    const auto [node, depth] = todo.back();
    todo.pop_back();
    ++size.elements;
    size.depth = std::max(size.depth, depth);
    const GumboVector& children = node->v.element.children;
    for (unsigned i = 0; i < children.length; ++i) {
      const auto* child = static_cast<const GumboNode*>(children.data[i]);
      if (child->type == GUMBO_NODE_ELEMENT || child->type == GUMBO_NODE_TEMPLATE) {
        todo.emplace_back(child, depth + 1);
      }
    }
  }
  gumbo_destroy_output(&options, output);
  return size;
}

}  // namespace plat
