/*
 * Turns one SDL event at a time into zero or more window messages at the end of the caller's
 * queue. Translate picks a handler by event type; the pointer, key and window handlers first
 * update the remembered state and then build their messages from it, so the order of update and
 * post decides what a message carries. Events must come in the order they arose: a wheel turn uses
 * the position of an earlier pointer event, and mouse flags use the modifiers of the last key
 * event.
 */
#include "platform/window/sdl_input.h"

#include <string>
#include <string_view>

#include "platform/msg/messages.h"
#include "platform/text/gbk.h"
#include "platform/window/sdl_keys.h"
#include "platform/window/virtual_keys.h"
#include "platform/window/window_backend.h"

namespace plat {
namespace {

constexpr uint32_t ButtonBit(uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return MK_LBUTTON;
    case SDL_BUTTON_RIGHT:
      return MK_RBUTTON;
    case SDL_BUTTON_MIDDLE:
      return MK_MBUTTON;
    default:
      return 0;
  }
}

// The default stands for the middle button, so a bit of 0 has to be filtered out first, as Pointer
// does.
constexpr UINT ButtonMessage(uint32_t bit, bool down) {
  switch (bit) {
    case MK_LBUTTON:
      return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case MK_RBUTTON:
      return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    default:
      return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
  }
}

// The length of the UTF-8 sequence its lead byte starts (1 for a stray byte).
size_t Utf8Length(unsigned char lead) {
  // Tested from the highest limit down, because 0xF0 would also pass the lower ones. 0xE4 gives 3,
  // and a continuation byte such as 0xB8 gives 1, so Text moves on even in malformed input.
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// Keys whose press the system's translation also sends as a character.
bool KeyChar(uint32_t vk, uint32_t* ch) {
  switch (vk) {
    case VK_RETURN:
    case VK_BACK:
    case VK_TAB:
    case VK_ESCAPE:
      *ch = vk == VK_RETURN ? '\r' : vk;
      return true;
    default:
      return false;
  }
}

}  // namespace

SdlInput::SdlInput(HWND hwnd, uint32_t class_style, bool focus)
    : hwnd_(hwnd), double_clicks_((class_style & CS_DBLCLKS) != 0), focus_(focus) {}

bool SdlInput::GetPointer(int* x, int* y) const {
  if (!pointer_known_) return false;
  *x = pointer_x_;
  *y = pointer_y_;
  return true;
}

void SdlInput::SetPointer(int x, int y) {
  pointer_known_ = true;
  pointer_x_ = x;
  pointer_y_ = y;
}

void SdlInput::Post(std::deque<MSG>* out, UINT message, WPARAM wParam, LPARAM lParam,
                    uint32_t time) const {
  MSG msg;
  msg.hwnd = hwnd_;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  msg.time = time;
  out->push_back(std::move(msg));
}

WPARAM SdlInput::KeyFlags() const {
  WPARAM flags = buttons_;
  if (modifiers_ & KMOD_SHIFT) flags |= MK_SHIFT;
  if (modifiers_ & KMOD_CTRL) flags |= MK_CONTROL;
  return flags;
}

SdlInput::Result SdlInput::Translate(const SDL_Event& event, int client_width, int client_height,
                                     uint32_t time, std::deque<MSG>* out) {
  switch (event.type) {
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
      Pointer(event, time, out);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      Key(event.key, time, out);
      break;
    case SDL_TEXTINPUT:
      Text(event.text.text, time, out);
      break;
    case SDL_WINDOWEVENT:
      return Window(event.window, client_width, client_height, time, out);
    default:
      break;
  }
  return {};
}

void SdlInput::Pointer(const SDL_Event& event, uint32_t time, std::deque<MSG>* out) {
  const auto set_cursor = [&](UINT mouse_message) {
    if (!captured_) {
      Post(out, WM_SETCURSOR, hwnd_, MakeLParam(HTCLIENT, static_cast<int>(mouse_message)), time);
    }
  };
  switch (event.type) {
    case SDL_MOUSEMOTION:
      SetPointer(event.motion.x, event.motion.y);
      set_cursor(WM_MOUSEMOVE);
      Post(out, WM_MOUSEMOVE, KeyFlags(), MakeLParam(pointer_x_, pointer_y_), time);
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const uint32_t bit = ButtonBit(event.button.button);
      if (bit == 0) return;
      const bool down = event.type == SDL_MOUSEBUTTONDOWN;
      SetPointer(event.button.x, event.button.y);
      UINT message = ButtonMessage(bit, down);
      if (down) {
        buttons_ |= bit;
        // A press of another button resets the rule, so that a left press before it and one after
        // it do not count as a pair.
        if (bit != MK_LBUTTON) {
          double_click_.Reset();
        } else if (double_clicks_ && double_click_.Press(pointer_x_, pointer_y_, time)) {
          message = WM_LBUTTONDBLCLK;
        }
        // Runs after the double-click choice, since WM_SETCURSOR carries the final mouse message
        // in the high word of its lParam.
        set_cursor(message);
      } else {
        buttons_ &= ~bit;
      }
      Post(out, message, KeyFlags(), MakeLParam(pointer_x_, pointer_y_), time);
      return;
    }
    case SDL_MOUSEWHEEL: {
      int notches = event.wheel.y;
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      if (notches == 0) return;
      const int delta = notches * WHEEL_DELTA;
      // The cast to uint16_t keeps the sign of the delta from spilling above the high word: one
      // notch back is -120, stored as 0xFF88, and with no keys or buttons held wParam is
      // 0xFF880000.
      const WPARAM wParam =
          (static_cast<WPARAM>(static_cast<uint16_t>(delta)) << 16) | LoWord(KeyFlags());
      Post(out, WM_MOUSEWHEEL, wParam, MakeLParam(pointer_x_, pointer_y_), time);
      return;
    }
    default:
      return;
  }
}

void SdlInput::Key(const SDL_KeyboardEvent& key, uint32_t time, std::deque<MSG>* out) {
  // Stored before the lookup, so a key without a mapping still refreshes the modifiers that later
  // mouse messages report.
  modifiers_ = key.keysym.mod;
  SystemKey system;
  if (!MapSdlKey(key.keysym.scancode, &system)) return;
  const bool down = key.type == SDL_KEYDOWN;
  // The repeat count is fixed at 1 and the scan code sits in bits 16 to 23: a first press of A
  // (scan 0x1E) gives 0x001E0001. An auto-repeat is a press with kKeyWasDown; a release has
  // kKeyWasDown and kKeyReleased.
  uint32_t bits = 1 | (system.scan & 0xFF) << 16;
  if (system.extended) bits |= kKeyExtended;
  if (!down || key.repeat) bits |= kKeyWasDown;
  if (!down) bits |= kKeyReleased;
  const LPARAM lParam = static_cast<LPARAM>(bits);
  Post(out, down ? WM_KEYDOWN : WM_KEYUP, system.vk, lParam, time);
  uint32_t ch = 0;
  if (down && KeyChar(system.vk, &ch)) Post(out, WM_CHAR, ch, lParam, time);
}

void SdlInput::Text(const char* utf8, uint32_t time, std::deque<MSG>* out) const {
  const std::string_view text(utf8);
  for (size_t at = 0; at < text.size();) {
    // Converting one character at a time lets a single unmappable one be dropped. U+4E2D is the
    // bytes E4 B8 AD, becomes D6 D0 in GBK and goes out as two WM_CHAR messages, 0xD6 then 0xD0. A
    // sequence cut short at the end is clipped by substr, and the loop then ends.
    const size_t length = Utf8Length(static_cast<unsigned char>(text[at]));
    const std::string gbk = Utf8ToGbk(text.substr(at, length));
    at += length;
    if (gbk.size() == 1 && static_cast<unsigned char>(gbk[0]) >= 0x7F) continue;
    for (char byte : gbk) Post(out, WM_CHAR, static_cast<unsigned char>(byte), 1, time);
  }
}

SdlInput::Result SdlInput::Window(const SDL_WindowEvent& window, int client_width,
                                  int client_height, uint32_t time, std::deque<MSG>* out) {
  switch (window.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
      return {.repaint = true};
    case SDL_WINDOWEVENT_MINIMIZED:
      if (minimised_) return {};
      minimised_ = true;
      Post(out, WM_SIZE, SIZE_MINIMIZED, MakeLParam(0, 0), time);
      return {};
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      minimised_ = false;
      Post(out, WM_SIZE, window.event == SDL_WINDOWEVENT_MAXIMIZED ? SIZE_MAXIMIZED : SIZE_RESTORED,
           MakeLParam(client_width, client_height), time);
      return {.repaint = true};
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      // Sizes reported while minimised are dropped, so the last WM_SIZE stays 0 x 0 until the
      // restore sends the real size.
      if (minimised_) return {};
      Post(out, WM_SIZE, SIZE_RESTORED, MakeLParam(window.data1, window.data2), time);
      return {.repaint = true};
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      // focus_ starts as the constructor was told, so a gained event for a window that opened with
      // the focus posts nothing.
      if (focus_) return {};
      focus_ = true;
      Post(out, WM_SETFOCUS, 0, 0, time);
      return {};
    case SDL_WINDOWEVENT_FOCUS_LOST:
      if (!focus_) return {};
      focus_ = false;
      Post(out, WM_KILLFOCUS, 0, 0, time);
      return {};
    case SDL_WINDOWEVENT_CLOSE:
      Post(out, WM_CLOSE, 0, 0, time);
      return {};
    default:
      return {};
  }
}

}  // namespace plat
