// The timers of one thread. Due times are GetTickCount values compared across the wrap.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/msg/message.h"

namespace plat::msg_detail {

struct Timer {
  HWND hwnd = kNoWindow;  // kNoWindow for a thread timer
  uintptr_t id = 0;
  uint32_t period = 1;
  uint32_t due = 0;
  TIMERPROC proc;
};

class TimerList {
 public:
  // Starts or restarts the timer (hwnd, id): due one period from now.
  void Set(HWND hwnd, uintptr_t id, uint32_t period, uint32_t now, TIMERPROC proc);
  bool Kill(HWND hwnd, uintptr_t id);
  void KillAllFor(HWND hwnd);
  void Clear() { timers_.clear(); }
  const Timer* Find(HWND hwnd, uintptr_t id) const;
  bool Contains(HWND hwnd, uintptr_t id) const { return Find(hwnd, id) != nullptr; }
  // An id no thread timer uses.
  uintptr_t NewThreadTimerId();

  // The earliest due timer that passes `accept` (hwnd → bool), or null.
  template <typename Accept>
  Timer* FindDue(uint32_t now, Accept&& accept) {
    Timer* best = nullptr;
    for (Timer& t : timers_) {
      if (!IsDue(t.due, now) || !accept(t.hwnd)) continue;
      if (!best || static_cast<int32_t>(t.due - best->due) < 0) best = &t;
    }
    return best;
  }
  // Milliseconds until the earliest timer is due (0 when one is due), none without timers.
  std::optional<uint32_t> TimeToNext(uint32_t now) const;

  static bool IsDue(uint32_t due, uint32_t now) { return static_cast<int32_t>(now - due) >= 0; }

 private:
  std::vector<Timer> timers_;
  uintptr_t last_thread_id_ = 0;
};

}  // namespace plat::msg_detail
