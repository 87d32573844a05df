// The host window's input rows: which window message goes to which input module handler,
// with the arguments unpacked as the window system packs them.
#pragma once

#include "platform/msg/message.h"

class CInputModule;

// Hands a mouse, wheel, key or character message, WM_KILLFOCUS (ResetInput) or
// WM_SETCURSOR (UpdateCursor) to the module; false for any other message. The host window
// does the rest of its rows itself: the keyboard focus and the mouse capture around the
// button messages, the default processing after WM_KILLFOCUS.
bool RouteInputMessage(CInputModule& input, const plat::MSG& msg);
