/*
 * Checks how a navigation request sorts URLs by scheme and what it then asks of the control that
 * owns it. The scheme tests and the rewriting to http need no control, so they run with a null
 * target. Execute is run against a recording target, which shows whether the URL went to the view
 * or the browser and whether signing was asked for. Defer is run against a real message window,
 * where ownership of the request travels with the posted message.
 */
#include "frame/web/web_navigate_request.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/web/allowed_hosts.h"
#include "platform/msg/message_core.h"
#include "platform/msg/messages.h"

namespace {

// A control that lists one host and records what the requests ask of it.
class RecordingTarget : public CWebNavigateTarget {
 public:
  plat::HWND GetNavigateWindow() const override { return window; }
  bool IsUrlAllowed(const std::string& url) override {
    return IsUrlAllowedByHosts(url, [] { return std::vector<std::string>{"example.com"}; });
  }
  bool CanSignUrls() const override { return online; }
  // The suffix makes signing visible: a URL passed on without it was either never signed or came
  // back from here with sign false.
  std::string SignUrl(const std::string& url, bool sign) override {
    return sign ? url + "|signed" : url;
  }
  void NavigateInView(const std::string& url) override { navigated.push_back(url); }
  void OpenInBrowser(const std::string& url, bool sign) override {
    opened.push_back(url + (sign ? "|sign" : "|nosign"));
  }

  plat::HWND window = plat::kNoWindow;
  bool online = true;
  std::vector<std::string> navigated;
  std::vector<std::string> opened;
};

TEST(WebNavigateRequestTest, SchemesAreTestedAtTheBeginningIgnoringCase) {
  const struct {
    const char* url;
    // At most one of these is true in a row; https and a scheme with a prefix such as x-vrlold
    // match none. The blank page must match as a whole, so about:blank#x is not blank.
    bool old_scheme, new_scheme, blank, http, app;
  } kCases[] = {
      {"vrlold://example.com/a", true, false, false, false, false},
      {"VrlOld:x", true, false, false, false, false},
      {"vrlnew://example.com/a?b=1", false, true, false, false, false},
      {"about:blank", false, false, true, false, false},
      {"ABOUT:BLANK", false, false, true, false, false},
      {"about:blank#x", false, false, false, false, false},
      {"HTTP://example.com", false, false, false, true, false},
      {"https://example.com", false, false, false, false, false},
      {"vrlapp:run", false, false, false, false, true},
      {"x-vrlold://example.com", false, false, false, false, false},
      {"", false, false, false, false, false},
  };
  for (const auto& c : kCases) {
    const CWebNavigateRequest r(c.url, nullptr);
    EXPECT_EQ(r.IsOldScheme(), c.old_scheme) << c.url;
    EXPECT_EQ(r.IsNewScheme(), c.new_scheme) << c.url;
    EXPECT_EQ(r.IsBlank(), c.blank) << c.url;
    EXPECT_EQ(r.IsHttp(), c.http) << c.url;
    EXPECT_EQ(r.IsAppScheme(), c.app) << c.url;
  }
}

// What follows the first colon is kept and what precedes it becomes http, so the later colon in
// /x:y survives. Without a colon nothing is kept and the result is the bare word http.
TEST(WebNavigateRequestTest, ToHttpReplacesTheScheme) {
  const struct {
    const char* url;
    const char* http;
  } kCases[] = {
      {"vrlnew://example.com/a?b=1", "http://example.com/a?b=1"},
      {"VRLOLD://example.com/", "http://example.com/"},
      {"http://example.com/x:y", "http://example.com/x:y"},
      {"example.com/a", "http"},
      {"", "http"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(CWebNavigateRequest(c.url, nullptr).ToHttp(), c.http) << c.url;
  }
}

TEST(WebNavigateRequestTest, ExecuteSignsOnlyForAnAllowedHost) {
  const struct {
    const char* url;
    bool online;
    const char* navigated;  // null: none
    const char* opened;     // null: none
  } kCases[] = {
      {"vrlold://www.example.com/p", true, "http://www.example.com/p|signed", nullptr},
      {"vrlold://evil.test/p", true, "http://evil.test/p", nullptr},
      {"vrlold://example.com@evil.test/p", true, "http://example.com@evil.test/p", nullptr},
      {"vrlold://example.com/p", false, "http://example.com/p", nullptr},
      {"vrlnew://example.com/a?b=1", true, nullptr, "http://example.com/a?b=1|sign"},
      {"vrlnew://evil.test/a", true, nullptr, "http://evil.test/a|nosign"},
      {"vrlnew://example.com/a", false, nullptr, "http://example.com/a|nosign"},
      {"http://example.com/", true, nullptr, nullptr},
  };
  for (const auto& c : kCases) {
    RecordingTarget target;
    target.online = c.online;
    // Execute answers true even for the plain http row, where neither list gains an entry.
    EXPECT_TRUE(CWebNavigateRequest(c.url, &target).Execute()) << c.url;
    EXPECT_EQ(target.navigated,
              c.navigated ? std::vector<std::string>{c.navigated} : std::vector<std::string>{})
        << c.url;
    EXPECT_EQ(target.opened,
              c.opened ? std::vector<std::string>{c.opened} : std::vector<std::string>{})
        << c.url;
  }
}

TEST(WebNavigateRequestTest, DeferPostsThePlatformSchemesToTheControlsWindow) {
  RecordingTarget target;
  std::vector<std::string> received;
  target.window = plat::CreateWindow([&](plat::MSG& msg) -> plat::LRESULT {
    if (msg.message != plat::WM_GAME_WEB_NAVIGATE) return plat::DefWindowProc(msg);
    // Taking the payload makes this handler the owner, so the request is freed when the handler
    // returns.
    std::unique_ptr<CWebNavigateRequest> request = plat::TakePayload<CWebNavigateRequest>(msg);
    EXPECT_NE(request, nullptr);
    if (request) received.push_back(request->url());
    return 0;
  });
  for (const char* url : {"vrlold://example.com/a", "vrlnew://example.com/b"}) {
    auto request = std::make_unique<CWebNavigateRequest>(url, &target);
    EXPECT_TRUE(CWebNavigateRequest::Defer(request)) << url;
    // A successful post empties the caller's pointer, as the message now owns the request.
    EXPECT_EQ(request, nullptr) << url;
  }
  for (const char* url : {"http://example.com/", "about:blank", "vrlapp:run"}) {
    auto request = std::make_unique<CWebNavigateRequest>(url, &target);
    EXPECT_FALSE(CWebNavigateRequest::Defer(request)) << url;
    // On refusal the caller still owns the request and can go on using it.
    EXPECT_NE(request, nullptr) << url;
  }
  // Posted messages wait in the queue until this loop dispatches them, so received fills only
  // here, in posting order.
  plat::MSG msg;
  while (plat::PeekMessage(&msg, target.window, 0, 0, plat::PM_REMOVE)) plat::DispatchMessage(msg);
  EXPECT_EQ(received,
            (std::vector<std::string>{"vrlold://example.com/a", "vrlnew://example.com/b"}));

  // A window that is gone keeps the request with its caller.
  plat::DestroyWindow(target.window);
  auto request = std::make_unique<CWebNavigateRequest>("vrlold://example.com/", &target);
  EXPECT_FALSE(CWebNavigateRequest::Defer(request));
  EXPECT_NE(request, nullptr);
}

}  // namespace
