// The side panel's screenshot on the null main window: the file name from the local time, the
// file in the temporary folder, the notices, and a file that cannot be made.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "frame/panels/screenshot.h"
#include "frame/tests/support/frame_test_app.h"
#include "net/base/ksl_log.h"
#include "platform/fs/path.h"
#include "platform/msg/message_core.h"
#include "platform/tests/support/temp_program_dir.h"
#include "platform/time/clock.h"
#include "platform/window/main_window.h"
#include "platform/window/null_backend.h"

namespace {

// The stem joins game, user, date and time with underscores, and neither the date nor the time is
// padded to a fixed width.
TEST(ScreenShotStem, GameUserDateAndTimeOfDay) {
  struct Case {
    const char* game;
    int user;
    plat::LocalTime local;
    const char* stem;
  };
  // The expected date is the year followed by month * 100 + day, so 1 January 2020 gives 2020 and
  // 101. The time is hour * 10000 + minute * 100 + second: 9:30:05 gives 93005, midnight gives 0.
  const Case cases[] = {
      {"vemo", 12345, {2014, 5, 20, 9, 30, 5}, "vemo_12345_2014520_93005"},
      {"ddz", 7, {2026, 12, 31, 23, 59, 59}, "ddz_7_20261231_235959"},
      {"x", 0, {2020, 1, 1, 0, 0, 0}, "x_0_2020101_0"},
      {"x", -3, {2021, 10, 9, 0, 0, 9}, "x_-3_20211009_9"},
  };
  for (const Case& c : cases) EXPECT_EQ(ScreenShotStem(c.game, c.user, c.local), c.stem);
}

TEST(ScreenShotNotice, LinksTheFolderOrTellsTheFailure) {
  ScreenShotFile file;
  file.folder = "/games/vemo/temp\\";
  file.path = file.folder + "a.jpg";
  file.written = true;
  EXPECT_EQ(ScreenShotNotice(file),
            " <z=vr系统通知><c=255> 游戏截图已保存到<url_text=/games/vemo/temp\\,临时目录>"
            "<c=255>\r\n");
  // Folder and path stay filled in, so the flag alone must select the failure text, which carries
  // no link.
  file.written = false;
  EXPECT_EQ(ScreenShotNotice(file), " <z=vr系统通知><c=255> 游戏截图保存失败\r\n");
}

// Binary mode keeps the JPEG bytes untranslated. A file that cannot be opened reads as an empty
// string, so callers check the size or search the content.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The application, its temporary program folder and a null main window showing a frame.
class ScreenShotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hwnd_ = plat::CreateWindow([](plat::MSG&) { return plat::LRESULT{0}; });
    plat::WindowOptions options;
    options.width = 32;
    options.height = 16;
    ASSERT_TRUE(window_.Open(hwnd_, options));
    std::vector<uint8_t> frame(32 * 16 * 4, 0x80);
    window_.Present(plat::FrameView{frame.data(), 32, 16, 32 * 4, 4}, nullptr, 0);
    // The screenshot calls take no window argument; they reach this one through the global
    // pointer, set only once the window is open and has a frame.
    plat::SetMainWindow(&window_);
  }
  void TearDown() override {
    // The pointer is cleared first, so it never refers to a closed window or to a member of a
    // destroyed fixture.
    plat::SetMainWindow(nullptr);
    window_.Close();
    plat::DestroyWindow(hwnd_);
  }

  TestApp app_;
  testsupport::TempProgramDir dir_;
  plat::HWND hwnd_ = plat::kNoWindow;
  plat::NullWindowBackend window_;
};

TEST_F(ScreenShotTest, TheGameShotGoesIntoTheTemporaryFolderNamedByTheTime) {
  // The fake clock has to be set before the shot, because the file name is built from the local
  // time.
  plat::FakeClock clock;
  clock.SetLocalTime({2014, 5, 20, 9, 30, 5});
  const ScreenShotFile file = SaveGameScreenShot(app_);
  EXPECT_TRUE(file.written);
  EXPECT_EQ(file.folder, dir_.Dir() + "temp\\");
  EXPECT_EQ(file.path, dir_.Dir() + "temp\\vemo_0_2014520_93005.jpg");
  const std::string jpeg = ReadFile(dir_.Path("temp/vemo_0_2014520_93005.jpg"));
  ASSERT_GT(jpeg.size(), 4u);
  // FF D8 is the marker that starts every JPEG stream.
  EXPECT_EQ(jpeg.substr(0, 2), "\xFF\xD8");
  EXPECT_NE(ScreenShotNotice(file).find("<url_text=" + dir_.Dir() + "temp\\,"), std::string::npos);
}

TEST_F(ScreenShotTest, AFileThatCannotBeMadeIsToldAndLoggedAndAnnouncedAsFailed) {
  // Without a screen for boxes the modal box's text goes to the log.
  const std::string folder = dir_.Dir() + "missing\\";
  const ScreenShotFile file = SaveScreenShot(folder, "shot");
  EXPECT_FALSE(file.written);
  // Saving must not create the absent folder on its own.
  EXPECT_FALSE(dir_.Exists("missing"));
  EXPECT_EQ(ScreenShotNotice(file), " <z=vr系统通知><c=255> 游戏截图保存失败\r\n");
  const std::string log = ReadFile(plat::ToFsPath(KslLogFilePath()));
  // The log holds two entries for one failure: the box's text, then the screenshot's own line.
  EXPECT_NE(log.find("JpegFile :\nCan't open " + folder + "shot.jpg\n"), std::string::npos) << log;
  EXPECT_NE(log.find("screenshot " + folder + "shot.jpg: the file cannot be created"),
            std::string::npos)
      << log;
}

TEST_F(ScreenShotTest, NoPictureOfTheDesktopWritesNoFile) {
  // The main window's picture is gone: a closed null window shows nothing.
  plat::SetMainWindow(nullptr);
  // TearDown closes this window again, so the test relies on Close accepting a second call.
  window_.Close();
  plat::NullWindowBackend empty;
  plat::SetMainWindow(&empty);
  const ScreenShotFile file = SaveScreenShot(dir_.Dir(), "none");
  // The local window dies with the test body, so the global pointer is cleared before that.
  plat::SetMainWindow(nullptr);
  EXPECT_FALSE(file.written);
  EXPECT_FALSE(dir_.Exists("none.jpg"));
}

}  // namespace
