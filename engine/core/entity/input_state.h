// The input record that pointer and key events carry in p2: a copy of the input module's
// state when the event was made. Fixed layout of thirteen 32-bit words.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/entity/object_message.h"

enum : uint32_t {
  INPUT_LEFT_HELD = 0x10,
  INPUT_RIGHT_HELD = 0x20,
  INPUT_DWELL_REPORTED = 0x10000,
  INPUT_MIDDLE_HELD = 0x80000,
  INPUT_KEY_HELD = 0x100000,
  INPUT_CTRL_HELD = 0x200000,  // a Ctrl key is down
};

struct InputState {
  int32_t x = 0;  // pointer, view coordinates
  int32_t y = 0;
  int32_t dx = 0;  // change at the last pointer update
  int32_t dy = 0;
  uint32_t flags = 0;  // INPUT_ bits
  int32_t hovered_id = 0;
  int32_t focus_id = 0;
  uint32_t key_flags = 0;
  uint32_t key_down = 0;
  uint32_t key_up = 0;
  uint32_t repeat_count = 0;
  uint8_t character[4] = {0, 0, 0, 0};  // first and second byte of the last character
  uint32_t spare = 0;
};
static_assert(sizeof(InputState) == 52);
static_assert(offsetof(InputState, dx) == 8 && offsetof(InputState, hovered_id) == 20);
static_assert(offsetof(InputState, key_down) == 32 && offsetof(InputState, character) == 44);

// The input record of a pointer or key message (its p2).
inline const InputState* InputStateOf(const ObjectMessage& msg) {
  return reinterpret_cast<const InputState*>(msg.p2);
}
