// An HTML page laid out and drawn by the project's own painter: load it with its base URL,
// lay it out at a width, draw it, feed it the pointer, walk its elements. No script runs, so
// a click does nothing but follow an anchor: the document answers the anchor's resolved URL
// and its caller decides whether to go there.
//
// Text is UTF-8 throughout. A page in GBK is converted by the caller before Load; bytes of
// the page that are not well-formed UTF-8 are replaced by U+FFFD, never passed on.
//
// Hostile pages stay bounded: the page text is read up to kHtmlMaxPageBytes; a page is
// truncated, never refused for its size: elements past kHtmlMaxElements and text past
// kHtmlMaxTextNodes are cut off with the rest of the page, elements nested deeper than
// kHtmlMaxDepth are dropped (their text stays in the element around them), cell spans are
// clamped to kHtmlMaxSpan and a table stops taking rows and cells at kHtmlMaxTableCells.
// Layout time grows with a power of the table nesting, so tables (elements that style makes
// tables) nested deeper than kHtmlMaxTableNesting are left out with what they hold.
// Truncated() tells when any of that happened. Only a page whose parsed tree still comes
// out deeper or larger than twice the bounds is refused (Load answers false).
//
// One thread (the UI thread) uses a document, its painter and its loader.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/html/html_painter.h"

namespace plat {

inline constexpr size_t kHtmlMaxPageBytes = size_t{1} << 20;
inline constexpr size_t kHtmlMaxElements = 4096;
inline constexpr size_t kHtmlMaxTextNodes = 65536;  // words, CJK characters, spaces
inline constexpr int kHtmlMaxDepth = 96;
inline constexpr int kHtmlMaxSpan = 32;
inline constexpr int kHtmlMaxTableCells = 16384;  // rows times columns of one table
inline constexpr int kHtmlMaxTableNesting = 4;
inline constexpr size_t kHtmlMaxStyleSheetBytes = size_t{1} << 20;
inline constexpr int kHtmlMaxResources = 64;    // distinct style sheets and images a page asks for
inline constexpr int kHtmlMaxImageSide = 4096;  // an image's size as layout sees it, aspect kept

// Fetches what a page refers to. URLs come resolved against the page's base URL (or the
// style sheet that names them). Each URL is asked for once a page, and at most
// kHtmlMaxResources of them; the rest are ignored.
class HtmlLoader {
 public:
  virtual ~HtmlLoader() = default;
  // The text of a style sheet, UTF-8, at most max_bytes; none, or a longer one, leaves the
  // sheet out. Asked during Load, which waits for the answer.
  virtual std::optional<std::string> StyleSheet(const std::string& url, size_t max_bytes) = 0;
  // An image the page shows, asked during Load: fetch it now or later. Its size and pixels
  // are the painter's to know (HtmlPainter::ImageSize, DrawImage, by this URL); when it
  // arrives, Layout again and redraw.
  virtual void Image(const std::string& url) = 0;
};

enum class HtmlCursor { kArrow, kHand };

struct HtmlPointerResult {
  bool redraw = false;  // hover or active styles changed what is drawn
  HtmlCursor cursor = HtmlCursor::kArrow;
  std::string clicked_url;  // a release that clicked an anchor: its resolved target
};

struct HtmlElementInfo {
  std::string tag;   // lower case ("a", "td", ...)
  std::string text;  // inner text as shown: hidden descendants left out, blocks and line
                     // breaks set apart, runs of white space as one space, trimmed
  std::string href;  // an anchor's resolved target; empty for other elements
  HtmlRect box;      // in document coordinates, after Layout
};

class HtmlDocument {
 public:
  // The painter measures and draws; the loader (may be null: nothing is fetched) serves
  // style sheets and images. Both outlive the document.
  HtmlDocument(HtmlPainter& painter, HtmlLoader* loader);
  ~HtmlDocument();
  HtmlDocument(const HtmlDocument&) = delete;
  HtmlDocument& operator=(const HtmlDocument&) = delete;

  // Replaces the page. base_url resolves the page's relative links, images and style sheets
  // (a <base href> in the page overrides it). False when the page is refused: the document
  // is then empty.
  bool Load(std::string_view html, const std::string& base_url);

  // Lays the page out at `width` pixels (the viewport is width x viewport_height, 0: as high
  // as wide); answers the page's height. Again after a width change or an image arrived.
  int Layout(int width, int viewport_height = 0);
  int Width() const;
  int Height() const;

  // Draws what of the page meets `clip` (painter coordinates), the document's origin placed
  // at (x, y): a page scrolled down by s draws at (0, -s).
  void Draw(int x, int y, const HtmlRect& clip);

  // The pointer in document coordinates (a scrolled view adds its scroll offset). A release
  // clicks the anchor it is on when the press was on that anchor too.
  HtmlPointerResult PointerMove(int x, int y);
  HtmlPointerResult PointerDown(int x, int y);
  HtmlPointerResult PointerUp(int x, int y);
  HtmlPointerResult PointerLeave();

  const std::string& Title() const;
  const std::string& BaseUrl() const;
  bool Truncated() const;

  // Every element in document order (the root first), with what a scripted "click by text"
  // needs: its inner text and, for an anchor, where it leads.
  void ForEachElement(const std::function<void(const HtmlElementInfo&)>& visit) const;

  // url resolved against the document's base URL.
  std::string Resolve(std::string_view url) const;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace plat
