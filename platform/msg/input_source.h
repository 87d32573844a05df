// Where a thread's input messages come from: a window backend attaches itself to its UI
// thread's queue, which then polls it after the posted messages and waits on it when idle.
#pragma once

#include <cstdint>

#include "platform/msg/message.h"

namespace plat {

class InputSource {
 public:
  static constexpr uint32_t kWaitForever = UINT32_MAX;

  virtual ~InputSource() = default;
  // UI thread: the next pending input as a window message; false when none is pending.
  virtual bool PollInput(MSG* out) = 0;
  // UI thread: blocks until input may be pending, Wake is called or timeout_ms has passed.
  virtual void WaitInput(uint32_t timeout_ms) = 0;
  // Any thread: makes the current or the next WaitInput return at once.
  virtual void Wake() = 0;
  // UI thread: from ShowWaitCursor(true) to the matching false (the calls nest) the source's
  // windows show the wait cursor, but for the modal ones; then each gets its own back.
  virtual void ShowWaitCursor(bool /*wait*/) {}
};

}  // namespace plat
