// The machine settings file's path: the file the environment names, else the per-user
// configuration folder (made when missing), and the ini functions reach the file through it.
#include "platform/sysinfo/machine_ini.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/ini/ini.h"
#include "platform/tests/support/temp_program_dir.h"
#include "platform/text/gbk.h"

namespace {

// Sets (or with nullopt removes) a variable while it lives, then puts back what was there.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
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

TEST(MachineIni, TheNamedFileIsUsedAsGiven) {
  const testsupport::TempProgramDir dir;
  const std::string utf8 = (dir.Root() / std::filesystem::path(u8"机器.ini")).string();
  const ScopedEnv named("VEMO_MACHINE_INI", utf8);
  const std::string path = plat::MachineIniPath();
  EXPECT_EQ(path, plat::Utf8ToGbk(utf8));
  ASSERT_TRUE(plat::WritePrivateProfileString(plat::kMachineIniSection, plat::kMachineIniUniqueId,
                                              "0123abcd", path));
  EXPECT_TRUE(std::filesystem::is_regular_file(utf8));
  EXPECT_EQ(plat::GetPrivateProfileString("system", "uniqueid", "", path), "0123abcd");
}

TEST(MachineIni, WithoutANamedFileItLivesInTheUsersConfigurationFolder) {
  struct Case {
    std::optional<std::string> named;   // VEMO_MACHINE_INI
    std::optional<std::string> config;  // XDG_CONFIG_HOME; "@" stands for the temporary folder
    std::string expected;               // under the temporary folder, whose home is home/
  };
  const Case cases[] = {
      {std::nullopt, "@/config", "config/vemo/rvpk.ini"},
      {"", "@/config", "config/vemo/rvpk.ini"},
      {std::nullopt, std::nullopt, "home/.config/vemo/rvpk.ini"},
      {std::nullopt, "", "home/.config/vemo/rvpk.ini"},
      {std::nullopt, "relative/config", "home/.config/vemo/rvpk.ini"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected + " for XDG_CONFIG_HOME " + c.config.value_or("(unset)"));
    const testsupport::TempProgramDir dir;
    const std::string root = dir.Root().string();
    std::optional<std::string> config = c.config;
    if (config && config->starts_with('@')) config = root + config->substr(1);
    const ScopedEnv named("VEMO_MACHINE_INI", c.named);
    const ScopedEnv xdg("XDG_CONFIG_HOME", config);
    const ScopedEnv home("HOME", root + "/home");

    const std::string path = plat::MachineIniPath();
    EXPECT_EQ(path, root + "/" + c.expected);
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(path).parent_path()));
    EXPECT_TRUE(plat::WritePrivateProfileString("SYSTEM", "ExePath", "C:\\hall.exe", path));
    EXPECT_TRUE(dir.Exists(c.expected));
  }
}

}  // namespace
