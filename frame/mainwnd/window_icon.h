// The program's icons, built into it as resources, decoded for a window's options.
#pragma once

#include "platform/window/window_backend.h"

// The main window's icon: a fan of cards on green felt.
inline constexpr int kMainWindowIconId = 128;

// The icon resource decoded; no pixels for a number without a resource or one that does not
// decode.
plat::WindowIcon LoadIconResource(int id);

// Icon 128.
plat::WindowIcon LoadMainWindowIcon();
