/*
 * Checks that a FakeClock steers all the time functions together, that the real clocks give
 * plausible values, and that random bytes differ between calls.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/random/random.h"
#include "platform/time/clock.h"

namespace {

TEST(Clock, FakeClockDrivesEverySource) {
  // Starts 16 ms before the tick wraps, so advancing 32 ms lands on 16.
  plat::FakeClock fake(0xFFFFFFF0u);
  fake.SetLocalTime({2014, 5, 9, 23, 59, 59, 500});
  fake.Advance(0x20);
  EXPECT_EQ(plat::GetTickCount(), 0x10u);  // wrapped
  EXPECT_EQ(plat::QueryPerformanceCounter(), 0x20u * 1000);
  EXPECT_EQ(plat::QueryPerformanceFrequency(), plat::FakeClock::kFrequency);
  fake.Advance(500);  // past midnight
  plat::LocalTime t = plat::GetLocalTime();
  EXPECT_EQ(t.year, 2014);
  EXPECT_EQ(t.month, 5);
  EXPECT_EQ(t.day, 10);
  EXPECT_EQ(t.hour, 0);
  EXPECT_EQ(t.second, 0);
  // 500 + 32 + 500 is 1032 ms: one second, which crosses midnight, and 32 ms.
  EXPECT_EQ(t.millisecond, 32);
}

TEST(Clock, RealClockRunsForward) {
  uint64_t a = plat::QueryPerformanceCounter();
  uint64_t b = plat::QueryPerformanceCounter();
  // Two quick readings may be equal.
  EXPECT_LE(a, b);
  EXPECT_GT(plat::GetLocalTime().year, 2000);
}

TEST(Random, FillsAndDiffers) {
  unsigned char a[32] = {}, b[32] = {};
  ASSERT_TRUE(plat::RandomBytes(a, sizeof a));
  ASSERT_TRUE(plat::RandomBytes(b, sizeof b));
  EXPECT_NE(0, std::memcmp(a, b, sizeof a));
}

}  // namespace
