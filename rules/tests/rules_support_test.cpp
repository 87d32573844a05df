// Support functions: random draws and orders, elapsed time, level tables and titles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <set>
#include <vector>

#include "platform/time/clock.h"
#include "rules/rules_support.h"

namespace {

// Drives the shared support functions with inputs the tests control, so that random, time-based
// and table results can be compared with exact numbers. ScopedRandomSource swaps the current
// random source for the length of a block, and plat::FakeClock gives the tick that ElapsedSince
// reads, so both have to exist before the call under test. ConstantSource answers each draw with
// one value, which pins the edges of a range and imitates a generator that is stuck.
class ConstantSource : public IRandomSource {
 public:
  explicit ConstantSource(uint32_t v) : v_(v) {}
  uint32_t NextU32() override { return v_; }

 private:
  uint32_t v_;
};

TEST(RulesRandom, DrawsStayInRangeAndZeroIsSafe) {
  EXPECT_EQ(GetRandom(0), 0);
  EXPECT_EQ(GetRandom(-3), 0);
  for (int i = 0; i < 200; ++i) {
    const int r = GetRandom(7);
    EXPECT_GE(r, 0);
    EXPECT_LT(r, 7);
  }
  // The largest 32-bit word must map to the last value below the bound, 3 for a bound of 4, and
  // never to the bound itself.
  ConstantSource top(0xFFFFFFFFu);
  ScopedRandomSource use(top);
  EXPECT_EQ(GetRandom(4), 3);
  EXPECT_EQ(GetRandom(1), 0);
}

TEST(RulesRandom, ScopedSourceIsRestored) {
  ConstantSource zero(0);
  {
    ScopedRandomSource use(zero);
    EXPECT_EQ(&GetRandomSource(), &zero);
  }
  EXPECT_NE(&GetRandomSource(), &zero);
}

TEST(RulesRandom, RandomOrderIsAPermutation) {
  for (int n : {0, 1, 4, 108, 324}) {
    // Two stale entries go in first, so the size check also shows that old contents are replaced,
    // even for n = 0.
    std::vector<int32_t> order = {99, 98};
    EXPECT_EQ(MakeRandomOrder(order, n, 0), 1);
    ASSERT_EQ(static_cast<int>(order.size()), n);
    std::vector<int32_t> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int32_t> expected(n);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(sorted, expected) << n;
  }
}

TEST(RulesRandom, OrderFollowsTheSourceAndEndsWithADegenerateOne) {
  SeededRandomSource a(42), b(42);
  std::vector<int32_t> first, second;
  {
    ScopedRandomSource use(a);
    MakeRandomOrder(first, 108, 5);
  }
  {
    ScopedRandomSource use(b);
    // The third argument differs (5 above, 9 here) and the orders must still match: equal sources
    // give equal orders.
    MakeRandomOrder(second, 108, 9);
  }
  EXPECT_EQ(first, second);
  // A source that always answers the same still yields a permutation, without hanging.
  ConstantSource stuck(12345);
  ScopedRandomSource use(stuck);
  std::vector<int32_t> order;
  MakeRandomOrder(order, 54, 0);
  EXPECT_EQ(std::set<int32_t>(order.begin(), order.end()).size(), 54u);
}

TEST(RulesRandom, SeededDrawsSpreadOverTheRange) {
  SeededRandomSource source(7);
  int seen[5] = {};
  for (int i = 0; i < 5000; ++i) ++seen[DrawBelow(source, 5)];
  // 5000 draws over five values average 1000 each; 800 leaves room for chance, and the fixed seed
  // makes the outcome repeatable.
  for (int v : seen) EXPECT_GT(v, 800);
}

TEST(RulesTime, ElapsedSince) {
  plat::FakeClock clock(1000);
  int s = -1, m = -1;
  // A start tick of 0 counts as not started: the clock reads 1000, yet both outputs become 0
  // instead of one second.
  EXPECT_EQ(ElapsedSince(0, &s, &m, 60000), 0);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(m, 0);
  clock.Advance(61000);
  EXPECT_EQ(ElapsedSince(1000, &s, &m, 60000), 1);
  EXPECT_EQ(s, 61);
  EXPECT_EQ(m, 1);
  // 61 seconds exceed the cap of 60, but the call still returns 1, so the return value alone does
  // not reveal a capped time.
  EXPECT_EQ(ElapsedSince(1000, &s, &m, 60), 1);  // above the cap: 0
  EXPECT_EQ(s, 0);
  EXPECT_EQ(m, 0);
}

TEST(RulesTime, ElapsedAcrossTheTickWrap) {
  plat::FakeClock clock(0xFFFFF000u);
  clock.Advance(0x2000);  // wraps past zero
  int s = 0, m = 0;
  // The clock now reads 0x1000; unsigned subtraction still gives 0x2000 = 8192 ms, hence 8 whole
  // seconds.
  ElapsedSince(0xFFFFF000u, &s, &m, 60000);
  EXPECT_EQ(s, 8);
}

TEST(RulesLevels, LevelByScore) {
  // Rows are score, divisor, level: 199 / 2 = 99 stays at level 3, while 200 / 2 = 100 reaches 4.
  // Level 19 is the ceiling and negative scores give 0.
  const int cases[][3] = {{99, 1, 3}, {100, 1, 4}, {86640, 1, 19}, {0, 1, 0},   {-5, 1, 0},
                          {10, 1, 1}, {9, 1, 0},   {199, 2, 3},    {200, 2, 4}, {1000000, 1, 19}};
  for (const auto& c : cases) EXPECT_EQ(GetLevelByScore(c[0], c[1]), c[2]) << c[0] << " x" << c[1];
}

TEST(RulesLevels, DerivedBases) {
  const int32_t scores[] = {700, 95, 3000};
  EXPECT_EQ(GetValueByMinLevel(scores, 0, 3, 1), 4);   // 95 -> level 3 -> value 4
  EXPECT_EQ(GetValueByMinLevel(scores, 0, 1, 1), 14);  // 700 -> level 7
  const int32_t deposits[] = {250, 900};
  EXPECT_EQ(GetBaseByMinScore(deposits, -1, 2), 2);
  EXPECT_EQ(GetBaseByMinScore(deposits, 25, 2), 6);
  const int32_t poor[] = {30, 5000};
  EXPECT_EQ(GetBaseByMinScore(poor, 0, 2), 1);  // below 100 counts as 100
  const int32_t rich[] = {800};
  EXPECT_EQ(GetBaseByMinScore(rich, 9, 1), 8);
}

TEST(RulesTitles, LookupCopiesBoundedAndKeepsOutOnMiss) {
  LevelTitleMap titles;
  LevelTitle t{7, {}};
  std::strcpy(t.title, "青铜选手大师级别");  // 16 bytes of GBK
  titles[3] = t;
  char out[16];
  std::memset(out, 'x', sizeof out);
  EXPECT_EQ(FindLevelTitle(&titles, 4, out, sizeof out), 0);
  EXPECT_EQ(out[0], 'x');
  LookupLevelTitle(nullptr, 3, out, sizeof out);
  EXPECT_EQ(out[0], 'x');
  EXPECT_EQ(FindLevelTitle(&titles, 3, out, sizeof out), 1);
  // 16 bytes of text in a 16-byte field: cut to 14 bytes (7 whole characters) + terminator.
  EXPECT_EQ(std::strlen(out), 14u);
  // Fifteen bytes would fit beside the terminator, but the last one would be half of a two-byte
  // character.
  EXPECT_EQ(std::string(out), std::string(t.title, 14));
  char wide[32];
  LookupLevelTitle(&titles, 3, wide, sizeof wide);
  EXPECT_STREQ(wide, t.title);
}

}  // namespace
