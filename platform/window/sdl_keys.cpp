/*
 * Finds the virtual key and set-1 scan code for a physical SDL key. MapSdlKey computes letters,
 * digits and F1 to F10 from their place in SDL's contiguous scancode ranges and looks the rest up
 * in a table. It keeps no state and sees no modifiers or locks, so a key maps the same way
 * whatever else is held.
 */
#include "platform/window/sdl_keys.h"

#include "platform/window/virtual_keys.h"

namespace plat {
namespace {

struct KeyRow {
  SDL_Scancode scancode;
  SystemKey key;
};

// Keys that share a virtual key or a scan code are told apart by the other fields: both Shift keys
// are VK_SHIFT with scans 0x2A and 0x36, while the two Ctrl keys differ only in the extended flag,
// and so do Return and keypad Enter. Rows without a third value are not extended. Keypad digits
// give VK_NUMPAD0 and up whatever NumLock says; Home shares scan 0x47 with keypad 7 but is
// extended.
constexpr KeyRow kKeys[] = {
    {SDL_SCANCODE_ESCAPE, {VK_ESCAPE, 0x01}},
    {SDL_SCANCODE_MINUS, {VK_OEM_MINUS, 0x0C}},
    {SDL_SCANCODE_EQUALS, {VK_OEM_PLUS, 0x0D}},
    {SDL_SCANCODE_BACKSPACE, {VK_BACK, 0x0E}},
    {SDL_SCANCODE_TAB, {VK_TAB, 0x0F}},
    {SDL_SCANCODE_LEFTBRACKET, {VK_OEM_4, 0x1A}},
    {SDL_SCANCODE_RIGHTBRACKET, {VK_OEM_6, 0x1B}},
    {SDL_SCANCODE_RETURN, {VK_RETURN, 0x1C}},
    {SDL_SCANCODE_LCTRL, {VK_CONTROL, 0x1D}},
    {SDL_SCANCODE_SEMICOLON, {VK_OEM_1, 0x27}},
    {SDL_SCANCODE_APOSTROPHE, {VK_OEM_7, 0x28}},
    {SDL_SCANCODE_GRAVE, {VK_OEM_3, 0x29}},
    {SDL_SCANCODE_LSHIFT, {VK_SHIFT, 0x2A}},
    {SDL_SCANCODE_BACKSLASH, {VK_OEM_5, 0x2B}},
    {SDL_SCANCODE_COMMA, {VK_OEM_COMMA, 0x33}},
    {SDL_SCANCODE_PERIOD, {VK_OEM_PERIOD, 0x34}},
    {SDL_SCANCODE_SLASH, {VK_OEM_2, 0x35}},
    {SDL_SCANCODE_RSHIFT, {VK_SHIFT, 0x36}},
    {SDL_SCANCODE_KP_MULTIPLY, {VK_MULTIPLY, 0x37}},
    {SDL_SCANCODE_LALT, {VK_MENU, 0x38}},
    {SDL_SCANCODE_SPACE, {VK_SPACE, 0x39}},
    {SDL_SCANCODE_CAPSLOCK, {VK_CAPITAL, 0x3A}},
    {SDL_SCANCODE_NUMLOCKCLEAR, {VK_NUMLOCK, 0x45}},
    {SDL_SCANCODE_SCROLLLOCK, {VK_SCROLL, 0x46}},
    {SDL_SCANCODE_KP_7, {VK_NUMPAD0 + 7, 0x47}},
    {SDL_SCANCODE_KP_8, {VK_NUMPAD0 + 8, 0x48}},
    {SDL_SCANCODE_KP_9, {VK_NUMPAD0 + 9, 0x49}},
    {SDL_SCANCODE_KP_MINUS, {VK_SUBTRACT, 0x4A}},
    {SDL_SCANCODE_KP_4, {VK_NUMPAD0 + 4, 0x4B}},
    {SDL_SCANCODE_KP_5, {VK_NUMPAD0 + 5, 0x4C}},
    {SDL_SCANCODE_KP_6, {VK_NUMPAD0 + 6, 0x4D}},
    {SDL_SCANCODE_KP_PLUS, {VK_ADD, 0x4E}},
    {SDL_SCANCODE_KP_1, {VK_NUMPAD0 + 1, 0x4F}},
    {SDL_SCANCODE_KP_2, {VK_NUMPAD0 + 2, 0x50}},
    {SDL_SCANCODE_KP_3, {VK_NUMPAD0 + 3, 0x51}},
    {SDL_SCANCODE_KP_0, {VK_NUMPAD0, 0x52}},
    {SDL_SCANCODE_KP_PERIOD, {VK_DECIMAL, 0x53}},
    {SDL_SCANCODE_F11, {VK_F1 + 10, 0x57}},
    {SDL_SCANCODE_F12, {VK_F1 + 11, 0x58}},
    {SDL_SCANCODE_KP_ENTER, {VK_RETURN, 0x1C, true}},
    {SDL_SCANCODE_RCTRL, {VK_CONTROL, 0x1D, true}},
    {SDL_SCANCODE_KP_DIVIDE, {VK_DIVIDE, 0x35, true}},
    {SDL_SCANCODE_PRINTSCREEN, {VK_SNAPSHOT, 0x37, true}},
    {SDL_SCANCODE_RALT, {VK_MENU, 0x38, true}},
    {SDL_SCANCODE_PAUSE, {VK_PAUSE, 0x45}},
    {SDL_SCANCODE_HOME, {VK_HOME, 0x47, true}},
    {SDL_SCANCODE_UP, {VK_UP, 0x48, true}},
    {SDL_SCANCODE_PAGEUP, {VK_PRIOR, 0x49, true}},
    {SDL_SCANCODE_LEFT, {VK_LEFT, 0x4B, true}},
    {SDL_SCANCODE_RIGHT, {VK_RIGHT, 0x4D, true}},
    {SDL_SCANCODE_END, {VK_END, 0x4F, true}},
    {SDL_SCANCODE_DOWN, {VK_DOWN, 0x50, true}},
    {SDL_SCANCODE_PAGEDOWN, {VK_NEXT, 0x51, true}},
    {SDL_SCANCODE_INSERT, {VK_INSERT, 0x52, true}},
    {SDL_SCANCODE_DELETE, {VK_DELETE, 0x53, true}},
};

// Set-1 scan codes of the letter keys, A to Z.
constexpr uint8_t kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                     0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                     0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

}  // namespace

// Writes *out only when it returns true.
bool MapSdlKey(SDL_Scancode scancode, SystemKey* out) {
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    // D is index 3, which gives 'D' and scan 0x20. Letter scans follow the rows of the keyboard
    // and not the alphabet, hence the table.
    const int i = scancode - SDL_SCANCODE_A;
    *out = {static_cast<uint32_t>('A' + i), kLetterScan[i], false};
    return true;
  }
  // The 0 key is index 9 and gives '0' with scan 0x0B; '1' + 9 would be ':'.
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0) {
    // SDL orders 1..9 then 0, as the keyboard row does; scan codes 0x02..0x0B follow it.
    const int i = scancode - SDL_SCANCODE_1;
    *out = {static_cast<uint32_t>(i == 9 ? '0' : '1' + i), static_cast<uint32_t>(0x02 + i), false};
    return true;
  }
  // F10 is index 9 with scan 0x44. The run stops there because 0x45 is taken by NumLock, so F11
  // and F12 have rows of their own in the table.
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10) {
    const int i = scancode - SDL_SCANCODE_F1;
    *out = {VK_F1 + i, static_cast<uint32_t>(0x3B + i), false};
    return true;
  }
  for (const KeyRow& row : kKeys) {
    if (row.scancode == scancode) {
      *out = row.key;
      return true;
    }
  }
  return false;
}

}  // namespace plat
