// test-label: threads
// The advert view on the engine's null backend with a loopback server: the platform's
// schemes deferred and carried out, signing only for listed hosts, the flags.
#include "frame/web/advert_html_ctrl.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/canvas/canvas.h"
#include "engine/tests/support/widget_fixture.h"
#include "frame/tests/support/frame_test_app.h"
#include "frame/tests/support/loopback_http_server.h"
#include "frame/web/allowed_hosts.h"
#include "platform/msg/message_core.h"

namespace {

using httptest::LoopbackHttpServer;

// The host file is built with this key and AllowedHostKey returns it; with two different keys the
// listed host would not be found.
constexpr HallKey kKey = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6};

// Signs with a fixed mark and keeps what it is asked to open.
class SigningApp : public TestApp {
 public:
  // The visible "&sign=S" lets a test tell from the requested path whether an address was signed.
  std::string MakeSignedUrl(const char* url, int sign) override {
    return std::string(url) + (sign ? "&sign=S" : "");
  }
  void OpenUrl(const char* url, int sign) override {
    // The " signed" suffix is a note for the tests, not part of the address.
    opened.push_back(std::string(url) + (sign ? " signed" : ""));
  }
  std::vector<std::string> opened;
};

// Records the two events and passes them on. The base calls must stay, because the loaded and
// failed flags under test belong to the base class.
class LoggingAdvertCtrl : public CAdvertHtmlCtrl {
 public:
  void OnDocumentComplete(const std::string& url) override {
    log.push_back("complete " + url);
    CAdvertHtmlCtrl::OnDocumentComplete(url);
  }
  void OnNavigateError(const std::string& url, int status) override {
    log.push_back("error " + std::to_string(status));
    CAdvertHtmlCtrl::OnNavigateError(url, status);
  }
  std::vector<std::string> log;

 protected:
  // Replaces the application's key, so the tests need none from the app.
  std::optional<HallKey> AllowedHostKey() override { return kKey; }
};

class AdvertHtmlCtrlTest : public WidgetTest {
 protected:
  // Each test gets its own folder with a host file that lists just the loopback server, and a
  // control with the filter on.
  AdvertHtmlCtrlTest() {
    // mkdtemp writes the final name over the X characters, so this must be a writable array.
    char folder[] = "/tmp/advert_html_ctrl_XXXXXX";
    EXPECT_NE(::mkdtemp(folder), nullptr);
    folder_ = folder;
    // The stream is a temporary: it is closed at the end of this statement, so the file is
    // complete before the control reads it.
    std::ofstream(folder_ / "domain.dat", std::ios::binary)
        << BuildAllowedHostFile({server_.Host()}, kKey);
    server_.Up();
    ctrl_ = Make<LoggingAdvertCtrl>();
    ctrl_->MoveWindow(0, 0, 200, 150);
    ctrl_->SetHostFilePath((folder_ / "domain.dat").c_str());
    ctrl_->SetUrlFilter(1);
  }
  ~AdvertHtmlCtrlTest() override { std::filesystem::remove_all(folder_); }

  // Handles the control window's messages: all that are queued, then until the log has n
  // entries.
  void Handle(size_t n = 0) {
    // The first loop takes what is queued without waiting. The second blocks, so n must be a count
    // the log will really reach; the default 0 skips it.
    plat::MSG msg;
    while (plat::PeekMessage(&msg, ctrl_->GetMessageWindow(), 0, 0, plat::PM_REMOVE)) {
      plat::DispatchMessage(msg);
    }
    while (ctrl_->log.size() < n && plat::GetMessage(&msg, ctrl_->GetMessageWindow(), 0, 0) > 0) {
      plat::DispatchMessage(msg);
    }
  }
  std::string Other() {  // the same server under a name the list lacks
    return "localhost:" + server_.Host().substr(server_.Host().find(':') + 1);
  }

  SigningApp app_;
  // The signature is part of the second path, so that page answers the signed request.
  LoopbackHttpServer server_{{
      {"/lm.htm",
       {{httptest::Ok("<html><body><a href=\"vrlnew://shop.test/buy?id=3\">twin</a>"
                      "<p>twin</p><a href=\"vrlnew://help.test/\">twin</a></body></html>")}}},
      {"/page.htm?uid=1&sign=S", {{httptest::Ok("<p>signed</p>")}}},
      {"/gbk.htm",  // plain literals are GBK here
       {{httptest::Ok("<html><head><meta charset=\"gb2312\"></head><body>"
                      "<a href=\"vrlnew://shop.test/\">购买</a></body></html>")}}},
      {"/gone.htm", {{httptest::Response("404 Not Found", "no")}}},
  }};
  std::filesystem::path folder_;
  LoggingAdvertCtrl* ctrl_ = nullptr;
};

TEST_F(AdvertHtmlCtrlTest, TheOldSchemeIsSignedOnlyForListedHostsAndPassesTheFilter) {
  // False although the page is shown in the end: the navigation itself is cancelled, and the
  // control carries out the address when its messages are handled.
  EXPECT_FALSE(ctrl_->Navigate(("vrlold://" + server_.Host() + "/page.htm?uid=1").c_str()));
  Handle(1);
  EXPECT_EQ(ctrl_->log[0], "complete http://" + server_.Host() + "/page.htm?uid=1&sign=S");
  EXPECT_EQ(ctrl_->IsLoaded(), 1);

  // An unlisted host: no signature, and the filter stops it before any fetch.
  EXPECT_FALSE(ctrl_->Navigate(("vrlold://" + Other() + "/page.htm?uid=1").c_str()));
  // Nothing is to be logged here, so the queue is just drained; waiting for an entry would block.
  Handle();
  // The single entry is the first navigation's request, which shows that the unlisted host caused
  // none.
  EXPECT_EQ(server_.Asked(), std::vector<std::string>{"/page.htm?uid=1&sign=S"});
  EXPECT_TRUE(app_.opened.empty());
}

TEST_F(AdvertHtmlCtrlTest, TheNewSchemeOpensInTheBrowserSignedForListedHostsOnly) {
  // The upper-case scheme checks that its letter case does not matter.
  EXPECT_FALSE(ctrl_->Navigate(("VRLNEW://" + server_.Host() + "/shop?id=3").c_str()));
  EXPECT_FALSE(ctrl_->Navigate(("vrlnew://" + Other() + "/shop").c_str()));
  Handle();
  EXPECT_EQ(app_.opened, (std::vector<std::string>{"http://" + server_.Host() + "/shop?id=3 signed",
                                                   "http://" + Other() + "/shop"}));
  EXPECT_TRUE(server_.Asked().empty());
}

TEST_F(AdvertHtmlCtrlTest, ClickByTextClicksEveryMatchingElement) {
  ASSERT_TRUE(ctrl_->Navigate(("http://" + server_.Host() + "/lm.htm").c_str()));
  Handle(1);
  // Two anchors and the paragraph have this text. The paragraph has no link, hence three clicks
  // but two opened addresses below.
  EXPECT_EQ(ctrl_->ClickElementByText("twin"), 3);
  // The whole text must match; a beginning of it does not count.
  EXPECT_EQ(ctrl_->ClickElementByText("twi"), 0);
  Handle();
  // Neither host is in the file, so both open without the signed mark.
  EXPECT_EQ(app_.opened,
            (std::vector<std::string>{"http://shop.test/buy?id=3", "http://help.test/"}));
}

TEST_F(AdvertHtmlCtrlTest, APageDeclaredGbkIsReadAsGbk) {
  ASSERT_TRUE(ctrl_->Navigate(("http://" + server_.Host() + "/gbk.htm").c_str()));
  Handle(1);
  // The body holds nothing but the anchor, so its text and the root's equal the anchor's. Wrongly
  // decoded text would match nothing.
  EXPECT_EQ(ctrl_->ClickElementByText("购买"), 3);  // the root, the body and the anchor
  Handle();
  // Three elements were clicked, but the anchor alone leads anywhere, so one address opens.
  EXPECT_EQ(app_.opened, std::vector<std::string>{"http://shop.test/"});
}

TEST_F(AdvertHtmlCtrlTest, FailuresSetTheFailedFlagAndLeaveLoadedClear) {
  // The blank page completes at once and fills log[0], which is why the error is looked for in
  // log[1]. It does not count as loaded.
  ASSERT_TRUE(ctrl_->Navigate("about:blank"));
  EXPECT_EQ(ctrl_->IsLoaded(), 0);
  ASSERT_TRUE(ctrl_->Navigate(("http://" + server_.Host() + "/gone.htm").c_str()));
  Handle(2);
  EXPECT_EQ(ctrl_->log[1], "error 404");
  EXPECT_EQ(ctrl_->IsFailed(), 1);
  EXPECT_EQ(ctrl_->IsLoaded(), 0);

  // The location is set after the error is logged, but in the same message handler, so it is in
  // place once Handle returns.
  EXPECT_EQ(ctrl_->GetLocationUrl(), CFixHtmlView::kErrorPageUrl);

  // A page asked for after the error: loaded only once the flags are reset.
  ASSERT_TRUE(ctrl_->Navigate(("http://" + server_.Host() + "/lm.htm").c_str()));
  // The third entry is the page's completion; the failed flag from before still keeps it from
  // counting as loaded.
  Handle(3);
  EXPECT_EQ(ctrl_->IsLoaded(), 0);
  ctrl_->ResetFlags();
  // Asking for the error page sets the failed flag again, even though the filter refuses the
  // navigation.
  EXPECT_FALSE(ctrl_->Navigate(CFixHtmlView::kErrorPageUrl));  // not a listed host
  EXPECT_EQ(ctrl_->IsFailed(), 1);
}

}  // namespace

namespace {

using HtmlCtrlTest = WidgetTest;

TEST_F(HtmlCtrlTest, CreateFromStaticTakesThePlaceholdersRectangleAndName) {
  CEngineObject* parent = Make<CEngineObject>();
  CCanvas* placeholder = parent->CreateCanvas(120, 80, kNoColorKey);
  ASSERT_NE(placeholder, nullptr);
  placeholder->SetName("advert");
  placeholder->SetPosition(30 + 60, 40 + 40);  // top-left (30, 40)
  parent->AddChild(placeholder, LINK_STANDARD);
  // Kept as a number because a successful CreateFromStatic removes the placeholder, after which
  // its pointer must not be used.
  const int id = placeholder->GetId();

  auto* view = Make<CHtmlCtrl>();
  EXPECT_FALSE(view->CreateFromStatic(id + 1000, parent));
  EXPECT_FALSE(view->CreateFromStatic(sink_->GetId(), parent));  // not parent's child
  ASSERT_TRUE(view->CreateFromStatic(id, parent));
  // The placeholder is gone from the engine as well as from its parent, and the view is the
  // parent's child in its stead.
  EXPECT_EQ(facade_->FindObjectById(id), nullptr);
  EXPECT_FALSE(parent->HasChild(id));
  EXPECT_TRUE(parent->HasChild(view->GetId()));
  EXPECT_STREQ(view->GetName(), "advert");
  EXPECT_EQ(view->GetLeft(), 30);
  EXPECT_EQ(view->GetTop(), 40);
  EXPECT_EQ(view->GetCanvas()->GetSurfaceWidth(), 120);
  EXPECT_EQ(view->GetCanvas()->GetSurfaceHeight(), 80);
  EXPECT_TRUE(view->IsShown());
}

}  // namespace
