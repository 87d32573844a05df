/*
 * Runs whole program lifetimes inside the test process and checks both what the application sees
 * while it is up and what remains once RunProgram has returned. The fixture selects the window
 * backend and a private link directory through environment variables, then hands RunProgram an
 * argument array and a factory for the offline application. That application writes its
 * observations into a Seen owned by the test, because GetPlatformApp is already null when the
 * checks run. A successful run ends through a close message the application posts to its own
 * window, while a failed start returns 1.
 */
#include <dirent.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "frame/app/platform_app.h"
#include "frame/app/program_runner.h"
#include "frame/gameframe/game_frame.h"
#include "frame/mainwnd/game_frame_wnd.h"
#include "frame/tests/support/frame_test_app.h"
#include "platform/msg/message_core.h"
#include "platform/process/process.h"
#include "platform/text/gbk.h"
#include "platform/tests/support/process_census.h"
#include "platform/tests/support/temp_program_dir.h"
#include "platform/tests/support/wait_until.h"
#include "platform/window/main_window.h"

namespace {

namespace fs = std::filesystem;

// A directory that cannot be opened gives the same empty set as an empty one, so a link directory
// that was never made also counts as nothing left behind.
std::set<std::string> Entries(const char* dir) {
  std::set<std::string> names;
  if (DIR* d = opendir(dir)) {
    while (dirent* entry = readdir(d)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.insert(name);
    }
    closedir(d);
  }
  return names;
}

// What a run saw of its main window.
struct Seen {
  plat::HWND window = plat::kNoWindow;
  bool published = false;
  bool hallWatch = false;
  bool isMain = false;
  bool hasFrame = false;
  std::string launchText;
  std::string processText;
  // Stays -1 if InitInstance is never reached, which keeps that case apart from the 0 and 1 the
  // argument test expects.
  int registration = -1;
};

// An offline application that makes its main window and closes it once the loop runs.
class OfflineApp : private FixedTestDisplay, public CPlatformApp {
 public:
  // Bases are constructed in declaration order, so FixedTestDisplay is in place before
  // CPlatformApp's constructor runs and outlives its destructor.
  OfflineApp(Seen* seen, bool fail_start)
      : CPlatformApp("vemo", 21406, 3, 1), seen_(seen), failStart_(fail_start) {}
  int GetChairCount() override { return 4; }
  int InitInstance() override {
    // The texts are taken before the failure exit below, so the argument test can read them from a
    // run that never opens a window.
    seen_->launchText = GetCommandLine();
    seen_->processText = GetProcessCommandLine();
    seen_->registration = IsFileTypeRegistrationAsked();
    SetRunMode(RUN_MODE_OFFLINE);
    // The short circuit matters: with failStart_ set, neither the base InitInstance nor
    // CreateMainFrame is called.
    if (failStart_ || !CPlatformApp::InitInstance() || !CreateMainFrame()) return 0;
    CGameFrameWnd* window = GetMainWindow();
    seen_->window = window->GetHwnd();
    seen_->published = plat::IsWindow(seen_->window);
    seen_->hallWatch = window->IsTimerRunning(TIMER_HALL_WATCH);
    seen_->isMain = plat::GetMainWindow() == window->GetBackend();
    seen_->hasFrame = GetGameFrame() != nullptr && GetGameFrame() == window->GetRootObject();
    // Posting queues the close until the message loop runs; without it, a successful Run would
    // have nothing to end it.
    plat::PostMessage(seen_->window, plat::WM_CLOSE, 0, 0);
    return 1;
  }

 private:
  Seen* seen_;
  bool failStart_;
};

class ProgramRunnerTest : public ::testing::Test {
 protected:
  ProgramRunnerTest() {
    linkDir_ = (dir_.Root() / "link").string();
    setenv("VEMO_WINDOW", "null", 1);
    setenv("VEMO_LINK_DIR", linkDir_.c_str(), 1);
  }
  ~ProgramRunnerTest() override {
    unsetenv("VEMO_WINDOW");
    unsetenv("VEMO_LINK_DIR");
  }
  int Run(Seen* seen, bool fail_start, std::vector<std::string> arguments = {}) {
    std::vector<std::string> words{"vemo-frame"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    // The closing null is not counted in argc: three arguments give argc 4 and five pointers. The
    // pointers lead into words, which must not change after they are taken.
    argv.push_back(nullptr);
    return RunProgram(static_cast<int>(words.size()), argv.data(),
                      [&] { return std::make_unique<OfflineApp>(seen, fail_start); });
  }

  testsupport::TempProgramDir dir_;
  std::string linkDir_;
};

TEST_F(ProgramRunnerTest, RunsTheWindowUntilItClosesAndLeavesNothingBehind) {
  const std::vector<std::string> threads = testsupport::ProjectThreadNames();
  const std::vector<int> descriptors = testsupport::OpenDescriptors();
  Seen seen;
  EXPECT_EQ(Run(&seen, false), 0);
  EXPECT_NE(seen.window, plat::kNoWindow);
  EXPECT_TRUE(seen.published);
  EXPECT_TRUE(seen.hallWatch);
  EXPECT_TRUE(seen.isMain);
  EXPECT_TRUE(seen.hasFrame);
  EXPECT_FALSE(plat::IsWindow(seen.window));
  EXPECT_EQ(plat::GetMainWindow(), nullptr);
  EXPECT_EQ(GetPlatformApp(), nullptr);
  // A thread just joined may be listed for a moment while the system finishes it.
  EXPECT_TRUE(testsupport::WaitUntil([&] { return testsupport::ProjectThreadNames() == threads; },
                                     std::chrono::seconds(5)))
      << ::testing::PrintToString(testsupport::ProjectThreadNames());
  EXPECT_EQ(testsupport::OpenDescriptors(), descriptors);
  EXPECT_TRUE(Entries(linkDir_.c_str()).empty());
}

TEST_F(ProgramRunnerTest, TheRegistrationOptionIsTheRunnersAndThePathLeadsTheProcessText) {
  const std::string program = plat::Utf8ToGbk(plat::OwnProgramPath());
  ASSERT_FALSE(program.empty());
  struct Row {
    std::vector<std::string> arguments;
    std::string launch;
    int registration;
  };
  // In the last row the option is taken out of the middle and the words around it are joined by
  // one space, giving "a|b c" and registration 1.
  const Row rows[] = {
      {{}, "", 0},
      {{"/tmp/录像 1.vrrep"}, "/tmp/录像 1.vrrep", 0},
      {{"a|b", "--register-file-type", "c"}, "a|b c", 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.launch);
    Seen seen;
    std::vector<std::string> utf8;
    // The rows hold GBK text, while the runner is given UTF-8 arguments, so the expected texts
    // also check the conversion back.
    for (const std::string& word : row.arguments) utf8.push_back(plat::GbkToUtf8(word));
    EXPECT_EQ(Run(&seen, true, utf8), 1);
    EXPECT_EQ(seen.launchText, row.launch);
    EXPECT_EQ(seen.processText, row.launch.empty() ? program : program + " " + row.launch);
    EXPECT_EQ(seen.registration, row.registration);
  }
}

TEST_F(ProgramRunnerTest, AFailedStartEndsWithOne) {
  Seen seen;
  EXPECT_EQ(Run(&seen, true), 1);
  EXPECT_EQ(seen.window, plat::kNoWindow);
  EXPECT_EQ(GetPlatformApp(), nullptr);
}

TEST_F(ProgramRunnerTest, AnUnknownBackendIsRefused) {
  setenv("VEMO_WINDOW", "gl", 1);
  Seen seen;
  // fail_start is false here, so the 1 has to come from the backend name and not from OfflineApp.
  EXPECT_EQ(Run(&seen, false), 1);
  EXPECT_EQ(seen.window, plat::kNoWindow);
}

}  // namespace
