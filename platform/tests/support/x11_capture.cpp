/*
 * Reads and paints X11 windows for tests. Each public function opens its own connection to the
 * display and closes it before returning, so no state passes between them; window ids belong to
 * the server and stay usable from one connection to the next. Pixels are converted between 8-bit
 * channels and whatever bit masks the screen uses.
 */
#include "platform/tests/support/x11_capture.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <vector>

namespace testsupport {
namespace {

// Xlib's default handler ends the process on an error; with this one a failed request shows only
// in its result.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// The 8-bit value of a channel from its mask.
uint32_t Channel(unsigned long pixel, unsigned long mask) {
  // Without this test a zero mask would leave the loop below with no set bit to find.
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  // This is the channel's largest value. For mask 0xF800 the shift is 11 and the maximum 31, so a
  // stored 31 becomes 255 and 16 becomes 131.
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
  // The error handler belongs to the whole process, not to one display. Syncing first makes
  // pending errors arrive while they are still ignored, and then the previous handler is put back.
  XSync(display, False);
  XSetErrorHandler(previous);
  bool ok = false;
  if (image != nullptr) {
    // The caller's vector is touched only once the image has been read.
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

X11Connection::X11Connection() : display_(XOpenDisplay(nullptr)) {}

X11Connection::~X11Connection() {
  // The header keeps the display as a void pointer so that it need not include Xlib, hence the
  // cast.
  if (display_ != nullptr) XCloseDisplay(static_cast<Display*>(display_));
}

bool GetX11Root(unsigned long* root, int* depth) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  *root = DefaultRootWindow(display);
  *depth = DefaultDepth(display, DefaultScreen(display));
  XCloseDisplay(display);
  return true;
}

bool FillX11Root(const std::vector<X11Fill>& fills) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  const Visual* visual = DefaultVisual(display, DefaultScreen(display));
  // The channel's 8 bits scaled into its mask.
  const auto place = [](uint32_t value, unsigned long mask) {
    if (mask == 0) return 0ul;
    int shift = 0;
    while (((mask >> shift) & 1) == 0) ++shift;
    const unsigned long max = mask >> shift;
    // Adding 127 rounds to the nearest step. With mask 0xF800 the value 128 gives (128 * 31 + 127)
    // / 255 = 16, placed as 0x8000.
    return ((value * max + 127) / 255) << shift;
  };
  const Window root = DefaultRootWindow(display);
  GC gc = XCreateGC(display, root, 0, nullptr);
  // By default drawing on the root is clipped by its child windows; this mode paints across them.
  XSetSubwindowMode(display, gc, IncludeInferiors);
  for (const X11Fill& fill : fills) {
    XSetForeground(display, gc,
                   place(fill.rgb >> 16 & 0xFF, visual->red_mask) |
                       place(fill.rgb >> 8 & 0xFF, visual->green_mask) |
                       place(fill.rgb & 0xFF, visual->blue_mask));
    XFillRectangle(display, root, gc, fill.x, fill.y, static_cast<unsigned>(fill.width),
                   static_cast<unsigned>(fill.height));
  }
  XFreeGC(display, gc);
  XSync(display, False);
  XCloseDisplay(display);
  return true;
}

bool FindX11WindowOfProcess(long pid, unsigned long* found, int* width, int* height) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  // True asks only for an existing atom. None means no client has ever named it, so no window can
  // carry the property and the search is skipped.
  const Atom pid_atom = XInternAtom(display, "_NET_WM_PID", True);
  bool ok = false;
  // The tree is walked with a stack instead of recursion. The server lists children bottom to top,
  // so the topmost sibling is taken first.
  std::vector<Window> pending = {DefaultRootWindow(display)};
  while (!pending.empty() && !ok && pid_atom != None) {
    const Window window = pending.back();
    pending.pop_back();
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        data != nullptr) {
      // Xlib returns 32-bit property items as an array of long, even where long has 64 bits. Any
      // count other than one gives -1, which matches no real process.
      const long owner = count == 1 ? *reinterpret_cast<long*>(data) : -1;
      XFree(data);
      XWindowAttributes attributes{};
      // A matching window that is not viewable is passed over, and the search goes on into its
      // children.
      if (owner == pid && XGetWindowAttributes(display, window, &attributes) &&
          attributes.map_state == IsViewable) {
        *found = window;
        *width = attributes.width;
        *height = attributes.height;
        ok = true;
      }
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int n = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &n)) {
      for (unsigned int i = 0; i < n; ++i) pending.push_back(children[i]);
      if (children != nullptr) XFree(children);
    }
  }
  XCloseDisplay(display);
  return ok;
}

}  // namespace testsupport
