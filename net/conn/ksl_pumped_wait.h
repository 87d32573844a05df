// A bounded wait of the connection that keeps running the waiting thread's pump meanwhile.
#pragma once

#include <cstdint>
#include <functional>

#include "net/proxy/proxy_wait_hooks.h"

enum class KslPumpedEnd { kDone, kTimedOut, kQuit };

// Waits up to timeout_ms for what `wait` waits for: wait(ms) waits up to ms and answers true
// once its wait is over (what it waits for came, or it was stopped). Without hooks or without
// a pump that is one call for the whole time. With a pump, the pump runs before every call and
// each call waits at most kWaitPumpIntervalMs (the wake descriptor is not watched, the interval
// serves it too); a pump that answers kQuit ends the wait at once.
KslPumpedEnd KslWaitPumped(const ProxyWaitHooks* hooks, uint32_t timeout_ms,
                           const std::function<bool(uint32_t ms)>& wait);
