/*
 * Tests the host list and the matching of addresses against it. The first test builds a list file
 * in memory, parses it back whole, cut and under another key, then reads it from disk. The others
 * pass addresses to the matcher with a list supplied by a function, as the HTML view does,
 * including an empty list and a missing file.
 */
#include "frame/web/allowed_hosts.h"

#include <gtest/gtest.h>

#include "platform/tests/support/temp_program_dir.h"

namespace {

const HallKey kKey = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

// Borrows the string's bytes without copying. A temporary argument lives until the end of the full
// expression, so it outlasts the parse it is passed to.
std::span<const uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

TEST(AllowedHostsTest, FileReadsWholeBlocksUnderItsKey) {
  const std::string file = BuildAllowedHostFile({"Ads.Example.COM", "127.0.0.1:8080"}, kKey);
  // Each host takes one block, whatever its length.
  ASSERT_EQ(file.size(), 2 * kAllowedHostBlock);
  // The mixed-case host comes back in lower case, the port unchanged.
  const std::vector<std::string> both = {"ads.example.com", "127.0.0.1:8080"};
  EXPECT_EQ(ParseAllowedHosts(Bytes(file), kKey), both);
  // An incomplete last block stops the reading.
  EXPECT_EQ(ParseAllowedHosts(Bytes(file + file.substr(0, 63)), kKey), both);
  // The cut falls inside the second block, so that host is lost and the first is kept.
  EXPECT_EQ(ParseAllowedHosts(Bytes(file.substr(0, 127)), kKey),
            std::vector<std::string>{"ads.example.com"});
  // Under another key the blocks decipher to other bytes, never to the listed hosts.
  HallKey wrong = kKey;
  wrong[0] ^= 0x80;
  // An empty result passes as well: the check is that neither real host appears, not what the
  // garbled bytes parse to.
  for (const std::string& host : ParseAllowedHosts(Bytes(file), wrong)) {
    EXPECT_NE(host, "ads.example.com");
    EXPECT_NE(host, "127.0.0.1:8080");
  }

  testsupport::TempProgramDir dir;
  EXPECT_EQ(ReadAllowedHostFile(dir.Write("domain.dat", file), kKey), both);
  EXPECT_TRUE(ReadAllowedHostFile(dir.Dir() + "missing.dat", kKey).empty());
}

TEST(AllowedHostsTest, UrlsAreAllowedByTheirHostOrItsParents) {
  const std::vector<std::string> hosts = {"example.com", "shop.test.org", "127.0.0.1:8080"};
  const struct {
    const char* url;
    bool allowed;
  } kCases[] = {
      {"http://example.com/a.htm", true},
      {"HTTP://EXAMPLE.COM/", true},
      {"example.com/page", true},
      {"http://www.example.com/", true},     // one more label: the part after the first dot
      {"http://a.b.example.com/x", true},    // two more labels: the last two labels
      {"http://a.b.c.example.com/x", true},  // and more
      {"http://x.shop.test.org/", true},     // the part after the first dot
      {"http://a.b.shop.test.org/", false},  // its last two labels are "test.org"
      {"http://test.org/", false},
      {"http://127.0.0.1:8080/egg/x.aspx", true},
      {"http://127.0.0.1:9090/", false},
      {"http://example.com.evil.test/", false},
      {"http://evilexample.com/", false},
      {"http://localhost/", false},  // no dot
      {"http:///a", false},          // empty host
      {"", false},
      {"http://example.com@evil.test/", false},
      {"http://evil.test\\@example.com/", false},
      {"http://evil.test\\.example.com/", false},
      {"ftp://example.com/", false},
      {"about:blank", false},
      {"javascript:void(0)", true},
      {"JavaScript:alert(1)", true},
  };
  for (const auto& c : kCases) {
    // The address is printed on failure, since the rows share this one line.
    EXPECT_EQ(IsUrlAllowedByHosts(c.url, [&] { return hosts; }), c.allowed) << c.url;
  }
}

TEST(AllowedHostsTest, WithoutAHostListOnlyScriptAddressesPass) {
  const auto none = [] { return std::vector<std::string>{}; };
  EXPECT_TRUE(IsUrlAllowedByHosts("javascript:void(0)", none));
  EXPECT_FALSE(IsUrlAllowedByHosts("http://example.com/", none));
  testsupport::TempProgramDir dir;
  const std::string missing = dir.Dir() + "missing.dat";
  // An unreadable file acts as an empty list, so a missing file closes the filter and does not
  // open it.
  EXPECT_FALSE(IsUrlAllowedByHosts("http://example.com/",
                                   [&] { return ReadAllowedHostFile(missing, kKey); }));
}

}  // namespace
