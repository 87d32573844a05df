/*
 * Looks up a window's native handle through SDL and answers 0 for null, a failed query or another
 * subsystem.
 */
#include "platform/window/sdl_x11_window.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace plat {

unsigned long X11WindowOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL reads this version to decide how to fill the struct, so it is set before the query.
  SDL_VERSION(&info.version);
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info)) return 0;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (info.subsystem == SDL_SYSWM_X11) return info.info.x11.window;
#endif
  return 0;
}

}  // namespace plat
