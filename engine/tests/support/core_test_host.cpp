
/*
 * Frames run from the window's timer callback, so they progress as messages are dispatched.
 * PumpPending drains the queue without waiting, and Advance alternates it with fake clock steps.
 * RunFor instead blocks in GetMessage between messages.
 */
#include "engine/tests/support/core_test_host.h"
#include "platform/time/clock.h"

CoreTestHost::CoreTestHost() {
  hwnd_ = plat::CreateWindow([this](plat::MSG& msg) {
    if (hook_ && hook_(msg)) return plat::LRESULT{0};
    return plat::DefWindowProc(msg);
  });
  plat::SetTimer(hwnd_, kFrameTimerId, kFrameInterval,
                 [this](plat::HWND, plat::UINT, uintptr_t, uint32_t) {
                   ++frames_;
                   core_.Run();
                 });
}

CoreTestHost::~CoreTestHost() {
  plat::KillTimer(hwnd_, kFrameTimerId);
  plat::DestroyWindow(hwnd_);
}

int CoreTestHost::PumpPending() {
  int count = 0;
  plat::MSG msg;
  while (plat::PeekMessage(&msg, plat::kNoWindow, 0, 0, plat::PM_REMOVE)) {
    if (msg.message == plat::WM_QUIT) {
      plat::PostQuitMessage(static_cast<int>(msg.wParam));  // leave it for the caller's loop
      break;
    }
    plat::DispatchMessage(msg);
    ++count;
  }
  return count;
}

void CoreTestHost::Advance(plat::FakeClock& clock, uint32_t ms) {
  // One big jump could merge timer ticks; with 1 ms steps, 20 ms leaves room for four 5 ms frames.
  for (uint32_t i = 0; i < ms; ++i) {
    clock.Advance(1);
    PumpPending();
  }
}

void CoreTestHost::RunFor(uint32_t ms) {
  const uint32_t start = plat::GetTickCount();
  // Wakes GetMessage around the deadline even if nothing else arrives.
  const uintptr_t stop_timer = plat::SetTimer(plat::kNoWindow, 0, ms);
  plat::MSG msg;
  // The unsigned difference stays right when the tick count wraps.
  while (plat::GetTickCount() - start < ms) {
    if (plat::GetMessage(&msg, plat::kNoWindow, 0, 0) <= 0) {
      plat::PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    plat::DispatchMessage(msg);
  }
  plat::KillTimer(plat::kNoWindow, stop_timer);
}
