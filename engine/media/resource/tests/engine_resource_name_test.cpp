/*
 * Checks how a file path becomes a resource name, a key and two hashes. One table drives a single
 * test, which compares the text and then rebuilds the key and hashes from the expected strings.
 */
#include "engine/media/resource/resource_name.h"

#include <gtest/gtest.h>

namespace {

struct NameCase {
  const char* path;
  const char* given;  // null: the title
  const char* text;
  const char* extension;
  const char* category;  // the suffix whose hash is the category hash; null: the extension's
};

// Only the last dot starts the extension, so a.b.c.wav keeps "a.b.c". A changed suffix does not
// imply a category: .txt becomes .text and .lmi becomes .ini, yet their category hash stays that
// of the extension.
const NameCase kNames[] = {
    {"skins\\bg.PNG", nullptr, "bg.imge", ".png", ".imge"},
    {"/tmp/a/Bg.png", nullptr, "Bg.imge", ".png", ".imge"},  // the title keeps its case
    {"table.mid", nullptr, "table.sound", ".mid", ".sound"},
    {"notes.midi", nullptr, "notes.midi", ".midi", nullptr},
    {"x.JPG", nullptr, "x.imge", ".jpg", ".imge"},
    {"voice.sound", nullptr, "voice.sound", ".sound", nullptr},
    {"help.txt", nullptr, "help.text", ".txt", nullptr},
    {"skin.LMI", nullptr, "skin.ini", ".lmi", nullptr},
    {"a.b.c.wav", nullptr, "a.b.c.sound", ".wav", ".sound"},
    {"README", nullptr, "README", "", nullptr},
    {"表情\\表情索引.txt", nullptr, "表情索引.text", ".txt", nullptr},
    {"C:\\pics\\face.png", "btn_ok", "btn_ok.imge", ".png", ".imge"},
    {"face.bin", "btn_ok", "btn_ok.bin", ".bin", nullptr},
};

TEST(ResourceName, TitleOrGivenNameThenTheCategoryOfTheLowerCasedExtension) {
  for (const NameCase& c : kNames) {
    SCOPED_TRACE(c.path);
    const ResourceName naming = NameResourceFile(c.path, c.given);
    EXPECT_EQ(naming.text, c.text);
    EXPECT_EQ(naming.key, MakeResKey(c.text));
    EXPECT_EQ(naming.extension_hash, HashExtension(c.extension));
    EXPECT_EQ(naming.category_hash, HashExtension(c.category ? c.category : c.extension));
  }
}

}  // namespace
