// One run of the real vemo-hall with the frame probe (vemo-frame) as its client at table 3,
// chair 2 of room 1, on the null window backend unless the environment names another.
#pragma once

#include "platform/time/chrono.h"
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "platform/tests/support/wait_until.h"
#include "platform/text/gbk.h"
#include "tests/e2e/hall_run.h"

#if !defined(VEMO_PROBE_PROGRAM) || !defined(VEMO_SKIN_DIR)
#error "the build names the probe in VEMO_PROBE_PROGRAM and the built skins in VEMO_SKIN_DIR"
#endif

namespace e2e {

// A pause ends no earlier than this before its time; the later bound allows for the start-up
// and scheduling a loaded or sanitized run adds, and still catches a pause taken twice.
inline constexpr std::chrono::milliseconds kPauseSlack{200};
inline constexpr std::chrono::milliseconds kPauseLateSlack{1500};

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// One run of the hall with the probe as its client at table 3, chair 2 of room 1.
class ProbeRun {
 public:
  // real_window: the probe opens its SDL window on $DISPLAY instead of the null backend;
  // stay: a confirmed exit only lists itself (for runs that push many notifications);
  // fake_clock: the probe's clock follows real time but the step "skip MS" moves it on.
  explicit ProbeRun(bool real_window = false, bool stay = false, bool fake_clock = false) {
    std::filesystem::create_directory_symlink(VEMO_SKIN_DIR, hall.ProgramDir() / "skins");
    // The hall starts this in the probe's place: it tells the probe's pid (so that the run
    // can end it) and, once the probe ended, its exit status. Sounds play on SDL's dummy
    // audio device.
    const std::filesystem::path wrapper = hall.Dir() / "probe.sh";
    std::ofstream(wrapper) << "#!/bin/sh\nexport SDL_AUDIODRIVER=dummy\n"
                           << (real_window ? "export VEMO_WINDOW=sdl\n" : "")
                           << (stay ? "export VEMO_PROBE_STAY=1\n" : "")
                           << (fake_clock ? "export VEMO_PROBE_FAKE_CLOCK=1\n" : "")
                           << "\"" VEMO_PROBE_PROGRAM "\" \"$@\" &\npid=$!\n"
                           << "echo \"client: start pid=$pid\"\nwait $pid\n"
                           << "echo \"probe-exit status=$?\"\n";
    std::filesystem::permissions(wrapper, std::filesystem::perms::owner_all);
  }
  // Ends the hall and the probe; what they printed when the test failed.
  ~ProbeRun() {
    hall.End();
    EXPECT_EQ(hall.FilesHoldingKeys(), std::vector<std::string>{});
    EXPECT_EQ(hall.SanitizerReports(), std::vector<std::string>{});
    if (::testing::Test::HasFailure()) {
      for (const std::string& line : hall.Lines()) std::printf("  | %s\n", line.c_str());
      std::printf("  client log:\n%s\n", plat::GbkToUtf8(ClientLog()).c_str());
    }
  }

  // The game server at the port.
  void Start(int server_port, std::vector<Setting> changes = {}) {
    changes.insert(changes.begin(), {{"Hall", "Client", (hall.Dir() / "probe.sh").string()},
                                     {"Launch", "ServerPort", std::to_string(server_port)},
                                     {"Launch", "Table", "3"},
                                     {"Room", "Id", "1"}});
    hall.WriteSettings(changes);
    ASSERT_TRUE(hall.Start());
  }

  // The client's log so far (GBK).
  std::string ClientLog() {
    std::string all;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(hall.ProgramDir(), ignored)) {
      if (entry.path().filename().string().rfind("Game", 0) == 0) all += ReadFile(entry.path());
    }
    return all;
  }
  [[nodiscard]] bool ClientLogGets(const std::string& gbk) {
    return testsupport::WaitUntil([&] { return ClientLog().find(gbk) != std::string::npos; },
                                  kPatience);
  }

  // The time between the first lines holding the two texts was the pause.
  void ExpectPause(const std::string& from, const std::string& to,
                   std::chrono::milliseconds pause) {
    const auto start = hall.ArrivalOf(from);
    const auto end = hall.ArrivalOf(to);
    ASSERT_TRUE(start && end) << from << " .. " << to;
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(*end - *start);
    EXPECT_GE(took, pause - kPauseSlack) << from << " .. " << to;
    EXPECT_LE(took, pause + kPauseLateSlack) << from << " .. " << to;
  }

  HallRun hall;
};

}  // namespace e2e
