// test-label: threads
// Starting programs from an argument vector, and finding the own program.
#include "platform/process/process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/tests/support/log_capture.h"
#include "platform/tests/support/temp_program_dir.h"
#include "platform/tests/support/wait_until.h"

namespace plat {
namespace {

class ProcessTest : public ::testing::Test {
 protected:
  testsupport::TempProgramDir dir_;
  testsupport::LogCapture log_;
};

TEST_F(ProcessTest, ArgumentsReachTheProgramUnchanged) {
  // Through a shell these names would run commands or split into several files.
  const std::vector<std::string> names = {"a b;touch x", "$(touch y)", "`z`|&>w"};
  std::vector<std::string> argv = {"touch"};  // found in PATH
  // Each name becomes a path under dir_, so touch makes one file per argument if the argument
  // arrives whole.
  for (const std::string& name : names) argv.push_back((dir_.Root() / name).string());
  ASSERT_TRUE(SpawnDetached(argv));
  for (const std::string& name : names) {
    // SpawnDetached returns without waiting for touch to finish, so each file is polled for, up to
    // ten seconds.
    EXPECT_TRUE(testsupport::WaitUntil([&] { return dir_.Exists(name); }, std::chrono::seconds(10)))
        << name;
  }
  // An argument that was split could leave further entries here, so three names must give exactly
  // three files.
  const auto entries = std::distance(std::filesystem::directory_iterator(dir_.Root()),
                                     std::filesystem::directory_iterator());
  EXPECT_EQ(entries, static_cast<long>(names.size())) << "nothing else was created";
  EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(ProcessTest, AProgramThatCannotStartAnswersFalseAndIsLogged) {
  const std::string missing = (dir_.Root() / "no-such-program").string();
  const std::string plain_file = dir_.Write("not-executable", "data");
  EXPECT_FALSE(SpawnDetached({missing, "--help"}));
  EXPECT_FALSE(SpawnDetached({plain_file}));
  // A bare name without a slash goes through the PATH search, unlike the two full paths above.
  EXPECT_FALSE(SpawnDetached({"vemo-no-such-program-in-path"}));
  EXPECT_FALSE(SpawnDetached({}));
  const std::vector<std::string> lines = log_.Lines();
  // One line per refused call, in call order. The fourth comes from the empty vector, which has no
  // program name to look for.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_NE(lines[0].find(missing), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("not-executable"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("vemo-no-such-program-in-path"), std::string::npos) << lines[2];
}

TEST_F(ProcessTest, TheOwnProgramIsThisTestProgram) {
  const std::string own = OwnProgramPath();
  ASSERT_FALSE(own.empty());
  // This ties the test to the name its binary is built under.
  EXPECT_EQ(std::filesystem::path(own).filename(), "platform_process_test");
  // equivalent follows the link and compares the files themselves, not the text of the paths.
  EXPECT_TRUE(std::filesystem::equivalent(own, "/proc/self/exe"));
}

}  // namespace
}  // namespace plat
