// What the wait box shows, shared by the two threads that make and draw it: the
// communication thread's dialog sets the text, its visibility, the bar's bands and the
// background picture; the UI thread takes a copy and draws it. Each change that can be seen
// wakes the UI thread by invalidating its wake window, whose painting draws the box.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "frame/comm/wait_bar.h"
#include "platform/msg/window_handle.h"

// A decoded background: blue, green, red, alpha per pixel, rows top first.
struct WaitBoxPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> bgra;
};

struct WaitBoxView {
  bool shown = false;
  std::string text;  // GBK
  WaitBarColors bands = {};
  COLORREF bar_background = 0xFFFFFF;
  bool vertical_bands = true;
  std::shared_ptr<const WaitBoxPicture> background;  // null: the button face
  uint64_t version = 0;                              // counts the changes
};

class CommWaitBoxState {
 public:
  WaitBoxView Snapshot() const;

  // Communication thread.
  void ShowText(std::string text);
  // Nothing changes when the box is hidden already.
  void Hide();
  void SetBar(const WaitBarColors& bands, COLORREF background, bool vertical_bands);
  void SetBackground(std::shared_ptr<const WaitBoxPicture> picture);

  // UI thread: the window its changes invalidate (kNoWindow: none).
  void SetWakeWindow(plat::HWND hwnd) { wake_.store(hwnd); }

 private:
  // Counts a change made under the lock; wakes the UI when the box was or is shown.
  void Commit(std::unique_lock<std::mutex>& lock, bool was_shown);

  mutable std::mutex mutex_;
  WaitBoxView view_;
  std::atomic<plat::HWND> wake_{plat::kNoWindow};
};
