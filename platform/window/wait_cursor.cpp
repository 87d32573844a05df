/*
 * Swaps cursors when the outermost wait begins and back when it ends, holding raw backend pointers
 * in between, so a backend must be forgotten before it is destroyed.
 */
#include "platform/window/wait_cursor.h"

#include "platform/msg/restricted_pump.h"

namespace plat {

void WaitCursor::Show(bool wait, const std::vector<WindowBackend*>& windows) {
  constexpr HCURSOR kWait = SystemCursor(CursorShape::kWait);
  if (wait) {
    // A nested wait must not save again: it would record kWait as the cursor.
    if (depth_++ > 0) return;
    for (WindowBackend* window : windows) {
      if (IsModalWindow(window->GetWindow())) continue;
      saved_.emplace_back(window, window->GetCursor());
      window->SetCursor(kWait);
    }
    return;
  }
  if (depth_ == 0 || --depth_ > 0) return;
  for (const auto& [window, cursor] : saved_) {
    if (window->GetCursor() == kWait) window->SetCursor(cursor);
  }
  saved_.clear();
}

void WaitCursor::Forget(const WindowBackend* window) {
  std::erase_if(saved_, [window](const auto& entry) { return entry.first == window; });
}

}  // namespace plat
