// Time sources: the wrapping millisecond tick, a high-resolution counter and the local
// time, all replaceable together by a FakeClock in tests.
#pragma once

#include <cstdint>

namespace plat {

struct LocalTime {
  int year = 1970, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
};

uint32_t GetTickCount();  // milliseconds, wraps after 49.7 days
uint64_t QueryPerformanceCounter();
uint64_t QueryPerformanceFrequency();  // counts per second
LocalTime GetLocalTime();

// While a FakeClock lives, every function above reads it instead of the system.
// Advance() moves the tick, the counter (at 1 count per microsecond) and the local time.
class FakeClock {
 public:
  explicit FakeClock(uint32_t tick = 0);
  ~FakeClock();
  FakeClock(const FakeClock&) = delete;
  FakeClock& operator=(const FakeClock&) = delete;

  void Advance(uint32_t ms);
  void SetTick(uint32_t tick);
  void SetPerformanceCounter(uint64_t value);
  void SetLocalTime(const LocalTime& t);

  uint32_t Tick() const;
  uint64_t PerformanceCounter() const;
  LocalTime Local() const;

  static constexpr uint64_t kFrequency = 1000000;

 private:
  struct State;
  State* state_;
};

}  // namespace plat
