// test-label: threads
// The view's fetches against a loopback server: answers posted to the window, superseded and
// cancelled fetches, and a window that is gone.
#include "frame/web/web_page_fetch.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frame/tests/support/loopback_http_server.h"
#include "platform/msg/message_core.h"

namespace {

constexpr plat::UINT kAnswerMessage = plat::WM_USER + 7;

using httptest::LoopbackHttpServer;

// A reply that never ends: its last part waits for a gate nobody opens.
LoopbackHttpServer::Reply Endless() {
  return {{"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhalf", "never"}, true};
}

std::string Url(const LoopbackHttpServer& server, const std::string& path) {
  return "http://" + server.Host() + path;
}

// A window of this thread that keeps the answers it is posted.
struct AnswerWindow {
  AnswerWindow() {
    hwnd = plat::CreateWindow([this](plat::MSG& msg) -> plat::LRESULT {
      if (msg.message == kAnswerMessage) answers.push_back(plat::TakePayload<WebFetchAnswer>(msg));
      return 0;
    });
  }
  ~AnswerWindow() { plat::DestroyWindow(hwnd); }
  // Handles messages until n answers have come.
  void WaitFor(size_t n) {
    plat::MSG msg;
    while (answers.size() < n && plat::GetMessage(&msg, hwnd, 0, 0) > 0) {
      plat::DispatchMessage(msg);
    }
  }

  plat::HWND hwnd = plat::kNoWindow;
  std::vector<std::unique_ptr<WebFetchAnswer>> answers;
};

TEST(WebPageFetchTest, AnswersComeToTheWindowWithStatusAndBody) {
  LoopbackHttpServer server({{"/lm.htm", {{httptest::Ok("<p>advert</p>")}}},
                             {"/gone.htm", {{httptest::Response("404 Not Found", "no page")}}}});
  LoopbackHttpServer down;  // never up: connections are refused
  server.Up();
  const struct {
    std::string url;
    size_t max_bytes;
    plat::HttpGetError error;
    int status;
    const char* body;
  } kCases[] = {
      {Url(server, "/lm.htm"), 1 << 20, plat::HttpGetError::kNone, 200, "<p>advert</p>"},
      {Url(server, "/gone.htm"), 1 << 20, plat::HttpGetError::kNone, 404, "no page"},
      {Url(server, "/lm.htm"), 4, plat::HttpGetError::kTooLarge, 200, ""},
      {Url(down, "/x"), 1 << 20, plat::HttpGetError::kFailed, 0, ""},
      {"vrlold://127.0.0.1/x", 1 << 20, plat::HttpGetError::kBadUrl, 0, ""},
  };
  AnswerWindow window;
  CWebPageFetch fetch(window.hwnd, kAnswerMessage);
  for (const auto& c : kCases) {
    const uint32_t serial = fetch.Start({.url = c.url}, c.max_bytes);
    window.WaitFor(1);
    ASSERT_EQ(window.answers.size(), 1u);
    const WebFetchAnswer& answer = *window.answers[0];
    EXPECT_EQ(answer.serial, serial) << c.url;
    EXPECT_TRUE(fetch.IsCurrent(answer)) << c.url;
    EXPECT_EQ(answer.url, c.url);
    EXPECT_EQ(answer.result.error, c.error) << c.url;
    EXPECT_EQ(answer.result.status, c.status) << c.url;
    if (c.error != plat::HttpGetError::kTooLarge) {
      EXPECT_EQ(answer.body, c.body) << c.url;
    }
    window.answers.clear();
  }
}

TEST(WebPageFetchTest, ANewerFetchCancelsTheOlderWhoseAnswerIsStale) {
  LoopbackHttpServer slow({{"/wait.htm", Endless()}});  // one connection at a time
  LoopbackHttpServer server({{"/next.htm", {{httptest::Ok("next")}}}});
  slow.Up();
  server.Up();
  AnswerWindow window;
  CWebPageFetch fetch(window.hwnd, kAnswerMessage);
  const uint32_t first = fetch.Start({.url = Url(slow, "/wait.htm")}, 1 << 20);
  const uint32_t second = fetch.Start({.url = Url(server, "/next.htm")}, 1 << 20);
  EXPECT_NE(first, second);
  window.WaitFor(2);
  ASSERT_EQ(window.answers.size(), 2u);
  for (const auto& answer : window.answers) {
    if (answer->serial == first) {
      EXPECT_FALSE(fetch.IsCurrent(*answer));
      EXPECT_EQ(answer->result.error, plat::HttpGetError::kStopped);
    } else {
      EXPECT_TRUE(fetch.IsCurrent(*answer));
      EXPECT_EQ(answer->body, "next");
    }
  }

  fetch.CancelAll();
  EXPECT_FALSE(fetch.IsCurrent(*window.answers[1]));
}

TEST(WebPageFetchTest, EndingWithFetchesUnderwayCancelsThemAndFreesTheirAnswers) {
  LoopbackHttpServer server({{"/a", Endless()}});
  server.Up();
  plat::HWND gone = plat::kNoWindow;
  {
    AnswerWindow window;
    gone = window.hwnd;
    CWebPageFetch fetch(window.hwnd, kAnswerMessage);
    fetch.Start({.url = Url(server, "/a")}, 1 << 20);
    fetch.Start({.url = Url(server, "/a")}, 1 << 20);
  }  // the fetch ends first, its answers left in the queue of a window then destroyed
  CWebPageFetch orphan(gone, kAnswerMessage);
  orphan.Start({.url = Url(server, "/a")}, 1 << 20);  // posted to no window: freed
}

}  // namespace
