/*
 * Runs ListFolder on real files in a temporary folder: which kinds of entries are listed, in what
 * order, how the folder itself is found, and what becomes of names GBK cannot hold. Paths go in
 * through Gbk, because ListFolder takes GBK.
 */
#include "platform/fs/folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/text/gbk.h"
#include "platform/tests/support/temp_program_dir.h"

namespace {

namespace fs = std::filesystem;

class FolderTest : public ::testing::Test {
 protected:
  void Touch(const fs::path& relative) { std::ofstream(dir_ / relative) << "x"; }
  std::string Gbk(const fs::path& p) const { return plat::Utf8ToGbk(p.string()); }

  testsupport::TempProgramDir program_dir_;
  // Initialised from program_dir_, so it must stay declared after it.
  fs::path dir_ = program_dir_.Root();
};

TEST_F(FolderTest, ListsFilesAndFoldersSortedWithGbkNames) {
  Touch("b.txt");
  Touch("A.png");
  Touch(fs::path(u8"默认.ini"));
  fs::create_directory(dir_ / "sub");
  Touch("sub/inner.txt");
  ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0600), 0);
  // This link leads back to its own parent, so a walk that followed it would not end.
  fs::create_directory_symlink(dir_, dir_ / "loop");
  fs::create_symlink(dir_ / "b.txt", dir_ / "c.txt");

  struct Row {
    std::string name;
    bool is_folder;
  };
  // Byte order puts capitals before small letters, so "A.png" comes first, and the Chinese name
  // last, as its UTF-8 bytes are above ASCII. The expected names are plain literals compared with
  // GBK names, so the narrow character set must be GBK, while the u8 literal names the file on
  // disk.
  std::vector<Row> rows;
  for (const plat::FolderEntry& e : plat::ListFolder(Gbk(dir_))) {
    EXPECT_TRUE(e.HasGbkName()) << e.fs_name;
    rows.push_back({e.name, e.is_folder});
  }
  // The fifo and the link to a folder are left out; the link to a file is a file.
  const std::vector<Row> expected = {
      {"A.png", false}, {"b.txt", false}, {"c.txt", false}, {"sub", true}, {"默认.ini", false}};
  ASSERT_EQ(rows.size(), expected.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].name, expected[i].name) << i;
    EXPECT_EQ(rows[i].is_folder, expected[i].is_folder) << i;
  }
}

TEST_F(FolderTest, FindsTheFolderInAnyCaseAndAnswersEmptyWithoutOne) {
  fs::create_directory(dir_ / "Skins");
  Touch("Skins/a.lmr");
  // Covers the other case and a trailing separator in one call.
  ASSERT_EQ(plat::ListFolder(Gbk(dir_) + "\\SKINS\\").size(), 1u);
  EXPECT_TRUE(plat::ListFolder(Gbk(dir_) + "\\none").empty());
  EXPECT_TRUE(plat::ListFolder(Gbk(dir_ / "Skins" / "a.lmr")).empty()) << "a file is no folder";
}

TEST_F(FolderTest, ANameOutsideGbkIsMarked) {
  Touch(fs::path(u8"snow\u2603.txt"));  // a snowman has no GBK code
  const std::vector<plat::FolderEntry> entries = plat::ListFolder(Gbk(dir_));
  // The entry is still listed, and fs_name stays usable where the GBK name does not lead back.
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_FALSE(entries[0].HasGbkName());
  EXPECT_EQ(entries[0].fs_name, reinterpret_cast<const char*>(u8"snow\u2603.txt"));
}

}  // namespace
