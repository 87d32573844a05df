// Trick layer: the follow check, the follow-pattern comparison, the decomposition and the
// follow choosers answer as the plain steps (every search over whole counts) do, on random
// leads, hands and plays under several option words, trumps and levels, with two and three
// decks.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "rules/tests/support/reference_follow_rules.h"
#include "rules/tests/support/trick_test_rules.h"

namespace {

using namespace rulestest;

// Each word switches a different mix of rules, so the two implementations are compared with the
// follow pattern on and off and with the links between groups changed.
constexpr int kOptionWords[] = {
    kGameOptions,
    0,
    RULE_OPT_FOLLOW_PATTERN | RULE_OPT_ACE_LOW_LINK,
    RULE_OPT_FOLLOW_PATTERN | RULE_OPT_LEVEL_PLAIN | RULE_OPT_NO_TRUMP_LINKS,
    RULE_OPT_FOLLOW_PATTERN | RULE_OPT_NO_STRADDLE | RULE_OPT_ACE_LOW_LINK | RULE_OPT_LEVEL_PLAIN,
};

// Both rule objects get the same input and must agree, so no expected values are written down.
// Five option words, two deck counts and 1500 cases make 15000 follows. A difference tells only
// that the two disagree, not which of them is right.
TEST(RulesFollowReference, SameAnswersOnRandomFollows) {
  constexpr int kCasesPerRules = 1500;
  for (int decks = 2; decks <= 3; ++decks) {
    for (int options : kOptionWords) {
      TestTrickRules fast(options, decks);
      ReferenceFollowRules<TestTrickRules, true> plain(options, decks);
      // The seed comes from the option word and the deck count, so a failing case number from the
      // trace leads to the same hand on the next run.
      std::mt19937 rng(static_cast<unsigned>(options * 7 + decks));
      for (int n = 0; n < kCasesPerRules; ++n) {
        const RandomFollow f = MakeRandomFollow(fast, rng, decks);
        SCOPED_TRACE(testing::Message()
                     << "decks " << decks << " options " << options << " case " << n);
        const int leadCount = static_cast<int>(f.lead.size());
        const int playCount = static_cast<int>(f.play.size());
        EXPECT_EQ(
            fast.CheckFollow(f.hand.data(), RandomFollow::kHandSlots, f.play.data(), playCount,
                             f.ledSuit, leadCount, f.lead.data(), f.trump, f.level),
            plain.CheckFollow(f.hand.data(), RandomFollow::kHandSlots, f.play.data(), playCount,
                              f.ledSuit, leadCount, f.lead.data(), f.trump, f.level));

        // Each side works on its own copy, so nothing one call does to the play counts can reach
        // the other.
        CardCounts playA, playB;
        std::memcpy(playA, f.playCounts, sizeof playA);
        std::memcpy(playB, f.playCounts, sizeof playB);
        EXPECT_EQ(fast.CompareDecompositions(f.leadCounts, f.ledSuit, f.handCounts, playA, 0,
                                             f.trump, f.level),
                  plain.CompareDecompositions(f.leadCounts, f.ledSuit, f.handCounts, playB, 0,
                                              f.trump, f.level));
        // In fill mode the call writes the groups it picks into the table. Equal return values are
        // not enough then, so the filled tables are compared byte for byte too.
        CardCounts fillA = {}, fillB = {};
        EXPECT_EQ(fast.CompareDecompositions(f.leadCounts, f.ledSuit, f.handCounts, fillA, 1,
                                             f.trump, f.level),
                  plain.CompareDecompositions(f.leadCounts, f.ledSuit, f.handCounts, fillB, 1,
                                              f.trump, f.level));
        EXPECT_EQ(0, std::memcmp(fillA, fillB, sizeof fillA));

        EXPECT_TRUE(SameDecomposition(fast, plain, f));

        // Both vectors start out alike and cover all hand slots, so the comparison includes the
        // slots after the chosen cards.
        std::vector<CardId> outA(RandomFollow::kHandSlots), outB(RandomFollow::kHandSlots);
        for (int prefer = 0; prefer <= 1; ++prefer) {
          fast.SelectFollowCardsEx(f.hand.data(), RandomFollow::kHandSlots, outA.data(), f.ledSuit,
                                   leadCount, f.lead.data(), f.trump, f.level, prefer);
          plain.SelectFollowCardsEx(f.hand.data(), RandomFollow::kHandSlots, outB.data(), f.ledSuit,
                                    leadCount, f.lead.data(), f.trump, f.level, prefer);
          EXPECT_EQ(outA, outB);
        }
        // EXPECT lets all checks of one case report together; leaving here keeps one fault from
        // repeating over the remaining cases.
        if (HasFailure()) return;
      }
    }
  }
}

}  // namespace
