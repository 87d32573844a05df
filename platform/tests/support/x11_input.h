// Sends pointer events to a window through the X server, as the server delivers a real
// user's: the window's owner sees them arrive on its own display connection.
#pragma once

#include <string>

namespace testsupport {

// The pointer moves to (x, y) of the window, then its left button is pressed and released
// there. False without a display or when the server refused an event.
bool SendX11Click(unsigned long window, int x, int y);

// One pointer event at (x, y) of the window, as the server delivers it: a move (a drag while a
// button is held), or a press or release of the left or right button. False without a display
// or when the server refused the event.
enum class X11Pointer { kMove, kLeftPress, kLeftRelease, kRightPress, kRightRelease };
bool SendX11Pointer(unsigned long window, int x, int y, X11Pointer event);

// The window gets the keyboard focus, then a press and release of the key of each character
// (lowercase letters, digits, space) and of Return. False without a display or when a
// character has no key or the server refused an event.
bool SendX11Text(unsigned long window, const std::string& text);

}  // namespace testsupport
