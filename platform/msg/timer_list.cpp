/*
 * Keeps timers in an unsorted vector, with at most one per pair of window and id, so each search
 * scans the list. There is no lock here; the owning queue's mutex guards it.
 */
#include "platform/msg/timer_list.h"

#include <algorithm>

namespace plat::msg_detail {

void TimerList::Set(HWND hwnd, uintptr_t id, uint32_t period, uint32_t now, TIMERPROC proc) {
  // A zero period would leave the timer due again at once.
  if (period == 0) period = 1;
  Timer timer{hwnd, id, period, now + period, std::move(proc)};
  for (Timer& t : timers_) {
    if (t.hwnd == hwnd && t.id == id) {
      t = std::move(timer);
      return;
    }
  }
  timers_.push_back(std::move(timer));
}

bool TimerList::Kill(HWND hwnd, uintptr_t id) {
  auto it = std::find_if(timers_.begin(), timers_.end(),
                         [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == timers_.end()) return false;
  timers_.erase(it);
  return true;
}

void TimerList::KillAllFor(HWND hwnd) {
  std::erase_if(timers_, [&](const Timer& t) { return t.hwnd == hwnd; });
}

const Timer* TimerList::Find(HWND hwnd, uintptr_t id) const {
  for (const Timer& t : timers_) {
    if (t.hwnd == hwnd && t.id == id) return &t;
  }
  return nullptr;
}

uintptr_t TimerList::NewThreadTimerId() {
  // Skips 0 after a wrap, and ids still in use by thread timers.
  do {
    ++last_thread_id_;
  } while (last_thread_id_ == 0 || Contains(kNoWindow, last_thread_id_));
  return last_thread_id_;
}

std::optional<uint32_t> TimerList::TimeToNext(uint32_t now) const {
  std::optional<uint32_t> next;
  for (const Timer& t : timers_) {
    // Unsigned subtraction holds across the wrap: due 5 at now 0xFFFFFFFB gives 10 ms.
    const uint32_t wait = IsDue(t.due, now) ? 0 : t.due - now;
    if (!next || wait < *next) next = wait;
  }
  return next;
}

}  // namespace plat::msg_detail
