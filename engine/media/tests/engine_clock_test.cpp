/*
 * Drives the engine clock with a fake counter and tick count to check elapsed milliseconds, resets
 * and the fallback between the two sources. The fake must exist before the clock, which takes its
 * starting point when it is built.
 */
#include <gtest/gtest.h>

#include "engine/media/clock/engine_clock.h"
#include "platform/time/clock.h"

namespace {

constexpr uint64_t kPerMs = plat::FakeClock::kFrequency / 1000;

TEST(EngineClock, CountsMillisecondsSinceTheReset) {
  plat::FakeClock fake(1000);
  fake.SetPerformanceCounter(5'000'000);
  CEngineClock clock;
  EXPECT_EQ(clock.GetTime(), 0);
  fake.Advance(16);
  EXPECT_EQ(clock.GetTime(), 16);
  fake.SetPerformanceCounter(fake.PerformanceCounter() + kPerMs / 2);  // half a millisecond
  EXPECT_EQ(clock.GetTime(), 16);

  clock.Reset(5000);
  EXPECT_EQ(clock.GetTime(), 5000);
  fake.Advance(250);
  EXPECT_EQ(clock.GetTime(), 5250);
  EXPECT_EQ(clock.Configure(123), 0);
}

TEST(EngineClock, AResetBeyondTheCounterStillCountsForward) {
  plat::FakeClock fake(0);
  fake.SetPerformanceCounter(0);  // the start lies "before" zero
  CEngineClock clock;
  clock.Reset(100000);
  // The start lies 100000 ms before counter zero, so one more millisecond gives 100001.
  fake.Advance(1);
  EXPECT_EQ(clock.GetTime(), 100001);
}

TEST(EngineClock, FallsBackToTheTickCountWhenTheCounterRunsBack) {
  plat::FakeClock fake(20000);
  fake.SetPerformanceCounter(900 * kPerMs);
  CEngineClock clock;
  fake.Advance(500);
  ASSERT_EQ(clock.GetTime(), 500);

  fake.SetPerformanceCounter(900 * kPerMs);  // the counter jumps back to the reset point
  // The counter now shows no time since the reset, but the ticks moved from 20000 to 20700, which
  // gives 700.
  fake.SetTick(20000 + 700);
  EXPECT_EQ(clock.GetTime(), 700) << "tick count since the reset";
}

TEST(EngineClock, TickFallbackAcrossAWrapOfTheTickCount) {
  plat::FakeClock fake(0xFFFFFF00u);
  fake.SetPerformanceCounter(10 * kPerMs);
  CEngineClock clock;
  // 0xFFFFFF00 is 256 below the wrap, so the tick count ends at 144.
  fake.Advance(400);  // the tick count wraps past zero
  ASSERT_EQ(clock.GetTime(), 400);
  fake.SetPerformanceCounter(0);
  // 400 ms by the unsigned difference, one less for the wrap.
  EXPECT_EQ(clock.GetTime(), 399);
}

TEST(EngineClock, NeverGoesBackWhileTheCounterRunsForward) {
  plat::FakeClock fake(0);
  CEngineClock clock;
  int64_t last = clock.GetTime();
  for (int i = 0; i < 1000; ++i) {
    // The steps run from 0 to 1998 counts, so the counter sometimes stands still between two
    // readings.
    fake.SetPerformanceCounter(fake.PerformanceCounter() + static_cast<uint64_t>(i % 7) * 333);
    int64_t now = clock.GetTime();
    ASSERT_GE(now, last);
    last = now;
  }
}

}  // namespace
