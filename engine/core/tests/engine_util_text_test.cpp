/*
 * Checks the text helpers: duration formatting, comma splitting, number and flag reading, quote
 * extraction and lowercasing. Most tests run a table of inputs through one helper. Splitting is
 * checked for plain strings and for TagValue items with the same table, since both must cut the
 * text alike.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/core/util/engine_util.h"

namespace {

TEST(EngineText, FormatDurationSwitchesToHoursAboveOneHour) {
  // Milliseconds are cut, not rounded, and hours appear only above 3600000, so exactly one hour is
  // "60:00". UINT32_MAX is 4294967 whole seconds: 1193 hours, 2 minutes and 47 seconds.
  const std::pair<uint32_t, const char*> cases[] = {
      {0, "00:00"},           {999, "00:00"},
      {59999, "00:59"},       {60000, "01:00"},
      {3599999, "59:59"},     {3600000, "60:00"},
      {3600001, "01:00:00"},  {3661000, "01:01:01"},
      {36000000, "10:00:00"}, {UINT32_MAX, "1193:02:47"},
  };
  for (auto [ms, text] : cases) EXPECT_EQ(FormatDurationMs(ms), text) << ms;
}

TEST(EngineText, SplitByCommaKeepsInnerAndLeadingEmptyItems) {
  struct Case {
    const char* text;
    std::vector<std::string> items;
  };
  // Each comma closes an item, even an empty one, but an empty rest after the last comma adds
  // none: "," gives one item and "a,,b," three.
  const Case cases[] = {
      {"a,,b,", {"a", "", "b"}},
      {"", {}},
      {",a", {"", "a"}},
      {"one", {"one"}},
      {",", {""}},
      {",,", {"", ""}},
      {"宋体,12,TRUE", {"宋体", "12", "TRUE"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> list;
    EXPECT_EQ(SplitByComma(c.text, list), static_cast<int>(c.items.size())) << c.text;
    EXPECT_EQ(list, c.items) << c.text;

    std::vector<TagValue> values;
    EXPECT_EQ(SplitTagValues(c.text, values), static_cast<int>(c.items.size())) << c.text;
    ASSERT_EQ(values.size(), c.items.size());
    for (size_t i = 0; i < values.size(); ++i) {
      EXPECT_EQ(values[i].GetText(), c.items[i]);
      EXPECT_EQ(values[i].GetType(), TagValue::kTypeText);
      EXPECT_EQ(values[i].GetFlag(), 0);
    }
  }
}

TEST(EngineText, SplitAppendsToTheListAndCountsAllOfIt) {
  std::vector<std::string> list = {"x"};
  // The result is the size of the whole list, 1 + 2 = 3, not the number of items added. Empty text
  // returns 0 whatever the list already holds.
  EXPECT_EQ(SplitByComma("a,b", list), 3);
  EXPECT_EQ(list, (std::vector<std::string>{"x", "a", "b"}));
  EXPECT_EQ(SplitByComma("", list), 0);
  EXPECT_EQ(list.size(), 3u);
}

TEST(EngineText, TagValueConversions) {
  struct Case {
    const char* text;
    int as_int;
    int as_bool;
  };
  // ToBool knows just the upper-case word "TRUE"; other text is read as a number and returned
  // unchanged, so "  -42px" gives -42 and not 1. Callers should test for nonzero.
  const Case cases[] = {
      {"TRUE", 0, 1}, {"FALSE", 0, 0}, {"true", 0, 0},        {"True", 0, 0},
      {"1", 1, 1},    {"0", 0, 0},     {"  -42px", -42, -42}, {"", 0, 0},
  };
  for (const Case& c : cases) {
    TagValue v(c.text);
    EXPECT_EQ(v.ToInt(), c.as_int) << c.text;
    EXPECT_EQ(v.ToBool(), c.as_bool) << c.text;
  }
  TagValue original("url", 5, 0);
  TagValue copy = original;
  TagValue assigned;
  assigned = original;
  EXPECT_EQ(copy.GetText(), "url");
  EXPECT_EQ(assigned.GetText(), "url");
  EXPECT_EQ(assigned.GetType(), 5);
}

TEST(EngineText, StrToIntReadsLikeAtoiAndClamps) {
  // Leading white space and one sign are skipped and reading stops at the first non-digit, so "-
  // 5" gives 0. Values outside the int range stop at INT_MIN or INT_MAX instead of wrapping.
  const std::pair<const char*, int> cases[] = {
      {"123", 123},
      {"  +7", 7},
      {"\t\n-0012abc", -12},
      {"abc", 0},
      {"", 0},
      {"- 5", 0},
      {"2147483647", INT_MAX},
      {"2147483648", INT_MAX},
      {"-2147483648", INT_MIN},
      {"-99999999999999", INT_MIN},
      {"99999999999999999999", INT_MAX},
  };
  for (auto [text, value] : cases) EXPECT_EQ(StrToInt(text), value) << text;
}

TEST(EngineText, ExtractQuotedTextTakesFirstToLastQuote) {
  // Two quotes are needed: with one or none the text comes back unchanged, while an adjacent pair
  // gives an empty string.
  const std::pair<const char*, const char*> cases[] = {
      {"\"宋体\"", "宋体"}, {"font=\"黑体\",12", "黑体"},
      {"\"a\"b\"", "a\"b"}, {"one \" quote", "one \" quote"},
      {"none", "none"},     {"\"\"", ""},
  };
  for (auto [text, expected] : cases) EXPECT_EQ(ExtractQuotedText(text), expected) << text;
}

TEST(EngineText, LowerCaseAsciiSkipsTrailBytes) {
  // 0xC1 0x41 is one two-byte character whose trail byte looks like 'A'.
  char text[] =
      "ABC\xC1"
      "AxYZ";
  // The 'A' after 0xC1 must stay, or the call would turn one character into another. The literal
  // is split there because the hex escape would otherwise take in the 'A' as another digit.
  LowerCaseAscii(text);
  EXPECT_STREQ(text,
               "abc\xC1"
               "Axyz");
  char lone[] = "AB\x80";  // a lead byte before the terminator does not run past it
  LowerCaseAscii(lone);
  EXPECT_STREQ(lone, "ab\x80");
  std::string s = "Mixed.TXT";
  LowerCaseAscii(s);
  EXPECT_EQ(s, "mixed.txt");
  // Null is accepted and does nothing; the cast selects the char* overload.
  LowerCaseAscii(static_cast<char*>(nullptr));
}

}  // namespace
