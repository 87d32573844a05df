#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/media/util/client_util.h"

namespace {

// Runs the shortening into a field of n bytes inside a larger guarded buffer.
std::string Shorten(const std::string& src, size_t n) {
  char buf[64];
  std::memset(buf, '#', sizeof buf);
  TruncateDbcsText(src.c_str(), buf, n);
  for (size_t i = n; i < sizeof buf; ++i) {
    EXPECT_EQ(buf[i], '#') << "wrote past the field of " << n;
  }
  const void* end = std::memchr(buf, '\0', n);
  EXPECT_NE(end, nullptr) << "not terminated inside " << n << " bytes";
  return end ? std::string(buf) : std::string();
}

TEST(TruncateDbcsText, ValueTable) {
  const std::string w = "\xB0\xA1";  // one two-byte character
  struct Case {
    std::string src;
    size_t n;
    std::string expected;
  };
  const Case cases[] = {
      {"abcdefghijk", 10, "abcdefg.."},
      {"abcdefghi", 10, "abcdefghi"},                 // 9 bytes fit with the terminator
      {"abcdefghij", 10, "abcdefg.."},                // exactly n bytes: shortened
      {"abcdef" + w + "zz", 10, "abcdef" + w + "."},  // character at bytes 6 and 7
      {"abcde" + w + "zzz", 10, "abcde" + w + ".."},  // character at bytes 5 and 6
      {w + w + w + w + w + w, 10, w + w + w + w + "."},
      {"a" + w + w + w + w + w, 10, "a" + w + w + w + ".."},
      {"", 10, ""},
      {"abcd", 5, "abcd"},
      {"abcde", 5, "ab.."},
      {w + "cde", 5, w + ".."},
      {"abcdef", 4, "a.."},
      {w + "cd", 4, w + "."},
      {"abcd", 3, "ab"},  // too small for a mark: the prefix that fits
      {w + "cd", 3, w},
      {"a" + w, 3, "a"},
      {"abc", 2, "a"},
      {"abc", 1, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Shorten(c.src, c.n), c.expected) << c.src << " / " << c.n;
}

TEST(TruncateDbcsText, ShortenedTextsFillTheFieldExactly) {
  const std::string w = "\xD6\xD0";
  for (size_t n = 4; n < 40; ++n) {
    for (const std::string& src :
         {std::string(60, 'x'), "x" + std::string(30, 'y') + w + w + w + w + w,
          w + w + w + w + w + w + w + w + w + w + w + w + w + w + w + w + w + w + w + w + w + w +
              w + w}) {
      std::string out = Shorten(src, n);
      ASSERT_EQ(out.size(), n - 1) << n;
      ASSERT_EQ(out.back(), '.');
      // No half character: walking by characters lands exactly on the dots.
      size_t i = 0;
      while (i < out.size() && out[i] != '.')
        i += static_cast<unsigned char>(out[i]) > 0x80 ? 2 : 1;
      ASSERT_LE(i, out.size()) << n;
      ASSERT_EQ(out.find_first_not_of('.', i), std::string::npos) << n;
    }
  }
}

TEST(TruncateDbcsText, NothingHappensWithoutADestination) {
  TruncateDbcsText("abc", nullptr, 10);
  char one = '#';
  TruncateDbcsText("abc", &one, 0);
  EXPECT_EQ(one, '#');
  char buf[4] = "xyz";
  TruncateDbcsText(nullptr, buf, sizeof buf);
  EXPECT_STREQ(buf, "");
}

}  // namespace
