// The UI thread's restricted pump as the hooks of a blocking proxy wait: each turn of the
// socket's wait runs one round of the pump, and a WM_QUIT the pump meets ends the wait (the
// pump holds it and posts it again when it goes away). The pump has no descriptor for new
// messages, so the socket runs it every CBlockingProxySocket::kPumpIntervalMs.
#pragma once

#include "net/proxy/blocking_proxy_socket.h"
#include "platform/msg/restricted_pump.h"

inline ProxyWaitHooks RestrictedPumpHooks(plat::RestrictedPump& pump) {
  ProxyWaitHooks hooks;
  hooks.pump = [&pump] { return pump.PumpOnce() ? PumpResult::kContinue : PumpResult::kQuit; };
  return hooks;
}
