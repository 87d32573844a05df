// One address met by the advert view: the platform's own schemes are taken out of the page's
// navigation and carried out later from the view's window, through the control that owns it.
#pragma once

#include <memory>
#include <string>

#include "platform/msg/message.h"

// What a request needs of the control it belongs to.
class CWebNavigateTarget {
 public:
  virtual ~CWebNavigateTarget() = default;
  // The window WM_GAME_WEB_NAVIGATE is posted to.
  virtual plat::HWND GetNavigateWindow() const = 0;
  // Whether the control's host list allows the address (the hall signature goes nowhere else).
  virtual bool IsUrlAllowed(const std::string& url) = 0;
  // True unless the application runs offline.
  virtual bool CanSignUrls() const = 0;
  // url with the hall signature appended when sign is set.
  virtual std::string SignUrl(const std::string& url, bool sign) = 0;
  // Shows the address in the control, through its navigation checks.
  virtual void NavigateInView(const std::string& url) = 0;
  // Opens the address in the user's browser.
  virtual void OpenInBrowser(const std::string& url, bool sign) = 0;
};

class CWebNavigateRequest {
 public:
  CWebNavigateRequest(std::string url, CWebNavigateTarget* owner)
      : url_(std::move(url)), owner_(owner) {}
  virtual ~CWebNavigateRequest() = default;

  // Scheme tests, ignoring case, at the address's beginning; IsBlank takes the whole address.
  virtual bool IsOldScheme() const;  // "vrlold:", shown in the control
  virtual bool IsNewScheme() const;  // "vrlnew:", opened in the browser
  virtual bool IsBlank() const;      // "about:blank"
  virtual bool IsHttp() const;       // "http:"
  virtual bool IsAppScheme() const;  // "vrlapp:"

  // For the old and new schemes: posts WM_GAME_WEB_NAVIGATE with the request, which then
  // belongs to the message (request is left empty), and answers true. Otherwise false and the
  // request stays with the caller; also false when the post fails.
  static bool Defer(std::unique_ptr<CWebNavigateRequest>& request);
  // Carries out a deferred request: the address as http, signed only for an allowed host.
  virtual bool Execute();
  // The address with everything before its first ':' replaced by "http" ("http" when it has
  // no ':').
  virtual std::string ToHttp() const;

  const std::string& url() const { return url_; }

 private:
  std::string url_;
  CWebNavigateTarget* owner_;
};
