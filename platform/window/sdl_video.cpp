#include "platform/window/sdl_video.h"

#include <SDL.h>

namespace plat {
namespace {

constexpr uint32_t kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;

}  // namespace

bool StartSdlVideo() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(kSubsystems) != 0) return false;
  // The first start that succeeds is never stopped.
  static const bool kept = SDL_InitSubSystem(kSubsystems) == 0;
  (void)kept;
  return true;
}

void StopSdlVideo() { SDL_QuitSubSystem(kSubsystems); }

}  // namespace plat
