/*
 * Posts addresses of two private schemes to the owner's window and later runs them through the
 * owner, rewritten to http.
 */
#include "frame/web/web_navigate_request.h"

#include <cctype>
#include <string_view>

#include "platform/msg/message_core.h"
#include "platform/msg/messages.h"

namespace {

// Only text is lowered, so prefix must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool CWebNavigateRequest::IsOldScheme() const { return StartsWithNoCase(url_, "vrlold:"); }
bool CWebNavigateRequest::IsNewScheme() const { return StartsWithNoCase(url_, "vrlnew:"); }
// The length test turns the prefix test into a whole match: "about:blank#x" has 13 characters and
// fails.
bool CWebNavigateRequest::IsBlank() const {
  return url_.size() == 11 && StartsWithNoCase(url_, "about:blank");
}
bool CWebNavigateRequest::IsHttp() const { return StartsWithNoCase(url_, "http:"); }
bool CWebNavigateRequest::IsAppScheme() const { return StartsWithNoCase(url_, "vrlapp:"); }

bool CWebNavigateRequest::Defer(std::unique_ptr<CWebNavigateRequest>& request) {
  if (!request || request->owner_ == nullptr) return false;
  if (!request->IsOldScheme() && !request->IsNewScheme()) return false;
  const plat::HWND window = request->owner_->GetNavigateWindow();
  return plat::PostMessage(window, plat::WM_GAME_WEB_NAVIGATE, request);
}

bool CWebNavigateRequest::Execute() {
  if (owner_ == nullptr) return false;
  const std::string url = ToHttp();
  // Offline, the && skips the host list, which is asked about the http form.
  const bool sign = owner_->CanSignUrls() && owner_->IsUrlAllowed(url);
  if (IsNewScheme()) {
    owner_->OpenInBrowser(url, sign);
  } else if (IsOldScheme()) {
    owner_->NavigateInView(owner_->SignUrl(url, sign));
  }
  // True means an owner was there: an address of another scheme opens nothing and still gets here.
  return true;
}

std::string CWebNavigateRequest::ToHttp() const {
  const size_t colon = url_.find(':');
  if (colon == std::string::npos) return "http";
  return "http" + url_.substr(colon);
}
