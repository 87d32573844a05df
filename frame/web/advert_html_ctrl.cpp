/*
 * Shows the advert bar's page and decides what becomes of its navigations. OnBeforeNavigate2 first
 * offers an address to the request class; a deferred one is cancelled in the page and carried out
 * later, when OnWindowMessage unpacks it from the window's message. Other addresses go on to the
 * base view. The failed and loaded flags record the outcome, and a failure keeps loaded from being
 * set until ResetFlags clears both.
 */
#include "frame/web/advert_html_ctrl.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "frame/app/platform_app.h"
#include "platform/html/html_document.h"
#include "platform/msg/messages.h"
#include "platform/text/gbk.h"

namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

bool CHtmlCtrl::CreateFromStatic(int control_id, CEngineObject* parent) {
  // The view's own id is refused, since it would otherwise find, remove and destroy itself as the
  // placeholder.
  if (parent == nullptr || control_id == GetId() || !parent->HasChild(control_id)) return false;
  CEntity* placeholder = parent->FindObjectById(control_id);
  if (placeholder == nullptr) return false;
  // Position and name are taken first because the placeholder is destroyed before the view moves
  // into its place.
  const int left = static_cast<int>(placeholder->GetLeft());
  const int top = static_cast<int>(placeholder->GetTop());
  const int width = static_cast<int>(placeholder->GetRight()) - left;
  const int height = static_cast<int>(placeholder->GetBottom()) - top;
  SetName(placeholder->GetName());
  parent->RemoveChild(control_id);
  parent->DestroyObject(placeholder, 0);
  MoveWindow(left, top, width, height);
  parent->AddChild(this, LINK_STANDARD);
  Show();
  return true;
}

bool CAdvertHtmlCtrl::OnBeforeNavigate2(const std::string& url) {
  auto request = std::make_unique<CWebNavigateRequest>(url, this);
  if (CWebNavigateRequest::Defer(request)) return false;
  // The error page only sets the flag here; whether it may be shown is still left to the base
  // class.
  if (Lower(url).find("navcancl.") != std::string::npos) failed_ = 1;
  return CHtmlCtrl::OnBeforeNavigate2(url);
}

void CAdvertHtmlCtrl::OnDocumentComplete(const std::string& url) {
  if (!url.empty() && Lower(url).find("about:blank") == std::string::npos && failed_ == 0) {
    loaded_ = 1;
  }
}

void CAdvertHtmlCtrl::OnNavigateError(const std::string& /*url*/, int /*status*/) { failed_ = 1; }

void CAdvertHtmlCtrl::OnDeferredNavigate(std::unique_ptr<CWebNavigateRequest> request) {
  if (request != nullptr) request->Execute();
}

bool CAdvertHtmlCtrl::OnWindowMessage(plat::MSG& msg) {
  if (msg.message != plat::WM_GAME_WEB_NAVIGATE) return false;
  OnDeferredNavigate(plat::TakePayload<CWebNavigateRequest>(msg));
  return true;
}

int CAdvertHtmlCtrl::ClickElementByText(const char* text) {
  if (text == nullptr || Document() == nullptr) return 0;
  const std::string wanted = plat::GbkToUtf8(text);
  int matched = 0;
  std::vector<std::string> targets;  // followed once the walk is over
  // Targets are only collected during the walk, since following one may change the document being
  // walked. Matches that are not anchors still count in the answer.
  Document()->ForEachElement([&](const plat::HtmlElementInfo& element) {
    if (element.text != wanted) return;
    ++matched;
    if (element.tag == "a" && !element.href.empty()) targets.push_back(element.href);
  });
  for (const std::string& target : targets) Navigate(target.c_str());
  return matched;
}

bool CAdvertHtmlCtrl::CanSignUrls() const {
  const CPlatformApp* app = GetPlatformApp();
  return app != nullptr && app->GetRunMode() != RUN_MODE_OFFLINE;
}

std::string CAdvertHtmlCtrl::SignUrl(const std::string& url, bool sign) {
  CPlatformApp* app = GetPlatformApp();
  // Without an application object the address comes back unsigned.
  return app != nullptr ? app->MakeSignedUrl(url.c_str(), sign ? 1 : 0) : url;
}

void CAdvertHtmlCtrl::OpenInBrowser(const std::string& url, bool sign) {
  if (CPlatformApp* app = GetPlatformApp()) app->OpenUrl(url.c_str(), sign ? 1 : 0);
}
