// The host window's connection to the screen: a real window (SDL) or the null backend of the
// tests. A backend turns the platform's events into window messages for its window's thread
// and shows the frames the engine composes. Every call but Wake is made on the UI thread that
// opened it. A thread may open several windows of one kind: their backends share the
// thread's input source, so a backend's input-source calls (PollInput, WaitInput, Wake,
// ShowWaitCursor) act for all of them, and each message carries its window's handle.
//
// Mouse messages carry the pointer in client coordinates in lParam and the MK_ key flags in
// wParam. WM_MOUSEWHEEL does too, unlike the system's screen coordinates, with the signed
// wheel delta (WHEEL_DELTA a notch, positive away from the user) in the high word of wParam.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/msg/input_source.h"
#include "platform/msg/message.h"

namespace plat {

// A cursor image: a system cursor (SystemCursor) or one a backend made. kNoCursor shows none.
using HCURSOR = uint32_t;
inline constexpr HCURSOR kNoCursor = 0;

enum class CursorShape : uint32_t { kArrow = 1, kHand, kIBeam, kWait, kSizeAll };
// The handle of a system cursor, the same in every backend.
inline constexpr HCURSOR SystemCursor(CursorShape shape) { return static_cast<HCURSOR>(shape); }

// A composed frame, rows top first, in the window's screen format: 4 bytes a pixel are blue,
// green, red, alpha; 3 are blue, green, red; 2 are a 5-6-5 word (red in the top bits).
struct FrameView {
  const uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  size_t stride = 0;  // bytes per row
  int bytes_per_pixel = 4;
};

// Class style: a second left press soon after the first, close to it, is a double click.
inline constexpr uint32_t CS_DBLCLKS = 0x0008;

// A window's icon: pixels as 0xAARRGGBB values, rows top first.
struct WindowIcon {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

struct WindowOptions {
  enum class Placement { kSystem, kCentred, kAt };

  std::string title;  // GBK
  int width = 800;
  int height = 600;
  bool resizable = true;
  uint32_t class_style = 0;  // CS_ bits
  bool borderless = false;
  // Where the window goes on the desktop: where the system puts it, in the middle of the
  // display, or with its top-left corner at (x, y).
  Placement placement = Placement::kSystem;
  int x = 0;
  int y = 0;
  bool always_on_top = false;
  bool skip_taskbar = false;
  // A window the user does not work with (a tooltip's kind): it is never made the active
  // window and takes no focus when shown.
  bool no_activate = false;
  // The window this one is modal for, which it stays above (kNoWindow: none); that window's
  // backend is open and of the same kind.
  HWND modal_for = kNoWindow;
  WindowIcon icon;  // none while its pixels are empty
};

class WindowBackend : public InputSource {
 public:
  ~WindowBackend() override = default;

  // Opens the window whose input arrives as messages for hwnd, and attaches the backend as
  // the calling thread's input source. False when no window could be made.
  virtual bool Open(HWND hwnd, const WindowOptions& options) = 0;
  // Detaches from the thread and closes the window; harmless when not open.
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  virtual HWND GetWindow() const = 0;

  virtual void SetTitle(std::string_view gbk_title) = 0;
  virtual void GetClientSize(int* width, int* height) const = 0;
  // Bits per pixel of the frames the window takes (8 x FrameView::bytes_per_pixel).
  virtual int GetScreenDepth() const = 0;
  // Shows the frame at the window's origin. Only the dirty rectangles are copied (all of the
  // frame when dirty_count is 0); the rest of the window keeps what it showed.
  virtual void Present(const FrameView& frame, const RECT* dirty, size_t dirty_count) = 0;

  virtual bool IsMinimised() const = 0;
  virtual bool HasFocus() const = 0;
  // Gives the window the keyboard focus (WM_SETFOCUS when it lacked it).
  virtual void TakeFocus() = 0;
  // Draws the user's attention to the window once.
  virtual void Flash() = 0;
  // Puts the window above the others.
  virtual void Raise() = 0;
  // The pointer position in client coordinates, also outside the client area; false when
  // unknown.
  virtual bool GetCursorPos(int* x, int* y) const = 0;
  // The pointer position on the desktop, in screen coordinates; false when unknown.
  virtual bool GetGlobalCursorPos(int* x, int* y) const = 0;
  // The window's rectangle on the desktop, in screen coordinates.
  virtual RECT GetWindowRect() const = 0;
  // Moves and sizes the window and takes it out of the always-on-top layer; a new size
  // arrives as WM_SIZE.
  virtual void SetWindowRect(const RECT& rect) = 0;
  // Shows the window minimised (WM_SIZE SIZE_MINIMIZED follows).
  virtual void Minimise() = 0;
  virtual void SetMouseCapture(bool capture) = 0;
  // The cursor image over the window; a handle the backend does not know shows the arrow.
  virtual void SetCursor(HCURSOR cursor) = 0;
  virtual HCURSOR GetCursor() const = 0;  // the last one set
  // The cursor's display count, 0 at first: show adds 1, hide takes 1 away, and the cursor is
  // shown while the count is 0 or above. Answers the new count.
  virtual int ShowCursor(bool show) = 0;
  // A caret shows: its rectangle places the input method's composition window. Typed text
  // arrives as WM_CHAR messages, one per GBK byte, caret or not.
  virtual void StartTextInput(const RECT& caret) = 0;
  virtual void StopTextInput() = 0;

  // What the window shows: its client area as 0xFFRRGGBB values, rows top first. False when
  // the backend cannot read its picture back.
  virtual bool ReadFrame(std::vector<uint32_t>* /*pixels*/, int* /*width*/, int* /*height*/) const {
    return false;
  }
  // The window's X11 id; 0 when it is not on an X server (the null backend, SDL's other video
  // drivers).
  virtual unsigned long GetX11Window() const { return 0; }
};

}  // namespace plat
