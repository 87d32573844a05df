// The application's main window, which the program sets once its window is open and which
// the paint module, the window flash and the minimised query read; and the open backends by
// window handle, so a module drawing for a window finds its backend.
#pragma once

#include "platform/msg/window_handle.h"
#include "platform/window/window_backend.h"

namespace plat {

// Null clears it. A backend that closes stops being the main window.
void SetMainWindow(WindowBackend* window);
WindowBackend* GetMainWindow();

// The open backend of the window, or null.
WindowBackend* FindWindowBackend(HWND hwnd);

// Backends call these from Open and Close.
void RegisterWindowBackend(HWND hwnd, WindowBackend* window);
void UnregisterWindowBackend(WindowBackend* window);

}  // namespace plat
