// CAdvertHtmlCtrl: the advert bar's HTML view. The platform's own schemes ("vrlold:",
// "vrlnew:") are taken out of the page's navigation and carried out from the view's window;
// the hall signature is added only for hosts of the allowed-host list, and an old-scheme
// page shown in the control passes the host filter like any other. The failed and loaded
// flags tell the advert bar whether to reload.
#pragma once

#include <memory>
#include <string>

#include "frame/web/fix_html_view.h"
#include "frame/web/web_navigate_request.h"

// A view placed as a child control.
class CHtmlCtrl : public CFixHtmlView {
 public:
  // Takes the place of parent's child of that object id: the view gets its rectangle and its
  // name, is linked to parent, shown, and the placeholder is destroyed. The view keeps its
  // own id (the object module gives ids). False, changing nothing, when parent has no such
  // child. The view must be registered first.
  virtual bool CreateFromStatic(int control_id, CEngineObject* parent);
};

class CAdvertHtmlCtrl : public CHtmlCtrl, public CWebNavigateTarget {
 public:
  // Defers the platform's schemes (cancelling them here); marks a request of the error page
  // as failed; then the host filter.
  bool OnBeforeNavigate2(const std::string& url) override;
  // Loaded, unless failed, for a page other than "about:blank".
  void OnDocumentComplete(const std::string& url) override;
  void OnNavigateError(const std::string& url, int status) override;
  // WM_GAME_WEB_NAVIGATE: carries the request out, then frees it.
  virtual void OnDeferredNavigate(std::unique_ptr<CWebNavigateRequest> request);
  // Clicks every element whose inner text is the GBK text exactly: anchors follow their
  // targets through OnBeforeNavigate2; other elements do nothing without script. Answers how
  // many elements matched.
  virtual int ClickElementByText(const char* text);

  int IsFailed() const { return failed_; }
  int IsLoaded() const { return loaded_; }
  void ResetFlags() { failed_ = loaded_ = 0; }

  // The request's view of the control.
  plat::HWND GetNavigateWindow() const override { return GetMessageWindow(); }
  bool IsUrlAllowed(const std::string& url) override { return CFixHtmlView::IsUrlAllowed(url); }
  bool CanSignUrls() const override;
  std::string SignUrl(const std::string& url, bool sign) override;
  void NavigateInView(const std::string& url) override { Navigate(url.c_str()); }
  void OpenInBrowser(const std::string& url, bool sign) override;

 protected:
  bool OnWindowMessage(plat::MSG& msg) override;

 private:
  int failed_ = 0;
  int loaded_ = 0;
};
