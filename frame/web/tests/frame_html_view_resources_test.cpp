// test-label: threads
// An HTML view's linked style sheets and images, fetched off the UI thread from loopback
// servers while the core's frames go on.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "frame/tests/support/loopback_http_server.h"
#include "frame/web/tests/html_view_test_fixture.h"
#include "frame/web/web_page_resources.h"

namespace {

using httptest::LoopbackHttpServer;
using httptest::Ok;

constexpr char kStyledPage[] =
    "<html><head><link rel=\"stylesheet\" href=\"box.css\"></head><body style=\"margin:0\">"
    "<div class=\"box\"></div><img src=\"red.png\" style=\"display:block\"></body></html>";
constexpr char kBoxSheet[] = ".box{background-color:#0000ff;height:40px}";

using HtmlViewResourcesTest = HtmlViewTest;

TEST_F(HtmlViewResourcesTest, LinkedStyleSheetsAndImagesAreFetchedAndDrawn) {
  LoopbackHttpServer server{{
      {"/styled.htm", {{Ok(kStyledPage)}}},
      // The sheet imports one more, asked for once the first has come.
      {"/box.css", {{Ok(std::string("@import url(more.css);") + kBoxSheet)}}},
      {"/more.css", {{Ok("img{margin-left:10px}")}}},
      {"/red.png", {{Ok(SolidPng(20, 10, 0xFF0000))}}},
  }};
  server.Up();
  ASSERT_TRUE(view_->Navigate(Url(server, "/styled.htm").c_str()));
  ASSERT_TRUE(RunUntilComplete(Url(server, "/styled.htm")));
  EXPECT_EQ(Pixel(5, 5), kBlue);  // the sheet's box
  // The image under it at its natural size, moved by the imported sheet.
  EXPECT_EQ(Pixel(5, 45), kWhite);
  EXPECT_EQ(Pixel(15, 45), kRed);
  EXPECT_EQ(Pixel(29, 49), kRed);
  EXPECT_EQ(Pixel(31, 45), kWhite);
  EXPECT_EQ(Pixel(15, 51), kWhite);
  // Each once; the sheets and the image in any order, fetched side by side.
  std::vector<std::string> asked = server.Asked();
  std::sort(asked.begin(), asked.end());
  EXPECT_EQ(asked, (std::vector<std::string>{"/box.css", "/more.css", "/red.png", "/styled.htm"}));
}

TEST_F(HtmlViewResourcesTest, ResourcesPastTheCapsAreLeftOut) {
  const std::string big_sheet =
      std::string(kBoxSheet) + "/*" + std::string(CWebPageResources::kMaxResourceBytes, 'x') + "*/";
  const std::string big_png =
      SolidPng(20, 10, 0xFF0000) + std::string(CWebPageResources::kMaxResourceBytes, '\0');
  const struct {
    const char* name;
    std::string sheet;
    std::string image;
  } kCases[] = {
      {"a sheet and an image within the caps", kBoxSheet, SolidPng(20, 10, 0xFF0000)},
      {"a sheet past 1 MiB", big_sheet, SolidPng(20, 10, 0xFF0000)},
      {"an image file past 1 MiB", kBoxSheet, big_png},
      {"an image claiming 60000 x 60000", kBoxSheet,
       ClaimingSides(SolidPng(20, 10, 0xFF0000), 60000, 60000)},
      {"an image of more than 2048 x 2048 pixels", kBoxSheet, SolidPng(2049, 2048, 0xFF0000)},
      {"text for an image", kBoxSheet, "<html>not an image</html>"},
      {"a 404 for both", "", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto reply = [](const std::string& body) {
      return LoopbackHttpServer::Reply{
          {body.empty() ? httptest::Response("404 Not Found", "") : Ok(body)}};
    };
    LoopbackHttpServer server{{
        {"/styled.htm", {{Ok(kStyledPage)}}},
        {"/box.css", reply(c.sheet)},
        {"/red.png", reply(c.image)},
    }};
    server.Up();
    view_->completed.clear();
    ASSERT_TRUE(view_->Navigate(Url(server, "/styled.htm").c_str()));
    ASSERT_TRUE(RunUntilComplete(Url(server, "/styled.htm")));
    const bool sheet_in = c.sheet == kBoxSheet;
    const bool image_in = c.image == SolidPng(20, 10, 0xFF0000);
    EXPECT_EQ(Pixel(5, 25), sheet_in ? kBlue : kWhite);  // the box, or nothing
    EXPECT_EQ(Pixel(5, sheet_in ? 45 : 5), image_in ? kRed : kWhite);
    EXPECT_TRUE(view_->errors.empty());
  }
}

TEST_F(HtmlViewResourcesTest, APageFetchesAtMost64Resources) {
  std::string page = "<html><body>";
  std::map<std::string, LoopbackHttpServer::Reply> replies;
  for (int i = 0; i < 80; ++i) {
    const std::string name = "/i" + std::to_string(i) + ".png";
    page += "<img src=\"" + name.substr(1) + "\">";
    replies[name] = {{httptest::Response("404 Not Found", "")}};
  }
  replies["/many.htm"] = {{Ok(page + "</body></html>")}};
  LoopbackHttpServer server(replies);
  server.Up();
  ASSERT_TRUE(view_->Navigate(Url(server, "/many.htm").c_str()));
  ASSERT_TRUE(RunUntilComplete(Url(server, "/many.htm")));
  EXPECT_EQ(server.Asked().size(), 1u + plat::kHtmlMaxResources);
}

// Four style sheets a server never finishes keep the view's fetch workers busy; a newer page
// must not wait for them. The older page is drawn meanwhile and the core's frames go on.
TEST_F(HtmlViewResourcesTest, ANewerNavigationCancelsTheOlderPagesFetches) {
  std::string page =
      "<html><head>"
      "<link rel=\"stylesheet\" href=\"a.css\"><link rel=\"stylesheet\" href=\"b.css\">"
      "<link rel=\"stylesheet\" href=\"c.css\"><link rel=\"stylesheet\" href=\"d.css\">"
      "</head><body style=\"margin:0\"><div style=\"background-color:#00ff00;height:40px\">"
      "</div></body></html>";
  const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n";
  LoopbackHttpServer silent{{
      {"/old.htm", {{Ok(page)}}},
      {"/a.css", {{head, "x"}, /*gated=*/true}},
  }};
  LoopbackHttpServer server{{
      {"/styled.htm", {{Ok(kStyledPage)}}},
      {"/box.css", {{Ok(kBoxSheet)}}},
      {"/red.png", {{Ok(SolidPng(20, 10, 0xFF0000))}}},
  }};
  silent.Up();
  server.Up();
  ASSERT_TRUE(view_->Navigate(Url(silent, "/old.htm").c_str()));
  ASSERT_TRUE(RunUntil([&] { return WasAsked(silent, "/a.css"); }));
  EXPECT_EQ(Pixel(5, 5), kGreen);
  const int frames = host_.GetFrameCount();
  Run(50);
  EXPECT_GT(host_.GetFrameCount(), frames);

  ASSERT_TRUE(view_->Navigate(Url(server, "/styled.htm").c_str()));
  // Without the cancel the workers stay busy until the older fetches time out (15 s).
  EXPECT_TRUE(RunUntil([&] { return view_->Completed(Url(server, "/styled.htm")); },
                       std::chrono::seconds(10)));
  EXPECT_EQ(Pixel(5, 5), kBlue);
  EXPECT_EQ(Pixel(5, 45), kRed);
  silent.OpenGate();
  Run(100);
  EXPECT_EQ(view_->completed, std::vector<std::string>{Url(server, "/styled.htm")});
  EXPECT_EQ(Pixel(5, 5), kBlue);
}

}  // namespace
