// Keys and typed characters, for the listener and the focus object.
#include "engine/media/input/input_module.h"

#include "platform/window/virtual_keys.h"

namespace {
constexpr uint8_t kFirstLeadByte = 127;   // and above: the first byte of two
constexpr uint8_t kLastControlByte = 31;  // and below: dropped when alone
}  // namespace

// A press takes its key out of key_up and OnKeyUp does the reverse, so one key is never in both.
// The state is updated before the post, because the events copy it there.
void CInputModule::OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) {
  if (!input_enabled_) return;
  state_.key_flags = flags;
  state_.flags |= INPUT_KEY_HELD;
  if (key == plat::VK_CONTROL) state_.flags |= INPUT_CTRL_HELD;
  state_.key_down = key;
  if (state_.key_up == key) state_.key_up = 0;
  state_.repeat_count = repeat;
  PostToListenerAnd(OBJMSG_KEY_DOWN, state_.focus_id);
}

void CInputModule::OnKeyUp(uint32_t key, uint32_t repeat, uint32_t flags) {
  if (!input_enabled_) return;
  state_.key_flags = flags;
  ClearFlags(INPUT_KEY_HELD);
  if (key == plat::VK_CONTROL) ClearFlags(INPUT_CTRL_HELD);
  state_.key_up = key;
  if (state_.key_down == key) state_.key_down = 0;
  state_.repeat_count = repeat;
  PostToListenerAnd(OBJMSG_KEY_UP, state_.focus_id);
}

// Builds a character from one or two calls: 0xD6 is kept and posts nothing, then 0xD0 posts {0xD6,
// 0xD0, 0, 0}. A lone 0x41 posts {0x41, 0, 0, 0} at once.
void CInputModule::OnChar(uint32_t byte, uint32_t /*repeat*/, uint32_t /*flags*/) {
  if (!input_enabled_) return;
  const auto b = static_cast<uint8_t>(byte);
  uint8_t first = b;
  uint8_t second = 0;
  // Zero can stand for no pending byte, as only bytes from 127 up are stored. This test comes
  // first, so a control byte after a lead byte is taken, not dropped.
  if (pending_lead_ != 0) {
    first = pending_lead_;
    second = b;  // whatever it is, it ends the character
    pending_lead_ = 0;
  } else if (b >= kFirstLeadByte) {
    pending_lead_ = b;
    return;
  } else if (b <= kLastControlByte) {
    return;
  }
  // All four are written, or bytes of the last character would stay in the state.
  state_.character[0] = first;
  state_.character[1] = second;
  state_.character[2] = 0;
  state_.character[3] = 0;
  PostToListenerAnd(OBJMSG_CHAR, state_.focus_id);
}

void CInputModule::StartTextInput(const plat::RECT& caret) {
  if (window_ != nullptr) window_->StartTextInput(caret);
}

void CInputModule::StopTextInput() {
  if (window_ != nullptr) window_->StopTextInput();
}
