/*
 * Cuts a long wait into short slices so that the caller's pump runs between them, up to one fixed
 * deadline.
 */
#include "net/conn/ksl_pumped_wait.h"

#include <algorithm>

#include "platform/time/chrono.h"

KslPumpedEnd KslWaitPumped(const ProxyWaitHooks* hooks, uint32_t timeout_ms,
                           const std::function<bool(uint32_t ms)>& wait) {
  if (!hooks || !hooks->pump)
    return wait(timeout_ms) ? KslPumpedEnd::kDone : KslPumpedEnd::kTimedOut;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (hooks->pump() == PumpResult::kQuit) return KslPumpedEnd::kQuit;
    // Rounded up: 0.4 ms left gives a slice of 1, not 0, which would end the wait early. Past the
    // deadline the clamp gives 0, a last look without waiting.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    const uint32_t slice = static_cast<uint32_t>(std::clamp<int64_t>(left, 0, kWaitPumpIntervalMs));
    if (wait(slice)) return KslPumpedEnd::kDone;
    if (slice == 0) return KslPumpedEnd::kTimedOut;  // the last look came after the deadline
  }
}
