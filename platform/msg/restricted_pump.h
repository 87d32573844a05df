// The UI thread's one nested loop, for waits that keep the windows alive without running the
// program's logic (synchronous requests, the hall's sign wait, a modal box). Each round
// serves the messages other threads send, paints every window that needs it and hands the
// windows marked modal their input. Everything else stays queued, in order, for the loop
// after the wait: posted and thread messages (WM_COPYDATA, a posted WM_CLOSE), timers, and
// the other windows' input but for their pointer and key messages, which are dropped (a
// window's WM_CLOSE, WM_SIZE and focus changes are kept). A WM_QUIT ends the wait; the pump
// holds it and posts it again when it goes away. While a pump lives, the windows of its
// thread show the wait cursor, but for the modal ones (InputSource::ShowWaitCursor).
//
// A pump belongs to the thread that made it. Pumps nest: the inner one ends on a quit, which
// it posts again for the outer one to meet.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/msg/message.h"

namespace plat {

// Marks a window of the calling thread as modal (an open modal box) or not; false for a
// window that is not the caller's. Destroying the window ends the mark.
bool SetModalWindow(HWND hwnd, bool modal);
bool IsModalWindow(HWND hwnd);

// Why Run returned.
enum class PumpEnd { kCondition, kDeadline, kWakeFd, kQuit };

struct RestrictedPumpOptions {
  static constexpr uint32_t kNoTimeout = UINT32_MAX;

  // The wait's condition, checked after every round and after each input message a modal
  // window handled; none: only the other ends apply.
  std::function<bool()> done;
  // Run ends this long (GetTickCount, so a FakeClock drives it) after it began.
  uint32_t timeout_ms = kNoTimeout;
  // Run ends once this descriptor is readable (or hung up); the pump does not read it.
  int wake_fd = -1;
  // Runs every kTickIntervalMs of GetTickCount while the pump does rounds, the first time
  // kTickIntervalMs after the pump was made.
  std::function<void()> tick;
};

class RestrictedPump {
 public:
  static constexpr uint32_t kTickIntervalMs = 50;
  // Longest single wait of Run: the wake descriptor and a FakeClock are looked at this often.
  static constexpr uint32_t kWaitSliceMs = 10;

  // Shows the wait cursor.
  explicit RestrictedPump(RestrictedPumpOptions options = {});
  // Gives the windows their cursors back and posts a held WM_QUIT again.
  ~RestrictedPump();
  RestrictedPump(const RestrictedPump&) = delete;
  RestrictedPump& operator=(const RestrictedPump&) = delete;

  // One round without waiting; false once the pump holds a WM_QUIT (then it does nothing).
  bool PumpOnce();
  // Rounds, waiting between them, until a WM_QUIT is met, the condition holds, the wake
  // descriptor is readable or the time-out has passed: checked in that order after each
  // round, so a wait that ends as its time runs out still counts as met.
  PumpEnd Run();

  bool HoldsQuit() const { return quit_held_; }

 private:
  bool Done() const { return options_.done && options_.done(); }
  void DispatchModalInput();
  void RunTickIfDue();

  RestrictedPumpOptions options_;
  uint32_t next_tick_ = 0;
  bool quit_held_ = false;
  int quit_code_ = 0;
};

// RestrictedPump(options).Run(), the quit posted again before it returns.
PumpEnd RunRestrictedPump(RestrictedPumpOptions options);

}  // namespace plat
