// Reads back what the X server shows of a window, for tests that compare a real window's
// picture with what was drawn, and the size of its screen. The display is the one $DISPLAY
// names.
#pragma once

#include <cstdint>
#include <vector>

namespace testsupport {

// The window's top-left width x height pixels as 0xFFRRGGBB values, rows top first. False
// without a display, or when the server cannot read the window (unmapped, wrong size).
bool CaptureX11Window(unsigned long window, int width, int height, std::vector<uint32_t>* pixels);

// The mapped window whose _NET_WM_PID is the process's, with its size; false without a
// display or when there is none.
bool FindX11WindowOfProcess(long pid, unsigned long* window, int* width, int* height);

// The size of the display's default screen; false without a display.
bool GetX11ScreenSize(int* width, int* height);

}  // namespace testsupport
