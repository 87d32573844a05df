#include "platform/tests/support/x11_capture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace testsupport {
namespace {

int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// The 8-bit value of a channel from its mask.
uint32_t Channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  const unsigned long max = mask >> shift;
  return static_cast<uint32_t>(((pixel & mask) >> shift) * 255 / max);
}

}  // namespace

bool CaptureX11Window(unsigned long window, int width, int height, std::vector<uint32_t>* pixels) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  XSync(display, False);
  const auto previous = XSetErrorHandler(IgnoreXError);
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  XSync(display, False);
  XSetErrorHandler(previous);
  bool ok = false;
  if (image != nullptr) {
    pixels->assign(static_cast<size_t>(width) * height, 0);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const unsigned long p = XGetPixel(image, x, y);
        (*pixels)[static_cast<size_t>(y) * width + x] =
            0xFF000000u | Channel(p, image->red_mask) << 16 | Channel(p, image->green_mask) << 8 |
            Channel(p, image->blue_mask);
      }
    }
    XDestroyImage(image);
    ok = true;
  }
  XCloseDisplay(display);
  return ok;
}

bool GetX11ScreenSize(int* width, int* height) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  *width = DisplayWidth(display, DefaultScreen(display));
  *height = DisplayHeight(display, DefaultScreen(display));
  XCloseDisplay(display);
  return true;
}

}  // namespace testsupport
