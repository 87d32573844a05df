// What a blocking network wait runs meanwhile to keep the waiting thread's restricted message
// set flowing: the proxy socket's waits (CBlockingProxySocket) and the connection's
// (CKslConnection::SetWaitHooks) take the same hooks.
#pragma once

#include <functional>

enum class PumpResult { kContinue, kQuit };

struct ProxyWaitHooks {
  // Handles the thread's pending messages (expose; quit is deferred by the pump itself and
  // answered kQuit). Called before every wait; none = nothing to pump.
  std::function<PumpResult()> pump;
  // Readable when new messages wait; the pump must drain it. -1: the pump runs every
  // kWaitPumpIntervalMs while waiting.
  int wake_fd = -1;
};

// Longest time a wait goes without running its pump when the hooks have no wake descriptor.
inline constexpr int kWaitPumpIntervalMs = 10;
