// The X server's root window read back as a desktop bitmap. The only file that includes the
// X headers: they define names (Cursor, None) that clash with the platform's.
#pragma once

#include "platform/window/desktop_capture.h"

namespace plat {

// The root window of the default screen of $DISPLAY: a 24- or 32-bit screen as 32 bits, a
// 15- or 16-bit one as 16 bits. False without a display or when the server refused.
bool CaptureX11Desktop(DesktopBits* out);

}  // namespace plat
