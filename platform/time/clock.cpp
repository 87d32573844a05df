/*
 * Serves the tick, the performance counter and the local time from the system clocks, or from a
 * FakeClock while one is installed. The fake registers itself in g_fake when constructed and
 * removes itself when destroyed; the free functions look there first on each call. Its values live
 * in State behind a mutex, so one thread may advance the time while others read it.
 */
#include "platform/time/clock.h"

#include <atomic>
#include <cassert>
#include <ctime>
#include <mutex>

namespace plat {

struct FakeClock::State {
  mutable std::mutex mutex;
  uint32_t tick = 0;
  uint64_t counter = 0;
  LocalTime local{2014, 5, 9, 12, 0, 0, 0};
  int64_t local_offset_ms = 0;  // advanced time since local was set
};

namespace {

// Not owned. A caller uses the pointer after loading it, so the fake must outlive any clock call
// still running on another thread.
std::atomic<FakeClock*> g_fake{nullptr};

uint64_t MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000000u + static_cast<uint64_t>(ts.tv_nsec);
}

// Normalises a calendar time plus an offset through the C library (no time zone involved).
LocalTime AddMs(const LocalTime& base, int64_t ms) {
  std::tm tm{};
  tm.tm_year = base.year - 1900;
  tm.tm_mon = base.month - 1;
  tm.tm_mday = base.day;
  tm.tm_hour = base.hour;
  tm.tm_min = base.minute;
  tm.tm_sec = base.second;
  int64_t total_ms = base.millisecond + ms;
  int64_t secs = total_ms / 1000;
  int64_t rest = total_ms % 1000;
  // Division truncates toward zero: a total of -1 ms gives 0 s and -1 ms, corrected here to -1 s
  // and 999 ms.
  if (rest < 0) {
    rest += 1000;
    --secs;
  }
  // timegm reads the fields as UTC, so no daylight-saving jump can disturb the sum.
  time_t t = timegm(&tm) + static_cast<time_t>(secs);
  std::tm out{};
  gmtime_r(&t, &out);
  return {out.tm_year + 1900, out.tm_mon + 1, out.tm_mday,           out.tm_hour,
          out.tm_min,         out.tm_sec,     static_cast<int>(rest)};
}

}  // namespace

FakeClock::FakeClock(uint32_t tick) : state_(new State) {
  state_->tick = tick;
  FakeClock* expected = nullptr;
  // The exchange succeeds only while no other fake is installed.
  bool installed = g_fake.compare_exchange_strong(expected, this);
  assert(installed && "only one FakeClock at a time");
  (void)installed;
}

FakeClock::~FakeClock() {
  // Unregistered before its state is deleted, so that later calls go back to the system clocks.
  g_fake.store(nullptr);
  delete state_;
}

void FakeClock::Advance(uint32_t ms) {
  std::lock_guard lock(state_->mutex);
  state_->tick += ms;
  // 1000 counts per millisecond; the 32-bit tick above wraps, this counter is 64 bits wide.
  state_->counter += static_cast<uint64_t>(ms) * (kFrequency / 1000);
  state_->local_offset_ms += ms;
}

void FakeClock::SetTick(uint32_t tick) {
  std::lock_guard lock(state_->mutex);
  state_->tick = tick;
}

void FakeClock::SetPerformanceCounter(uint64_t value) {
  std::lock_guard lock(state_->mutex);
  state_->counter = value;
}

void FakeClock::SetLocalTime(const LocalTime& t) {
  std::lock_guard lock(state_->mutex);
  state_->local = t;
  // Time advanced earlier must not shift the newly set time.
  state_->local_offset_ms = 0;
}

uint32_t FakeClock::Tick() const {
  std::lock_guard lock(state_->mutex);
  return state_->tick;
}

uint64_t FakeClock::PerformanceCounter() const {
  std::lock_guard lock(state_->mutex);
  return state_->counter;
}

LocalTime FakeClock::Local() const {
  std::lock_guard lock(state_->mutex);
  // Derived from the base at each read, so the stored time is never changed by advancing.
  return AddMs(state_->local, state_->local_offset_ms);
}

uint32_t GetTickCount() {
  if (FakeClock* f = g_fake.load()) return f->Tick();
  // Dropping the upper bits produces the wrap at 2^32 ms.
  return static_cast<uint32_t>(MonotonicNs() / 1000000u);
}

uint64_t QueryPerformanceCounter() {
  if (FakeClock* f = g_fake.load()) return f->PerformanceCounter();
  return MonotonicNs();
}

uint64_t QueryPerformanceFrequency() {
  if (g_fake.load()) return FakeClock::kFrequency;
  return 1000000000u;
}

LocalTime GetLocalTime() {
  if (FakeClock* f = g_fake.load()) return f->Local();
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm tm{};
  localtime_r(&ts.tv_sec, &tm);
  return {tm.tm_year + 1900,
          tm.tm_mon + 1,
          tm.tm_mday,
          tm.tm_hour,
          tm.tm_min,
          tm.tm_sec,
          static_cast<int>(ts.tv_nsec / 1000000)};
}

}  // namespace plat
