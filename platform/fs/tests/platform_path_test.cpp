#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/fs/path.h"
#include "platform/tests/support/temp_program_dir.h"
#include "platform/text/gbk.h"

namespace {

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

  EXPECT_EQ(plat::FindExisting(root + "\\skins\\默认\\skin.ini"), real);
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
  plat::SetProgramDirForTesting("/tmp/somewhere");
  EXPECT_EQ(plat::ProgramDir(), "/tmp/somewhere/");
  EXPECT_EQ(plat::WritableDir(), "/tmp/somewhere/");
}

}  // namespace
