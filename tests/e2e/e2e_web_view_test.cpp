// test-label: threads
// The HTML views against the stand-in hall's web host over loopback, on the engine's null
// backend: the hall's allowed-host file read by the views' reader, and a POST through
// Navigate.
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

#include "engine/tests/support/widget_fixture.h"
#include "frame/web/allowed_hosts.h"
#include "frame/web/fix_html_view.h"
#include "platform/msg/message_core.h"
#include "platform/tests/support/temp_program_dir.h"
#include "standin/hall/host_file.h"
#include "standin/hall/web_host.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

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

}  // namespace
}  // namespace e2e
