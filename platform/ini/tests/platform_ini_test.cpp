#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/ini/ini.h"
#include "platform/ini/ini_document.h"
#include "platform/tests/support/temp_program_dir.h"

namespace {

class IniFileTest : public ::testing::Test {
 protected:
  void Write(const std::string& text) { dir_.Write("Game.ini", text); }
  std::string Read() const { return dir_.Read("Game.ini"); }

  testsupport::TempProgramDir dir_;
  std::string path_ = dir_.Path("Game.ini").string();
};

const char kHandEdited[] =
    "; settings written by hand\r\n"
    "[GameSet]\r\n"
    "  Sound = 1 \r\n"
    "Name=\"宋体\"\r\n"
    "\r\n"
    "; other section\r\n"
    "[NET]\r\n"
    "Port=0x1F90junk\r\n"
    "Neg=-5\r\n"
    "Empty=\r\n"
    "Text=abc\r\n";

TEST_F(IniFileTest, ReadsWithWindowsSemantics) {
  Write(kHandEdited);
  struct Case {
    const char *section, *key;
    int def;
    unsigned want;
  } ints[] = {
      {"gameset", "SOUND", 7, 1},  {"NET", "port", 7, 0x1F90}, {"NET", "Neg", 7, unsigned(-5)},
      {"NET", "Empty", 7, 7},      {"NET", "Text", 7, 0},      {"NET", "Missing", 7, 7},
      {"Nowhere", "Sound", -1, unsigned(-1)},
  };
  for (const auto& c : ints) {
    EXPECT_EQ(plat::GetPrivateProfileInt(c.section, c.key, c.def, path_), c.want)
        << c.section << "." << c.key;
  }
  EXPECT_EQ(plat::GetPrivateProfileString("GAMESET", "name", "", path_), "宋体");
  EXPECT_EQ(plat::GetPrivateProfileString("NET", "none", "dflt  ", path_), "dflt");
  EXPECT_EQ(plat::GetPrivateProfileInt("A", "B", 3, dir_.Path("missing.ini").string()), 3u);

  char small[4];
  EXPECT_EQ(plat::GetPrivateProfileString("GameSet", "Name", "", small, sizeof small, path_), 2u);
  EXPECT_EQ(std::string(small), "宋");  // never half a character
}

TEST_F(IniFileTest, WriteKeepsEverythingButTheChangedValue) {
  Write(kHandEdited);
  ASSERT_TRUE(plat::WritePrivateProfileString("gameset", "SOUND", "0", path_));
  std::string expected = kHandEdited;
  expected.replace(expected.find("  Sound = 1 "), 12, "SOUND=0");
  EXPECT_EQ(Read(), expected);

  ASSERT_TRUE(plat::WritePrivateProfileString("GameSet", "Volume", "80", path_));
  ASSERT_TRUE(plat::WritePrivateProfileString("New", "Key", "值", path_));
  EXPECT_EQ(plat::GetPrivateProfileInt("GAMESET", "volume", 0, path_), 80u);
  EXPECT_EQ(plat::GetPrivateProfileString("new", "key", "", path_), "值");
  std::string text = Read();
  EXPECT_NE(text.find("Name=\"宋体\"\r\nVolume=80\r\n\r\n; other section"), std::string::npos) << text;
  EXPECT_NE(text.find("Text=abc\r\n\r\n[New]\r\nKey=值\r\n"), std::string::npos) << text;

  ASSERT_TRUE(plat::DeletePrivateProfileKey("NET", "Neg", path_));
  EXPECT_EQ(plat::GetPrivateProfileInt("NET", "Neg", 9, path_), 9u);
  ASSERT_TRUE(plat::DeletePrivateProfileSection("new", path_));
  EXPECT_EQ(Read().find("[New]"), std::string::npos);
}

TEST_F(IniFileTest, WriteCreatesFileAndMatchesNameCaseInsensitively) {
  ASSERT_TRUE(plat::WritePrivateProfileString("S", "K", "v", path_));
  EXPECT_EQ(Read(), "[S]\r\nK=v\r\n");
  // A differently cased file name finds the same file.
  std::string upper = dir_.Path("GAME.INI").string();
  EXPECT_EQ(plat::GetPrivateProfileString("S", "K", "", upper), "v");
  ASSERT_TRUE(plat::WritePrivateProfileString("S", "K", "w", upper));
  EXPECT_EQ(Read(), "[S]\r\nK=w\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir_.Path("GAME.INI")) &&
               !std::filesystem::equivalent(dir_.Path("GAME.INI"), path_));
}

TEST(IniDocument, FirstMatchWinsAndLfFilesStayLf) {
  auto doc = plat::IniDocument::Parse("[a]\nk=1\nk=2\n[A]\nk=3\n");
  EXPECT_EQ(doc.Get("A", "K"), "1");
  doc.Set("a", "x", "9");
  EXPECT_EQ(doc.Serialize(), "[a]\nk=1\nk=2\nx=9\n[A]\nk=3\n");
  auto noeol = plat::IniDocument::Parse("[a]\nk=1");
  noeol.Set("a", "k", "2");
  EXPECT_EQ(noeol.Serialize(), "[a]\nk=2");
}

}  // namespace
