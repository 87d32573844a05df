/*
 * Checks which addresses and folders are passed on to the desktop's opener, and in what form. The
 * tests that open something install a recorder through SetUrlLauncher, so no program starts and
 * each argument vector is kept for comparison. The launcher is shared by the whole process, so
 * those tests put the default back before they end.
 */
#include "platform/web/url_opener.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/fs/path.h"
#include "platform/tests/support/temp_program_dir.h"

namespace {

TEST(UrlOpenerTest, OnlyWebAddressesWithAHostAreOpenable) {
  const struct {
    const char* url;
    bool openable;
  } kCases[] = {
      {"http://example.com", true},
      {"HTTPS://example.com/a?b=c#d", true},
      {"http://user@host.example:8080/x", true},
      {"http://[::1]:80/", true},
      {"http://", false},
      {"http:///path", false},
      {"ftp://example.com", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"example.com", false},
      {"http://exa mple.com", false},
      {"http://host\n--help", false},
      {"http://-oProxy/x", false},
      {"http://ho;st/", false},
      {"http://[zz]/", false},
  };
  for (const auto& c : kCases) EXPECT_EQ(plat::IsOpenableUrl(c.url), c.openable) << c.url;
}

// The characters ; & and | would split a command in a shell; here they must arrive unchanged
// within a single argument.
TEST(UrlOpenerTest, TheBrowserGetsTheAddressAsOneArgument) {
  std::vector<std::vector<std::string>> runs;
  plat::SetUrlLauncher([&](const std::vector<std::string>& argv) {
    runs.push_back(argv);
    return true;
  });
  EXPECT_TRUE(plat::OpenUrl("https://example.com/a;b&c|d"));
  EXPECT_FALSE(plat::OpenUrl("iexplore.exe"));
  // The recorder refers to the local runs, so it must be removed before this function returns.
  plat::SetUrlLauncher(nullptr);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0], (std::vector<std::string>{"xdg-open", "https://example.com/a;b&c|d"}));
}

TEST(UrlOpenerTest, OnlyAbsolutePathsOfExistingFoldersOpen) {
  testsupport::TempProgramDir dir;
  const std::string folder = plat::ToFsPath(dir.Dir() + "截图");
  std::filesystem::create_directory(folder);
  dir.Write("a.txt", "x");
  const std::string root = dir.Root().string();
  std::vector<std::vector<std::string>> runs;
  plat::SetUrlLauncher([&](const std::vector<std::string>& argv) {
    runs.push_back(argv);
    return true;
  });
  const struct {
    std::string path;
    bool opens;
  } kCases[] = {
      {dir.Dir() + "截图", true},
      {dir.Dir() + "截图\\", true},
      {dir.Dir() + "a.txt", false},
      {dir.Dir() + "missing", false},
      {"截图", false},
      {"C:\\", false},
      {"file://" + root, false},
  };
  for (const auto& c : kCases) EXPECT_EQ(plat::OpenFolder(c.path), c.opens) << c.path;
  plat::SetUrlLauncher(nullptr);
  // Only the two spellings of the existing folder reached the recorder; the refused paths launched
  // nothing.
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0], (std::vector<std::string>{"xdg-open", folder}));
}

}  // namespace
