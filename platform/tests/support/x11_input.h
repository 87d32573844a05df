// Sends pointer events to a window through the X server, as the server delivers a real
// user's: the window's owner sees them arrive on its own display connection.
#pragma once

namespace testsupport {

// The pointer moves to (x, y) of the window, then its left button is pressed and released
// there. False without a display or when the server refused an event.
bool SendX11Click(unsigned long window, int x, int y);

}  // namespace testsupport
