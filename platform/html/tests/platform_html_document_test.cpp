/*
 * Drives an HTML document from markup to paint calls with a recording painter and a recording
 * loader in place of a real screen and network. A Page loads the markup, lays it out and draws it
 * once in its constructor, and the tests then read back the paint calls, the URLs asked for and
 * the element walk. Tests that need style sheets or image sizes start from an empty page, fill the
 * maps and call Reload, since the constructor has already loaded by the time they can be set.
 * Later tests feed oversized or broken pages and check that limits hold while something is still
 * drawn.
 */
#include "platform/html/html_document.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/tests/support/recording_html_painter.h"
#include "platform/text/utf8.h"

namespace {

using testsupport::RecordingHtmlPainter;
using Op = RecordingHtmlPainter::Op;

// In C++20 u8 literals are char8_t, which does not convert to std::string by itself.
std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// Relative links in the tests resolve against the folder /window/7/ of this address.
constexpr char kPage[] = "http://ads.example/window/7/lm.htm";

// Serves style sheets from a map and records every URL asked for, in order.
class RecordingLoader : public plat::HtmlLoader {
 public:
  // The sheet is returned whole even when it is longer than max_bytes, so the document has to
  // enforce its cap itself. A URL missing from the map is recorded too and answers as a failed
  // load.
  std::optional<std::string> StyleSheet(const std::string& url, size_t max_bytes) override {
    asked.push_back("css " + url);
    max_asked = max_bytes;
    const auto it = sheets.find(url);
    if (it == sheets.end()) return std::nullopt;
    return it->second;
  }
  // Only the request is noted; an image's size comes from the painter's image_sizes map instead.
  void Image(const std::string& url) override { asked.push_back("img " + url); }

  std::map<std::string, std::string> sheets;
  std::vector<std::string> asked;
  size_t max_asked = 0;
};

struct Page {
  // The clip is 100000 pixels tall so that content far down the page is painted too.
  explicit Page(const std::string& html, int width = 200) : doc(painter, &loader) {
    loaded = doc.Load(html, kPage);
    height = doc.Layout(width);
    doc.Draw(0, 0, {0, 0, width, 100000});
  }
  // Loads and lays out again with sheets or image sizes set up first.
  void Reload(const std::string& html, int width = 200) {
    // Forgets what the previous load recorded, but keeps the sheets and image sizes the test has
    // set.
    painter.calls.clear();
    loader.asked.clear();
    loaded = doc.Load(html, kPage);
    height = doc.Layout(width);
    doc.Draw(0, 0, {0, 0, width, 100000});
  }
  // An empty tag matches every element. The result is in walk order, so tests can pick elements by
  // index.
  std::vector<plat::HtmlElementInfo> Elements(const std::string& tag = "") const {
    std::vector<plat::HtmlElementInfo> out;
    doc.ForEachElement([&](const plat::HtmlElementInfo& e) {
      if (tag.empty() || e.tag == tag) out.push_back(e);
    });
    return out;
  }
  // The painter and loader are declared before the document because it is built with them. Members
  // are destroyed in reverse order, so both are still alive while the document deletes its fonts.
  RecordingHtmlPainter painter;
  RecordingLoader loader;
  plat::HtmlDocument doc;
  bool loaded = false;
  int height = 0;
};

// Gives a point as a rectangle without size; only x and y are used by the callers.
plat::HtmlRect Center(const plat::HtmlRect& r) {
  return {r.x + r.width / 2, r.y + r.height / 2, 0, 0};
}

TEST(HtmlDocumentTest, DrawsTextRunsInTheirFontsAndColours) {
  Page page(
      U8(u8"<body style='font-family: Arial, \"宋体\", serif'>"
         u8"<p style='color:#ff0000'>red <b>bold</b> <i>slant</i></p>"
         u8"<p><u>under</u> 你好</p></body>"));
  ASSERT_TRUE(page.loaded);
  // The recorder joins runs with a space. The two Chinese characters have none between them in the
  // markup, so they show up as two separate runs.
  EXPECT_EQ(page.painter.DrawnText(), U8(u8"red bold slant under 你 好"));
  const auto runs = page.painter.CallsOf(Op::kText);
  ASSERT_GE(runs.size(), 4u);
  EXPECT_EQ(runs[0].color, (plat::HtmlColor{255, 0, 0, 255}));
  // The whole family list reaches the painter in order, with the quotes removed.
  EXPECT_EQ(runs[0].font.families, (std::vector<std::string>{"Arial", U8(u8"宋体"), "serif"}));
  EXPECT_EQ(runs[0].font.size, 12);
  EXPECT_EQ(runs[0].font.weight, 400);
  EXPECT_EQ(runs[1].font.weight, 700);
  EXPECT_TRUE(runs[2].font.italic);
  EXPECT_TRUE(runs[3].font.underline);
  for (const auto& run : runs) {
    // Fixed metrics: descent 3 of a 12-pixel font, widths by code point.
    EXPECT_EQ(run.baseline, run.box.y + run.box.height - 3) << run.text;
    // A run's box is exactly as wide as its text measures, with no spacing folded in.
    EXPECT_EQ(run.box.width, page.painter.TextWidth(1, run.text)) << run.text;
  }
  // Runs of one line share a baseline and follow each other.
  EXPECT_EQ(runs[0].baseline, runs[1].baseline);
  // Strictly less, since the space between the words leaves a gap.
  EXPECT_LT(runs[0].box.x + runs[0].box.width, runs[1].box.x);
}

TEST(HtmlDocumentTest, DrawsBackgroundsBordersAndImages) {
  Page page("");
  // The painter knows sizes by resolved URL, not by the src as written.
  page.painter.image_sizes["http://ads.example/window/7/pic.png"] = {30, 20};
  page.Reload(
      "<body style='margin:0'>"
      "<div style='background:#00ff00; border:2px solid #0000ff; width:50px; height:10px'></div>"
      "<img src='pic.png'><img src='none.png' width=5 height=6>"
      "<div style='background: url(tile.png) repeat-x; height:4px'></div></body>");
  // The tile's size becomes known only after the first layout, as with an image that arrives late.
  // A second Layout and Draw without a new Load must be enough to show it.
  page.painter.image_sizes["http://ads.example/window/7/tile.png"] = {4, 4};
  page.doc.Layout(200);
  // Drops the calls of the earlier draw, which would otherwise be counted twice.
  page.painter.calls.clear();
  page.doc.Draw(0, 0, {0, 0, 200, 1000});
  const auto fills = page.painter.CallsOf(Op::kFill);
  ASSERT_FALSE(fills.empty());
  EXPECT_EQ(fills[0].color, (plat::HtmlColor{0, 255, 0, 255}));
  // Width is 50 plus two borders of 2, giving 54; height is 10 plus 4, giving 14.
  EXPECT_EQ(fills[0].box, (plat::HtmlRect{0, 0, 54, 14}));  // the border box
  const auto borders = page.painter.CallsOf(Op::kBorders);
  ASSERT_EQ(borders.size(), 1u);
  EXPECT_EQ(borders[0].box, (plat::HtmlRect{0, 0, 54, 14}));
  EXPECT_EQ(borders[0].borders.left.width, 2);
  EXPECT_EQ(borders[0].borders.top.style, plat::HtmlBorderStyle::kSolid);
  EXPECT_EQ(borders[0].borders.bottom.color, (plat::HtmlColor{0, 0, 255, 255}));
  // Block backgrounds come before inline images; the image not loaded yet draws nothing.
  const auto images = page.painter.CallsOf(Op::kImage);
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[0].text, "http://ads.example/window/7/tile.png");
  EXPECT_TRUE(images[0].repeat_x);
  EXPECT_FALSE(images[0].repeat_y);
  const plat::HtmlRect tiled = page.Elements("div")[1].box;
  EXPECT_EQ(tiled.height, 4);
  // The box is one 4 by 4 tile at the start and the clip is the whole div; the painter is left to
  // repeat the tile within the clip.
  EXPECT_EQ(images[0].box, (plat::HtmlRect{0, tiled.y, 4, 4}));
  EXPECT_EQ(images[0].clip, tiled);
  EXPECT_EQ(images[1].text, "http://ads.example/window/7/pic.png");
  EXPECT_EQ(images[1].box.width, 30);
  EXPECT_EQ(images[1].box.height, 20);
  // The image without a size yet lays out at its attribute size and draws nothing yet.
  const auto placeholders = page.Elements("img");
  ASSERT_EQ(placeholders.size(), 2u);
  // Without a known size, the width and height attributes hold the image's place.
  EXPECT_EQ(placeholders[1].box.width, 5);
  EXPECT_EQ(placeholders[1].box.height, 6);
}

// A click takes two calls: PointerDown remembers where the press was, and PointerUp answers the
// target only if it is released on the same anchor.
TEST(HtmlDocumentTest, AnAnchorUnderThePointerShowsTheHandAndAClickAnswersItsTarget) {
  Page page(
      "<body><p>Text before</p><p><a href='../shop/buy.htm?id=3'>Buy <b>now</b></a></p>"
      "<p><a href='javascript:void(0)'>Script</a> <a name=here>No target</a></p></body>");
  const auto anchors = page.Elements("a");
  ASSERT_EQ(anchors.size(), 3u);
  const plat::HtmlRect buy = Center(anchors[0].box);
  // The bold text is a child of the anchor, so a hit there has to look up through its parents to
  // find the link.
  const plat::HtmlRect bold = Center(page.Elements("b")[0].box);
  const plat::HtmlRect text = Center(page.Elements("p")[0].box);

  EXPECT_EQ(page.doc.PointerMove(buy.x, buy.y).cursor, plat::HtmlCursor::kHand);
  EXPECT_EQ(page.doc.PointerMove(text.x, text.y).cursor, plat::HtmlCursor::kArrow);
  EXPECT_EQ(page.doc.PointerMove(bold.x, bold.y).cursor, plat::HtmlCursor::kHand);

  const struct {
    plat::HtmlRect at;
    std::string clicked;
  } kClicks[] = {
      {buy, "http://ads.example/window/shop/buy.htm?id=3"},
      {bold, "http://ads.example/window/shop/buy.htm?id=3"},  // text inside the anchor
      {Center(anchors[1].box), "javascript:void(0)"},
      {Center(anchors[2].box), ""},  // an anchor without href is no link
      {text, ""},
      {{500, 500, 0, 0}, ""},  // outside the page
  };
  for (const auto& c : kClicks) {
    // A press alone never answers a URL.
    EXPECT_EQ(page.doc.PointerDown(c.at.x, c.at.y).clicked_url, "");
    EXPECT_EQ(page.doc.PointerUp(c.at.x, c.at.y).clicked_url, c.clicked) << c.at.x << "," << c.at.y;
  }
  // Pressed on one place and released on another: no click.
  page.doc.PointerDown(buy.x, buy.y);
  // Both directions are tried, from the link to plain text and from plain text to the link,
  // because a check of the release point alone would pass the first and fail the second.
  EXPECT_EQ(page.doc.PointerUp(text.x, text.y).clicked_url, "");
  page.doc.PointerDown(text.x, text.y);
  EXPECT_EQ(page.doc.PointerUp(buy.x, buy.y).clicked_url, "");
  page.doc.PointerDown(buy.x, buy.y);
  // Pressed and released on different elements, but both belong to the same anchor.
  EXPECT_EQ(page.doc.PointerUp(bold.x, bold.y).clicked_url,
            "http://ads.example/window/shop/buy.htm?id=3");  // within one anchor
  EXPECT_EQ(page.doc.PointerLeave().cursor, plat::HtmlCursor::kArrow);
}

// The walk is in document order, parents before children, and three parallel lists are compared so
// that one index names the same element in each.
TEST(HtmlDocumentTest, TheWalkGivesEveryElementWithItsInnerTextAndTarget) {
  Page page(
      U8(u8"<html><head><title>  广告\n页 </title><style>p{}</style></head><body>"
         u8"<div id=x><a href='a.htm'>进入</a><br><a href='/b.htm'> 进入 </a></div>"
         u8"<ul><li>one<li>two <span>three</span></ul>"
         u8"<table><tr><td>c1<td>c2</table></body></html>"));
  // The line break and the outer blanks of the title collapse to single or no spaces.
  EXPECT_EQ(page.doc.Title(), U8(u8"广告 页"));
  std::vector<std::string> tags, texts, hrefs;
  for (const auto& e : page.Elements()) {
    tags.push_back(e.tag);
    texts.push_back(e.text);
    hrefs.push_back(e.href);
  }
  // The parser adds tbody although the markup has none, and closes the open li and td elements.
  EXPECT_EQ(tags, (std::vector<std::string>{"html", "head", "title", "style", "body", "div", "a",
                                            "br", "a", "ul", "li", "li", "span", "table", "tbody",
                                            "tr", "td", "td"}));
  const std::vector<std::string> expected_texts = {
      U8(u8"进入 进入 one two three c1 c2"),  // the head is not shown
      "",
      U8(u8"广告 页"),
      "",
      U8(u8"进入 进入 one two three c1 c2"),
      U8(u8"进入 进入"),
      U8(u8"进入"),
      "",
      U8(u8"进入"),
      "one two three",
      "one",
      "two three",
      "three",
      "c1 c2",
      "c1 c2",
      "c1 c2",
      "c1",
      "c2"};
  // An element's text joins that of its descendants with blanks collapsed. The title has its own
  // text, yet the html element leaves it out along with the rest of the head.
  EXPECT_EQ(texts, expected_texts);
  EXPECT_EQ(hrefs[6], "http://ads.example/window/7/a.htm");
  // A leading slash drops the page's folder and keeps only the host.
  EXPECT_EQ(hrefs[8], "http://ads.example/b.htm");
  EXPECT_EQ(hrefs[5], "");
}

TEST(HtmlDocumentTest, ResourcesAreAskedOfTheLoaderResolvedAgainstTheirBase) {
  Page page("");
  // The image in this sheet is relative to the sheet, not to the page, so it must be asked for
  // under css/img/.
  page.loader.sheets["http://ads.example/window/7/css/main.css"] =
      "@import 'more.css'; p { color: #ff0000 } div { background: url(img/bg.png) }";
  page.loader.sheets["http://ads.example/window/7/css/more.css"] =
      "@import url(more.css); b { color: #00ff00 }";  // imports itself: asked once
  page.Reload(
      "<head><link rel=stylesheet href='css/main.css'><link rel=stylesheet href='css/main.css'>"
      "</head><body><div>x</div><p>red <b>green</b></p><img src='/top.png'><img src='/top.png'>"
      "<img src='//cdn.example/c.gif'></body>");
  // Seven references lead to five requests: the second link to main.css, the import of more.css by
  // itself and the second top.png are not asked again. The address without a scheme takes http
  // from the page.
  EXPECT_EQ(page.loader.asked, (std::vector<std::string>{
                                   "css http://ads.example/window/7/css/main.css",
                                   "css http://ads.example/window/7/css/more.css",
                                   "img http://ads.example/window/7/css/img/bg.png",
                                   "img http://ads.example/top.png",
                                   "img http://cdn.example/c.gif",
                               }));
  EXPECT_EQ(page.loader.max_asked, plat::kHtmlMaxStyleSheetBytes);
  const auto runs = page.painter.CallsOf(Op::kText);
  // The runs are "x", "red" and "green". The last one shows that the rule of the imported sheet is
  // applied as well.
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[1].color, (plat::HtmlColor{255, 0, 0, 255}));
  EXPECT_EQ(runs[2].color, (plat::HtmlColor{0, 255, 0, 255}));

  // A <base> changes what later links resolve against.
  page.Reload("<head><base href='http://other.example/x/'></head><a href='y.htm'>y</a>");
  EXPECT_EQ(page.doc.BaseUrl(), "http://other.example/x/");
  EXPECT_EQ(page.Elements("a")[0].href, "http://other.example/x/y.htm");
}

// The query-only link keeps the file name lm.htm, unlike a relative path, which replaces it. Outer
// blanks are trimmed, and a URL with a scheme of its own stays as it is even if the scheme is
// unknown.
TEST(HtmlDocumentTest, ResolvesUrlsAgainstTheBase) {
  Page page("");
  const struct {
    const char* url;
    const char* resolved;
  } kCases[] = {
      {"b.htm", "http://ads.example/window/7/b.htm"},
      {"../b.htm", "http://ads.example/window/b.htm"},
      {"/b.htm", "http://ads.example/b.htm"},
      {"//cdn.example/b.htm", "http://cdn.example/b.htm"},
      {"?q=1", "http://ads.example/window/7/lm.htm?q=1"},
      {"  b.htm ", "http://ads.example/window/7/b.htm"},
      {"https://s.example/", "https://s.example/"},
      {"vrlold:game.example/x.aspx?a=1", "vrlold:game.example/x.aspx?a=1"},
      {"javascript:go()", "javascript:go()"},
  };
  for (const auto& c : kCases) EXPECT_EQ(page.doc.Resolve(c.url), c.resolved) << c.url;
}

TEST(HtmlDocumentTest, TheLoaderBudgetAndTheStyleSheetCapHold) {
  Page page("");
  std::string images;
  for (int i = 0; i < 100; ++i) images += "<img src='i" + std::to_string(i) + ".png'>";
  page.Reload(images);
  // All 100 addresses differ, so the limit and not the removal of duplicates stops the requests.
  EXPECT_EQ(page.loader.asked.size(), static_cast<size_t>(plat::kHtmlMaxResources));
  EXPECT_TRUE(page.doc.Truncated());

  // A sheet longer than the cap, one nested past the parser's bounds: both left out.
  page.loader.sheets["http://ads.example/window/7/long.css"] =
      "p { color: #ff0000 }" + std::string(plat::kHtmlMaxStyleSheetBytes, ' ');
  std::string deep = "p { color: #ff0000 }";
  for (int i = 0; i < 5000; ++i) deep += "@media screen {";
  page.loader.sheets["http://ads.example/window/7/deep.css"] = deep;
  for (const char* sheet : {"long.css", "deep.css"}) {
    page.Reload(std::string("<link rel=stylesheet href='") + sheet + "'><p>text</p>");
    // The sheet was asked for, so it is refused after loading and not skipped beforehand.
    ASSERT_EQ(page.loader.asked.size(), 1u) << sheet;
    const auto runs = page.painter.CallsOf(Op::kText);
    ASSERT_EQ(runs.size(), 1u) << sheet;
    // Black is the default colour, so no part of the sheet was applied.
    EXPECT_EQ(runs[0].color, (plat::HtmlColor{0, 0, 0, 255})) << sheet;
  }
}

TEST(HtmlDocumentTest, BytesThatAreNotUtf8NeverReachThePainter) {
  // GBK bytes of a page the caller forgot to convert, a stray continuation byte, a NUL.
  const std::string html = std::string("<p>\xC4\xE3\xBA\xC3 ok \x80 x") + '\0' + "y</p>" +
                           "<title>\xFF\xFEt</title><a href='\xC0\xAF'>a</a>";
  // The NUL is added as a char because a string built from a literal would end at it.
  Page page(html);
  ASSERT_TRUE(page.loaded);
  for (const auto& run : page.painter.CallsOf(Op::kText)) {
    // Mending leaves valid UTF-8 unchanged, so equality means that the text was already valid.
    EXPECT_EQ(plat::MendUtf8(run.text), run.text);
  }
  EXPECT_NE(page.painter.DrawnText().find("ok"), std::string::npos);
  // The two bad bytes before the "t" become a single replacement character.
  EXPECT_EQ(page.doc.Title(), U8(u8"\uFFFDt"));
  EXPECT_EQ(plat::MendUtf8(page.Elements("a")[0].href), page.Elements("a")[0].href);
}

TEST(HtmlDocumentTest, HostilePagesAreBoundedAndStillDrawn) {
  std::string deep;
  while (deep.size() + 16 < plat::kHtmlMaxPageBytes) deep += "<div>";
  // The loop stops 16 bytes short of the page limit, which leaves room for this text. The depth
  // limit is therefore what acts here, not the page size.
  deep += "end";
  {
    Page page(deep);
    ASSERT_TRUE(page.loaded);
    EXPECT_TRUE(page.doc.Truncated());
    // Every div nests in the one before: their count is the depth kept.
    EXPECT_LE(page.Elements("div").size(), static_cast<size_t>(plat::kHtmlMaxDepth));
    // Text after the dropped tags is still kept and drawn.
    EXPECT_EQ(page.painter.DrawnText(), "end");
  }
  std::string unclosed_inline;
  while (unclosed_inline.size() + 16 < plat::kHtmlMaxPageBytes) unclosed_inline += "<i>a<p>";
  {
    Page page(unclosed_inline);
    ASSERT_TRUE(page.loaded);
    EXPECT_TRUE(page.doc.Truncated());
    // The margin of eight leaves room for elements that the parser adds beyond the limit.
    EXPECT_LE(page.Elements().size(), plat::kHtmlMaxElements + 8);
  }
  std::string table = "<table>";
  for (int row = 0; row < 3000; ++row) {
    table += "<tr>";
    for (int cell = 0; cell < 20; ++cell) table += "<td colspan=100000 rowspan=100000>x";
  }
  {
    Page page(table);
    ASSERT_TRUE(page.loaded);
    EXPECT_TRUE(page.doc.Truncated());
    const size_t cells = page.Elements("td").size();
    EXPECT_GT(cells, 0u);
    // A cell is charged for the columns it spans after clamping, so a budget filled with the
    // widest cells holds only the budget divided by the span limit.
    EXPECT_LE(cells * plat::kHtmlMaxSpan, static_cast<size_t>(plat::kHtmlMaxTableCells));
    EXPECT_FALSE(page.painter.CallsOf(Op::kText).empty());
  }
  std::string many;
  for (int i = 0; i < 10000; ++i) many += "<p>" + std::to_string(i) + "</p>";
  {
    Page page(many);
    EXPECT_TRUE(page.doc.Truncated());
    const auto paragraphs = page.Elements("p");
    // The lower bound makes sure that the page is cut close to the limit and not much earlier.
    EXPECT_GT(paragraphs.size(), plat::kHtmlMaxElements - 10);
    EXPECT_LE(paragraphs.size(), plat::kHtmlMaxElements);
    // Paragraphs are numbered from 0, so the last one matching the count minus one shows that the
    // cut took the tail and left no gaps.
    EXPECT_EQ(paragraphs.back().text, std::to_string(paragraphs.size() - 1));
  }
  std::string binary(4096, '\0');
  // 131 is odd, so the values run through all 256 bytes before repeating: 7, 138, 13 and so on, 16
  // rounds in 4096 bytes.
  for (size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>((i * 131 + 7) % 256);
  {
    Page page(binary);
    EXPECT_TRUE(page.loaded);
  }
}

// The same nesting is built once from table tags and once from plain divs with table display,
// because a limit that looks at tag names alone would miss the second.
TEST(HtmlDocumentTest, TablesNestedPastTheBoundAreLeftOut) {
  std::string tags, styled;
  for (int i = 0; i < 30; ++i) {
    tags += "<table><tr><td>" + std::to_string(i);
    styled += "<div style='display:table'><div style='display:table-cell'>" + std::to_string(i);
  }
  for (const std::string& html : {tags, styled}) {
    Page page(html);
    EXPECT_TRUE(page.doc.Truncated());
    // Four levels are drawn, and the fifth table goes together with its text.
    EXPECT_EQ(page.painter.DrawnText(), "0 1 2 3");
  }
}

TEST(HtmlDocumentTest, AnImageClaimingAHugeSizeLaysOutWithinTheBound) {
  Page page("");
  page.painter.image_sizes["http://ads.example/window/7/huge.png"] = {60000, 30000};
  page.Reload("<body style='margin:0'><img src='huge.png'></body>");
  const auto images = page.painter.CallsOf(Op::kImage);
  ASSERT_EQ(images.size(), 1u);
  // The picture is twice as wide as high, so the capped width brings the height down to half of
  // it.
  EXPECT_EQ(images[0].box.width, plat::kHtmlMaxImageSide);
  EXPECT_EQ(images[0].box.height, plat::kHtmlMaxImageSide / 2);
  EXPECT_LE(page.height, plat::kHtmlMaxImageSide);
}

TEST(HtmlDocumentTest, FontsAreDeletedWithTheDocument) {
  // The painter is declared outside the block so that it outlives the document and can be examined
  // afterwards. The null loader is enough for pages without resources.
  RecordingHtmlPainter painter;
  {
    plat::HtmlDocument doc(painter, nullptr);
    doc.Load("<p>a <b>b</b> <i>c</i></p>", kPage);
    doc.Layout(100);
    // The page needs a regular, a bold and an italic font.
    EXPECT_GE(painter.fonts.size(), 3u);
    // Loading a second page into the same document must not leave fonts of the first behind.
    doc.Load("<p>again</p>", kPage);
    doc.Layout(100);
  }
  EXPECT_TRUE(painter.fonts.empty());
  // Guards against an empty font list that is empty merely because none were made.
  EXPECT_GE(painter.fonts_made, 4);
}

}  // namespace
