#include "platform/tests/support/x11_input.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <initializer_list>
#include <string>

namespace testsupport {
namespace {

bool Send(Display* display, Window window, long mask, XEvent& event) {
  return XSendEvent(display, window, False, mask, &event) != 0;
}

}  // namespace

bool SendX11Click(unsigned long window, int x, int y) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  Window child = 0;
  int root_x = 0, root_y = 0;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &root_x, &root_y,
                        &child);

  XEvent motion{};
  motion.xmotion.type = MotionNotify;
  motion.xmotion.window = window;
  motion.xmotion.root = DefaultRootWindow(display);
  motion.xmotion.time = CurrentTime;
  motion.xmotion.x = x;
  motion.xmotion.y = y;
  motion.xmotion.x_root = root_x;
  motion.xmotion.y_root = root_y;
  motion.xmotion.same_screen = True;
  bool ok = Send(display, window, PointerMotionMask, motion);

  for (const int type : {ButtonPress, ButtonRelease}) {
    XEvent button{};
    button.xbutton.type = type;
    button.xbutton.window = window;
    button.xbutton.root = DefaultRootWindow(display);
    button.xbutton.time = CurrentTime;
    button.xbutton.x = x;
    button.xbutton.y = y;
    button.xbutton.x_root = root_x;
    button.xbutton.y_root = root_y;
    button.xbutton.button = Button1;
    button.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
    button.xbutton.same_screen = True;
    ok = Send(display, window, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, button) &&
         ok;
  }
  XSync(display, False);
  XCloseDisplay(display);
  return ok;
}

}  // namespace testsupport

namespace testsupport {

bool SendX11Text(unsigned long window, const std::string& text) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  XSetInputFocus(display, window, RevertToParent, CurrentTime);
  XSync(display, False);
  bool ok = true;
  for (const char c : text + "\r") {
    const char name[2] = {c, 0};
    const KeySym sym = c == '\r' ? XK_Return : c == ' ' ? XK_space : XStringToKeysym(name);
    const KeyCode code = XKeysymToKeycode(display, sym);
    if (code == 0) {
      ok = false;
      continue;
    }
    for (const int type : {KeyPress, KeyRelease}) {
      XEvent key{};
      key.xkey.type = type;
      key.xkey.window = window;
      key.xkey.root = DefaultRootWindow(display);
      key.xkey.time = CurrentTime;
      key.xkey.keycode = code;
      key.xkey.same_screen = True;
      ok = Send(display, window, type == KeyPress ? KeyPressMask : KeyReleaseMask, key) && ok;
    }
  }
  XSync(display, False);
  XCloseDisplay(display);
  return ok;
}

}  // namespace testsupport

namespace testsupport {

bool SendX11Pointer(unsigned long window, int x, int y, X11Pointer kind) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  Window child = 0;
  int root_x = 0, root_y = 0;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &root_x, &root_y,
                        &child);
  XEvent event{};
  long mask = PointerMotionMask;
  if (kind == X11Pointer::kMove) {
    event.xmotion.type = MotionNotify;
    event.xmotion.window = window;
    event.xmotion.root = DefaultRootWindow(display);
    event.xmotion.time = CurrentTime;
    event.xmotion.x = x;
    event.xmotion.y = y;
    event.xmotion.x_root = root_x;
    event.xmotion.y_root = root_y;
    event.xmotion.same_screen = True;
  } else {
    const bool press = kind == X11Pointer::kLeftPress || kind == X11Pointer::kRightPress;
    const bool left = kind == X11Pointer::kLeftPress || kind == X11Pointer::kLeftRelease;
    event.xbutton.type = press ? ButtonPress : ButtonRelease;
    event.xbutton.window = window;
    event.xbutton.root = DefaultRootWindow(display);
    event.xbutton.time = CurrentTime;
    event.xbutton.x = x;
    event.xbutton.y = y;
    event.xbutton.x_root = root_x;
    event.xbutton.y_root = root_y;
    event.xbutton.button = left ? Button1 : Button3;
    event.xbutton.state = press ? 0 : left ? Button1Mask : Button3Mask;
    event.xbutton.same_screen = True;
    mask = press ? ButtonPressMask : ButtonReleaseMask;
  }
  const bool ok = Send(display, window, mask, event);
  XSync(display, False);
  XCloseDisplay(display);
  return ok;
}

}  // namespace testsupport
