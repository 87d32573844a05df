/*
 * Checks the text and placement of log lines: the run log in GameRun.log, the game log in a file
 * named after the day, and the network log that can share that file. A fake clock supplies the
 * time stamps. Message boxes go to a hook when one is set and to the game log otherwise.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "engine/core/util/engine_util.h"
#include "net/base/ksl_log.h"
#include "platform/tests/support/temp_program_dir.h"
#include "platform/time/clock.h"

namespace {

class EngineLogTest : public ::testing::Test {
 protected:
  void SetUp() override { clock_.SetLocalTime({2014, 5, 9, 8, 7, 6, 0}); }
  // Hook and network log are process-wide, so they are undone here to keep one test from affecting
  // the next, even when it stopped early.
  void TearDown() override {
    SetMessageBoxHook({});
    KslLogShutdown();
  }

  testsupport::TempProgramDir dir_;
  plat::FakeClock clock_;
};

TEST_F(EngineLogTest, RunLogStartsEmptyThenAppends) {
  dir_.Write("GameRun.log", "old run\r\n");
  StartRunLog();
  EXPECT_EQ(dir_.Read("GameRun.log"), "2014/05/09     08:07:06     GameCore Start\r\n");
  // 61000 ms is one minute and one second, so 08:07:06 becomes 08:08:07 in the appended line.
  clock_.Advance(61000);
  WriteRunLog("模块:<%s>因故障关闭!", "MusicModule");
  EXPECT_EQ(dir_.Read("GameRun.log"),
            "2014/05/09     08:07:06     GameCore Start\r\n"
            "2014/05/09     08:08:07     模块:<MusicModule>因故障关闭!\r\n");
}

TEST_F(EngineLogTest, GameLogLinesHaveSixSpacesBeforeTheText) {
  clock_.SetLocalTime({2014, 1, 2, 3, 4, 5, 0});
  WriteGameLog("load %d", 42);
  EXPECT_EQ(GameLogFileName(), "Game20140102.log");
  EXPECT_EQ(dir_.Read("Game20140102.log"), "2014/01/02     03:04:05      load 42\r\n");
}

TEST_F(EngineLogTest, NetworkAndEngineLinesShareTheDailyFile) {
  // The name "Game" leads to the same daily file as WriteGameLog. The lines must appear in call
  // order, so neither writer may hold its text back.
  KslLogInit("Game", KSL_LOG_APP_FLAGS);
  KslLogPrintf("net %s", "up");
  WriteGameLog("engine %s", "up");
  KslLogPrintf("net %s", "down");
  EXPECT_EQ(dir_.Read("Game20140509.log"),
            "2014/05/09  08:07:06  net up\r\n"
            "2014/05/09     08:07:06      engine up\r\n"
            "2014/05/09  08:07:06  net down\r\n");
}

TEST_F(EngineLogTest, TextsAreCutTo1023BytesOnACharacterBoundary) {
  struct Case {
    std::string text;
    std::string kept;
  };
  // A Chinese character takes two bytes here: after 1021 bytes one still fits (1023), but after
  // 1022 it would need 1024 and is dropped whole, not split.
  const Case cases[] = {
      {std::string(1023, 'a'), std::string(1023, 'a')},
      {std::string(1030, 'b'), std::string(1023, 'b')},
      {std::string(1022, 'c') + "中文", std::string(1022, 'c')},
      {std::string(1021, 'd') + "中文", std::string(1021, 'd') + "中"},
  };
  for (const Case& c : cases) {
    // The file is removed for each case because WriteRunLog appends.
    std::filesystem::remove(dir_.Path("GameRun.log"));
    WriteRunLog("%s", c.text.c_str());
    EXPECT_EQ(dir_.Read("GameRun.log"), "2014/05/09     08:07:06     " + c.kept + "\r\n");
  }
}

TEST_F(EngineLogTest, MessageBoxHookTakesOverAndCanBeRestored) {
  std::string text, caption;
  SetMessageBoxHook([&](const std::string& t, const std::string& c) {
    text = t;
    caption = c;
  });
  // ShowLastSystemError builds its text from errno, so it is set directly before the call.
  errno = ENOENT;
  ShowLastSystemError("打开皮肤");
  EXPECT_EQ(text, "打开皮肤 由于以下错误而失败: No such file or directory");
  EXPECT_EQ(caption, "错误");
  EXPECT_FALSE(dir_.Exists("Game20140509.log"));

  SetMessageBoxHook({});  // default: the day's game log (and standard error)
  ShowMessageBox("无法启动", "提示");
  // The log line carries the text alone; the caption is not written.
  EXPECT_EQ(dir_.Read("Game20140509.log"), "2014/05/09     08:07:06      无法启动\r\n");
}

}  // namespace
