/*
 * Answers with the test's display if one is set, then with SDL's first display, and with
 * kFixedDisplay when neither is to be had. SDL's video is started and stopped around a single
 * question, so the result is copied out before the stop.
 */
#include "platform/window/display_info.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/window/sdl_video.h"

namespace plat {
namespace {

struct TestDisplay {
  std::mutex mutex;
  std::optional<DisplayInfo> info;
};

TestDisplay& TheTestDisplay() {
  static TestDisplay display;
  return display;
}

std::optional<DisplayInfo> AskSdl() {
  SDL_DisplayMode mode{};
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0 || mode.w <= 0 || mode.h <= 0) return std::nullopt;
  DisplayInfo info{mode.w, mode.h, {0, 0, mode.w, mode.h}};
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
    // SDL gives a size where RECT holds edges: y 30 and height 770 become bottom 800. If the call
    // fails, the work area stays the whole screen.
    info.work_area = {usable.x, usable.y, usable.x + usable.w, usable.y + usable.h};
  }
  return info;
}

}  // namespace

bool IsNullWindowRequested() {
  const char* backend = std::getenv("VEMO_WINDOW");
  return backend != nullptr && std::strcmp(backend, "null") == 0;
}

DisplayInfo GetDisplayInfo() {
  {
    TestDisplay& test = TheTestDisplay();
    std::lock_guard lock(test.mutex);
    if (test.info) return *test.info;
  }
  if (IsNullWindowRequested() || !StartSdlVideo()) return kFixedDisplay;
  const std::optional<DisplayInfo> info = AskSdl();
  StopSdlVideo();
  return info.value_or(kFixedDisplay);
}

void SetDisplayInfoForTesting(std::optional<DisplayInfo> info) {
  TestDisplay& test = TheTestDisplay();
  std::lock_guard lock(test.mutex);
  test.info = info;
}

}  // namespace plat
