// The game program's start-up through the program runner: a replay file named on the command
// line keeps the offline run mode through InitInstance and enters the table without hall or
// server. The replay file is one the replay maker recorded from the stand-in server.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frame/app/program_runner.h"
#include "frame/hall/hall_window_hooks.h"
#include "frame/mainwnd/game_frame_wnd.h"
#include "frame/panels/replay/replay_file.h"
#include "frame/tests/support/standin_server.h"
#include "frame/tests/support/frame_test_app.h"
#include "game/app/vemo_app.h"
#include "platform/msg/message_core.h"
#include "platform/tests/support/temp_program_dir.h"

#ifndef VEMO_REPLAY_MAKER_PROGRAM
#error "the build names the replay maker's program in VEMO_REPLAY_MAKER_PROGRAM"
#endif

extern char** environ;

namespace {

const char* const kKeyHex = "00112233445566778899aabbccddeeff";

// The exit status of a program run to its end with its program folder in folder; -1 when it
// could not start or did not exit.
int RunToEnd(std::vector<std::string> words, const std::string& folder) {
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<std::string> names;
  for (char** e = environ; *e != nullptr; ++e) {
    if (!std::string_view(*e).starts_with("VEMO_PROGRAM_DIR=")) names.emplace_back(*e);
  }
  names.push_back("VEMO_PROGRAM_DIR=" + folder + "/");
  std::vector<char*> env;
  for (std::string& name : names) env.push_back(name.data());
  env.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), env.data()) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Seen {
  int started = -1;
  int runMode = -1;
  int replayMode = -1;
  int players = -1;
  bool gameStartPosted = false;
  std::string replayPath;
};

// The game's application that closes its window once its start-up is done.
class ClosingApp : private FixedTestDisplay, public CVemoApp {
 public:
  explicit ClosingApp(Seen* seen) : seen_(seen) {}
  int InitInstance() override {
    seen_->started = CVemoApp::InitInstance();
    seen_->runMode = GetRunMode();
    seen_->replayMode = IsReplayMode();
    seen_->players = GetPlayerCount();
    seen_->replayPath = GetReplayPath();
    if (CGameFrameWnd* window = GetMainWindow()) {
      plat::MSG msg;
      seen_->gameStartPosted = plat::PeekMessage(&msg, window->GetHwnd(), WM_GAME_START,
                                                 WM_GAME_START, plat::PM_NOREMOVE);
      plat::PostMessage(window->GetHwnd(), plat::WM_CLOSE, 0, 0);
    }
    return seen_->started;
  }

 private:
  Seen* seen_;
};

class GameProgramTest : public ::testing::Test {
 protected:
  GameProgramTest() {
    setenv("VEMO_WINDOW", "null", 1);
    const std::string link = (dir_.Root() / "link").string();
    setenv("VEMO_LINK_DIR", link.c_str(), 1);
  }
  ~GameProgramTest() override {
    unsetenv("VEMO_WINDOW");
    unsetenv("VEMO_LINK_DIR");
  }
  int Run(Seen* seen, std::vector<std::string> arguments) {
    std::vector<std::string> words{"vemo-game"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    return RunProgram(static_cast<int>(words.size()), argv.data(),
                      [&] { return std::make_unique<ClosingApp>(seen); });
  }
  testsupport::TempProgramDir dir_;
};

TEST_F(GameProgramTest, AReplayFileEntersTheTableOfflineWithoutHallOrServer) {
  // One deal of the stand-in server, its own chair played by the server, recorded by the
  // replay maker; the server is gone before the game starts.
  const std::string replay = (dir_.Root() / "deal.vrrep").string();
  {
    conntest::StandinServer server;
    conntest::StandinConfig config;
    config.keyHex = kKeyHex;
    config.autoFill = true;
    config.thinkMs = 0;
    ASSERT_TRUE(server.Start(config)) << server.Output();
    ASSERT_EQ(server.Command("autoplay 501"), "ok");
    ASSERT_EQ(RunToEnd({VEMO_REPLAY_MAKER_PROGRAM, "--port", std::to_string(server.port()), "--key",
                        kKeyHex, "--user", "501", "--deals", "1", "--timeout-ms", "60000", "--out",
                        replay},
                       dir_.Root().string()),
              0)
        << server.Log();
  }
  const std::vector<uint8_t> file = FileBytes(replay);
  ASSERT_EQ(ReadReplayFile(ReplayKind::kOrdinary, file.data(), file.size(), "vemo", 3, 1).refusal,
            ReplayRefusal::kNone);

  Seen seen;
  EXPECT_EQ(Run(&seen, {replay}), 0);
  EXPECT_EQ(seen.started, 1);
  EXPECT_EQ(seen.replayMode, 1);
  EXPECT_EQ(seen.runMode, RUN_MODE_OFFLINE);
  EXPECT_EQ(seen.replayPath, replay);
  EXPECT_EQ(seen.players, 4);
  EXPECT_TRUE(seen.gameStartPosted);
}

TEST_F(GameProgramTest, WithoutALaunchRecordTheOnlineStartUpFails) {
  // Another existing file is kept as the path but is no replay: the start-up stays online and
  // needs the hall's launch record, so it ends there.
  const std::string text = dir_.Write("notes.txt", "text");
  Seen seen;
  EXPECT_EQ(Run(&seen, {text}), 1);
  EXPECT_EQ(seen.started, 0);
  EXPECT_EQ(seen.replayMode, 0);
  EXPECT_EQ(seen.runMode, RUN_MODE_ONLINE);
  EXPECT_EQ(seen.replayPath, text);
  EXPECT_FALSE(seen.gameStartPosted);
}

}  // namespace
