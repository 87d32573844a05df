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
