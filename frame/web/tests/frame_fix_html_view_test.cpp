// test-label: threads
// The HTML view on the engine's null backend, its pages from a loopback server.
#include "frame/web/fix_html_view.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/canvas/canvas.h"
#include "engine/core/entity/input_state.h"
#include "engine/tests/support/widget_fixture.h"
#include "frame/web/allowed_hosts.h"
#include "frame/tests/support/loopback_http_server.h"
#include "platform/msg/message_core.h"

namespace {

using httptest::LoopbackHttpServer;

// A view that logs its events and refuses the addresses it is told to.
class LoggingView : public CFixHtmlView {
 public:
  // Does not call the base, so the host filter plays no part in tests with this view; an address
  // containing "refused" is cancelled.
  bool OnBeforeNavigate2(const std::string& url) override {
    log.push_back("before " + url);
    return url.find("refused") == std::string::npos;
  }
  void OnDocumentComplete(const std::string& url) override { log.push_back("complete " + url); }
  void OnNavigateError(const std::string& url, int status) override {
    log.push_back("error " + url + " " + std::to_string(status));
  }
  std::vector<std::string> log;
};

class FixHtmlViewTest : public WidgetTest {
 protected:
  // The corner (10, 20) is not the origin, so a mistake in turning screen positions into page
  // positions would show. Pointer adds the same offset.
  FixHtmlViewTest() {
    view_ = Make<LoggingView>();
    view_->MoveWindow(10, 20, 200, 150);
  }
  // Handles the view window's messages until the log has n entries.
  void WaitForLog(size_t n) {
    // GetMessage blocks while the queue is empty, so n must be a count the log will reach. A
    // handler may add several entries, leaving more than n.
    plat::MSG msg;
    while (view_->log.size() < n && plat::GetMessage(&msg, view_->GetMessageWindow(), 0, 0) > 0) {
      plat::DispatchMessage(msg);
    }
  }
  // The pointer's event at (x, y) in the view.
  void Pointer(int type, int x, int y) {
    // The message carries the address of this local, which works because SendMessage has the event
    // handled before it returns.
    InputState state;
    state.x = 10 + x;
    state.y = 20 + y;
    view_->SendMessage(
        MakeObjectMessage(view_->GetId(), type, 0, reinterpret_cast<intptr_t>(&state)));
  }
  void Click(int x, int y) {
    Pointer(OBJMSG_POINTER_MOVE, x, y);
    Pointer(OBJMSG_PRESS, x, y);
    Pointer(OBJMSG_RELEASE, x, y);
  }
  uint32_t Pixel(int x, int y) { return view_->GetCanvas()->GetPixel(x, y); }
  std::string Url(const std::string& path) { return "http://" + server_.Host() + path; }

  // In links.htm the margin is 0 and each link is 30 pixels high: y 0 to 29 is blue.htm, 30 to 59
  // the script, 60 to 89 the refused page. The clicks at 15, 45 and 75 hit their middles.
  LoopbackHttpServer server_{{
      {"/blue.htm",
       {{httptest::Ok("<html><body style=\"margin:0\"><div style=\"background-color:#0000ff;"
                      "height:40px\"></div></body></html>")}}},
      {"/tall.htm",
       {{httptest::Ok("<html><body><div style=\"height:1000px\"></div></body></html>")}}},
      {"/links.htm",
       {{httptest::Ok("<html><body style=\"margin:0\">"
                      "<a href=\"blue.htm\" style=\"display:block;height:30px\">go</a>"
                      "<a href=\"javascript:void(0)\" style=\"display:block;height:30px\">js</a>"
                      "<a href=\"/refused.htm\" style=\"display:block;height:30px\">no</a>"
                      "</body></html>")}}},
      {"/gone.htm", {{httptest::Response("404 Not Found", "no page")}}},
  }};
  LoggingView* view_ = nullptr;
};

TEST_F(FixHtmlViewTest, PagesAreFetchedAndDrawnAndFailuresShowTheErrorPage) {
  server_.Up();
  // The blank page is built in and completes inside Navigate, so its log is checked without
  // waiting.
  ASSERT_TRUE(view_->Navigate("about:blank"));
  EXPECT_EQ(view_->log, (std::vector<std::string>{"before about:blank", "complete about:blank"}));
  EXPECT_EQ(view_->GetCanvas()->GetSurfaceWidth(), 200);
  EXPECT_EQ(view_->GetCanvas()->GetSurfaceHeight(), 150);
  // Serves as the reference colour for the rest of the test; the opposite corner below shows that
  // the canvas is filled to its edge.
  const uint32_t white = Pixel(5, 5);
  EXPECT_EQ(Pixel(199, 149), white);

  view_->log.clear();
  ASSERT_TRUE(view_->Navigate(Url("/blue.htm").c_str()));
  // The two entries are the check before the navigation and the completion.
  WaitForLog(2);
  EXPECT_EQ(view_->log[1], "complete " + Url("/blue.htm"));
  // The blue box is 40 pixels high: y 5 lies inside it, y 100 below it.
  EXPECT_NE(Pixel(5, 5), white);
  EXPECT_EQ(Pixel(5, 100), white);
  EXPECT_EQ(view_->GetLocationUrl(), Url("/blue.htm"));

  view_->log.clear();
  ASSERT_TRUE(view_->Navigate(Url("/gone.htm").c_str()));
  WaitForLog(2);
  EXPECT_EQ(view_->log[1], "error " + Url("/gone.htm") + " 404");
  // One handler logs the error and then sets this address, so it is already in place when
  // WaitForLog returns.
  EXPECT_EQ(view_->GetLocationUrl(), CFixHtmlView::kErrorPageUrl);
  // This point was blue on the page before, so white shows that the old page was replaced.
  EXPECT_EQ(Pixel(5, 5), white);
}

TEST_F(FixHtmlViewTest, ARefusedNavigationFetchesNothing) {
  server_.Up();
  EXPECT_FALSE(view_->Navigate(Url("/refused.htm").c_str()));
  // The check is the sole entry: a refused navigation reports neither an error nor a completion.
  EXPECT_EQ(view_->log, std::vector<std::string>{"before " + Url("/refused.htm")});
  EXPECT_TRUE(server_.Asked().empty());
}

TEST_F(FixHtmlViewTest, ClickedLinksNavigateThroughTheCheckAndScriptDoesNothing) {
  server_.Up();
  ASSERT_TRUE(view_->Navigate(Url("/links.htm").c_str()));
  WaitForLog(2);
  // The links end at y 90, so this point is over none of them and the cursor is the arrow.
  Pointer(OBJMSG_POINTER_MOVE, 5, 100);
  EXPECT_EQ(backend_.GetCursor(), plat::SystemCursor(plat::CursorShape::kArrow));
  Pointer(OBJMSG_POINTER_MOVE, 5, 45);
  EXPECT_EQ(backend_.GetCursor(), plat::SystemCursor(plat::CursorShape::kHand));

  view_->log.clear();
  Click(5, 75);  // refused
  Click(5, 45);  // script: checked, then nothing
  EXPECT_EQ(view_->log, (std::vector<std::string>{"before " + Url("/refused.htm"),
                                                  "before javascript:void(0)"}));
  // Both navigations ended before the view took over the new address, so it still names the page
  // shown.
  EXPECT_EQ(view_->GetLocationUrl(), Url("/links.htm"));

  view_->log.clear();
  // The link's "blue.htm" is relative; the log shows it resolved against the address of the page
  // it was on.
  Click(5, 15);
  WaitForLog(2);
  EXPECT_EQ(view_->log, (std::vector<std::string>{"before " + Url("/blue.htm"),
                                                  "complete " + Url("/blue.htm")}));
  // The refused link and the script never reached the server.
  EXPECT_EQ(server_.Asked(), (std::vector<std::string>{"/links.htm", "/blue.htm"}));
}

// The plain view with a key of its own.
class KeyedView : public CFixHtmlView {
 public:
  // Public, so the test can build the host file with the same key the view reads it with.
  static constexpr HallKey kKey = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

 protected:
  std::optional<HallKey> AllowedHostKey() override { return kKey; }
};

TEST_F(FixHtmlViewTest, TheFilterLetsOnlyTheFilesHostsThrough) {
  char folder_template[] = "/tmp/fix_html_view_XXXXXX";
  ASSERT_NE(::mkdtemp(folder_template), nullptr);
  const std::filesystem::path folder = folder_template;
  const std::filesystem::path file = folder / "domain.dat";
  // The temporary stream closes with this statement, so the file is fully written before the first
  // check reads it.
  std::ofstream(file, std::ios::binary)
      << BuildAllowedHostFile({"127.0.0.1:8000", "example.org"}, KeyedView::kKey);

  // OnBeforeNavigate2 is called directly on this second view, so the addresses are judged but
  // never fetched, and no server is needed.
  auto* view = Make<KeyedView>();
  view->SetHostFilePath(file.c_str());
  const struct {
    const char* url;
    bool allowed;
  } kCases[] = {
      {"http://127.0.0.1:8000/lm.htm", true},
      {"http://127.0.0.1:8001/lm.htm", false},
      {"http://www.example.org/", true},
      {"http://a.b.example.org/", true},
      {"http://example.org.evil.net/", false},
      {"http://user@example.org/", false},
      {"javascript:void(0)", true},
  };
  for (const auto& c : kCases) {
    // Each address is judged with the filter on and then off, where it must pass whatever the list
    // says.
    view->SetUrlFilter(1);
    EXPECT_EQ(view->OnBeforeNavigate2(c.url), c.allowed) << c.url;
    view->SetUrlFilter(0);
    EXPECT_TRUE(view->OnBeforeNavigate2(c.url)) << c.url;
  }

  view->SetUrlFilter(1);
  // With the filter on and no readable file there is no host to match, so web addresses are
  // refused while script addresses still pass.
  view->SetHostFilePath((folder / "missing.dat").c_str());
  EXPECT_FALSE(view->OnBeforeNavigate2("http://127.0.0.1:8000/lm.htm"));
  EXPECT_TRUE(view->OnBeforeNavigate2("javascript:void(0)"));
  std::filesystem::remove_all(folder);
}

TEST_F(FixHtmlViewTest, TheWheelScrollsInsideThePage) {
  server_.Up();
  ASSERT_TRUE(view_->Navigate(Url("/tall.htm").c_str()));
  WaitForLog(2);
  // No input state is attached: the view's wheel handling uses the message type alone.
  const auto wheel = [this](int type) {
    view_->SendMessage(MakeObjectMessage(view_->GetId(), type));
  };
  // At the top already, so the offset of -36 is clamped to 0.
  wheel(OBJMSG_WHEEL_UP);
  EXPECT_EQ(view_->GetScrollY(), 0);
  wheel(OBJMSG_WHEEL_DOWN);
  EXPECT_EQ(view_->GetScrollY(), CFixHtmlView::kWheelStep);
  // 100 notches of 36 pixels ask for 3600 more, far past the end, so the offset stops at its
  // limit.
  for (int i = 0; i < 100; ++i) wheel(OBJMSG_WHEEL_DOWN);
  // The limit is the page height less the 150 pixel view. The box alone would give 850, and the
  // margins add something under 100.
  EXPECT_GT(view_->GetScrollY(), 1000 - 150);
  EXPECT_LT(view_->GetScrollY(), 1100 - 150);  // the page's height with its margins
}

}  // namespace
