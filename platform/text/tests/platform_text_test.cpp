/*
 * Checks the text helpers: GBK conversion in both directions, cutting and storing GBK text in
 * fixed fields, and the mending of ill-formed UTF-8. Expected values mix two encodings, since
 * plain literals holding Chinese are GBK bytes while U8 supplies UTF-8 ones. One test tries the
 * whole two-byte code range and another uses generated text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

#include "platform/text/dbcs.h"
#include "platform/text/gbk.h"
#include "platform/text/utf8.h"

namespace {

// In C++20 a u8 literal has type char8_t, which std::string doesn't accept. The copy ends at the
// first zero byte.
std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

TEST(Gbk, EveryValidTwoByteCodeRoundTrips) {
  int valid = 0;
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
    for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
      if (plat::GbkCodeToUnicode(lead, trail) == 0) continue;
      ++valid;
      std::string code{static_cast<char>(lead), static_cast<char>(trail)};
      std::string utf8 = plat::GbkToUtf8(code);
      ASSERT_NE(utf8, "?") << std::hex << lead << trail;
      // This also demands that no two codes share a character, as the reverse table could return
      // just one of them.
      ASSERT_EQ(plat::Utf8ToGbk(utf8), code) << std::hex << lead << trail;
    }
  }
  EXPECT_GT(valid, 21000);  // GBK has 21886 two-byte characters
}

TEST(Gbk, KnownTextsAndReplacement) {
  EXPECT_EQ(plat::Utf8ToGbk(U8(u8"错误")), "错误");
  EXPECT_EQ(plat::GbkToUtf8("宋体 abc"), U8(u8"宋体 abc"));
  // Outside GBK (an emoji), malformed UTF-8, a lone lead byte, an invalid trail byte.
  EXPECT_EQ(plat::Utf8ToGbk("a\xF0\x9F\x98\x80"
                            "b"),
            "a?b");
  // C3 announces one continuation byte; "(" is not one, so it survives behind the replacement.
  EXPECT_EQ(plat::Utf8ToGbk("a\xC3(b"), "a?(b");
  EXPECT_EQ(plat::GbkToUtf8("ab\xB4"), "ab?");
  EXPECT_EQ(plat::GbkToUtf8("\xB4\x7F"
                            "x"),
            "?\x7Fx");
}

TEST(Dbcs, FitLengthNeverSplitsACharacter) {
  const std::string s = "ab错误c";  // a b [2] [2] c
  struct Case {
    // A max of 3 or 5 falls in the middle of a pair and drops back to 2 or 4.
    size_t max, want;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 4}, {5, 4}, {6, 6}, {7, 7}, {100, 7}};
  for (const auto& c : cases) EXPECT_EQ(plat::DbcsFitLength(s, c.max), c.want) << c.max;
}

TEST(Dbcs, CopyFieldTerminatesAndZeroFills) {
  char field[6];
  std::memset(field, 'x', sizeof field);
  plat::CopyField(field, sizeof field, "ab错误");
  // Five of the six bytes can hold text. The second pair would end at 6, so the copy stops at 4
  // and two zeros follow.
  EXPECT_EQ(std::string(field), "ab错");
  EXPECT_EQ(field[4], 0);
  EXPECT_EQ(field[5], 0);
  plat::CopyField(field, 1, "abc");
  EXPECT_EQ(field[0], 0);
  std::memset(field, 'x', sizeof field);
  plat::CopyField(field, sizeof field, std::string_view{});  // an empty view has no data
  EXPECT_EQ(std::string(field, sizeof field), std::string(sizeof field, '\0'));
  // No zero lies within the first two bytes, so the field size ends the text.
  EXPECT_EQ(plat::FieldText("abc", 2), "ab");
}

// Random GBK text cut at every length: the cut never ends inside a character.
TEST(Dbcs, PropertyRandomTextCuts) {
  // The fixed seed makes each run test the same texts.
  std::mt19937 rng(12345);
  for (int round = 0; round < 200; ++round) {
    std::string s;
    std::vector<size_t> starts;
    int chars = rng() % 30;
    for (int i = 0; i < chars; ++i) {
      starts.push_back(s.size());
      if (rng() % 2) {
        s += static_cast<char>(0x20 + rng() % 0x5F);
      } else {
        s += static_cast<char>(0x81 + rng() % 0x7E);
        // Trail bytes run from 0x40 to 0xFE and overlap ASCII, so a character's start can't be
        // told from a byte alone, only by walking from the beginning.
        s += static_cast<char>(0x40 + rng() % 0xBF);
      }
    }
    starts.push_back(s.size());
    for (size_t max = 0; max <= s.size() + 1; ++max) {
      size_t n = plat::DbcsFitLength(s, max);
      ASSERT_LE(n, max);
      ASSERT_TRUE(std::find(starts.begin(), starts.end(), n) != starts.end()) << s << " " << max;
      // A character takes at most two bytes, so the longest possible cut leaves no more than one
      // byte of max unused.
      ASSERT_TRUE(n == s.size() || n + 2 > max) << "cut shorter than needed";
    }
  }
}

TEST(Utf8, IllFormedRunsBecomeOneReplacementEach) {
  // U+FFFD in UTF-8.
  const std::string r = "\xEF\xBF\xBD";
  const struct {
    std::string in;
    std::string out;
  } kCases[] = {
      {U8(u8"ok 你好 \U0001F600"), U8(u8"ok 你好 \U0001F600")},
      {"\xC4\xE3\xBA\xC3!", r + "!"},  // GBK bytes
      {"a\x80\x80"
       "b",
       "a" + r + "b"},                                // stray continuation bytes
      {"\xE4\xBD", r},                                // cut short
      {"\xC0\xAF\xE0\x80\xAF", r},                    // overlong
      {"\xED\xA0\x80", r},                            // a surrogate
      {"\xF4\x90\x80\x80", r},                        // past U+10FFFF
      {std::string("a\0\0b", 4), "a" + r + r + "b"},  // NULs, one each
      {"\xFF" + std::string(1, '\0'), r + r},
  };
  for (const auto& c : kCases) EXPECT_EQ(plat::MendUtf8(c.in), c.out) << c.in;
}

}  // namespace
