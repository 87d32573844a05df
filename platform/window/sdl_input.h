// The SDL backend's input side: SDL events of one window into the window messages a Win32
// window gets, in its order. It follows the pointer, the buttons and the modifier keys from
// the events themselves, so events pushed by a test behave as real ones.
//
// - Pointer: WM_SETCURSOR (HTCLIENT) before each move and press while the mouse is not
//   captured, then WM_MOUSEMOVE or the button message with the MK_ flags after the change.
//   The left button follows the double-click rule only with CS_DBLCLKS.
// - Wheel: WM_MOUSEWHEEL at the last pointer position, WHEEL_DELTA a notch.
// - Keys: WM_KEYDOWN / WM_KEYUP with the virtual key and the repeat, scan-code, extended,
//   previous-state and transition bits; Enter, Backspace, Tab and Escape also give their
//   WM_CHAR after the key-down, as the system's translation does.
// - Text: each character as its GBK bytes, one WM_CHAR a byte; a character that has no
//   two-byte form and would come out as a lone 0x7F or 0x80 is dropped.
// - Window: WM_SIZE (minimised, restored, maximised, new size), WM_SETFOCUS, WM_KILLFOCUS,
//   WM_CLOSE; an expose asks for a repaint.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <deque>

#include "platform/msg/message.h"
#include "platform/window/double_click.h"

namespace plat {

class SdlInput {
 public:
  SdlInput(HWND hwnd, uint32_t class_style, bool focus);

  struct Result {
    bool repaint = false;  // the window's content was lost
  };
  // client_width/height: the window's size now, for WM_SIZE after a restore. time: the
  // messages' time (GetTickCount), which the double-click rule measures.
  Result Translate(const SDL_Event& event, int client_width, int client_height, uint32_t time,
                   std::deque<MSG>* out);

  void SetCapture(bool capture) { captured_ = capture; }
  bool IsMinimised() const { return minimised_; }
  bool HasFocus() const { return focus_; }
  bool GetPointer(int* x, int* y) const;
  void SetPointer(int x, int y);

 private:
  void Post(std::deque<MSG>* out, UINT message, WPARAM wParam, LPARAM lParam, uint32_t time) const;
  WPARAM KeyFlags() const;
  void Pointer(const SDL_Event& event, uint32_t time, std::deque<MSG>* out);
  void Key(const SDL_KeyboardEvent& key, uint32_t time, std::deque<MSG>* out);
  void Text(const char* utf8, uint32_t time, std::deque<MSG>* out) const;
  Result Window(const SDL_WindowEvent& window, int client_width, int client_height, uint32_t time,
                std::deque<MSG>* out);

  HWND hwnd_;
  bool double_clicks_;
  bool focus_;
  bool minimised_ = false;
  bool captured_ = false;
  bool pointer_known_ = false;
  int pointer_x_ = 0;
  int pointer_y_ = 0;
  uint32_t buttons_ = 0;    // MK_ button bits
  uint16_t modifiers_ = 0;  // KMOD_ bits of the last key event
  DoubleClickRule double_click_;
};

}  // namespace plat
