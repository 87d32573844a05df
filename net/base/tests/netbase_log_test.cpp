/*
 * Checks the log through the files it leaves in a temporary program folder, while a fake clock
 * fixes the local time, so whole files can be compared byte for byte. The log's name and flag word
 * are process-wide state, so the fixture shuts the log down on both sides of a test. A test then
 * sets the log up, writes, and reads the file whose name joins the log name and the day.
 */
#include <gtest/gtest.h>

#include <string>

#include "net/base/ksl_log.h"
#include "platform/fs/path.h"
#include "platform/tests/support/temp_program_dir.h"
#include "platform/time/clock.h"

namespace {

class KslLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KslLogShutdown();
    clock_.SetLocalTime({2014, 5, 9, 8, 7, 6, 0});
  }
  // Runs before the members are destroyed, so the log ends while its folder and clock still exist.
  void TearDown() override { KslLogShutdown(); }

  testsupport::TempProgramDir dir_;
  plat::FakeClock clock_;
};

TEST_F(KslLogTest, LinesAndFileNamesFollowTheFlagWord) {
  struct Case {
    uint32_t flags;
    const char* expected;  // nullptr: no file at all
  };
  // The file flag alone gives a dated line without a line end, and the CRLF flag alone opens no
  // file.
  const Case cases[] = {
      {KSL_LOG_DEFAULT_FLAGS, "2014/05/09  08:07:06  连接 7\r\n"},
      {KSL_LOG_APP_FLAGS, "2014/05/09  08:07:06  连接 7\r\n"},
      {KSL_LOG_TO_FILE, "2014/05/09  08:07:06  连接 7"},
      {KSL_LOG_CRLF, nullptr},
      {0x1000, nullptr},
  };
  for (const Case& c : cases) {
    // The log appends, so a file left by the previous case would spoil both the comparison and the
    // check for no file.
    std::filesystem::remove(dir_.Path("Game20140509.log"));
    KslLogInit("Game", c.flags);
    KslLogPrintf("连接 %d", 7);
    if (c.expected) {
      EXPECT_EQ(dir_.Read("Game20140509.log"), c.expected) << std::hex << c.flags;
    } else {
      EXPECT_FALSE(dir_.Exists("Game20140509.log")) << std::hex << c.flags;
    }
    KslLogShutdown();
  }
}

TEST_F(KslLogTest, DefaultsBeforeInitAndZeroFlagsKeepTheWord) {
  EXPECT_EQ(KslLogName(), "KSLLog");
  EXPECT_EQ(KslLogFlags(), 0x80008u);
  KslLogWrite("start");
  EXPECT_EQ(dir_.Read("KSLLog20140509.log"), "2014/05/09  08:07:06  start\r\n");

  // A null name and a zero flag word each leave the current value alone: this call changes only
  // the flags, the next only the name.
  KslLogInit(nullptr, KSL_LOG_APP_FLAGS);
  KslLogInit("Game", 0);
  EXPECT_EQ(KslLogName(), "Game");
  EXPECT_EQ(KslLogFlags(), 0xA001Du);
  EXPECT_EQ(KslLogFilePath(), dir_.Dir() + "Game20140509.log");
}

TEST_F(KslLogTest, ALineJustAfterMidnightGoesToTheNewDay) {
  clock_.SetLocalTime({2014, 12, 31, 23, 59, 59, 800});
  KslLogInit("Game", KSL_LOG_APP_FLAGS);
  KslLogWrite("old");
  // 23:59:59.800 plus 300 ms is 00:00:00.100 on 1 January, so file name and line must both use the
  // time of the write.
  clock_.Advance(300);
  KslLogWrite("new");
  EXPECT_EQ(dir_.Read("Game20141231.log"), "2014/12/31  23:59:59  old\r\n");
  EXPECT_EQ(dir_.Read("Game20150101.log"), "2015/01/01  00:00:00  new\r\n");
}

TEST_F(KslLogTest, LinesAppendToTheDaysFile) {
  KslLogInit("Game", KSL_LOG_APP_FLAGS);
  KslLogWrite("a");
  clock_.Advance(1000);
  KslLogWrite("b");
  EXPECT_EQ(dir_.Read("Game20140509.log"),
            "2014/05/09  08:07:06  a\r\n2014/05/09  08:07:07  b\r\n");
}

TEST_F(KslLogTest, LongEntriesAreCutOnACharacterBoundary) {
  KslLogInit("Game", KSL_LOG_APP_FLAGS);
  // 4094 ASCII bytes, then two-byte characters: the first one straddles the 4095-byte limit.
  std::string text(4094, 'x');
  for (int i = 0; i < 10; ++i) text += "中";
  KslLogPrintf("%s", text.c_str());
  const std::string prefix = "2014/05/09  08:07:06  ";
  // 4094 bytes plus a two-byte character make 4096, so that character is dropped whole. The time
  // prefix and line end do not count towards the limit.
  EXPECT_EQ(dir_.Read("Game20140509.log"), prefix + std::string(4094, 'x') + "\r\n");

  std::filesystem::remove(dir_.Path("Game20140509.log"));
  KslLogWrite(text.c_str());  // the same limit holds for a text written directly
  EXPECT_EQ(dir_.Read("Game20140509.log"), prefix + std::string(4094, 'x') + "\r\n");
}

TEST_F(KslLogTest, LongNamesAreCut) {
  KslLogInit(std::string(300, 'n').c_str(), KSL_LOG_APP_FLAGS);
  EXPECT_EQ(KslLogName(), std::string(259, 'n'));
}

TEST_F(KslLogTest, AnUnwritableFolderLosesTheLineQuietly) {
  plat::SetProgramDirForTesting(dir_.Dir() + "missing/folder");
  KslLogInit("Game", KSL_LOG_APP_FLAGS);
  KslLogWrite("lost");
  EXPECT_FALSE(dir_.Exists("missing"));
}

}  // namespace
