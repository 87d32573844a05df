/*
 * Plays a user's pointer and keyboard at a window by sending synthetic X events. Each public
 * function opens its own display connection, sends its events, waits in XSync until the server has
 * processed them and closes the connection, so no state survives a call. Pointer events are built
 * in SendPointer, key events in SendX11Text, and both leave through Send.
 */
#include "platform/tests/support/x11_input.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <initializer_list>
#include <string>

namespace testsupport {
namespace {

// With propagation off, the event goes to clients that selected this mask on the window itself and
// doesn't climb to its parents. A zero result means Xlib could not put the event into wire form.
bool Send(Display* display, Window window, long mask, XEvent& event) {
  return XSendEvent(display, window, False, mask, &event) != 0;
}

// One pointer event at (x, y) of the window, its root position filled in as the server would.
bool SendPointer(Display* display, Window window, int x, int y, X11Pointer kind) {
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
    // For kRightRelease both flags are false, which gives ButtonRelease, Button3, state
    // Button3Mask and mask ButtonReleaseMask.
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
    // X reports the buttons held just before the event, so a press carries none and a release
    // still carries its own button.
    event.xbutton.state = press ? 0 : left ? Button1Mask : Button3Mask;
    event.xbutton.same_screen = True;
    mask = press ? ButtonPressMask : ButtonReleaseMask;
  }
  return Send(display, window, mask, event);
}

}  // namespace

bool SendX11Click(unsigned long window, int x, int y) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  bool ok = true;
  for (const X11Pointer kind :
       {X11Pointer::kMove, X11Pointer::kLeftPress, X11Pointer::kLeftRelease}) {
    // The call stands before "&& ok" so that a failed event doesn't keep the later ones from being
    // sent.
    ok = SendPointer(display, window, x, y, kind) && ok;
  }
  XSync(display, False);
  XCloseDisplay(display);
  return ok;
}

bool SendX11Pointer(unsigned long window, int x, int y, X11Pointer kind) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  const bool ok = SendPointer(display, window, x, y, kind);
  XSync(display, False);
  XCloseDisplay(display);
  return ok;
}

bool SendX11Text(unsigned long window, const std::string& text) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  // The sync after this makes the server handle the focus change before the first key is sent.
  XSetInputFocus(display, window, RevertToParent, CurrentTime);
  XSync(display, False);
  bool ok = true;
  for (const char c : text + "\r") {
    const char name[2] = {c, 0};
    // Letters and digits are their own keysym names; space and Return are not, so they are mapped
    // by hand.
    const KeySym sym = c == '\r' ? XK_Return : c == ' ' ? XK_space : XStringToKeysym(name);
    const KeyCode code = XKeysymToKeycode(display, sym);
    // A character without a key is skipped and the rest is still typed, but the result stays
    // false.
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
