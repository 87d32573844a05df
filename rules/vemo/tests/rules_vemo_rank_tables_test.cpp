// The searches that read the rank tables of the trump and level answer what the general scans
// answer, on random hands under every trump and level.
#include <gtest/gtest.h>

#include <cstring>

#include "rules/rules_support.h"
#include "rules/tests/support/vemo_test_support.h"
#include "rules/vemo/vemo_rules.h"

namespace {

// A rules object whose queries can be sent down their general paths.
class ScanningRules : public CVemoRules {
 public:
  ScanningRules() : CVemoRules(kServerRuleOptions) {}
  // Until the next SetTrump, no query reads the rank tables.
  void DropRankTables() { infoTrump_ = -2; }
};

// Random counts of a two-deck hand, pairs frequent enough to make tractors common.
void RandomCounts(SeededRandomSource& random, int32_t* counts) {
  std::memset(counts, 0, sizeof(CardCounts));
  for (int i = 1; i < kVemoIndexCount; ++i) {
    if (VemoCardOf(i) >= 0) counts[i] = DrawBelow(random, 4) == 0 ? 0 : DrawBelow(random, 3);
  }
}

TEST(VemoRankTables, TractorSearchAgreesWithTheScan) {
  ScanningRules rules;
  SeededRandomSource random(11);
  int found = 0;
  for (int round = 0; round < 4000; ++round) {
    const int trump = DrawBelow(random, 5) - 1;  // none or a suit
    const int level = 1 + DrawBelow(random, 13);
    rules.SetTrump(trump, level);
    CardCounts hand;
    RandomCounts(random, hand);
    const int minGroups = 1 + DrawBelow(random, 3);
    const int size = 1 + DrawBelow(random, 2);
    const int suit = DrawBelow(random, SUIT_JOKER + 1);
    const int wanted = DrawBelow(random, 4);
    const int take = DrawBelow(random, 2);
    SCOPED_TRACE(testing::Message()
                 << "round " << round << " trump " << trump << " level " << level << " suit "
                 << suit << " groups " << minGroups << " size " << size << " length " << wanted);

    CardCounts fastCounts, fastOut, scanCounts, scanOut;
    std::memcpy(fastCounts, hand, sizeof hand);
    std::memcpy(scanCounts, hand, sizeof hand);
    int fastLength = wanted, scanLength = wanted;
    const int fast = rules.FindTractorInEx(minGroups, size, fastCounts, suit, fastOut, take,
                                           &fastLength, trump, level);
    rules.DropRankTables();
    const int scan = rules.FindTractorInEx(minGroups, size, scanCounts, suit, scanOut, take,
                                           &scanLength, trump, level);
    ASSERT_EQ(fast, scan);
    EXPECT_EQ(fastLength, scanLength);
    EXPECT_EQ(0, std::memcmp(fastOut, scanOut, sizeof fastOut));
    EXPECT_EQ(0, std::memcmp(fastCounts, scanCounts, sizeof fastCounts));
    found += fast;
  }
  EXPECT_GT(found, 400);  // the rounds reach the run and wrap code, not only the refusals
}

}  // namespace
