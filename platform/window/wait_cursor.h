// The wait cursor over the windows of one thread while a restricted pump runs there: the
// first Show(true) gives every window but the modal ones the wait cursor, the matching
// Show(false) gives each its cursor back, unless the window chose another one meanwhile.
// Waits nest; a Show(false) without a wait does nothing.
#pragma once

#include <utility>
#include <vector>

#include "platform/window/window_backend.h"

namespace plat {

class WaitCursor {
 public:
  void Show(bool wait, const std::vector<WindowBackend*>& windows);
  // The window closes: nothing is given back to it.
  void Forget(const WindowBackend* window);

 private:
  int depth_ = 0;
  std::vector<std::pair<WindowBackend*, HCURSOR>> saved_;
};

}  // namespace plat
