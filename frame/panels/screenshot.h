// The side panel's screenshot: the desktop written as a JPEG file in the program's temporary
// folder, and the chat line that tells the player where it went or that it failed.
#pragma once

#include <string>
#include <string_view>

#include "platform/time/clock.h"

class CPlatformApp;

struct ScreenShotFile {
  bool written = false;
  std::string folder;  // GBK, ending with '\\'
  std::string path;    // folder + stem + ".jpg"
};

// "<game>_<user id>_<year><month * 100 + day>_<hour * 10000 + minute * 100 + second>".
std::string ScreenShotStem(std::string_view game_short_name, int user_id,
                           const plat::LocalTime& local);

// Writes the desktop as folder + stem + ".jpg" at quality 75. A file that cannot be created
// is told in the modal box; every failure is logged.
ScreenShotFile SaveScreenShot(const std::string& folder, const std::string& stem);

// The application's game and own user id, its temporary folder (made when missing) and the
// local time now.
ScreenShotFile SaveGameScreenShot(const CPlatformApp& app);

// The chat notice: the folder as a link when the file was written, else the failure line.
std::string ScreenShotNotice(const ScreenShotFile& file);
