// test-label: threads
// The HTML views against the stand-in hall's web host over loopback, on the engine's null
// backend: the hall's allowed-host file read by the views' reader, a POST through Navigate,
// and the advert page the real vemo-hall serves: drawn (a golden image), its links through
// the host filter, the platform's schemes carried out. To regenerate the golden after a
// deliberate change, run
//   VEMO_UPDATE_GOLDENS=1 build/release/tests/e2e/e2e_web_view_test --gtest_filter=*Golden*
// and look at it (scripts/pam_to_png.py --scale 3 FILE) before committing it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/canvas/canvas.h"
#include "engine/core/entity/input_state.h"
#include "engine/tests/support/pam_image.h"
#include "engine/tests/support/widget_fixture.h"
#include "frame/util/platform_util.h"
#include "frame/web/allowed_hosts.h"
#include "frame/web/fix_html_view.h"
#include "platform/msg/message_core.h"
#include "platform/tests/support/cjk_font.h"
#include "platform/tests/support/temp_program_dir.h"
#include "standin/hall/host_file.h"
#include "standin/hall/web_host.h"
#include "tests/e2e/web_view_run.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// UTF-8 text, as documents hold it (plain literals are GBK).
std::string U8(std::u8string_view text) { return std::string(text.begin(), text.end()); }

std::span<const uint8_t> Bytes(const std::string& s, size_t n) {
  return {reinterpret_cast<const uint8_t*>(s.data()), n};
}

TEST(HallHostFile, TheViewsReaderReadsWhatTheHallWrites) {
  const HallKey key = {0x0f, 0x1e, 0x2d, 0x3c, 0x4b, 0x5a, 0x69, 0x78,
                       0x87, 0x96, 0xa5, 0xb4, 0xc3, 0xd2, 0xe1, 0xf0};
  const std::vector<std::string> hosts = {"127.0.0.1:8000", "Vemo.TEST", std::string(70, 'h'), ""};
  const std::string file = vemo_hall::EncipherHostBlocks(hosts, key);
  ASSERT_EQ(file.size(), hosts.size() * kAllowedHostBlock);
  EXPECT_EQ(file, BuildAllowedHostFile(hosts, key));
  const std::vector<std::string> read = {"127.0.0.1:8000", "vemo.test", std::string(63, 'h'), ""};
  EXPECT_EQ(ParseAllowedHosts(Bytes(file, file.size()), key), read);
  // A last block short of one byte, or of all but one, is not read.
  for (size_t cut : {size_t{1}, kAllowedHostBlock - 1}) {
    EXPECT_EQ(ParseAllowedHosts(Bytes(file, file.size() - cut), key),
              std::vector<std::string>(read.begin(), read.end() - 1))
        << cut;
  }
  HallKey wrong = key;
  wrong[15] ^= 1;
  const std::vector<std::string> garbled = ParseAllowedHosts(Bytes(file, file.size()), wrong);
  ASSERT_EQ(garbled.size(), hosts.size());
  EXPECT_NE(garbled[0], read[0]);
  EXPECT_NE(garbled[1], read[1]);
}

// A view that logs its pages as they complete.
class LoggingView : public CFixHtmlView {
 public:
  void OnDocumentComplete(const std::string& url) override { log.push_back(url); }
  void OnNavigateError(const std::string& url, int status) override {
    log.push_back("error " + url + " " + std::to_string(status));
  }
  std::vector<std::string> log;
};

// Handles the view window's messages until the log has n entries.
template <typename View>
void WaitForLog(View* view, size_t n) {
  plat::MSG msg;
  while (view->log.size() < n && plat::GetMessage(&msg, view->GetMessageWindow(), 0, 0) > 0) {
    plat::DispatchMessage(msg);
  }
}

class WebHostViewTest : public WidgetTest {
 protected:
  WebHostViewTest() {
    fs::create_directories(dir_.Root() / "egg");
    dir_.Write("egg/exchangeredpack.aspx", "<html><body><p>red packet</p></body></html>");
    EXPECT_TRUE(
        host_.Start(dir_.Root().string(), 0, {}, [this](const vemo_hall::WebRequestRecord& r) {
          std::lock_guard<std::mutex> lock(mutex_);
          records_.push_back(r);
        }));
    view_ = Make<LoggingView>();
    view_->MoveWindow(0, 0, 200, 150);
  }
  std::vector<vemo_hall::WebRequestRecord> Records() {
    std::lock_guard<std::mutex> lock(mutex_);
    return records_;
  }

  testsupport::TempProgramDir dir_;
  vemo_hall::WebHost host_;
  std::mutex mutex_;
  std::vector<vemo_hall::WebRequestRecord> records_;
  LoggingView* view_ = nullptr;
};

TEST_F(WebHostViewTest, APostThroughNavigateReachesTheHostWithItsBodyAndHeaders) {
  const std::string url = "http://" + host_.Address() + "/egg/exchangeredpack.aspx?uid=1";
  const char kHeaders[] = "Content-Type: application/x-www-form-urlencoded\r\nX-Game: 31\r\n";
  const char kBinary[] = {'a', '\0', 'b'};
  const struct {
    const char* what;
    const void* data;
    size_t length;
    std::string body;
  } kCases[] = {
      {"the text length", "count=1&kind=2", 0, "count=1&kind=2"},
      {"the given length", "count=10", 5, "count"},
      {"bytes past a NUL", kBinary, sizeof kBinary, std::string(kBinary, sizeof kBinary)},
      {"no post data", nullptr, 0, ""},
  };
  size_t n = 0;
  for (const auto& c : kCases) {
    ASSERT_TRUE(view_->Navigate(url.c_str(), 0, nullptr, kHeaders, c.data, c.length)) << c.what;
    WaitForLog(view_, ++n);
    EXPECT_EQ(view_->log.back(), url) << c.what;
    const vemo_hall::WebRequestRecord r = Records().back();
    EXPECT_EQ(r.method, c.data != nullptr ? "POST" : "GET") << c.what;
    EXPECT_EQ(r.target, "/egg/exchangeredpack.aspx?uid=1") << c.what;
    EXPECT_EQ(r.status, 200) << c.what;
    EXPECT_EQ(r.body, c.body) << c.what;
    const auto has = [&r](const std::string& name, const std::string& value) {
      return std::find(r.headers.begin(), r.headers.end(), std::pair{name, value}) !=
             r.headers.end();
    };
    EXPECT_TRUE(has("X-Game", "31")) << c.what;
    if (c.data == nullptr) continue;
    EXPECT_TRUE(has("Content-Type", "application/x-www-form-urlencoded")) << c.what;
    EXPECT_TRUE(has("Content-Length", std::to_string(c.body.size()))) << c.what;
  }
  EXPECT_EQ(Records().size(), n);
}

// The advert control showing the hall's advert page at 200 x 150, its host file the one the
// platform root names.
class AdvertPageTest : public WidgetTest {
 protected:
  AdvertPageTest() {
    ctrl_ = Make<LoggingAdvertCtrl>();
    ctrl_->MoveWindow(0, 0, 200, 150);
    ctrl_->SetHostFilePath(GetAdvertDomainFile().c_str());
    ctrl_->SetUrlFilter(1);
  }
  // Handles the control window's messages until the log has n entries, then all that are
  // queued.
  void Handle(size_t n = 0) {
    WaitForLog(ctrl_, n);
    Drain();
  }
  void Drain() {
    plat::MSG msg;
    while (plat::PeekMessage(&msg, ctrl_->GetMessageWindow(), 0, 0, plat::PM_REMOVE)) {
      plat::DispatchMessage(msg);
    }
  }
  void ShowAdvertPage() {
    ctrl_->log.clear();
    ASSERT_TRUE(ctrl_->Navigate(hall_.AdvertPage().c_str()));
    Handle(1);
    ASSERT_EQ(ctrl_->log, std::vector<std::string>{"complete " + hall_.AdvertPage()});
    ctrl_->log.clear();
  }
  // A pointer click on the middle of the anchor with the UTF-8 text.
  void ClickAnchor(const std::string& text) {
    const std::optional<plat::HtmlRect> box = ctrl_->AnchorBox(text);
    ASSERT_TRUE(box) << text;
    ctrl_->ScrollTo(box->y);
    InputState state;
    state.x = box->x + box->width / 2;
    state.y = box->y - ctrl_->GetScrollY() + box->height / 2;
    for (int type : {OBJMSG_POINTER_MOVE, OBJMSG_PRESS, OBJMSG_RELEASE}) {
      ctrl_->SendMessage(
          MakeObjectMessage(ctrl_->GetId(), type, 0, reinterpret_cast<intptr_t>(&state)));
    }
  }
  // How many GET requests of targets that begin with the path the hall logged since its mark.
  size_t Fetched(const std::string& path) { return hall_.run.Count(" GET " + path); }

  AdvertHall hall_;
  SigningApp app_;
  LoggingAdvertCtrl* ctrl_ = nullptr;
};

TEST_F(AdvertPageTest, TheFilterReadsTheHallsHostFile) {
  EXPECT_EQ(ctrl_->LoadAllowedHosts(), (std::vector<std::string>{hall_.address, "vemo.test"}));
  const std::string port = hall_.address.substr(hall_.address.find(':'));
  const struct {
    std::string url;
    bool allowed;
  } kCases[] = {
      {hall_.AdvertPage(), true},      {"http://localhost" + port + "/", false},
      {"http://vemo.test/", true},     {"http://www.vemo.test/", true},
      {"http://a.b.vemo.test/", true}, {"http://vemo.test.evil.net/", false},
      {"http://test/", false},         {"javascript:void(0)", true},
  };
  for (const auto& c : kCases) EXPECT_EQ(ctrl_->IsUrlAllowed(c.url), c.allowed) << c.url;
}

TEST_F(AdvertPageTest, TheAdvertPageIsDrawnAsItsGolden) {
  if (!CjkFontInstalled()) GTEST_SKIP() << "the CJK font is not installed";
  ShowAdvertPage();
  std::vector<uint32_t> pixels;
  for (int y = 0; y < 150; ++y) {
    for (int x = 0; x < 200; ++x) {
      const uint32_t bgr = ctrl_->GetCanvas()->GetPixel(x, y);
      pixels.push_back(0xFF000000u | (bgr & 0xFF) << 16 | (bgr & 0xFF00) | (bgr >> 16 & 0xFF));
    }
  }
  EXPECT_TRUE(MatchesGolden(PamImage::FromArgb(pixels.data(), 200, 150),
                            fs::path(VEMO_SOURCE_DIR) / "tests/e2e/golden/advert_page.pam"));
}

TEST_F(AdvertPageTest, HttpLinksNavigateInTheViewOnlyToListedHosts) {
  ShowAdvertPage();
  const std::string gbk = "/advert/window/31/gbk.htm";
  hall_.run.Mark();
  ClickAnchor(U8(u8"外站页面"));
  Drain();
  EXPECT_TRUE(ctrl_->log.empty());
  EXPECT_EQ(ctrl_->GetLocationUrl(), hall_.AdvertPage());

  ClickAnchor(U8(u8"本站页面"));
  Handle(1);
  EXPECT_EQ(ctrl_->log, std::vector<std::string>{"complete " + hall_.Url(gbk)});
  EXPECT_EQ(ctrl_->GetLocationUrl(), hall_.Url(gbk));
  EXPECT_EQ(ctrl_->ClickElementByText("这是一页国标码文字。"), 1);  // the page read as GBK
  EXPECT_TRUE(hall_.run.Expect(" GET " + gbk + " 200"));
  EXPECT_EQ(Fetched(gbk), 1u);

  // A page the host lacks: failed, not loaded, the error page shown.
  ctrl_->ResetFlags();
  ctrl_->log.clear();
  ASSERT_TRUE(ctrl_->Navigate(hall_.Url("/advert/window/31/missing.htm").c_str()));
  Handle(1);
  EXPECT_EQ(ctrl_->log, std::vector<std::string>{"error 404"});
  EXPECT_EQ(ctrl_->IsFailed(), 1);
  EXPECT_EQ(ctrl_->IsLoaded(), 0);
  EXPECT_EQ(ctrl_->GetLocationUrl(), CFixHtmlView::kErrorPageUrl);
}

TEST_F(AdvertPageTest, ThePlatformsSchemesAreCarriedOutSignedOnlyForListedHosts) {
  ShowAdvertPage();
  hall_.run.Mark();
  // The old scheme to an unlisted host: unsigned, and refused by the filter.
  EXPECT_EQ(ctrl_->ClickElementByText("外站旧版"), 1);
  Handle();
  EXPECT_TRUE(ctrl_->log.empty());
  EXPECT_EQ(ctrl_->GetLocationUrl(), hall_.AdvertPage());

  // To the listed host: signed and shown in the control.
  const std::string old_page = hall_.Url("/advert/window/31/old.htm?from=lm&sign=S");
  EXPECT_EQ(ctrl_->ClickElementByText("旧版页面"), 1);
  Handle(1);
  EXPECT_EQ(ctrl_->log, std::vector<std::string>{"complete " + old_page});
  EXPECT_EQ(ctrl_->IsLoaded(), 1);
  EXPECT_TRUE(hall_.run.Expect(" GET /advert/window/31/old.htm?from=lm&sign=S 200"));
  EXPECT_EQ(Fetched("/advert/window/31/old.htm"), 1u);

  // The new scheme opens in the browser: its query kept, the sign asked for; both anchors
  // with one text are followed; script does nothing.
  ShowAdvertPage();
  EXPECT_EQ(ctrl_->ClickElementByText("商城"), 1);
  EXPECT_EQ(ctrl_->ClickElementByText("领取"), 2);
  EXPECT_EQ(ctrl_->ClickElementByText("脚本"), 1);
  Handle();
  EXPECT_EQ(app_.opened,
            (std::vector<std::string>{hall_.Url("/shop/index.htm?item=3 signed"),
                                      hall_.Url("/shop/index.htm?item=1 signed"),
                                      hall_.Url("/egg/exchangeredpack.aspx?from=lm signed")}));
  EXPECT_EQ(ctrl_->GetLocationUrl(), hall_.AdvertPage());
}

}  // namespace
}  // namespace e2e
