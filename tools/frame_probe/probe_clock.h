// The probe's clock when VEMO_PROBE_FAKE_CLOCK is set: every time source of the process reads
// a fake clock that follows the real one, and the step "skip MS" moves it on at once, so that
// a test sees what a long wait brings without waiting.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "platform/time/clock.h"

class CProbeClock {
 public:
  // Installs the fake clock at the real tick and local time; it keeps up with real time until
  // destroyed.
  CProbeClock();
  ~CProbeClock();
  CProbeClock(const CProbeClock&) = delete;
  CProbeClock& operator=(const CProbeClock&) = delete;

  // The probe's clock, when the environment asks for it; null otherwise.
  static std::unique_ptr<CProbeClock> FromEnvironment();
  // The clock jumps ms ahead; false without a probe clock.
  static bool Skip(uint32_t ms);

 private:
  void Follow();

  const plat::LocalTime startLocal_;  // read before the fake clock takes over
  plat::FakeClock fake_;
  std::atomic<bool> stop_{false};
  std::thread follower_;
};
