// The X11 window of an SDL window, apart from the rest: the X headers define names (Cursor,
// CursorShape, None) that clash with the platform's.
#pragma once

struct SDL_Window;

namespace plat {

// 0 when the window is not an X11 window.
unsigned long X11WindowOf(SDL_Window* window);

}  // namespace plat
