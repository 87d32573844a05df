// The backend the main window opens on: the SDL window, or the null backend when the program
// runs with VEMO_WINDOW=null. Tests give their own.
#pragma once

#include <functional>
#include <memory>

#include "platform/window/window_backend.h"

using MainWindowBackendFactory = std::function<std::unique_ptr<plat::WindowBackend>()>;
// Null restores the default.
void SetMainWindowBackendFactory(MainWindowBackendFactory factory);
std::unique_ptr<plat::WindowBackend> MakeMainWindowBackend();
