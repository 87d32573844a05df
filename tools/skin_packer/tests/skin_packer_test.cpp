// The skin packer over trees in a temporary folder: what it packs, lists and refuses, and
// what --verify finds.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/gamecore/game_core.h"
#include "engine/media/resource/package_format.h"
#include "engine/media/resource/resource_module.h"
#include "platform/fs/path.h"
#include "platform/text/gbk.h"
#include "platform/tests/support/temp_program_dir.h"
#include "tools/skin_packer/skin_inspect.h"
#include "tools/skin_packer/skin_package.h"
#include "tools/skin_packer/skin_tree.h"

namespace {

namespace fs = std::filesystem;

// The path is char8_t so that std::filesystem reads it as UTF-8. Tests that do not look a resource
// up leave name null.
struct TreeFile {
  const char8_t* path;  // under the tree
  std::string bytes;
  const char* name = nullptr;  // GBK resource name
};

// Between them the files cover an upper-case extension, nested folders, a name outside ASCII, an
// empty file and extensions that keep their own name, such as .midi beside .mid. The explicit
// length of 5 keeps the bytes after the null in Frame_Top.bmp. All eight keys must differ, or Pack
// fails.
const std::vector<TreeFile> kTree = {
    {u8"bg.PNG", "png bytes", "bg.imge"},
    {u8"frame/Frame_Top.bmp", std::string("BM\0\x01\xFF", 5), "Frame_Top.imge"},
    {u8"frame/deep/说明.txt", "说明", "说明.text"},
    {u8"sounds/Snd_HitCard.wav", "RIFF....WAVE", "Snd_HitCard.sound"},
    {u8"sounds/table.mid", "MThd", "table.sound"},
    {u8"notes.midi", "MThd2", "notes.midi"},
    {u8"skin.ini", "[SKIN]\r\n", "skin.ini"},
    {u8"empty.txt", "", "empty.text"},
};

class SkinPackerTest : public ::testing::Test {
 protected:
  void SetUp() override {}

  void Write(const fs::path& relative, const std::string& bytes) {
    const fs::path path = dir_ / relative;
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // anything reads the file.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  std::string WriteTree(const char* root, const std::vector<TreeFile>& files) {
    for (const TreeFile& f : files) Write(fs::path(root) / f.path, f.bytes);
    return Gbk(dir_ / root);
  }
  std::string Gbk(const fs::path& path) const { return plat::Utf8ToGbk(path.string()); }

  // The image of a tree that packs without errors.
  std::string Pack(const std::string& root) {
    const SkinTree tree = CollectSkinTree(root);
    // EXPECT rather than ASSERT, since GoogleTest's fatal checks need a function returning void.
    EXPECT_EQ(tree.errors, std::vector<std::string>{});
    std::string image;
    std::string error;
    EXPECT_TRUE(BuildSkinPackage(tree, &image, &error)) << error;
    return image;
  }

  // Declared before dir_, whose initializer calls Root() on it.
  testsupport::TempProgramDir program_dir_;
  fs::path dir_ = program_dir_.Root();
};

// The same files go in twice, as a package written to disk and as loose folders, and both modules
// must answer every key with the same bytes and extension hash.
TEST_F(SkinPackerTest, ATreeComesBackByNameByteForBytePackedOrLoose) {
  const std::string root = WriteTree("tree", kTree);
  const std::string image = Pack(root);
  const std::string package = Gbk(dir_ / "tree.lmr");
  ASSERT_TRUE(WriteWholeFile(package, image));

  std::vector<std::string> lines;
  ASSERT_TRUE(ListSkinPackage(image, &lines));
  ASSERT_EQ(lines.size(), kTree.size());

  GameCore core;
  auto* packed = new CResourceModule;
  auto* loose = new CResourceModule;
  ASSERT_EQ(packed->LoadPackageFile(package), static_cast<int>(kTree.size()));
  // Subfolders are added one at a time and the root after them; the entry counts compared at the
  // end would reveal a file missing or doubled.
  for (const auto& entry : fs::recursive_directory_iterator(dir_ / "tree")) {
    if (entry.is_directory()) loose->AddFolder(Gbk(entry.path()));
  }
  loose->AddFolder(root);
  for (const TreeFile& f : kTree) {
    SCOPED_TRACE(plat::GbkToUtf8(f.name));
    const ResKey key = MakeResKey(f.name);
    for (CResourceModule* module : {packed, loose}) {
      const ResourceEntry* entry = module->GetEntry(key);
      ASSERT_NE(entry, nullptr);
      EXPECT_EQ(std::string(entry->data.get(), entry->length), f.bytes);
      EXPECT_EQ(entry->extension_hash, NameResourceFile(Gbk(fs::path(f.path))).extension_hash);
    }
    const std::string source = plat::GbkToUtf8(Gbk(fs::path(f.path)));
    const auto listed = [&](const std::string& line) {
      // The two leading spaces anchor the start of the resource name, so a longer name with the
      // same ending does not match.
      return line.ends_with("  " + plat::GbkToUtf8(f.name) + "  <- " + source);
    };
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), listed), 1);
  }
  EXPECT_EQ(loose->GetEntryCount(), packed->GetEntryCount());
  delete packed;
  delete loose;
}

TEST_F(SkinPackerTest, ListedLinesGiveTheKeyTheLengthAndBothNames) {
  const std::string image = Pack(WriteTree("tree", {{u8"pics/Bg.png", "12345", "Bg.imge"}}));
  const ResKey key = MakeResKey("Bg.imge");
  char expected[128];
  // The ten spaces are one separator and nine of padding: the length 5 is printed ten columns
  // wide.
  std::snprintf(expected, sizeof expected, "%08x %08x %08x          5  Bg.imge  <- pics/Bg.png",
                key.part[0], key.part[1], key.part[2]);
  std::vector<std::string> lines;
  ASSERT_TRUE(ListSkinPackage(image, &lines));
  EXPECT_EQ(lines, std::vector<std::string>{expected});
  EXPECT_FALSE(ListSkinPackage(image.substr(0, 100), &lines));
}

TEST_F(SkinPackerTest, OutputIsSortedByKeyAndTheSameForTheSameTree) {
  const std::string image = Pack(WriteTree("one", kTree));
  // Creating the files in the opposite order would show up if the image depended on the order in
  // which they were made.
  std::vector<TreeFile> reversed(kTree.rbegin(), kTree.rend());
  EXPECT_EQ(Pack(WriteTree("two", reversed)), image) << "written in another order";
  uint32_t count = 0;
  std::memcpy(&count, &image[kPackageEntryCountAt], 4);
  ASSERT_EQ(count, kTree.size());
  for (uint32_t i = 1; i < count; ++i) {
    PackageDirEntry a;
    PackageDirEntry b;
    std::memcpy(&a, &image[kPackageDirectoryAt + (i - 1) * sizeof a], sizeof a);
    std::memcpy(&b, &image[kPackageDirectoryAt + i * sizeof b], sizeof b);
    EXPECT_TRUE(ResKeyLess(a.key, b.key)) << i;
  }
}

// Every tree here must give exactly one error, so a refusal may not drag a second message along.
// In the first case a.png is written before a.bmp but named after it, as the message follows the
// order of the walk and not that of writing.
TEST_F(SkinPackerTest, TreesThatCannotBePackedAreRefusedWithTheReason) {
  struct Case {
    const char* what;
    std::vector<TreeFile> files;
    const char8_t* reason;  // part of the only error (UTF-8, as errors are)
  };
  const std::vector<Case> cases = {
      {"two extensions of one category",
       {{u8"a.png", "1"}, {u8"a.bmp", "2"}},
       u8"a.bmp and a.png are both the resource a.imge"},
      {"one name in two folders",
       {{u8"x/Snd.wav", "1"}, {u8"y/Snd.mp3", "2"}},
       u8"x/Snd.wav and y/Snd.mp3 are both the resource Snd.sound"},
      {"a name GBK lacks",
       {{u8"ok.png", "1"}, {u8"sub/snow\u2603.png", "2"}},
       u8"sub/snow\u2603.png: the name has characters GBK lacks"},
      {"no files", {}, u8"no files to pack"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string root = "case" + std::to_string(n++);
    // Needed for the case without files, where WriteTree creates nothing and the missing folder
    // would be reported instead.
    fs::create_directories(dir_ / root);
    const SkinTree tree = CollectSkinTree(WriteTree(root.c_str(), c.files));
    ASSERT_EQ(tree.errors.size(), 1u);
    EXPECT_NE(tree.errors[0].find(reinterpret_cast<const char*>(c.reason)), std::string::npos)
        << tree.errors[0];
  }
  // A missing folder leaves the tree without files, yet only the folder is reported.
  EXPECT_EQ(CollectSkinTree(Gbk(dir_ / "none")).errors.size(), 1u);
}

TEST_F(SkinPackerTest, SeveralFoldersPackAsOneTree) {
  const std::string own = WriteTree("own", {{u8"bg.png", "png"}});
  const std::string made = WriteTree("made", {{u8"sounds/Snd_Tone.ogg", "ogg"}});
  const SkinTree tree = CollectSkinTree(std::vector<std::string>{own, made});
  EXPECT_EQ(tree.errors, std::vector<std::string>{});
  std::set<std::string> names;
  // The joined text shows that relative names begin below each file's own root, with neither "own"
  // nor "made" in them.
  for (const SkinFile& f : tree.files) names.insert(f.relative + " " + f.naming.text);
  EXPECT_EQ(names, (std::set<std::string>{"bg.png bg.imge", "sounds/Snd_Tone.ogg Snd_Tone.sound"}));

  const std::string clash = WriteTree("clash", {{u8"bg.bmp", "bmp"}});
  const SkinTree twice = CollectSkinTree(std::vector<std::string>{own, clash});
  ASSERT_EQ(twice.errors.size(), 1u);
  EXPECT_NE(twice.errors[0].find("are both the resource bg.imge"), std::string::npos);
  EXPECT_EQ(CollectSkinTree(std::vector<std::string>{own, Gbk(dir_ / "none")}).errors.size(), 1u);
}

// Each case spoils a copy of one good image or changes the tree on disk, then looks at the first
// problem alone. One change can cause several: a record with a changed key also leaves its file
// missing from the package and its entry missing from the tree. The order in VerifySkinPackage,
// image checks before tree checks, decides which comes first.
TEST_F(SkinPackerTest, VerifyNamesWhatIsWrong) {
  const std::string root = WriteTree("tree", kTree);
  const std::string image = Pack(root);
  // A directory record takes 32 bytes.
  const auto record_at = [](uint32_t index) { return kPackageDirectoryAt + index * 32; };
  struct Case {
    const char* what;
    std::function<void(std::string& image)> spoil_image;
    std::function<void()> change_tree;
    const char* problem;  // part of the first problem; null: none
  };
  // File data ends the image, so flipping the last byte damages content and leaves header,
  // directory and names intact. Swapped records keep their own name references, so each still
  // agrees with its name and only the order is wrong. Lowering the entry count from 8 to 7 while
  // the record count stays 8 leaves one record unvisited.
  const std::vector<Case> cases = {
      {"a sound package", nullptr, nullptr, nullptr},
      {"an entry's bytes changed", [](std::string& p) { p.back() ^= 1; }, nullptr,
       "differs from its entry"},
      {"a file added to the tree", nullptr, [&] { Write("tree/new.png", "n"); },
       "new.png is not in the package"},
      {"a file gone from the tree", nullptr, [&] { fs::remove(dir_ / "tree/notes.midi"); },
       "notes.midi is not in the tree"},
      {"two records swapped",
       [&](std::string& p) {
         std::string first = p.substr(record_at(0), 32);
         p.replace(record_at(0), 32, p.substr(record_at(1), 32));
         p.replace(record_at(1), 32, first);
       },
       nullptr, "keys out of order"},
      {"a record's key changed", [&](std::string& p) { p[record_at(2)] ^= 1; }, nullptr,
       "is not the one of its name"},
      {"fewer entries than records", [](std::string& p) { p[kPackageEntryCountAt] -= 1; }, nullptr,
       "1 records are never visited"},
      {"cut short", [](std::string& p) { p.pop_back(); }, nullptr, "refuses the package"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Earlier cases may have added new.png or removed notes.midi, so the tree is written anew.
    fs::remove_all(dir_ / "tree");
    WriteTree("tree", kTree);
    std::string spoiled = image;
    if (c.spoil_image) c.spoil_image(spoiled);
    if (c.change_tree) c.change_tree();
    const SkinTree tree = CollectSkinTree(root);
    const std::vector<std::string> problems = VerifySkinPackage(spoiled, &tree);
    if (c.problem == nullptr) {
      EXPECT_EQ(problems, std::vector<std::string>{});
      EXPECT_EQ(VerifySkinPackage(spoiled, nullptr), std::vector<std::string>{});
    } else {
      ASSERT_FALSE(problems.empty());
      EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
    }
  }
}

}  // namespace
