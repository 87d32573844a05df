// The game's follow-pattern comparison, decomposition and follow choosers answer as the plain
// steps (every search over whole counts) do, on random leads, hands and plays under the
// client's and the server's option words and every trump and level.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "rules/tests/support/reference_follow_rules.h"
#include "rules/vemo/vemo_rules.h"

namespace {

using rulestest::MakeRandomFollow;
using rulestest::RandomFollow;
using rulestest::ReferenceFollowRules;
using rulestest::SameDecomposition;

TEST(VemoFollowReference, SameAnswersOnRandomFollows) {
  constexpr int kCasesPerRules = 3000;
  for (int options : {kClientRuleOptions, kServerRuleOptions}) {
    CVemoRules fast(options);
    ReferenceFollowRules<CVemoRules, false> plain(options);
    // Each option word seeds its own generator, so a case number printed in a failure names the
    // same case on the next run.
    std::mt19937 rng(static_cast<unsigned>(options));
    for (int n = 0; n < kCasesPerRules; ++n) {
      const RandomFollow f = MakeRandomFollow(fast, rng, 2);
      SCOPED_TRACE(testing::Message() << "options " << options << " case " << n);
      // Both objects get the trump and level of the case before any query, since they keep tables
      // for them and must start alike.
      fast.SetTrump(f.trump, f.level);
      plain.SetTrump(f.trump, f.level);
      const int leadCount = static_cast<int>(f.lead.size());

      CardCounts playA, playB;
      // Each side works on its own copy of the play counts, so a change made by one cannot reach
      // the other's answer.
      std::memcpy(playA, f.playCounts, sizeof playA);
      std::memcpy(playB, f.playCounts, sizeof playB);
      EXPECT_EQ(fast.CompareDecompositions(f.leadCounts, f.ledSuit, f.handCounts, playA, 0, f.trump,
                                           f.level),
                plain.CompareDecompositions(f.leadCounts, f.ledSuit, f.handCounts, playB, 0,
                                            f.trump, f.level));
      // Both fills start at zero, so an entry written by only one side shows up in the comparison.
      CardCounts fillA = {}, fillB = {};
      EXPECT_EQ(fast.CheckFollowPattern(f.lead.data(), leadCount, f.ledSuit, f.handCounts, fillA, 1,
                                        f.trump, f.level),
                plain.CheckFollowPattern(f.lead.data(), leadCount, f.ledSuit, f.handCounts, fillB,
                                         1, f.trump, f.level));
      EXPECT_EQ(0, std::memcmp(fillA, fillB, sizeof fillA));

      EXPECT_TRUE(SameDecomposition(fast, plain, f));

      // The whole buffers are compared, not just the first leadCount cards, so a stray write
      // further on also fails.
      std::vector<CardId> outA(RandomFollow::kHandSlots), outB(RandomFollow::kHandSlots);
      fast.SelectFollowCards(f.hand.data(), RandomFollow::kHandSlots, outA.data(), f.ledSuit,
                             leadCount, f.lead.data(), f.trump, f.level);
      plain.SelectFollowCards(f.hand.data(), RandomFollow::kHandSlots, outB.data(), f.ledSuit,
                              leadCount, f.lead.data(), f.trump, f.level);
      EXPECT_EQ(outA, outB);
      // Stops at the first case that differs, which keeps one fault from repeating through
      // thousands of cases.
      if (HasFailure()) return;
    }
  }
}

}  // namespace
