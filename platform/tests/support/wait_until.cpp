/*
 * Polls a condition against a steady-clock deadline, either sleeping between checks or dispatching
 * window messages.
 */
#include "platform/tests/support/wait_until.h"

#include <thread>

#include "platform/msg/message_core.h"

namespace testsupport {

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Checking before the deadline means that even a zero time-out tests the condition once.
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  plat::MSG msg;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // One message is dispatched per pass, so later ones stay queued once the condition holds.
    if (plat::PeekMessage(&msg, plat::kNoWindow, 0, 0, plat::PM_REMOVE)) {
      plat::DispatchMessage(msg);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  return true;
}

}  // namespace testsupport
