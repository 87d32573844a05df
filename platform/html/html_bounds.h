// Bounds a page's markup before an HTML parser builds a tree of it. The parser's time and
// memory grow with the square of the nesting depth, and the layout walks the tree
// recursively, so the text is cut down first, token by token, on a model of the tree the
// parser will build (open elements, the formatting elements it reopens, the table rows and
// bodies it adds). The model errs towards deeper and larger; MeasureHtml then checks the real
// tree of the bounded text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace plat {

struct HtmlBounds {
  size_t max_elements = 4096;     // elements; the page is cut before the one past this
  size_t max_text_nodes = 65536;  // words, CJK characters and white-space characters of the text
  int max_depth = 96;             // a start tag nested deeper is dropped; its text stays
  int max_span = 32;              // colspan and rowspan of a table cell
  int max_table_cells = 16384;    // rows times columns of one table; later rows and cells dropped
};

struct BoundedHtml {
  std::string text;
  bool cut = false;  // something was dropped or the page was cut short
};

// The markup of utf8 (well-formed UTF-8 without NUL) within bounds. Comments, processing
// instructions and script contents are left out; the text inside title, textarea, style and
// the other raw-text elements carries no '<', so no reading of it can find a tag there. A
// style element whose sheet is not CssWithinBounds is left empty.
BoundedHtml BoundHtml(std::string_view utf8, const HtmlBounds& bounds);

// False for a style sheet the style parser would recurse too deep in: blocks or brackets
// nested deeper than 16, or a selector (or other rule prelude) longer than 4096 bytes.
bool CssWithinBounds(std::string_view css);

struct HtmlTreeSize {
  int depth = 0;        // of the deepest element, the root element counting 1
  size_t elements = 0;  // element nodes of the tree
};

// The size of the tree the HTML parser builds of text (best read in bounded text only).
HtmlTreeSize MeasureHtml(std::string_view text);

}  // namespace plat
