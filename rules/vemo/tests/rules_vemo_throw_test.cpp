// A throw judged in one pass gives what the check without force and then with force gives, under
// every throw option, on random one-suit throws from random deals.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "rules/rules_support.h"
#include "rules/tests/support/vemo_test_support.h"
#include "rules/vemo/vemo_rules.h"

using namespace vemotest;

namespace {

// The check the way the server made it before: without force, and with force once that fails.
int JudgeInTwoPasses(CVemoRules& rules, const CardId* cards, int thrower, CardId* forced) {
  // The whole array of hand counts is passed from chair 0 on, so both checks work from the same
  // hands.
  const auto* hands = reinterpret_cast<const CardCounts*>(rules.GetHand(0));
  const int trump = rules.GetTrump(), level = rules.GetCurrentLevel();
  FillMinusOne(forced, kMaxPlayCards);
  if (rules.CheckThrowList(cards, thrower, hands, 0, forced, trump, level)) return 1;
  // The failed first check may have left ids in forced. Clearing it again makes the result depend
  // on the forced check alone.
  FillMinusOne(forced, kMaxPlayCards);
  rules.CheckThrowList(cards, thrower, hands, 1, forced, trump, level);
  return 0;
}

// Deals are random but legal, and each rule option gets its own rules object. A throw goes through
// both judgements on the same table, and the answer and every slot of the forced cards must match.
TEST(VemoThrow, OnePassAgreesWithTheTwoChecks) {
  const int32_t options[] = {
      kServerRuleOptions,
      kServerRuleOptions & ~RULE_OPT_510K,
      kServerRuleOptions | RULE_OPT_THROW_UNCHECKED,
      kServerRuleOptions | RULE_OPT_FORCE_LOWEST_PART,
      kServerRuleOptions | RULE_OPT_THROW_ANY_SINGLE,
      kServerRuleOptions | RULE_OPT_FORCE_ONE_CARD | RULE_OPT_FORCE_LARGEST,
  };
  // The fixed seed repeats the same deals on each run, so a failure can be reproduced and the
  // counts at the end stay stable.
  SeededRandomSource random(7);
  int failed = 0, stood = 0;
  for (const int32_t option : options) {
    SCOPED_TRACE(option);
    CVemoRules rules(option);
    for (int deal = 0; deal < 40; ++deal) {
      std::vector<CardId> deck(kVemoCardCount);
      for (int id = 0; id < kVemoCardCount; ++id) deck[id] = id;
      for (int i = kVemoCardCount - 1; i > 0; --i) {
        std::swap(deck[i], deck[DrawBelow(random, i + 1)]);
      }
      std::vector<std::vector<CardId>> hands(kVemoChairs);
      // Cards go round the chairs one by one: 4 * 25 = 100 are dealt, and the last 8 of the 108
      // form the bottom.
      for (int k = 0; k < kVemoChairs * kVemoHandCards; ++k)
        hands[k % kVemoChairs].push_back(deck[k]);
      const std::vector<CardId> bottom(deck.end() - kVemoBottomCards, deck.end());
      const int trump = DrawBelow(random, 5);  // four suits or none
      const int level = 1 + DrawBelow(random, 9);
      ArrangeDeal(rules, hands, bottom, 0, trump == 4 ? kNoTrump : trump, level);

      for (int chair = 0; chair < kVemoChairs; ++chair) {
        // Cards are grouped by the suit GetIndexSuit gives under this trump and level, not by the
        // printed suit, so a throw stays within one suit as the rules see it.
        for (int suit = 0; suit <= SUIT_JOKER; ++suit) {
          std::vector<CardId> held;
          for (CardId c : hands[chair]) {
            if (rules.GetIndexSuit(VemoIndexOf(c), rules.GetTrump(), level) == suit) {
              held.push_back(c);
            }
          }
          if (held.size() < 2) continue;
          for (int trial = 0; trial < 4; ++trial) {
            CardId cards[kMaxPlayCards];
            FillMinusOne(cards, kMaxPlayCards);
            int n = 0;
            for (CardId c : held) {
              // Each held card is taken with a chance of two in three. The slots after the last
              // one keep their -1.
              if (DrawBelow(random, 3) != 0) cards[n++] = c;
            }
            if (n < 2) continue;
            CardId want[kMaxPlayCards], got[kMaxPlayCards];
            const int expected = JudgeInTwoPasses(rules, cards, chair, want);
            ASSERT_EQ(rules.JudgeThrow(cards, chair, got), expected);
            // got is not initialised here, so comparing the full length also requires JudgeThrow
            // to fill the unused slots with -1.
            ASSERT_TRUE(std::equal(want, want + kMaxPlayCards, got));
            (expected ? stood : failed) += 1;
          }
        }
      }
    }
  }
  // Both answers are met often.
  EXPECT_GT(failed, 100);
  EXPECT_GT(stood, 100);
}

}  // namespace
