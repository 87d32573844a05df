/*
 * Checks the path translation, the lookup without regard to case, and the choice of the program
 * folder. The folders are process-wide state, so the tests that depend on them set them or make
 * them be found again. Chinese names in plain literals are handed over as GBK and so need a GBK
 * narrow character set; u8 literals name the files on disk.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/fs/path.h"
#include "platform/tests/support/temp_program_dir.h"
#include "platform/text/gbk.h"

namespace {

// 0x81 is a lead byte, so the 0x5C after it stays while the other two backslashes turn. The
// literal is split after \x5C because a following "a" would be read as another hex digit.
TEST(Path, ToFsPathTurnsSeparatorsButNotTrailBytes) {
  // 0x5C can be the trail byte of a GBK character; it must not become '/'.
  const std::string gbk =
      "skins\\\x81\x5C"
      "a\\b.lmr";
  std::string fs = plat::ToFsPath(gbk);
  EXPECT_EQ(fs, plat::GbkToUtf8("skins/\x81\x5C"
                                "a/b.lmr"));
  EXPECT_EQ(plat::ToFsPath("皮肤\\默认.ini"), plat::GbkToUtf8("皮肤/默认.ini"));
}

TEST(Path, CaseInsensitiveLookupAndOpen) {
  const testsupport::TempProgramDir dir;
  const std::filesystem::path folder = dir.Path("Skins") / std::filesystem::path(u8"默认");
  std::filesystem::create_directories(folder);
  std::string real = (folder / "Skin.INI").string();
  std::ofstream(real) << "x";
  std::string root = dir.Dir();
  root.pop_back();  // without its '/': the paths below bring their own separators

  // "skins" and "skin.ini" are matched by case-blind search and the Chinese folder by its exact
  // name; the result has the spelling on disk.
  EXPECT_EQ(plat::FindExisting(root + "\\skins\\默认\\skin.ini"), real);
  // The folders match but the last component does not, and a partial match counts as none.
  EXPECT_EQ(plat::FindExisting(root + "/SKINS/默认/nothing.ini"), "");
  FILE* f = plat::OpenFile(root + "\\SKINS\\默认\\SKIN.ini", "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(std::fgetc(f), 'x');
  std::fclose(f);
  EXPECT_EQ(plat::OpenFile(root + "\\none.txt", "rb"), nullptr);

  FILE* w = plat::OpenFile(root + "\\skins\\new.txt", "wb");  // folder found in any case
  ASSERT_NE(w, nullptr);
  std::fclose(w);
  EXPECT_TRUE(std::filesystem::exists(dir.Path("Skins") / "new.txt"));
}

TEST(Path, ProgramDirEndsWithSlashAndCanBeRedirected) {
  EXPECT_EQ(plat::ProgramDir().back(), '/');
  EXPECT_EQ(plat::WritableDir().back(), '/');
  // Given without a slash, so the expected values also show that one is added.
  plat::SetProgramDirForTesting("/tmp/somewhere");
  EXPECT_EQ(plat::ProgramDir(), "/tmp/somewhere/");
  EXPECT_EQ(plat::WritableDir(), "/tmp/somewhere/");
}

TEST(Path, ProgramDirIsTheFolderTheEnvironmentNamesReadOnce) {
  const testsupport::TempProgramDir dir;  // points the folders back at the run's own at the end
  const std::filesystem::path named = dir.Root() / std::filesystem::path(u8"程序");
  std::filesystem::create_directories(named / "sub");
  const std::string named_gbk = plat::Utf8ToGbk(named.string()) + "/";
  const std::filesystem::path before = std::filesystem::current_path();
  const char* outside = std::getenv("VEMO_PROGRAM_DIR");
  // Copied now, because the setenv and unsetenv calls below may invalidate the pointer. Afterwards
  // outside only tells whether the variable was set.
  const std::string outside_value = outside ? outside : "";

  struct Case {
    const char* what;
    std::string value;          // "": unset
    std::filesystem::path cwd;  // the current folder at the first query
    std::string expected;
  };
  // Zero-filled and read one byte short, so the path stays terminated.
  char exe[4096] = {};
  ASSERT_GT(::readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
  const std::string exe_folder =
      plat::Utf8ToGbk(std::filesystem::path(exe).parent_path().string()) + "/";
  const Case cases[] = {
      {"absolute", named.string(), before, named_gbk},
      {"with its slash", named.string() + "/", before, named_gbk},
      {"relative to the current folder", "sub", named, named_gbk + "sub/"},
      {"unset", "", before, exe_folder},
  };
  for (const Case& c : cases) {
    if (c.value.empty()) {
      ::unsetenv("VEMO_PROGRAM_DIR");
    } else {
      ::setenv("VEMO_PROGRAM_DIR", c.value.c_str(), 1);
    }
    std::filesystem::current_path(c.cwd);
    // Must follow the changes of the variable and the current folder, since the next query reads
    // both.
    plat::ForgetProgramDirForTesting();
    EXPECT_EQ(plat::ProgramDir(), c.expected) << c.what;
    // Both inputs change before the second query, so an equal answer shows that the stored folder
    // was used. For "sub" it also shows that the path was made absolute at the first query.
    std::filesystem::current_path(before);
    ::setenv("VEMO_PROGRAM_DIR", "/elsewhere", 1);
    EXPECT_EQ(plat::ProgramDir(), c.expected) << c.what << ": read once";
    if (c.value.empty()) continue;  // the executable's folder may be read-only
    EXPECT_EQ(plat::WritableDir(), c.expected) << c.what << ": writable, so written to";
  }
  // Puts the variable back as it was, set or unset, for whatever runs later in this process.
  if (outside) {
    ::setenv("VEMO_PROGRAM_DIR", outside_value.c_str(), 1);
  } else {
    ::unsetenv("VEMO_PROGRAM_DIR");
  }
}

}  // namespace
