#include "engine/media/clock/engine_clock.h"

#include "platform/time/clock.h"

namespace {

// a * b / c without overflow of the product.
uint64_t MulDiv(uint64_t a, uint64_t b, uint64_t c) {
  return static_cast<uint64_t>(static_cast<unsigned __int128>(a) * b / c);
}

}  // namespace

CEngineClock::CEngineClock() {
  const uint64_t frequency = plat::QueryPerformanceFrequency();
  frequency_ = frequency ? frequency : 1;
  Reset(0);
}

void CEngineClock::Reset(int64_t elapsed_ms) {
  const uint64_t elapsed = elapsed_ms > 0 ? static_cast<uint64_t>(elapsed_ms) : 0;
  start_ = plat::QueryPerformanceCounter() - MulDiv(frequency_, elapsed, 1000);
  tick_base_ = plat::GetTickCount() - static_cast<uint32_t>(elapsed);
  last_ = static_cast<int64_t>(elapsed);
}

int64_t CEngineClock::GetTime() {
  // Signed counts since the start: the modular difference still works for a start "before
  // zero", and a counter that ran back below the start gives a negative time.
  const auto counts = static_cast<int64_t>(plat::QueryPerformanceCounter() - start_);
  int64_t t = static_cast<int64_t>(static_cast<__int128>(counts) * 1000 /
                                   static_cast<__int128>(frequency_));
  if (t < last_) {
    // The counter went backwards: fall back to the tick count since the base.
    const uint32_t tick = plat::GetTickCount();
    t = static_cast<int64_t>(static_cast<uint32_t>(tick - tick_base_));
    if (tick < tick_base_) t -= 1;
  }
  last_ = t;
  return t;
}
