// test-label: threads
// Hostile pages served to an HTML view over loopback: each is capped or refused, the view
// goes on drawing and the core's frames go on meanwhile.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "frame/tests/support/loopback_http_server.h"
#include "frame/web/tests/html_view_test_fixture.h"
#include "platform/html/html_document.h"

namespace {

using httptest::LoopbackHttpServer;
using httptest::Ok;

// A response without a length whose body is `piece` again and again.
LoopbackHttpServer::Reply Endless(const std::string& piece) {
  return {{"HTTP/1.1 200 OK\r\nContent-Type: text/css\r\n\r\n", piece}, false, true};
}

std::string DeepNesting() {
  std::string page = "<html><body>";
  for (int i = 0; i < 100000; ++i) page += "<div>";
  return page + "deep</body></html>";
}

std::string HugeTable() {
  std::string page = "<html><body><table border=1>";
  for (int row = 0; row < 800; ++row) {
    page += "<tr>";
    for (int cell = 0; cell < 100; ++cell) page += "<td>x</td>";
    page += "</tr>";
  }
  return page + "</table></body></html>";
}

// Bytes that are no text at all: NULs, stray UTF-8 continuations, '<' and '&' among them.
std::string NotText() {
  std::string bytes(256 * 1024, '\0');
  uint32_t state = 12345;
  for (char& c : bytes) {
    state = state * 1103515245 + 12345;
    c = static_cast<char>(state >> 16);
  }
  return bytes;
}

using HtmlViewHostileTest = HtmlViewTest;

TEST_F(HtmlViewHostileTest, HostilePagesAreCappedOrRefused) {
  const std::string huge_image = ClaimingSides(SolidPng(20, 10, 0xFF0000), 60000, 60000);
  LoopbackHttpServer server{{
      {"/deep.htm", {{Ok(DeepNesting())}}},
      {"/table.htm", {{Ok(HugeTable())}}},
      {"/huge_image.htm",
       {{Ok("<html><body style=\"margin:0\"><img src=\"huge.png\"><p>after</p></body></html>")}}},
      {"/huge.png", {{Ok(huge_image)}}},
      {"/endless_sheet.htm",
       {{Ok("<html><head><link rel=\"stylesheet\" href=\"endless.css\"></head>"
            "<body style=\"margin:0\"><div style=\"background-color:#00ff00;height:40px\">"
            "</div></body></html>")}}},
      {"/endless.css", Endless("div{background-color:#ff0000}")},
      {"/not_text.htm", {{Ok(NotText())}}},
      {"/endless.htm", Endless("<div>")},
      {"/blue.htm",
       {{Ok("<html><body style=\"margin:0\"><div style=\"background-color:#0000ff;"
            "height:40px\"></div></body></html>")}}},
  }};
  server.Up();
  const struct {
    const char* path;
    bool refused;     // the error page is shown instead
    int most_scroll;  // how far the page scrolls at most: how high it may lay out
  } kCases[] = {
      {"/deep.htm", false, 0},
      {"/table.htm", false, 2000},    // 800 rows whole would be some 10000 pixels
      {"/huge_image.htm", false, 0},  // the image takes no room
      {"/endless_sheet.htm", false, 0},
      {"/not_text.htm", false, 1 << 16},
      {"/endless.htm", true, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    const std::string url = Url(server, c.path);
    view_->completed.clear();
    view_->errors.clear();
    const int frames = host_.GetFrameCount();
    ASSERT_TRUE(view_->Navigate(url.c_str()));
    ASSERT_TRUE(RunUntil([&] { return view_->Completed(url) || !view_->errors.empty(); }));
    EXPECT_GT(host_.GetFrameCount(), frames);
    EXPECT_EQ(view_->errors.empty(), !c.refused);
    EXPECT_EQ(view_->GetLocationUrl(), c.refused ? CFixHtmlView::kErrorPageUrl : url);
    view_->ScrollTo(1 << 30);
    EXPECT_LE(view_->GetScrollY(), c.most_scroll);
  }
  EXPECT_EQ(Pixel(5, 5), kWhite);  // the error page
  // The endless sheet was left out: its page kept its own colours.
  ASSERT_TRUE(view_->Navigate(Url(server, "/endless_sheet.htm").c_str()));
  ASSERT_TRUE(RunUntilComplete(Url(server, "/endless_sheet.htm")));
  EXPECT_EQ(Pixel(5, 5), kGreen);
  ASSERT_TRUE(view_->Navigate(Url(server, "/blue.htm").c_str()));
  ASSERT_TRUE(RunUntilComplete(Url(server, "/blue.htm")));
  EXPECT_EQ(Pixel(5, 5), kBlue);
}

}  // namespace
