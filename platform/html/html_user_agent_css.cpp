/*
 * Holds the built-in style sheet as one string of CSS text. The rules begin with which elements
 * are blocks and which are hidden, go on to margins, lists, headings and text styles, and end with
 * tables and form controls. Where two rules match an element with equal weight the later one wins,
 * so their order is part of the meaning. Rules that undo another must either weigh more or stand
 * after it.
 */
#include "platform/html/html_user_agent_css.h"

namespace plat {

// The raw string runs to the closing )css" mark, so quotes inside selectors need no escaping, and
// a C++ comment put in here would become part of the sheet. The rule for table[border="0"] weighs
// the same as table[border] and has to stay below it, or a zero border would still be drawn. In
// contrast, "ul ul" outweighs plain "ul" wherever it stands, which is how nested lists lose their
// outer margins and get circles.
const char kHtmlUserAgentCss[] = R"css(
html, body, div, p, address, blockquote, center, dir, dl, dd, dt, fieldset, form, frameset,
h1, h2, h3, h4, h5, h6, hr, listing, menu, ol, ul, pre, xmp, plaintext, header, footer, nav,
section, article, aside, main, figure, figcaption, details, summary, hgroup, legend {
  display: block;
}
head, script, style, title, meta, link, base, noscript, template, iframe, noembed, noframes,
area, param, datalist {
  display: none;
}
html { color: black; }
body { margin: 8px; }
p, dl, blockquote, figure, ul, ol, menu, dir { margin-top: 1em; margin-bottom: 1em; }
ul ul, ul ol, ol ul, ol ol { margin-top: 0; margin-bottom: 0; }
blockquote, figure { margin-left: 40px; margin-right: 40px; }
dd { margin-left: 40px; }
li { display: list-item; }
ul, ol, menu, dir { padding-left: 40px; }
ul, menu, dir { list-style-type: disc; }
ol { list-style-type: decimal; }
ul ul, ol ul { list-style-type: circle; }
h1 { font-size: 2em; margin-top: 0.67em; margin-bottom: 0.67em; }
h2 { font-size: 1.5em; margin-top: 0.83em; margin-bottom: 0.83em; }
h3 { font-size: 1.17em; margin-top: 1em; margin-bottom: 1em; }
h4 { margin-top: 1.33em; margin-bottom: 1.33em; }
h5 { font-size: 0.83em; margin-top: 1.67em; margin-bottom: 1.67em; }
h6 { font-size: 0.67em; margin-top: 2.33em; margin-bottom: 2.33em; }
h1, h2, h3, h4, h5, h6, b, strong, th { font-weight: bold; }
i, em, cite, var, dfn, address { font-style: italic; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
big { font-size: larger; }
small, sub, sup { font-size: smaller; }
sub { vertical-align: sub; }
sup { vertical-align: super; }
pre, tt, code, kbd, samp, xmp, listing, plaintext { font-family: monospace; }
pre, xmp, listing, plaintext { white-space: pre; margin-top: 1em; margin-bottom: 1em; }
center { text-align: center; }
a:link { color: #0000ee; text-decoration: underline; cursor: pointer; }
hr { border-top: 1px solid #808080; margin-top: 0.5em; margin-bottom: 0.5em; }
table { display: table; border-collapse: separate; border-spacing: 2px; }
table[border] { border-style: outset; border-color: #808080; }
table[border] td, table[border] th { border: 1px inset #808080; }
table[border="0"], table[border="0"] td, table[border="0"] th { border-style: none; }
caption { display: table-caption; text-align: center; }
thead { display: table-header-group; vertical-align: middle; }
tbody { display: table-row-group; vertical-align: middle; }
tfoot { display: table-footer-group; vertical-align: middle; }
colgroup { display: table-column-group; }
col { display: table-column; }
tr { display: table-row; vertical-align: middle; }
td, th { display: table-cell; padding: 1px; vertical-align: middle; }
th { text-align: center; }
img { display: inline-block; }
button, input, select, textarea { display: inline-block; }
)css";

}  // namespace plat
