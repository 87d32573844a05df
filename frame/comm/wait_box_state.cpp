/*
 * Keeps the box's view behind one mutex. Snapshot copies it out whole; the setters change it under
 * the lock and then give the lock to Commit, which counts the change, unlocks and wakes the
 * drawing window if needed.
 */
#include "frame/comm/wait_box_state.h"

#include <utility>

#include "platform/msg/message_core.h"

WaitBoxView CommWaitBoxState::Snapshot() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return view_;
}

void CommWaitBoxState::ShowText(std::string text) {
  std::unique_lock<std::mutex> lock(mutex_);
  const bool was_shown = view_.shown;
  view_.text = std::move(text);
  view_.shown = true;
  Commit(lock, was_shown);
}

void CommWaitBoxState::Hide() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!view_.shown) return;
  view_.shown = false;
  // Passing true wakes the window although shown is false by now, so the box can disappear from
  // the screen.
  Commit(lock, true);
}

void CommWaitBoxState::SetBar(const WaitBarColors& bands, COLORREF background,
                              bool vertical_bands) {
  std::unique_lock<std::mutex> lock(mutex_);
  view_.bands = bands;
  view_.bar_background = background;
  view_.vertical_bands = vertical_bands;
  Commit(lock, view_.shown);
}

void CommWaitBoxState::SetBackground(std::shared_ptr<const WaitBoxPicture> picture) {
  std::unique_lock<std::mutex> lock(mutex_);
  view_.background = std::move(picture);
  Commit(lock, view_.shown);
}

void CommWaitBoxState::Commit(std::unique_lock<std::mutex>& lock, bool was_shown) {
  ++view_.version;
  const bool visible = was_shown || view_.shown;
  // view_ is not touched after this point, and the window call runs without the mutex held.
  lock.unlock();
  if (!visible) return;
  const plat::HWND wake = wake_.load();
  if (wake != plat::kNoWindow) plat::InvalidateRect(wake, nullptr);
}
