/*
 * Checks the pass that rewrites markup to fit limits, and the separate check on style sheets.
 * BoundHtml takes a page and its limits and gives back text with a flag that tells whether
 * something was cut. Several tests hand that text on to MeasureHtml, so that depth and element
 * counts are judged on the resulting tree and not on the rewriter's own tally. The last test asks
 * CssWithinBounds directly and then sees the same refusal inside a page.
 */
#include "platform/html/html_bounds.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Each pair is the input and its exact rewritten text. Spans are clamped, so 100000 and ' 40' both
// become 32, and '&#57;&#57;' is decoded to 99 before the clamp. A stray </span> goes away, but a
// stray </p> or </br> stays because an HTML parser turns those into elements.
TEST(HtmlBoundsTest, MarkupWithinTheBoundsPassesAsTheParserWouldReadIt) {
  const struct {
    const char* in;
    const char* out;
  } kCases[] = {
      {"<!DOCTYPE html><p class=\"a>b\" id='c'>x</p>",
       "<!DOCTYPE html><p class=\"a>b\" id='c'>x</p>"},
      {"a<!-- <b> -->b<!---->c<!-->d<!-- x --!>e", "abcde"},
      {"<?xml x?>a<!bogus>b</ >c</>d", "abcd"},
      {"1 < 2 <3", "1 &lt; 2 &lt;3"},
      {"<script>if (a<b) x('</p>')</script>t", "<script></script>t"},
      {"<style>a<b{}</STYLE >t", "<style>a b{}</style>t"},
      {"<title>a<b>&amp;</title>", "<title>a&lt;b>&amp;</title>"},
      {"<textarea>1<div></textarea>", "<textarea>1&lt;div></textarea>"},
      {"<plaintext><b>x", "<pre>&lt;b>x"},
      {"<table><tr><td colspan=100000 rowspan=' 40'>x</td></tr></table>",
       "<table><tr><td colspan=\"32\" rowspan=\"32\">x</td></tr></table>"},
      {"<table><td colspan='&#57;&#57;' class='q\"'>x</table>",
       "<table><td colspan=\"32\" class=\"q&quot;\">x</table>"},
      {"<td>not in a table</td><tr>", "not in a table"},
      {"<div>a</span></div></p></br>", "<div>a</div></p></br>"},
      {"<p>cut here <a href='x", "<p>cut here "},
  };
  for (const auto& c : kCases) {
    const plat::BoundedHtml bounded = plat::BoundHtml(c.in, {});
    EXPECT_EQ(bounded.text, c.out) << c.in;
    // Rewriting, clamping a span or dropping an unfinished last tag does not count as a cut.
    EXPECT_FALSE(bounded.cut) << c.in;
  }
}

// Repeated siblings with omitted end tags must not add up as nesting: 500 unclosed paragraphs are
// still one level deep, hence the small depth limit below.
TEST(HtmlBoundsTest, OrdinaryPagesAreNotCut) {
  const std::string kPages[] = {
      Repeat("<p>para", 500),
      "<ul>" + Repeat("<li>item", 500) + "</ul>",
      "<table>" + Repeat("<tr><td><font color=red>a<td><b>b", 300) + "</table>",
      Repeat("<div><span><a href=x>link</a></span></div>", 300),
      Repeat("<h1>a<h2>b</h2><dl><dt>c<dd>d</dl><select><option>e<option>f</select>", 100),
  };
  for (const std::string& page : kPages) {
    const plat::BoundedHtml bounded = plat::BoundHtml(page, {});
    EXPECT_FALSE(bounded.cut) << page.substr(0, 40);
    EXPECT_LE(plat::MeasureHtml(bounded.text).depth, 12) << page.substr(0, 40);
  }
}

// Patterns that nest without end: the tree parsed from the bounded text stays within the
// depth bound (the root and body add two), whatever the parser reopens or adds.
TEST(HtmlBoundsTest, TheParsedTreeOfBoundedTextStaysWithinTheBounds) {
  const std::string kUnits[] = {
      "<div>",
      "<i>a<p>",
      "<b><i><u><s>x</p><p>",
      "<table><td>",
      "<table><tr><td><div><p>",
      "<font><td>x",
      "<ul><li>",
      "<li><div><li><ol>",
      "<a>x<a>y<div>",
      "<svg><g>",
      "<select><option><div>",
      "<p><table><caption><p>",
      "<span/>",
      "<div>x</span></i></b>",
      "<h1>a<h2>b<dt>c<dd>d<option>e",
      "<li><h2>x<li>",
  };
  // Small limits let 3000 repeats of even the shortest unit overrun them.
  plat::HtmlBounds bounds;
  bounds.max_depth = 40;
  bounds.max_elements = 1000;
  for (const std::string& unit : kUnits) {
    const plat::BoundedHtml bounded = plat::BoundHtml(Repeat(unit, 3000), bounds);
    EXPECT_TRUE(bounded.cut) << unit;
    const plat::HtmlTreeSize size = plat::MeasureHtml(bounded.text);
    EXPECT_LE(size.depth, bounds.max_depth + 2) << unit;
    // The three extra elements are html, head and body, which the parser supplies.
    EXPECT_LE(size.elements, bounds.max_elements + 3) << unit;
  }
}

TEST(HtmlBoundsTest, CountsAreBounded) {
  plat::HtmlBounds bounds;
  bounds.max_elements = 100;
  bounds.max_text_nodes = 50;
  // Elements: the page ends before the one past the bound.
  plat::BoundedHtml bounded = plat::BoundHtml(Repeat("<br>", 500), bounds);
  EXPECT_TRUE(bounded.cut);
  // The 100 elements allowed are kept whole and the 101st ends the page.
  EXPECT_EQ(bounded.text, Repeat("<br>", 100));
  // Text: words, white space and each CJK character count.
  bounded = plat::BoundHtml(Repeat("ab ", 40), bounds);
  EXPECT_TRUE(bounded.cut);
  // "ab " counts as two, the word and the space, so 25 repeats use up the 50.
  EXPECT_EQ(bounded.text, Repeat("ab ", 25));
  bounded = plat::BoundHtml(Repeat("\xE4\xBD\xA0", 60), bounds);
  // Each character is three bytes long but counts once, so 50 of the 60 remain.
  EXPECT_EQ(bounded.text, Repeat("\xE4\xBD\xA0", 50));
  // A table takes rows and cells up to its budget and drops the rest; text stays.
  bounds = {};
  // At two cells a row, a budget of 20 is spent after ten rows.
  bounds.max_table_cells = 20;
  bounded = plat::BoundHtml("<table>" + Repeat("<tr><td>a<td>b", 30) + "</table>z", bounds);
  EXPECT_TRUE(bounded.cut);
  const plat::HtmlTreeSize size = plat::MeasureHtml(bounded.text);
  // html, head, body, table, tbody, 10 rows of 2 cells
  EXPECT_EQ(size.elements, 5u + 10u * 3u);
  // The text of the dropped cells "a" and "b" follows the "b" of the last kept cell.
  EXPECT_NE(bounded.text.find("<td>bab"), std::string::npos);  // into the last cell
  EXPECT_EQ(bounded.text.back(), 'z');
}

// Braces inside strings, quoted URLs and comments are no nesting, and a long string is fine. Ten
// nested blocks pass and 17 do not; deep :not() chains and a selector of 3000 parts are refused as
// well.
TEST(HtmlBoundsTest, StyleSheetsThatWouldNestTooDeepAreRefused) {
  const struct {
    std::string css;
    bool within;
  } kCases[] = {
      {"p { color: red } @media screen { a:hover { color: blue } }", true},
      {"a { background: url(\"x{{{{.png\") } /* {{{{ */", true},
      {Repeat("@media screen {", 17), false},
      {Repeat("@media screen {", 10) + Repeat("}", 10), true},
      {":not(" + Repeat(":not(", 20) + "a" + Repeat(")", 21) + " {}", false},
      {Repeat("a ", 3000) + "{ color: red }", false},
      {"p { content: '" + Repeat("x", 10000) + "' }", true},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(plat::CssWithinBounds(c.css), c.within) << c.css.substr(0, 60);
  }
  // A style element with such a sheet is left empty.
  const plat::BoundedHtml bounded =
      plat::BoundHtml("<style>" + Repeat("@media screen {", 100) + "</style>x", {});
  EXPECT_EQ(bounded.text, "<style></style>x");
  EXPECT_TRUE(bounded.cut);
}

}  // namespace
