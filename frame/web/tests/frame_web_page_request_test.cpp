/*
 * Checks how the optional headers and post data of a navigation turn into an HTTP request. Header
 * text is split into lines with blank ones dropped, and a non-null data pointer alone decides that
 * the request is a POST.
 */
#include "frame/web/web_page_request.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(WebPageRequestTest, HeadersAndPostDataBecomeTheRequest) {
  const char binary[] = {'a', '\0', 'b', 'c'};
  const struct {
    const char* headers;
    const void* post_data;
    // Zero with data present means text up to its terminating NUL; without data the length is
    // ignored, as in the row with 5.
    size_t post_length;
    // Expected header lines, without their line ends.
    std::vector<std::string> lines;
    bool post;
    std::string body;
  } kCases[] = {
      {nullptr, nullptr, 0, {}, false, ""},
      {"", nullptr, 5, {}, false, ""},
      {"X-A: 1\r\nX-B: 2\r\n", nullptr, 0, {"X-A: 1", "X-B: 2"}, false, ""},
      {"X-A: 1\n\r\n\nX-B: 2", nullptr, 0, {"X-A: 1", "X-B: 2"}, false, ""},
      {nullptr, "id=7&n=2", 0, {}, true, "id=7&n=2"},  // the text length
      {nullptr, "id=7&n=2", 4, {}, true, "id=7"},
      {nullptr, binary, sizeof binary, {}, true, std::string(binary, sizeof binary)},
      {nullptr, "", 0, {}, true, ""},  // an empty POST is still a POST
  };
  for (const auto& c : kCases) {
    const plat::HttpRequest r =
        MakeWebPageRequest("http://127.0.0.1/p", c.headers, c.post_data, c.post_length);
    const std::string label = c.headers ? c.headers : "(no headers)";
    EXPECT_EQ(r.url, "http://127.0.0.1/p");
    EXPECT_EQ(r.headers, c.lines) << label;
    EXPECT_EQ(r.post, c.post) << label;
    EXPECT_EQ(r.body, c.body) << label;
  }
}

}  // namespace
