/*
 * Checks loading and saving files, path lookup and folder creation on a temporary folder that
 * stands in for the program folder. The fixture fixes the clock, which makes the log's name and
 * time stamps predictable, and collects message box texts in boxes_ instead of showing them. Paths
 * may mix slashes and backslashes, and lookups ignore letter case.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/util/engine_util.h"
#include "platform/tests/support/temp_program_dir.h"
#include "platform/time/clock.h"

namespace {

class EngineFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock_.SetLocalTime({2014, 5, 9, 8, 7, 6, 0});
    SetMessageBoxHook([this](const std::string& t, const std::string&) { boxes_.push_back(t); });
  }
  // The hook captures this fixture, so it must be removed before the fixture is destroyed.
  void TearDown() override { SetMessageBoxHook({}); }

  testsupport::TempProgramDir dir_;
  plat::FakeClock clock_;
  std::vector<std::string> boxes_;
};

TEST_F(EngineFilesTest, SaveThenLoadRoundTripsWithATrailingZero) {
  const std::string path = dir_.Dir() + "data/../blob.bin";
  // The path goes through "data/..", so the folder has to be there for the path to resolve on
  // POSIX systems.
  std::filesystem::create_directory(dir_.Path("data"));
  // The zero and 0xFF bytes would expose code that treats the content as text; the array has four
  // bytes and no terminator.
  const char bytes[] = {'a', '\0', 'b', '\xff'};
  ASSERT_EQ(SaveFileData(path, bytes, sizeof bytes), 1);
  size_t length = 99;
  std::unique_ptr<char[]> data = LoadFileData(path, &length);
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(length, sizeof bytes);
  EXPECT_EQ(std::memcmp(data.get(), bytes, sizeof bytes), 0);
  // One zero byte follows the data without being counted in length, so text files can be used as C
  // strings.
  EXPECT_EQ(data[length], '\0');

  ASSERT_EQ(SaveFileData(path, "x", 1), 1);  // an existing file is emptied first
  EXPECT_EQ(dir_.Read("blob.bin"), "x");
}

TEST_F(EngineFilesTest, LoadOfAnEmptyFileGivesOneZeroByte) {
  dir_.Write("empty.txt", "");
  size_t length = 99;
  std::unique_ptr<char[]> data = LoadFileData(dir_.Dir() + "EMPTY.TXT", &length);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(data[0], '\0');
}

TEST_F(EngineFilesTest, LoadOfAMissingFileLogsTheBackslashedPath) {
  const std::string path = dir_.Dir() + "skin/none.pps";
  // Starts at a value no outcome gives, which proves that the failed load sets it to 0.
  size_t length = 99;
  EXPECT_EQ(LoadFileData(path, &length), nullptr);
  EXPECT_EQ(length, 0u);
  std::string logged = path;
  // The log shows the path with backslashes, so the expected text is converted the same way.
  for (char& c : logged) c = c == '/' ? '\\' : c;
  EXPECT_EQ(dir_.Read("Game20140509.log"),
            "2014/05/09     08:07:06      文件" + logged + " 打开失败!\r\n");
  EXPECT_EQ(path, dir_.Dir() + "skin/none.pps") << "the caller's text stays as it was";

  EXPECT_EQ(LoadFileData("", &length), nullptr);  // an empty path: nothing, no log line
  std::filesystem::create_directory(dir_.Path("folder"));
  EXPECT_EQ(LoadFileData(dir_.Dir() + "folder", &length), nullptr);
}

TEST_F(EngineFilesTest, SaveFailsIntoAMissingFolder) {
  EXPECT_EQ(SaveFileData(dir_.Dir() + "no/such/file.bin", "x", 1), 0);
  EXPECT_EQ(SaveFileData("", "x", 1), 0);
  // Null data is accepted with length 0 and creates an empty file.
  EXPECT_EQ(SaveFileData(dir_.Dir() + "zero.bin", nullptr, 0), 1);
  EXPECT_EQ(dir_.Read("zero.bin"), "");
}

TEST_F(EngineFilesTest, ExistenceAndProgramFolderPaths) {
  dir_.Write("Config.ini", "x");
  EXPECT_TRUE(IsFileExist(dir_.Dir() + "config.ini"));
  // A folder counts as existing too, although LoadFileData refuses to read one.
  EXPECT_TRUE(IsFileExist(dir_.Dir()));
  EXPECT_FALSE(IsFileExist(dir_.Dir() + "missing.ini"));
  EXPECT_FALSE(IsFileExist(""));
  EXPECT_TRUE(IsFileInExeDir("CONFIG.INI"));
  EXPECT_FALSE(IsFileInExeDir("other.ini"));
  EXPECT_EQ(GetExeDir(), dir_.Dir());
  EXPECT_EQ(GetExePath("skin\\main.lmr"), dir_.Dir() + "skin\\main.lmr");
}

TEST_F(EngineFilesTest, BuildDirectoryCreatesEachLevelInOrder) {
  // A doubled separator between two folders below the root is collapsed.
  const std::string path = dir_.Dir() + "Rec\\\\2014\\";
  // With false the call only checks: it returns 0 at the first missing level and creates nothing.
  EXPECT_EQ(BuildDirectory(path, false), 0);
  EXPECT_FALSE(dir_.Exists("Rec"));
  EXPECT_EQ(BuildDirectory(path, true), 1);
  EXPECT_TRUE(std::filesystem::is_directory(dir_.Path("Rec/2014")));
  EXPECT_EQ(BuildDirectory(path, false), 1);
  EXPECT_EQ(BuildDirectory(dir_.Dir() + "rec/2014/05", false), 0) << "stops at the missing level";
  // "rec" must match the existing "Rec", so just "05" is created and no second tree appears.
  EXPECT_EQ(BuildDirectory(dir_.Dir() + "rec/2014/05", true), 1) << "parent found in any case";
  EXPECT_TRUE(std::filesystem::is_directory(dir_.Path("Rec/2014/05")));
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(EngineFilesTest, BuildDirectoryLeavesTheFirstLevelAloneAndReportsFailures) {
  // The first level, here a drive, is never checked or created, so a path with nothing below it
  // succeeds.
  EXPECT_EQ(BuildDirectory("C:", false), 1);
  EXPECT_EQ(BuildDirectory("", false), 1);
  dir_.Write("plain", "x");  // a file where a folder should be
  EXPECT_EQ(BuildDirectory(dir_.Dir() + "plain/sub", false), 0);
  EXPECT_EQ(BuildDirectory(dir_.Dir() + "plain/sub", true), 0);
  // One box from two failing calls: the checking call stays silent, and the creating call stops at
  // "plain", the level that failed, without trying "sub".
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "Build   Directory" + dir_.Dir() + "plain   Fail!");
}

TEST_F(EngineFilesTest, FileNameParts) {
  struct Case {
    const char* path;
    const char* ext;
    const char* title;
    const char* name;
  };
  // The last dot after the last separator starts the extension: "Face.Big.JPG" splits into
  // "Face.Big" and ".jpg", while the dot in "dir.X\" belongs to a folder. Only the extension is
  // lowercased; the title keeps its case.
  const Case cases[] = {
      {"C:\\Game\\Skin\\Pic.PNG", ".png", "Pic", "Pic.png"},
      {"skin/Face.Big.JPG", ".jpg", "Face.Big", "Face.Big.jpg"},
      {"README", "", "README", "README"},
      {"dir.X\\", "", "", ""},
      {"图片\\头像.GIF", ".gif", "头像", "头像.gif"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetFileExtLower(c.path), c.ext) << c.path;
    EXPECT_EQ(GetFileTitle(c.path), c.title) << c.path;
    EXPECT_EQ(GetFileNameLowerExt(c.path), c.name) << c.path;
  }
}

}  // namespace
