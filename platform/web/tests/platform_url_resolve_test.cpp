/*
 * Checks ResolveUrl with tables of references and their expected absolute forms, most of them
 * against one base with a path, a parameter and a query. Both tests are plain comparisons of
 * strings and share no state.
 */
#include "platform/web/url_resolve.h"

#include <gtest/gtest.h>

namespace {

TEST(UrlResolveTest, ReferencesResolveAsTheStandardSays) {
  // The normal and abnormal examples of RFC 3986 section 5.4.
  const char kBase[] = "http://a/b/c/d;p?q";
  const struct {
    const char* reference;
    const char* resolved;
  } kCases[] = {
      {"g:h", "g:h"},
      {"g", "http://a/b/c/g"},
      {"./g", "http://a/b/c/g"},
      {"g/", "http://a/b/c/g/"},
      {"/g", "http://a/g"},
      {"//g", "http://g"},
      {"?y", "http://a/b/c/d;p?y"},
      {"g?y", "http://a/b/c/g?y"},
      {"#s", "http://a/b/c/d;p?q#s"},
      {"g#s", "http://a/b/c/g#s"},
      {"g?y#s", "http://a/b/c/g?y#s"},
      {";x", "http://a/b/c/;x"},
      {"", "http://a/b/c/d;p?q"},
      {".", "http://a/b/c/"},
      {"./", "http://a/b/c/"},
      {"..", "http://a/b/"},
      {"../", "http://a/b/"},
      {"../g", "http://a/b/g"},
      {"../..", "http://a/"},
      {"../../g", "http://a/g"},
      {"../../../g", "http://a/g"},
      {"/./g", "http://a/g"},
      {"/../g", "http://a/g"},
      {"g.", "http://a/b/c/g."},
      {"..g", "http://a/b/c/..g"},
      {"./../g", "http://a/b/g"},
      {"g/./h", "http://a/b/c/g/h"},
      {"g/../h", "http://a/b/c/h"},
      {"g;x=1/../y", "http://a/b/c/y"},
      {"g?y/./x", "http://a/b/c/g?y/./x"},
      {"http:g", "http:g"},
      // Web pages' own cases.
      {"javascript:void(0)", "javascript:void(0)"},
      {"vrlold:host.example/x.aspx?a=1", "vrlold:host.example/x.aspx?a=1"},
      {"HTTPS://s.example/a/../b", "HTTPS://s.example/b"},
      {"g\n/h\t", "http://a/b/c/g/h"},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(plat::ResolveUrl(kBase, c.reference), c.resolved) << c.reference;
}

TEST(UrlResolveTest, AnEmptyBaseLeavesTheReference) {
  // With no base to resolve against, even the ".." segment stays as written.
  EXPECT_EQ(plat::ResolveUrl("", "a/../b.htm"), "a/../b.htm");
  // The base has no path at all, so a '/' has to be put between host and reference.
  EXPECT_EQ(plat::ResolveUrl("http://h", "x.htm"), "http://h/x.htm");
}

}  // namespace
