// CFixHtmlView: an HTML page drawn by the engine, a UI object whose body is a canvas. Pages
// are fetched on worker threads (CWebPageFetch) and shown on the UI thread, where the view's
// own message window receives the answers. Every navigation, a link clicked in the page too,
// passes OnBeforeNavigate2 first. No script runs: "javascript:" addresses do nothing. The
// page's style sheets and images are fetched on worker threads too (CWebPageResources): the
// page is shown at once and drawn again as they come.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/app/hall_keys.h"
#include "engine/core/ui/ui_object.h"
#include "platform/html/html_document.h"
#include "platform/msg/message.h"

class CCanvas;
class CCanvasHtmlPainter;
class CWebPageFetch;
class CWebPageResources;
struct WebFetchAnswer;
struct WebResourceAnswer;

class CFixHtmlView : public CUIObject {
 public:
  // The error page shown after a failed fetch.
  static constexpr const char* kErrorPageUrl = "about:navcancl.htm";
  static constexpr int kWheelStep = 36;  // pixels a wheel notch scrolls

  CFixHtmlView();
  ~CFixHtmlView() override;

  // The canvas body (shown, taking the pointer and the wheel), the document and the message
  // window.
  int OnCreate() override;
  int OnMessage(const ObjectMessage& msg) override;

  // The view's top-left corner at (x, y), w x h pixels; the page is laid out again.
  virtual void MoveWindow(int x, int y, int w, int h);
  // Navigates again to the current page.
  virtual void Refresh();
  // A GET, or a POST of post_data (post_length bytes, its text length when 0) with the
  // header lines; "about:blank" is built in. flags and target_frame are not used. False
  // when OnBeforeNavigate2 cancelled it or the fetch could not start.
  virtual bool Navigate(const char* url, int flags = 0, const char* target_frame = nullptr,
                        const char* headers = nullptr, const void* post_data = nullptr,
                        size_t post_length = 0);

  // Asked before any navigation; false cancels it. Here: with the filter on, only allowed
  // addresses and "about:blank" pass. Also asked before the error page, which is shown
  // whatever the answer.
  virtual bool OnBeforeNavigate2(const std::string& url);

  // The allowed-host file (a GBK path) and whether navigation is limited to its hosts.
  virtual void SetHostFilePath(const char* path) { host_file_ = path != nullptr ? path : ""; }
  virtual void SetUrlFilter(int on) { filter_ = on != 0; }
  // "javascript:" addresses, and those whose host the file lists (itself, after its first
  // label, or by its last two labels).
  virtual bool IsUrlAllowed(const std::string& url);
  // The file's lower-case hosts; none when it cannot be read or there is no key.
  virtual std::vector<std::string> LoadAllowedHosts();
  // A page is shown whole: it came, and its style sheets and images came or failed.
  virtual void OnDocumentComplete(const std::string& /*url*/) {}
  // A fetch failed: status is the HTTP status of 400 or more, else 0 (no connection, a
  // time-out, a page too large). The error page (kErrorPageUrl) follows.
  virtual void OnNavigateError(const std::string& /*url*/, int /*status*/) {}

  const std::string& GetLocationUrl() const { return location_; }
  CCanvas* GetCanvas() const { return canvas_; }
  plat::HWND GetMessageWindow() const { return window_; }
  int GetScrollY() const { return scroll_y_; }
  // Scrolls to pos, kept inside the page, and redraws.
  void ScrollTo(int pos);

 protected:
  plat::HtmlDocument* Document() const { return document_.get(); }
  // A message of the view's window other than its fetches' answers; false leaves it to the
  // default handling.
  virtual bool OnWindowMessage(plat::MSG& /*msg*/) { return false; }
  // The key of the allowed-host file: the application's "AdvertKey".
  virtual std::optional<HallKey> AllowedHostKey();

 private:
  void OnFetched(std::unique_ptr<WebFetchAnswer> answer);
  void OnResource(std::unique_ptr<WebResourceAnswer> answer);
  // OnDocumentComplete of the page shown, once nothing of it is still to come.
  void CompleteWhenLoaded();
  // The pointer's event in document coordinates: redraws, the cursor, a clicked link.
  void OnPointer(const ObjectMessage& msg);
  void Apply(const plat::HtmlPointerResult& result);
  // Replaces the page with the UTF-8 html of url and draws it.
  void ShowPage(std::string_view html, const std::string& url);
  // Loads the page held (page_html_) into the document and draws it, keeping the scroll
  // offset: when it is shown, and again when its style sheets have come.
  void LoadPage();
  // Lays the page out at the view's width and draws it.
  void LayoutAndPaint();
  void Paint();

  CCanvas* canvas_ = nullptr;
  std::unique_ptr<CCanvasHtmlPainter> painter_;
  plat::HWND window_ = plat::kNoWindow;
  std::unique_ptr<CWebPageResources> resources_;
  std::unique_ptr<plat::HtmlDocument> document_;
  std::unique_ptr<CWebPageFetch> fetch_;
  std::string location_;   // the page shown or being fetched
  std::string page_html_;  // the page shown, UTF-8, and its address
  std::string page_url_;
  std::string completing_url_;  // the page shown, until OnDocumentComplete
  std::string host_file_;
  bool filter_ = false;
  int width_ = 1;
  int height_ = 1;
  int scroll_y_ = 0;
};
