/*
 * Checks how a markup tag is split into keys and values, and how colour letters and hex digits
 * become numbers. The tags in use are read twice, by MarkupTag and by a plain substring search,
 * and both readings pass through Meaning so that differences a consumer would not notice do not
 * count. A second table covers tags on which the two readings part, such as a key inside a web
 * address. The colour helpers are tested on their own.
 */
#include "engine/core/richtext/markup_tag.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/util/engine_util.h"

namespace {

// Every key of the engine's tags and of the game's dialect.
const char* const kKeys[] = {
    "notify", "e=b",       "e=u",       "e=i", "c=", "color=",   "#",  "size=", "face=",
    "url=",   "url_text=", "url_load=", "z=",  "m=", "url_btn=", "s=", "e=l",   "url=l"};

// Every tag the program writes (its format texts filled in), and the examples of its
// markup's description.
const char* const kWrittenTags[] = {
    "c=255",
    "c=0",
    "c=255,e=b,s=240",
    "c=255,s=240",
    "color=255",
    "e=b",
    "m=lmf加油",
    "m=vrAzurin",
    "m=vr系统通知",
    "rgb=115,226,149",
    "rgb=198,255,10",
    "rgb=255,255,255",
    "s=180,c=255,e=b",
    "size=12",
    "size=14",
    "size=16",
    "size=20",
    "url_text=D:\\Vemo\\temp\\,临时目录",
    "url_text=D:\\Vemo\\replays\\,录像目录",
    "url_text=D:\\Vemo\\replays\\3.vrrep,3.vrrep",
    "url_text=http://www.vemo.example/security/calculate.html,如何得到保护密码的计算结果",
    "face=宋体;c=255",
    "z=bit_Duan,3",
    "z=vr系统通知",
    "z=无主",
    "z=牌角,7",
    "第3桌,第2局",
    "notify",
    "url=http://www.vemo.example/;more",
    "color=00FF00",
    "color=0000FF",
    "e=l",
    "url=l",
    "#r",
    "#b",
    "#R",
    "#x",
    "face=黑体",
    "size=9999",
    "url_text=only",
    "url_btn=help,btn_Help",
    "url_btn=help,btn_Help,30,20",
    "z=pic,1,30,20",
    "url_load=a,b,TRUE,c"};

// The reading the tags were written for: a key anywhere in the tag, its value up to the
// next ";".
std::optional<std::string> SubstringValue(std::string_view tag, std::string_view key) {
  // The first match counts, wherever it stands, and commas do not end the value: "c=" in
  // "c=255,e=b,s=240" gives "255,e=b,s=240", where MarkupTag stops at "255".
  const size_t at = tag.find(key);
  if (at == std::string_view::npos) return std::nullopt;
  const std::string_view rest = tag.substr(at + key.size());
  return std::string(rest.substr(0, rest.find(';')));
}

// What a tag's consumer takes from a value: a number, items, a letter, or the text.
std::string Meaning(std::string_view key, const std::optional<std::string>& value) {
  // Absent is kept apart from an empty value, which is a reading of its own.
  if (!value) return "absent";
  // Comparing numbers evens out the longer substring value: "255,e=b,s=240" and "255" both have to
  // read as 255.
  if (key == "c=" || key == "size=" || key == "s=") return std::to_string(StrToInt(*value));
  if (key == "#") return value->substr(0, 1);
  if (key == "color=") return std::to_string(MarkupHexColor(*value));
  // List values are compared item by item; the "|" after each item keeps the item borders visible
  // in the joined text.
  if (MarkupTag::IsListKey(key)) {
    std::vector<std::string> items;
    SplitByComma(*value, items);
    std::string text;
    for (const std::string& item : items) text += item + "|";
    return text;
  }
  if (key == "face=" || key == "url=") return *value;
  return "present";
}

TEST(MarkupTagTest, EveryWrittenTagReadsAsUnderTheSubstringRule) {
  for (const char* text : kWrittenTags) {
    const MarkupTag tag(text);
    // Keys a tag does not hold are tried too, so a key found by one reading and missed by the
    // other fails as well.
    for (const char* key : kKeys) {
      const auto value = tag.Value(key);
      const std::optional<std::string> ours =
          value ? std::optional<std::string>(std::string(*value)) : std::nullopt;
      EXPECT_EQ(Meaning(key, ours), Meaning(key, SubstringValue(text, key)))
          << "tag \"" << text << "\" key \"" << key << "\"";
    }
  }
}

TEST(MarkupTagTest, KeysCountOnlyAtTheStartOrAfterACommaOrASemicolon) {
  struct Case {
    const char* tag;
    const char* key;
    const char* value;  // null: absent
  };
  // A comma ends an ordinary value but belongs to a list value, so "c=3" after "url_text=" is an
  // item and not a colour. A semicolon ends both kinds. In the first address "c=" follows "?" and
  // "notify" follows "&", so neither counts as a key.
  const Case cases[] = {
      {"url=http://a.example/?c=3&notify=1", "url=", "http://a.example/?c=3&notify=1"},
      {"url=http://a.example/?c=3&notify=1", "c=", nullptr},
      {"url=http://a.example/?c=3&notify=1", "notify", nullptr},
      {"face=宋体,c=255", "face=", "宋体"},
      {"face=宋体,c=255", "c=", "255"},
      {"face=宋体;c=255", "face=", "宋体"},
      {"face=宋体;c=255", "c=", "255"},
      {"url=http://a.example/?x;c=3", "c=", "3"},
      {"xc=1", "c=", nullptr},
      {"url_text=http://a.example/,c=3,e=b", "c=", nullptr},  // items of the list
      {"url_text=http://a.example/,c=3,e=b", "url_text=", "http://a.example/,c=3,e=b"},
      {"url_text=a,b;x,c=5", "c=", "5"},  // the list ended at ";"
      {"z=pic,1;more", "z=", "pic,1"},
      {"c=", "c=", ""},
      {"", "c=", nullptr},
  };
  for (const Case& c : cases) {
    // The MarkupTag is gone after this line while its value is still read below, so a value must
    // not depend on storage inside the tag object.
    const auto value = MarkupTag(c.tag).Value(c.key);
    if (c.value == nullptr) {
      EXPECT_FALSE(value.has_value()) << c.tag << " / " << c.key;
    } else {
      EXPECT_EQ(value.value_or("<absent>"), c.value) << c.tag << " / " << c.key;
    }
  }
}

TEST(MarkupTagTest, ColoursOfLettersAndHexDigits) {
  // Colours are numbers with blue in the high byte and red in the low one, while hex text runs
  // red, green, blue: "0000ff" becomes 0xFF0000. "FFzz" gives red FF, green 0 from the bad digits
  // and blue 0 from the missing ones.
  EXPECT_EQ(MarkupLetterColor('b'), 0xFF0000u);
  EXPECT_EQ(MarkupLetterColor('R'), 0x0000FFu);
  EXPECT_EQ(MarkupLetterColor('y'), 0x00FFFFu);
  EXPECT_EQ(MarkupLetterColor('x'), std::nullopt);
  EXPECT_EQ(MarkupHexColor("00FF00"), 0x00FF00u);
  EXPECT_EQ(MarkupHexColor("0000ff"), 0xFF0000u);
  EXPECT_EQ(MarkupHexColor("FFzz"), 0x0000FFu) << "bad and missing digits count as 0";
}

}  // namespace
