// The screen the windows open on: its size and its work area (the screen less the desktop's
// panels), from SDL's first display. Without a screen to ask, the answers are a fixed one:
// when VEMO_WINDOW=null (the program runs on the null window backend) or SDL's video does not
// start. Call it on the UI thread.
#pragma once

#include <optional>

#include "platform/msg/message.h"

namespace plat {

struct DisplayInfo {
  int screen_width = 0;
  int screen_height = 0;
  RECT work_area;  // in screen coordinates
};

// The fixed screen: 1280 x 800 with a work area of 1280 x 760 at 0,0.
inline constexpr DisplayInfo kFixedDisplay{1280, 800, {0, 0, 1280, 760}};

// True when the environment asks for the null window backend (VEMO_WINDOW=null).
bool IsNullWindowRequested();

DisplayInfo GetDisplayInfo();
// Tests set the answer; nullopt asks the screen again.
void SetDisplayInfoForTesting(std::optional<DisplayInfo> info);

}  // namespace plat
