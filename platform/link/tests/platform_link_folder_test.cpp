// The link folder: where it is, how it is made, and every folder that is refused.
#include "platform/link/link_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/link/hall_link.h"
#include "platform/msg/message_core.h"
#include "platform/tests/support/log_capture.h"
#include "platform/tests/support/temp_program_dir.h"

namespace plat {
namespace {

namespace fs = std::filesystem;

// Sets or clears an environment variable while it lives.
class EnvValue {
 public:
  // A null value clears the variable, while an empty string sets it to nothing, a difference the
  // cases below use. Only the name's pointer is kept, so the name must outlive the object.
  EnvValue(const char* name, const char* value) : name_(name) {
    // Copied at once, as a later setenv may invalidate what getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~EnvValue() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Looks at the entry itself and does not follow a symbolic link.
fs::perms ModeOf(const fs::path& path) { return fs::symlink_status(path).permissions(); }

// An empty variable must count like an unset one, so both appear. The link folder's own variable
// wins and is used as it stands, then comes the runtime folder, then TMPDIR with the user's id in
// the name.
TEST(LinkFolder, TheEnvironmentNamesTheFolder) {
  testsupport::TempProgramDir tmp_dir;  // TMPDIR counts only when it is a folder
  const std::string tmp = tmp_dir.Root().string();
  const std::string uid = std::to_string(geteuid());
  const struct {
    const char* link_dir;
    const char* runtime_dir;
    std::string expected;
  } kCases[] = {
      {"/a/link", "/run/user/7", "/a/link"},
      {nullptr, "/run/user/7", "/run/user/7/vemo-link"},
      {"", "/run/user/7", "/run/user/7/vemo-link"},
      {nullptr, nullptr, tmp + "/vemo-link-" + uid},
      {"", "", tmp + "/vemo-link-" + uid},
  };
  EnvValue tmp_env("TMPDIR", tmp.c_str());
  for (const auto& c : kCases) {
    // Made anew for each case and undone at its end, so no case sees another's values.
    EnvValue link("VEMO_LINK_DIR", c.link_dir);
    EnvValue runtime("XDG_RUNTIME_DIR", c.runtime_dir);
    EXPECT_EQ(LinkFolderPath(), c.expected);
  }
  EXPECT_EQ(EndpointPath("/x", 0x7FFFFFFF), "/x/w2147483647");
}

TEST(LinkFolder, AMissingFolderIsMade0700WhateverTheUmask) {
  testsupport::TempProgramDir dir;
  // The mask 0000 takes nothing away, 0077 removes what group and others would get, and 0777 would
  // leave a plain mkdir with mode 0000. The folder names carry the masks in decimal: 0, 63 and
  // 511.
  for (mode_t mask : {0000, 0077, 0777}) {
    const fs::path path = dir.Root() / ("mask" + std::to_string(mask));
    const mode_t old = umask(mask);
    std::string reason;
    EXPECT_TRUE(PrepareLinkFolder(path.string(), geteuid(), &reason)) << reason;
    // Put back before anything else is made, so the mask touches just the one call.
    umask(old);
    EXPECT_EQ(ModeOf(path), fs::perms::owner_all) << mask;
    EXPECT_TRUE(PrepareLinkFolder(path.string(), geteuid(), &reason)) << "kept as it is";
  }
}

// Every case must fail for its own reason, which the text search proves; a bare false could come
// from another check.
TEST(LinkFolder, FoldersOthersCouldReachAreRefused) {
  testsupport::TempProgramDir dir;
  const fs::path good = dir.Root() / "good";
  fs::create_directory(good);
  // Set outright because the mode create_directory gives depends on the umask.
  fs::permissions(good, fs::perms::owner_all);
  const fs::path open = dir.Root() / "open";
  fs::create_directory(open);
  fs::permissions(open, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  const fs::path sticky = dir.Root() / "sticky";
  fs::create_directory(sticky);
  fs::permissions(sticky, fs::perms::owner_all | fs::perms::sticky_bit);
  const fs::path link = dir.Root() / "link";
  // It points at a folder that would pass, so being a link is all that can refuse it.
  fs::create_directory_symlink(good, link);
  const std::string file = dir.Write("file", "x");
  // 100 characters plus the 12 of /w2147483647 already exceed the 107 that a socket address holds.
  const std::string too_long = (dir.Root() / std::string(100, 'd')).string();

  const struct {
    const char* name;
    std::string path;
    uid_t owner;
    const char* reason;
  } kCases[] = {
      {"group may enter", open.string(), geteuid(), "has mode 0750"},
      {"sticky", sticky.string(), geteuid(), "has mode 1700"},
      {"symbolic link", link.string(), geteuid(), "is a symbolic link"},
      {"file", file, geteuid(), "is no folder"},
      {"another owner", good.string(), geteuid() + 1, "belongs to uid"},
      {"address too long", too_long, geteuid(), "too long"},
      {"parent missing", (dir.Root() / "no" / "link").string(), geteuid(), "cannot make"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string reason;
    EXPECT_FALSE(PrepareLinkFolder(c.path, c.owner, &reason));
    EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
  }
  EXPECT_EQ(ModeOf(open), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec)
      << "a refused folder is left as it is";
  EXPECT_FALSE(fs::exists(too_long));
  std::string reason;
  // The same folder passes with its real owner, so the case above failed only on the uid it asked
  // for.
  EXPECT_TRUE(PrepareLinkFolder(good.string(), geteuid(), &reason)) << reason;
}

TEST(LinkFolder, ARealFolderOfAnotherOwnerIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a folder away";
  testsupport::TempProgramDir dir;
  const fs::path path = dir.Root() / "theirs";
  fs::create_directory(path);
  fs::permissions(path, fs::perms::owner_all);
  // Unlike the case that merely asks for another uid, this changes the folder's owner on disk.
  ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
  std::string reason;
  EXPECT_FALSE(PrepareLinkFolder(path.string(), geteuid(), &reason));
  EXPECT_NE(reason.find("belongs to uid 65534"), std::string::npos) << reason;
}

TEST(LinkFolder, InARefusedFolderAWindowIsMadeButNotPublished) {
  testsupport::TempProgramDir dir;
  const fs::path target = dir.Root() / "target";
  fs::create_directory(target);
  fs::permissions(target, fs::perms::owner_all);
  const fs::path link = dir.Root() / "link";
  fs::create_directory_symlink(target, link);
  EnvValue env("VEMO_LINK_DIR", link.c_str());
  testsupport::LogCapture log;
  const HWND hwnd = CreatePublishedWindow(nullptr, {});
  ASSERT_NE(hwnd, kNoWindow);
  // The window keeps an id from the published range and works inside the process, though
  // IsWindowPublished answers false.
  EXPECT_GE(hwnd, kPublishedIdFirst);
  EXPECT_TRUE(IsWindow(hwnd));
  EXPECT_FALSE(IsWindowPublished(hwnd));
  EXPECT_TRUE(fs::is_empty(target));
  EXPECT_TRUE(log.WaitFor("nothing published"));
  EXPECT_TRUE(log.WaitFor("is a symbolic link"));
  DestroyWindow(hwnd);
}

}  // namespace
}  // namespace plat
