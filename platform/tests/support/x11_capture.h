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

// Keeps a connection to the display open while it lives. An X server may reset when its last
// client leaves (Xvfb does by default), clearing the root window and refusing connections
// meanwhile; a test that paints the screen and reads it over several connections holds one.
class X11Connection {
 public:
  X11Connection();
  ~X11Connection();
  X11Connection(const X11Connection&) = delete;
  X11Connection& operator=(const X11Connection&) = delete;
  bool IsOpen() const { return display_ != nullptr; }

 private:
  void* display_ = nullptr;
};

// The root window of the default screen and the screen's depth; false without a display.
bool GetX11Root(unsigned long* root, int* depth);

// Paints rectangles of the root window, each in a colour (0xRRGGBB, as near as the screen's
// depth holds it), and waits until the server has drawn them; false without a display.
struct X11Fill {
  int x, y, width, height;
  uint32_t rgb;
};
bool FillX11Root(const std::vector<X11Fill>& fills);

}  // namespace testsupport
