// The loader of an HTML view's page. The document asks for style sheets and images while it
// loads; they are fetched off the UI thread (CWebResourceFetch) and kept for the page. A
// style sheet not here yet is answered "none", and once the sheets the page waits for have
// come the view loads the page again, answered from what came; an image that comes goes to
// the painter and the view lays the page out again. At most kHtmlMaxResources distinct
// addresses a page, each at most kMaxResourceBytes; an image at most kMaxImagePixelBytes
// decoded, and the page's images together at most kMaxPagePixelBytes (the rest left out).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "frame/web/web_resource_fetch.h"
#include "platform/html/html_document.h"

class CCanvasHtmlPainter;

class CWebPageResources : public plat::HtmlLoader {
 public:
  static constexpr size_t kMaxResourceBytes = size_t{1} << 20;
  static constexpr size_t kMaxImagePixelBytes = size_t{16} << 20;  // 2048 x 2048
  static constexpr size_t kMaxPagePixelBytes = size_t{64} << 20;

  enum class Change {
    kNone,
    kStyleSheets,  // every sheet asked for is answered and some came: load the page again
    kImage,        // an image came: lay the page out again
  };

  // Answers of the fetches are posted to window as message (WebResourceAnswer).
  CWebPageResources(CCanvasHtmlPainter& painter, plat::HWND window, plat::UINT message)
      : painter_(painter), fetch_(window, message) {}

  // A new page: the older page's fetches are cancelled and what it had is forgotten, its
  // images in the painter too.
  void NewPage();
  // A newer navigation has begun: the page's fetches are cancelled, what came stays.
  void CancelFetches();

  std::optional<std::string> StyleSheet(const std::string& url, size_t max_bytes) override;
  void Image(const std::string& url) override;

  // An answer of the fetches, on the UI thread: what it changes for the page.
  Change OnAnswer(WebResourceAnswer& answer);
  // Whether answers of the page's fetches are still to come.
  bool Pending() const { return pending_ > 0; }

 private:
  struct Entry {
    bool pending = false;
    std::optional<std::string> sheet;  // UTF-8
  };
  // Starts a fetch unless the address is known or the page's budget is spent.
  void Ask(const std::string& url, bool image, size_t max_bytes);

  CCanvasHtmlPainter& painter_;
  CWebResourceFetch fetch_;
  uint32_t page_ = 1;
  std::map<std::string, Entry> entries_;
  int pending_ = 0;
  int pending_sheets_ = 0;
  size_t pixel_bytes_ = 0;    // of the images handed to the painter
  bool sheets_came_ = false;  // since the page was last answered whole
};
