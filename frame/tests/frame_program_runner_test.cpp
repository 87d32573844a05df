#include <dirent.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "frame/app/platform_app.h"
#include "frame/app/program_runner.h"
#include "frame/gameframe/game_frame.h"
#include "frame/mainwnd/game_frame_wnd.h"
#include "frame/tests/support/frame_test_app.h"
#include "platform/msg/message_core.h"
#include "platform/tests/support/temp_program_dir.h"
#include "platform/window/main_window.h"

namespace {

namespace fs = std::filesystem;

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

// The names of the threads the project started (libraries' own threads end in their time).
std::multiset<std::string> ProjectThreads() {
  std::multiset<std::string> names;
  for (const std::string& task : Entries("/proc/self/task")) {
    std::ifstream comm("/proc/self/task/" + task + "/comm");
    std::string name;
    std::getline(comm, name);
    if (name.rfind("vemo-", 0) == 0) names.insert(name);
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
};

// An offline application that makes its main window and closes it once the loop runs.
class OfflineApp : private FixedTestDisplay, public CPlatformApp {
 public:
  OfflineApp(Seen* seen, bool fail_start)
      : CPlatformApp("vemo", 21406, 3, 1), seen_(seen), failStart_(fail_start) {}
  int GetChairCount() override { return 4; }
  int InitInstance() override {
    SetRunMode(RUN_MODE_OFFLINE);
    if (failStart_ || !CPlatformApp::InitInstance() || !CreateMainFrame()) return 0;
    CGameFrameWnd* window = GetMainWindow();
    seen_->window = window->GetHwnd();
    seen_->published = plat::IsWindow(seen_->window);
    seen_->hallWatch = window->IsTimerRunning(TIMER_HALL_WATCH);
    seen_->isMain = plat::GetMainWindow() == window->GetBackend();
    seen_->hasFrame = GetGameFrame() != nullptr && GetGameFrame() == window->GetRootObject();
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
  int Run(Seen* seen, bool fail_start) {
    char name[] = "vemo-frame";
    char* argv[] = {name, nullptr};
    return RunProgram(1, argv, [&] { return std::make_unique<OfflineApp>(seen, fail_start); });
  }

  testsupport::TempProgramDir dir_;
  std::string linkDir_;
};

TEST_F(ProgramRunnerTest, RunsTheWindowUntilItClosesAndLeavesNothingBehind) {
  const std::multiset<std::string> threads = ProjectThreads();
  const std::set<std::string> descriptors = Entries("/proc/self/fd");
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
  EXPECT_EQ(ProjectThreads(), threads);
  EXPECT_EQ(Entries("/proc/self/fd"), descriptors);
  EXPECT_TRUE(Entries(linkDir_.c_str()).empty());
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
  EXPECT_EQ(Run(&seen, false), 1);
  EXPECT_EQ(seen.window, plat::kNoWindow);
}

}  // namespace
