/*
 * Turns a window message into a call on the input module and tells the caller whether it was one
 * of the kinds handled here. Pointer moves and buttons share one signature and go through a table;
 * wheel, keys, characters, focus loss and cursor requests unpack their parameters in a switch.
 */
#include "engine/media/input/input_routing.h"

#include "engine/media/input/input_module.h"
#include "platform/msg/messages.h"

namespace {

using ButtonHandler = void (CInputModule::*)(int x, int y, uint32_t flags);

// The handlers are virtual, so a call through the member pointer still reaches an override.
struct ButtonRow {
  plat::UINT message;
  ButtonHandler handler;
};

constexpr ButtonRow kPointerRows[] = {
    {plat::WM_MOUSEMOVE, &CInputModule::OnMouseMove},
    {plat::WM_LBUTTONDOWN, &CInputModule::OnLButtonDown},
    {plat::WM_LBUTTONUP, &CInputModule::OnLButtonUp},
    {plat::WM_LBUTTONDBLCLK, &CInputModule::OnLButtonDblClk},
    {plat::WM_RBUTTONDOWN, &CInputModule::OnRButtonDown},
    {plat::WM_RBUTTONUP, &CInputModule::OnRButtonUp},
    {plat::WM_MBUTTONDOWN, &CInputModule::OnMButtonDown},
    {plat::WM_MBUTTONUP, &CInputModule::OnMButtonUp},
};

}  // namespace

// True means the message was recognised, not that an event followed: it is also the answer while
// input is disabled.
bool RouteInputMessage(CInputModule& input, const plat::MSG& msg) {
  const int x = plat::GetXLParam(msg.lParam);
  const int y = plat::GetYLParam(msg.lParam);
  for (const ButtonRow& row : kPointerRows) {
    if (row.message == msg.message) {
      (input.*row.handler)(x, y, static_cast<uint32_t>(msg.wParam));
      return true;
    }
  }
  // Keys and characters: repeat count in the low word of lParam, flags in the high word.
  const uint32_t repeat = plat::LoWord(static_cast<uintptr_t>(msg.lParam));
  const uint32_t key_flags = plat::HiWord(static_cast<uintptr_t>(msg.lParam));
  switch (msg.message) {
    case plat::WM_MOUSEWHEEL:
      // The high word of wParam is the signed delta, the low word the flags, so the wheel does not
      // fit the table.
      input.OnMouseWheel(x, y, static_cast<int16_t>(plat::HiWord(msg.wParam)),
                         plat::LoWord(msg.wParam));
      return true;
    case plat::WM_KEYDOWN:
      input.OnKeyDown(static_cast<uint32_t>(msg.wParam), repeat, key_flags);
      return true;
    case plat::WM_KEYUP:
      input.OnKeyUp(static_cast<uint32_t>(msg.wParam), repeat, key_flags);
      return true;
    case plat::WM_CHAR:
      input.OnChar(static_cast<uint32_t>(msg.wParam), repeat, key_flags);
      return true;
    // Handled as a reset, so that buttons and keys released elsewhere do not stay held.
    case plat::WM_KILLFOCUS:
      input.ResetInput();
      return true;
    case plat::WM_SETCURSOR:
      input.UpdateCursor();
      return true;
    default:
      return false;
  }
}
