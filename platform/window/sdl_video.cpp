#include "platform/window/sdl_video.h"

#include <SDL.h>

namespace plat {
namespace {

constexpr uint32_t kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;

}  // namespace

bool StartSdlVideo() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // A click that activates a window is a click too. SDL drops a press read within a few
  // milliseconds of the window's focus event otherwise, so a press that came while a busy
  // program had not yet read its focus event was lost.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (SDL_InitSubSystem(kSubsystems) != 0) return false;
  // The first start that succeeds is never stopped.
  static const bool kept = SDL_InitSubSystem(kSubsystems) == 0;
  (void)kept;
  return true;
}

void StopSdlVideo() { SDL_QuitSubSystem(kSubsystems); }

}  // namespace plat
