// Stands in for the host window until it exists: a window of the message core whose 5 ms
// timer runs one GameCore frame per tick, on the thread that made the host.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/gamecore/game_core.h"
#include "platform/msg/message_core.h"

namespace plat {
class FakeClock;
}

class CoreTestHost {
 public:
  static constexpr uint32_t kFrameInterval = 5;  // ms
  static constexpr uintptr_t kFrameTimerId = 1;

  CoreTestHost();
  ~CoreTestHost();
  CoreTestHost(const CoreTestHost&) = delete;
  CoreTestHost& operator=(const CoreTestHost&) = delete;

  // Messages of the host's window go to the hook first; those it answers true for are
  // handled, the rest get the default processing.
  using MessageHook = std::function<bool(plat::MSG& msg)>;
  void SetMessageHook(MessageHook hook) { hook_ = std::move(hook); }

  GameCore& GetCore() { return core_; }
  plat::HWND GetWindow() const { return hwnd_; }
  int GetFrameCount() const { return frames_; }

  // Dispatches every message that is available now; answers how many.
  int PumpPending();
  // Moves a FakeClock on by ms in 1 ms steps, pumping after each step.
  void Advance(plat::FakeClock& clock, uint32_t ms);
  // Runs the message loop for ms of GetTickCount time, or until WM_QUIT.
  void RunFor(uint32_t ms);

 private:
  GameCore core_;
  MessageHook hook_;
  plat::HWND hwnd_ = plat::kNoWindow;
  int frames_ = 0;
};
