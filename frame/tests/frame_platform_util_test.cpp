/*
 * Checks the small helpers for trimming, splitting, colours, wealth titles, machine ids and hall
 * paths. The text helpers run through tables of inputs and expected results. The machine id tests
 * build a small adapter tree on disk and pass its root to the helper. Where settings matter,
 * VEMO_MACHINE_INI first points to a file in a temporary folder, and it is unset at the end so
 * that later tests do not inherit the path.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame/util/platform_util.h"
#include "platform/ini/ini.h"
#include "platform/tests/support/temp_program_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(PlatformUtilTest, TrimSpacesRemovesOnlyOuterSpaces) {
  struct Case {
    std::string in, out;
  };
  for (const Case& c :
       std::vector<Case>{{"  a b  ", "a b"}, {"", ""}, {"   ", ""}, {"\tx ", "\tx"}}) {
    std::string text = c.in;
    const char* trimmed = TrimSpaces(text.data());
    // The result must start where the buffer starts, so leading spaces have to be removed by
    // moving the text down, not by returning a later pointer.
    EXPECT_EQ(trimmed, text.data());
    EXPECT_EQ(std::string(trimmed), c.out) << '"' << c.in << '"';
  }
}

TEST(PlatformUtilTest, SplitByBar) {
  struct Case {
    std::string text;
    int maximum;
    std::vector<std::string> pieces;
    const char* rest;
  };
  // The maximum limits the pieces: "a|b|c" with 2 leaves "c" as the rest, with 3 it leaves null.
  // An empty text is still one empty piece, and a closing bar adds an empty last one.
  const Case cases[] = {
      {"a|b|c", 2, {"a", "b"}, "c"},          {"a|b|c", 3, {"a", "b", "c"}, nullptr},
      {"a|b|c", 5, {"a", "b", "c"}, nullptr}, {"", 4, {""}, nullptr},
      {"a|", 4, {"a", ""}, nullptr},          {"a|b", 1, {"a"}, "b"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    char* pieces[8];
    char* rest = nullptr;
    const int n = SplitByBar(text.data(), pieces, c.maximum, &rest);
    // Stops here on a wrong count, because the loop below indexes the expected pieces by n.
    ASSERT_EQ(n, static_cast<int>(c.pieces.size())) << c.text;
    for (int i = 0; i < n; ++i) EXPECT_EQ(pieces[i], c.pieces[i]);
    EXPECT_EQ(rest == nullptr, c.rest == nullptr) << c.text;
    if (rest != nullptr && c.rest != nullptr) {
      EXPECT_STREQ(rest, c.rest);
    }
  }
  // Null text gives 0 pieces, unlike empty text, which gives 1.
  char* pieces[2];
  EXPECT_EQ(SplitByBar(nullptr, pieces, 2, nullptr), 0);
}

TEST(PlatformUtilTest, WealthTitles) {
  struct Case {
    int64_t silver;
    const char* title;
  };
  // The cases sit on both sides of a limit: 99 keeps the lower title and 100 starts the next.
  const Case cases[] = {{-1, "负债"},           {0, "待业"},
                        {99, "待业"},           {100, "临时工"},
                        {199, "临时工"},        {200, "合同工"},
                        {6400, "经理"},         {819200, "董事长"},
                        {13107199, "超级富豪"}, {13107200, "超级大富豪"},
                        {26214400, "世界首富"}, {1LL << 40, "世界首富"}};
  for (const Case& c : cases) EXPECT_EQ(GetWealthTitle(c.silver), c.title) << c.silver;
}

TEST(PlatformUtilTest, ParseColorString) {
  struct Case {
    const char* text;
    COLORREF expected;
  };
  // Red is the low byte, so 10 20 30 becomes 0x1E140A. A missing part repeats the one before it,
  // only the low 8 bits count, and empty text returns the fallback.
  const Case cases[] = {
      {"10 20 30", 0x1E140A},
      {"10", 0x0A0A0A},
      {"10 20", 0x14140A},
      {"", 0x123456},
      {"-1", 0xFFFFFF},
      {"256 257 258",
       0x020100},  // Each step takes what follows the first space: a leading space reads red twice.
      {"  10   20   30 ", 0x140A0A},
      {"x", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseColorString(c.text, 0x123456), c.expected) << '"' << c.text << '"';
  }
}

// A fake /sys/class/net: each adapter's folder with its type, index, address and extras.
class NetTree {
 public:
  explicit NetTree(const fs::path& root) : root_(root / "net") { fs::create_directories(root_); }
  void Add(const std::string& name, int type, int index, const std::string& address) {
    const fs::path dir = root_ / name;
    fs::create_directories(dir);
    std::ofstream(dir / "type") << type << "\n";
    std::ofstream(dir / "ifindex") << index << "\n";
    std::ofstream(dir / "address") << address << "\n";
  }
  std::string Root() const { return root_.string(); }

 private:
  fs::path root_;
};

TEST(PlatformUtilTest, MachineIdIsTheAdaptersInHex) {
  testsupport::TempProgramDir dir;
  NetTree net(dir.Root());
  // eth1 is made before eth0, yet the id starts with eth0's address; lo, with type 772 and a zero
  // address, adds nothing.
  net.Add("eth1", 1, 3, "aa:bb:cc:dd:ee:ff");
  net.Add("eth0", 1, 2, "00:1a:2b:3c:4d:5e");
  net.Add("lo", 772, 1, "00:00:00:00:00:00");
  net.Add("eth2", 1, 4, "01:02:03:04:05:06");
  char id[32];
  GetMachineUniqueID(id, net.Root());
  EXPECT_STREQ(id, "001a2b3c4d5eaabbccddeeff0102030");  // three adapters, cut to 31

  NetTree one(dir.Root() / "one");
  one.Add("eth0", 1, 2, "00:1a:2b:3c:4d:5e");
  GetMachineUniqueID(id, one.Root());
  // One address gives 12 digits, and 19 zeros fill the id up to 31.
  EXPECT_EQ(std::string(id), "001a2b3c4d5e" + std::string(19, '0'));
}

TEST(PlatformUtilTest, MachineIdWithoutAdaptersComesFromTheSettingsOrIsMadeOnce) {
  testsupport::TempProgramDir dir;
  const std::string ini = (dir.Root() / "rvpk.ini").string();
  setenv("VEMO_MACHINE_INI", ini.c_str(), 1);
  NetTree none(dir.Root());
  char id[32];
  ASSERT_TRUE(plat::WritePrivateProfileString("SYSTEM", "UniqueID", "  stored-id  ", ini));
  GetMachineUniqueID(id, none.Root());
  EXPECT_STREQ(id, "stored-id");

  // A blank stored id counts as none, so 30 hex digits are made and written back, which is why the
  // second call returns the same id.
  ASSERT_TRUE(plat::WritePrivateProfileString("SYSTEM", "UniqueID", "", ini));
  GetMachineUniqueID(id, none.Root());
  EXPECT_EQ(std::string(id).size(), 30u);
  EXPECT_EQ(std::string(id).find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(plat::GetPrivateProfileString("SYSTEM", "UniqueID", "", ini), id);
  char again[32];
  GetMachineUniqueID(again, none.Root());
  EXPECT_STREQ(again, id);
  unsetenv("VEMO_MACHINE_INI");
}

TEST(PlatformUtilTest, PlatformRootIsTheHallProgramsFolder) {
  testsupport::TempProgramDir dir;
  const std::string ini = (dir.Root() / "rvpk.ini").string();
  setenv("VEMO_MACHINE_INI", ini.c_str(), 1);
  EXPECT_EQ(GetPlatformExePath(), "");
  EXPECT_EQ(GetPlatformRootDir(), "");
  ASSERT_TRUE(plat::WritePrivateProfileString("SYSTEM", "ExePath", "/opt/hall/bin/hall", ini));
  EXPECT_EQ(GetPlatformExePath(), "/opt/hall/bin/hall");
  // The folder keeps its closing slash, so a relative name can be appended directly.
  EXPECT_EQ(GetPlatformRootDir(), "/opt/hall/bin/");
  EXPECT_EQ(GetAdvertDomainFile(), "/opt/hall/bin/Share\\advert\\domain.dat");
  unsetenv("VEMO_MACHINE_INI");
}

TEST(PlatformUtilTest, IntToString) {
  EXPECT_EQ(IntToString(-42), "-42");
  EXPECT_EQ(IntToString(0), "0");
}

}  // namespace
