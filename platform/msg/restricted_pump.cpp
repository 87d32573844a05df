/*
 * Runs a nested message loop on the calling thread and lets through part of what the queue holds.
 * Run repeats PumpOnce and waits between rounds; a caller may also drive PumpOnce itself. A round
 * looks at the thread's queue under its mutex but releases it before dispatching input or
 * painting, so a handler can post, invalidate or start another pump. A quit moves from the queue
 * into the pump and goes back when the pump is destroyed.
 */
#include "platform/msg/restricted_pump.h"

#include <poll.h>

#include <algorithm>
#include <deque>
#include <utility>
#include <vector>

#include "platform/msg/message_core.h"
#include "platform/msg/thread_queue.h"
#include "platform/time/clock.h"

namespace plat {
namespace {

using msg_detail::CurrentQueue;
using msg_detail::ThreadQueue;

// Pointer and key input: what a window that is not modal loses during a wait.
bool IsUserInput(UINT message) {
  // Both upper bounds belong to their ranges. WM_CLOSE and WM_SIZE fall outside them and so
  // outlive the wait.
  return message == WM_SETCURSOR || (message >= WM_KEYDOWN && message <= 0x0109) ||
         (message >= WM_MOUSEMOVE && message <= 0x020E);
}

// The caller holds queue.mutex.
bool IsModalLocked(const ThreadQueue& queue, HWND hwnd) {
  return std::find(queue.modal.begin(), queue.modal.end(), hwnd) != queue.modal.end();
}

bool IsReadable(int fd) {
  // The zero time-out makes this a look, not a wait. A hung-up or invalid descriptor counts as
  // readable, so it ends Run.
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

void ShowWaitCursor(bool wait) {
  ThreadQueue& queue = *CurrentQueue();
  InputSource* source;
  {
    std::lock_guard<std::mutex> lock(queue.mutex);
    source = queue.source;  // attached and detached on this thread only
  }
  if (source) source->ShowWaitCursor(wait);
}

}  // namespace

bool SetModalWindow(HWND hwnd, bool modal) {
  std::shared_ptr<msg_detail::WindowEntry> entry = msg_detail::FindOwnWindow(hwnd);
  if (!entry) return false;
  ThreadQueue& queue = *entry->queue;
  std::lock_guard<std::mutex> lock(queue.mutex);
  // Erased first, so a window marked twice is listed once.
  std::erase(queue.modal, hwnd);
  if (modal) queue.modal.push_back(hwnd);
  return true;
}

bool IsModalWindow(HWND hwnd) {
  std::shared_ptr<msg_detail::WindowEntry> entry = msg_detail::FindWindow(hwnd);
  if (!entry) return false;
  std::lock_guard<std::mutex> lock(entry->queue->mutex);
  return IsModalLocked(*entry->queue, hwnd);
}

RestrictedPump::RestrictedPump(RestrictedPumpOptions options)
    : options_(std::move(options)), next_tick_(GetTickCount() + kTickIntervalMs) {
  ShowWaitCursor(true);
}

RestrictedPump::~RestrictedPump() {
  ShowWaitCursor(false);
  if (quit_held_) PostQuitMessage(quit_code_);
}

bool RestrictedPump::PumpOnce() {
  if (quit_held_) return false;
  std::shared_ptr<ThreadQueue> queue = CurrentQueue();
  std::vector<HWND> invalid;
  {
    std::unique_lock<std::mutex> lock(queue->mutex);
    msg_detail::ServeAllSent(*queue, lock);
    msg_detail::PollSource(*queue, lock);
    // Served again after the poll, so a send that came in meanwhile need not wait a round; a quit
    // posted by one of these handlers is met just below.
    msg_detail::ServeAllSent(*queue, lock);
    if (queue->quit) {
      queue->quit = false;
      quit_held_ = true;
      quit_code_ = queue->quit_code;
      return false;
    }
  }
  DispatchModalInput();
  {
    std::lock_guard<std::mutex> lock(queue->mutex);
    // Copied, because the handlers below change the list and run without the lock. A window
    // invalidated again while it paints waits for the next round.
    for (const msg_detail::PaintRequest& request : queue->paint) invalid.push_back(request.hwnd);
  }
  for (HWND hwnd : invalid) {
    if (!GetUpdateRect(hwnd, nullptr)) continue;  // another window's painting validated it
    MSG paint;
    paint.hwnd = hwnd;
    paint.message = WM_PAINT;
    paint.time = GetTickCount();
    DispatchMessage(paint);
  }
  RunTickIfDue();
  return true;
}

// Hands each modal window's input over, oldest first, one message at a time, so a handler
// that ends the wait or the window's modality is the last to get input. The other windows'
// pointer and key input goes; the rest stays in the list.
void RestrictedPump::DispatchModalInput() {
  ThreadQueue& queue = *CurrentQueue();
  for (;;) {
    std::deque<MSG> dropped;  // freed after the lock is released
    MSG msg;
    {
      std::lock_guard<std::mutex> lock(queue.mutex);
      // Repeated before every message, since a handler may have changed the modal marks. Both
      // predicates read those marks, so they run under the lock.
      queue.input.MoveAllTo(
          [&](const MSG& m) { return IsUserInput(m.message) && !IsModalLocked(queue, m.hwnd); },
          dropped);
      if (!queue.input.TakeFirst([&](const MSG& m) { return IsModalLocked(queue, m.hwnd); }, true,
                                 &msg)) {
        return;
      }
    }
    DispatchMessage(msg);
    if (Done()) return;
  }
}

void RestrictedPump::RunTickIfDue() {
  if (!options_.tick) return;
  const uint32_t now = GetTickCount();
  // Read as signed, the difference survives the wrap of the 32-bit count: with next_tick_ 16 and
  // now 0xFFFFFFF0 it is -32, not yet due.
  if (static_cast<int32_t>(now - next_tick_) < 0) return;
  // Counted from now, so a late tick is not made up for: due at 1050 but run at 1070, the next is
  // due at 1120.
  next_tick_ = now + kTickIntervalMs;
  options_.tick();
}

PumpEnd RestrictedPump::Run() {
  std::shared_ptr<ThreadQueue> queue = CurrentQueue();
  const uint32_t start = GetTickCount();
  for (;;) {
    uint64_t seen;
    {
      std::lock_guard<std::mutex> lock(queue->mutex);
      seen = queue->wake_seq;  // what arrives during the round ends the next wait at once
    }
    if (!PumpOnce()) return PumpEnd::kQuit;
    if (Done()) return PumpEnd::kCondition;
    if (options_.wake_fd >= 0 && IsReadable(options_.wake_fd)) return PumpEnd::kWakeFd;
    const uint32_t now = GetTickCount();
    const uint32_t elapsed = now - start;
    if (options_.timeout_ms != RestrictedPumpOptions::kNoTimeout &&
        elapsed >= options_.timeout_ms) {
      return PumpEnd::kDeadline;
    }
    // The shortest limit wins: 95 ms into a time-out of 100 the wait is 5, and a tick due in 3 ms
    // makes it 3. An overdue tick gives 0.
    uint32_t wait = kWaitSliceMs;
    if (options_.timeout_ms != RestrictedPumpOptions::kNoTimeout) {
      wait = std::min(wait, options_.timeout_ms - elapsed);
    }
    if (options_.tick) {
      wait = std::min(wait, static_cast<uint32_t>(
                                std::max<int32_t>(static_cast<int32_t>(next_tick_ - now), 0)));
    }
    std::unique_lock<std::mutex> lock(queue->mutex);
    msg_detail::WaitForWake(*queue, lock, seen, wait);
  }
}

PumpEnd RunRestrictedPump(RestrictedPumpOptions options) {
  return RestrictedPump(std::move(options)).Run();
}

}  // namespace plat
