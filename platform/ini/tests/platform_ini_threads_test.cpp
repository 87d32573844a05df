// test-label: threads
// Profile writes from several threads of one process: each read-modify-write of a file is
// whole, so no thread's key is lost to another's write.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/ini/ini.h"
#include "platform/tests/support/temp_program_dir.h"

namespace {

TEST(IniThreads, ConcurrentWritesToOneFileKeepEveryKey) {
  const testsupport::TempProgramDir dir;
  const std::string file = dir.Path("Game.ini").string();
  constexpr int kThreads = 4;
  constexpr int kKeysEach = 50;
  auto key = [](int t, int i) { return "k" + std::to_string(t) + "_" + std::to_string(i); };

  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t) {
    writers.emplace_back([&, t] {
      for (int i = 0; i < kKeysEach; ++i) {
        // Two sections, so writers also meet when one adds a section the other reads.
        ASSERT_TRUE(plat::WritePrivateProfileString(i % 2 ? "A" : "B", key(t, i), "v", file));
      }
    });
  }
  for (std::thread& w : writers) w.join();

  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kKeysEach; ++i) {
      EXPECT_EQ(plat::GetPrivateProfileString(i % 2 ? "A" : "B", key(t, i), "", file), "v")
          << key(t, i);
    }
  }
}

}  // namespace
