// The platform root the hall makes for its client: a link named "VeruRudo" to the hall program
// itself; the machine settings file (which $VEMO_MACHINE_INI must name, so that a user's own
// file is never touched) with [SYSTEM] ExePath = that link; and "VeruRudo.ini" (mode 0600)
// with the proxy section and the keys the hall shares with the client; and the characters'
// pictures in "Share/Image/Character/<id>/" when the settings name a folder of them.
#pragma once

#include <string>

#include "standin/hall/hall_settings.h"

namespace vemo_hall {

inline constexpr const char* kHallLinkName = "VeruRudo";
inline constexpr const char* kHallIniName = "VeruRudo.ini";

// Makes the root folder, the web folder and the files above; false with the reason in *error.
bool PreparePlatformRoot(const HallSettings& settings, std::string* error);

// The text of VeruRudo.ini.
std::string HallIniText(const HallSettings& settings);

}  // namespace vemo_hall
