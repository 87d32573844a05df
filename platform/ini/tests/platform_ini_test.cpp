/*
 * Checks profile reads and edits at two levels. Most tests go through the file functions on a
 * Game.ini in a temporary folder and compare the file's exact bytes, so a changed line ending or a
 * moved comment shows up as a failure. The last test works on IniDocument alone, with text in
 * memory. The file tests also cover what can't be read as an ini file: reads must fall back to
 * defaults, and edits must fail and leave it in place.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "platform/ini/ini.h"
#include "platform/ini/ini_document.h"
#include "platform/tests/support/temp_program_dir.h"

namespace {

class IniFileTest : public ::testing::Test {
 protected:
  void Write(const std::string& text) { dir_.Write("Game.ini", text); }
  std::string Read() const { return dir_.Read("Game.ini"); }

  // Members are initialised in the order they are declared, so dir_ must stay above path_, which
  // is built from it.
  testsupport::TempProgramDir dir_;
  std::string path_ = dir_.Path("Game.ini").string();
};

// The lines cover blanks around a key and its value, a quoted value, a comment just before the
// next header, hex digits followed by junk, an empty value and one with no digits.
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
  // The default 7 differs from the stored numbers, so it shows which path was taken: the empty
  // value gives 7, while "abc" is parsed and gives 0.
  struct Case {
    const char *section, *key;
    int def;
    unsigned want;
  } ints[] = {
      {"gameset", "SOUND", 7, 1},
      {"NET", "port", 7, 0x1F90},
      {"NET", "Neg", 7, unsigned(-5)},
      {"NET", "Empty", 7, 7},
      {"NET", "Text", 7, 0},
      {"NET", "Missing", 7, 7},
      {"Nowhere", "Sound", -1, unsigned(-1)},
  };
  for (const auto& c : ints) {
    EXPECT_EQ(plat::GetPrivateProfileInt(c.section, c.key, c.def, path_), c.want)
        << c.section << "." << c.key;
  }
  EXPECT_EQ(plat::GetPrivateProfileString("GAMESET", "name", "", path_), "宋体");
  EXPECT_EQ(plat::GetPrivateProfileString("NET", "none", "dflt  ", path_), "dflt");
  EXPECT_EQ(plat::GetPrivateProfileInt("A", "B", 3, dir_.Path("missing.ini").string()), 3u);

  // Three bytes are left after the terminating zero. Each character takes two in GBK, so the first
  // fits and the second would be split; the copy ends after 2 bytes.
  char small[4];
  EXPECT_EQ(plat::GetPrivateProfileString("GameSet", "Name", "", small, sizeof small, path_), 2u);
  EXPECT_EQ(std::string(small), "宋");  // never half a character
}

TEST_F(IniFileTest, WriteKeepsEverythingButTheChangedValue) {
  Write(kHandEdited);
  ASSERT_TRUE(plat::WritePrivateProfileString("gameset", "SOUND", "0", path_));
  std::string expected = kHandEdited;
  // The replaced text is 12 bytes long with its blanks, and the new line spells the key as the
  // caller did.
  expected.replace(expected.find("  Sound = 1 "), 12, "SOUND=0");
  EXPECT_EQ(Read(), expected);

  ASSERT_TRUE(plat::WritePrivateProfileString("GameSet", "Volume", "80", path_));
  ASSERT_TRUE(plat::WritePrivateProfileString("New", "Key", "值", path_));
  EXPECT_EQ(plat::GetPrivateProfileInt("GAMESET", "volume", 0, path_), 80u);
  EXPECT_EQ(plat::GetPrivateProfileString("new", "key", "", path_), "值");
  std::string text = Read();
  // The new key lands after Name, the last key of its section, and not after the comment that
  // precedes the next header.
  EXPECT_NE(text.find("Name=\"宋体\"\r\nVolume=80\r\n\r\n; other section"), std::string::npos)
      << text;
  // The last line held a key, so Set put a blank line before the new header.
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
  // On a case-sensitive file system the upper-case name must not exist; on one that ignores case
  // it must be the same file. Either way the write made no second file.
  EXPECT_FALSE(std::filesystem::exists(dir_.Path("GAME.INI")) &&
               !std::filesystem::equivalent(dir_.Path("GAME.INI"), path_));
}

TEST_F(IniFileTest, LoadIniFileReadsTheWholeFileOnce) {
  Write(kHandEdited);
  const auto doc = plat::LoadIniFile(dir_.Path("GAME.ini").string());
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->GetInt("net", "PORT", 7), 0x1F90u);
  EXPECT_EQ(doc->GetInt("NET", "Empty", 7), 7u);
  EXPECT_EQ(doc->Get("GameSet", "Name"), "宋体");
  // An unedited document must come back byte for byte, with its CRLF endings and the last line
  // break.
  EXPECT_EQ(doc->Serialize(), kHandEdited);
  EXPECT_FALSE(plat::LoadIniFile(dir_.Path("missing.ini").string()));
  EXPECT_FALSE(plat::LoadIniFile(""));
}

// A file that is there but is no ini file to read: reads give the defaults at once (a FIFO
// without a writer must not hang them), and edits fail without touching it.
TEST_F(IniFileTest, UnreadableFilesReadAsMissingAndEditsKeepThem) {
  // The key comes first and the filler takes the file past the cap, so a reader that used only the
  // beginning would return 1 and not the default.
  const std::string big_text =
      "[S]\r\nK=1\r\n;" + std::string(plat::kMaxIniFileBytes, 'x') + "\r\n";
  const struct {
    const char* kind;
    // The function returns void because ASSERT_EQ needs that in the function it is used in.
    std::function<void()> make;
    std::function<bool()> unchanged;
  } cases[] = {
      {"fifo", [&] { ASSERT_EQ(::mkfifo(path_.c_str(), 0600), 0); },
       [&] { return std::filesystem::is_fifo(path_); }},
      {"folder", [&] { std::filesystem::create_directory(path_); },
       [&] { return std::filesystem::is_directory(path_); }},
      {"oversize", [&] { Write(big_text); }, [&] { return Read() == big_text; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // The cases share one path, so what the last one made must go first: a FIFO left there would
    // make creating the folder fail.
    std::filesystem::remove_all(path_);
    c.make();
    EXPECT_FALSE(plat::LoadIniFile(path_));
    EXPECT_EQ(plat::GetPrivateProfileInt("S", "K", 5, path_), 5u);
    EXPECT_EQ(plat::GetPrivateProfileString("S", "K", "d", path_), "d");
    EXPECT_FALSE(plat::WritePrivateProfileString("S", "K", "2", path_));
    EXPECT_FALSE(plat::DeletePrivateProfileKey("S", "K", path_));
    EXPECT_FALSE(plat::DeletePrivateProfileSection("S", path_));
    // This runs after the three edits, so it shows that none of them replaced the file.
    EXPECT_TRUE(c.unchanged());
  }
}

TEST_F(IniFileTest, AFileOfTheCapReadsAndNoEditGrowsItPast) {
  const std::string head = "[S]\r\nK=1\r\n;";
  // The 2 leaves room for the closing line break, which brings the file to exactly the cap.
  const std::string full =
      head + std::string(plat::kMaxIniFileBytes - head.size() - 2, 'x') + "\r\n";
  ASSERT_EQ(full.size(), plat::kMaxIniFileBytes);
  Write(full);
  EXPECT_EQ(plat::GetPrivateProfileInt("S", "K", 5, path_), 1u);
  EXPECT_FALSE(plat::WritePrivateProfileString("S", "K", "22", path_));  // one byte more
  EXPECT_EQ(Read(), full);
  ASSERT_TRUE(plat::WritePrivateProfileString("S", "K", "3", path_));  // same size
  EXPECT_EQ(plat::GetPrivateProfileInt("S", "K", 5, path_), 3u);
  ASSERT_TRUE(plat::DeletePrivateProfileKey("S", "K", path_));
  // The removed line "K=3" and its CRLF took 5 bytes.
  EXPECT_EQ(Read().size(), plat::kMaxIniFileBytes - 5);
}

TEST(IniDocument, FirstMatchWinsAndLfFilesStayLf) {
  // The second header differs only in case, so it counts as the same name and its k=3 is never
  // reached. The new key below must go into the first section, ahead of that header.
  auto doc = plat::IniDocument::Parse("[a]\nk=1\nk=2\n[A]\nk=3\n");
  EXPECT_EQ(doc.Get("A", "K"), "1");
  doc.Set("a", "x", "9");
  EXPECT_EQ(doc.Serialize(), "[a]\nk=1\nk=2\nx=9\n[A]\nk=3\n");
  // This text has no final line break, and the edit must not add one.
  auto noeol = plat::IniDocument::Parse("[a]\nk=1");
  noeol.Set("a", "k", "2");
  EXPECT_EQ(noeol.Serialize(), "[a]\nk=2");
}

}  // namespace
