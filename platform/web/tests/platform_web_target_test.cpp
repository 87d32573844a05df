/*
 * Checks WebUrlAuthority against one table: an accepted address gives its host in lower case, with
 * the port if one was written, and a refused one gives no value. The scheme may be left out, but
 * one other than http or https is refused.
 */
#include "platform/web/web_target.h"

#include <gtest/gtest.h>

namespace {

TEST(WebTargetTest, AuthorityIsTheHostTheFetchReaches) {
  const struct {
    const char* url;
    const char* authority;  // null: refused
  } kCases[] = {
      {"http://Ads.Example.com/a/b.htm", "ads.example.com"},
      {"HTTPS://example.com?q=1", "example.com"},
      {"http://127.0.0.1:8080/x", "127.0.0.1:8080"},
      {"http://example.com#top", "example.com"},
      {"example.com/page.htm", "example.com"},
      {"example.com:81", "example.com:81"},
      // A user-information part would make the fetch reach the host after '@'.
      {"http://example.com@evil.test/", nullptr},
      {"http://example.com\\@evil.test/", nullptr},
      {"http://example.com\\evil.test/", nullptr},
      {"http://exa mple.com/", nullptr},
      {"http:///path", nullptr},
      {"http://", nullptr},
      {"", nullptr},
      {"http://example.com:/", nullptr},
      {"http://example.com:80x/", nullptr},
      {"ftp://example.com/", nullptr},
      {"vrlold://example.com/", nullptr},
      {"about:blank", nullptr},
      {"javascript:void(0)", nullptr},
  };
  for (const auto& c : kCases) {
    const auto got = plat::WebUrlAuthority(c.url);
    // A null expectation must be handled apart, since it cannot be compared as a string. On a
    // failure the message shows what was returned instead.
    if (c.authority == nullptr) {
      EXPECT_FALSE(got.has_value()) << c.url << " gave " << got.value_or("");
    } else {
      EXPECT_EQ(got.value_or("<none>"), c.authority) << c.url;
    }
  }
}

}  // namespace
