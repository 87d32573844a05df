// Stands in for the host window until it exists: a window of the message core whose 5 ms
// timer runs one GameCore frame per tick, on the thread that made the host.
#pragma once

#include <cstdint>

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
  plat::HWND hwnd_ = plat::kNoWindow;
  int frames_ = 0;
};
