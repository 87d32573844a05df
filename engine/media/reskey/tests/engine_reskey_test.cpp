/*
 * Checks the resource key functions against fixed expected values: the three text hashes, the key
 * that MakeResKey builds from them, the order of keys, and the step from a file extension to its
 * category suffix and category hash. Keys are stored in package directories, so a changed hash
 * would leave the entries of existing packages unreachable by name. The table-driven tests loop
 * over local cases, and no test depends on state left by another.
 */
#include "engine/media/reskey/res_key.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

// One text with the values expected in key parts 0, 1 and 2, in that order.
struct HashCase {
  const char* text;
  uint32_t rs, js, h31;
};

// "\xD6\xD0\xCE\xC4" is the GBK text 中文: its bytes subtract in RsHash/JsHash.
const HashCase kHashes[] = {
    {"abc", 822160044u, 446371745u, 96354u},
    {"", 0u, 1315423911u, 0u},
    {"\xD6\xD0\xCE\xC4", 1372345708u, 1089374398u, 6581744u},
    {"PlayerBoardSmall.imge", 57478666u, 2080234038u, 2446140366u},
    {"bg.imge", 185222913u, 1598619545u, 4070535435u},
    {"Bg.imge", 1560343073u, 1454020803u, 1440221419u},
    {"table.sound", 238456741u, 1565570235u, 3498270447u},
};

TEST(ResKeyHash, KnownValues) {
  for (const HashCase& c : kHashes) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(RsHash(c.text), c.rs);
    EXPECT_EQ(JsHash(c.text), c.js);
    // Hash31 multiplies by 31 and adds the next byte: "abc" gives 97 * 961 + 98 * 31 + 99 = 96354.
    // The GBK row pins the bytes as unsigned here: 214 * 29791 + 208 * 961 + 206 * 31 + 196 =
    // 6581744.
    EXPECT_EQ(Hash31(c.text), c.h31);
    ResKey key = MakeResKey(c.text);
    EXPECT_EQ(key.part[0], c.rs);
    EXPECT_EQ(key.part[1], c.js);
    EXPECT_EQ(key.part[2], c.h31);
  }
}

TEST(ResKeyHash, OnlyHash31UsesTheTopBit) {
  // The two masked hashes stay below 2^31 whatever the text; Hash31 of a long text does not.
  std::string text;
  bool top_bit_seen = false;
  for (int i = 0; i < 64; ++i) {
    text.push_back(static_cast<char>(0x80 + i));
    EXPECT_LT(RsHash(text), 0x80000000u);
    EXPECT_LT(JsHash(text), 0x80000000u);
    // Collected over all 64 lengths, because a single text may well hash to a value with the top
    // bit clear.
    top_bit_seen |= (Hash31(text) & 0x80000000u) != 0;
  }
  EXPECT_TRUE(top_bit_seen);
  EXPECT_EQ(HashExtension(".png"), RsHash(".png"));
}

TEST(ResKeyHash, LetterCaseMakesADifferentResource) {
  EXPECT_FALSE(MakeResKey("bg.imge") == MakeResKey("Bg.imge"));
  EXPECT_TRUE(MakeResKey("bg.imge") == MakeResKey(std::string("bg") + ".imge"));
}

// The rows with 0x7FFFFFFF and 0x80000000 would swap their answers if parts were compared as
// signed numbers. The row of equal keys must give false, since std::map needs a strict order.
TEST(ResKeyOrderTest, ComparesPartsAsUnsignedInOrder) {
  auto key = [](uint32_t a, uint32_t b, uint32_t c) { return ResKey{{a, b, c}}; };
  struct Case {
    ResKey a, b;
    bool less;
  } cases[] = {
      {key(1, 9, 9), key(2, 0, 0), true},
      {key(2, 0, 0), key(1, 9, 9), false},
      {key(1, 1, 9), key(1, 2, 0), true},
      {key(1, 1, 0x7FFFFFFF), key(1, 1, 0x80000000u), true},
      {key(1, 1, 0x80000000u), key(1, 1, 0x7FFFFFFF), false},
      {key(1, 1, 1), key(1, 1, 1), false},
  };
  for (const Case& c : cases) EXPECT_EQ(ResKeyLess(c.a, c.b), c.less);

  std::map<ResKey, int, ResKeyOrder> map;
  for (const char* name : {"a", "b", "c", "d", "e", "\xD6\xD0"}) map[MakeResKey(name)] = 1;
  EXPECT_EQ(map.size(), 6u);
  std::vector<ResKey> keys;
  for (auto& [k, v] : map) keys.push_back(k);
  // The map sorts with ResKeyOrder and the check uses ResKeyLess, so this fails if the two ever
  // disagree.
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end(), ResKeyLess));
}

// The suffix is appended in place, and 1 means that the extension has a category. Without one the
// extension itself is appended, as in "notes.midi". Matching is by exact case, so ".JPG" finds
// nothing and callers must lower-case first.
TEST(ResKeyCategory, SuffixOfFileNames) {
  struct Case {
    const char* title;
    const char* ext;
    const char* name;
    int result;
  } cases[] = {
      {"bg", ".png", "bg.imge", 1},      {"x", ".pps", "x.imge", 1},
      {"x", ".wmf", "x.imge", 1},        {"table", ".mid", "table.sound", 1},
      {"x", ".sound", "x.sound", 1},     {"notes", ".midi", "notes.midi", 0},
      {"x", ".JPG", "x.JPG", 0},         {"readme", ".doc", "readme.text", 1},
      {"set", ".lmi", "set.ini", 1},     {"clip", ".rmvb", "clip.vedio", 1},
      {"run", ".lua", "run.script", 1},  {"m", ".flv", "m.flash", 1},
      {"page", ".aspx", "page.http", 1}, {"x", "", "x", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ext);
    std::string name = c.title;
    EXPECT_EQ(AppendCategorySuffix(name, c.ext), c.result);
    EXPECT_EQ(name, c.name);
  }
}

// This table differs from the suffix table: ".doc" gives the suffix ".text" and ".lmi" gives
// ".ini", yet both keep their own extension hash as category hash.
TEST(ResKeyCategory, CategoryHashTable) {
  struct Case {
    const char* ext;
    const char* category;  // whose hash is expected
  } cases[] = {
      {".pps", ".imge"},
      {".wmf", ".imge"},
      {".jpeg", ".imge"},
      {".mp3", ".sound"},
      {".mid", ".sound"},
      {".lms", ".script"},
      {".swf", ".flash"},
      {".rm", ".vedio"},
      {".cgi", ".http"},
      {".html", ".http"},
      // No rows: the extension hash is its own category hash.
      {".sound", ".sound"},
      {".txt", ".txt"},
      {".doc", ".doc"},
      {".ini", ".ini"},
      {".lmi", ".lmi"},
      {".midi", ".midi"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ext);
    EXPECT_EQ(GetCategoryHash(HashExtension(c.ext)), HashExtension(c.category));
  }
  EXPECT_EQ(GetCategoryHash(12345u), 12345u);
}

}  // namespace
