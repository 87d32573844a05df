/*
 * Captures the desktop into a JPEG and words the chat line that reports it. SaveGameScreenShot
 * gathers the folder, game, user id and time from the application, ScreenShotStem turns them into
 * a file name, and SaveScreenShot writes the file. The outcome travels in a ScreenShotFile, whose
 * written flag alone decides which line ScreenShotNotice returns.
 */
#include "frame/panels/screenshot.h"

#include <cstdio>

#include "frame/app/platform_app.h"
#include "frame/ui/modal_box.h"
#include "net/base/ksl_log.h"
#include "platform/image/screen_shot.h"

namespace {

constexpr int kQuality = 75;

const char* FailureText(plat::JpegFileResult result) {
  switch (result) {
    case plat::JpegFileResult::kNoPixels:
      return "no picture of the desktop";
    case plat::JpegFileResult::kCannotOpen:
      return "the file cannot be created";
    default:
      return "the JPEG writer failed";
  }
}

}  // namespace

// Date and time are plain numbers without leading zeros: 5 March 2024, 09:07:02 gives
// 2024305_90702. The precision argument is needed because a string_view need not end in a null,
// and a stem over 159 characters is cut.
std::string ScreenShotStem(std::string_view game_short_name, int user_id,
                           const plat::LocalTime& local) {
  char stem[160];
  std::snprintf(stem, sizeof stem, "%.*s_%d_%d%d_%d", static_cast<int>(game_short_name.size()),
                game_short_name.data(), user_id, local.year, local.month * 100 + local.day,
                local.hour * 10000 + local.minute * 100 + local.second);
  return stem;
}

ScreenShotFile SaveScreenShot(const std::string& folder, const std::string& stem) {
  ScreenShotFile file;
  file.folder = folder;
  file.path = folder + stem + ".jpg";
  const plat::JpegFileResult result = plat::SaveScreenShotJpeg(file.path, kQuality);
  file.written = result == plat::JpegFileResult::kWritten;
  if (!file.written) KslLogPrintf("screenshot %s: %s", file.path.c_str(), FailureText(result));
  if (result == plat::JpegFileResult::kCannotOpen) {
    const std::string text = "JpegFile :\nCan't open " + file.path + "\n";
    AfxMessageBox(text.c_str(), MB_OK);
  }
  return file;
}

ScreenShotFile SaveGameScreenShot(const CPlatformApp& app) {
  return SaveScreenShot(app.GetTempDir(), ScreenShotStem(app.GetGameShortName(), app.GetUserID(),
                                                         plat::GetLocalTime()));
}

std::string ScreenShotNotice(const ScreenShotFile& file) {
  if (!file.written) return " <z=vr系统通知><c=255> 游戏截图保存失败\r\n";
  return " <z=vr系统通知><c=255> 游戏截图已保存到<url_text=" + file.folder +
         ",临时目录><c=255>\r\n";
}
