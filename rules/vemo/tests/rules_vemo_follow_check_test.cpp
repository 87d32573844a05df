// The server's follow check, made on the counts the rules keep, answers what the trick layer's
// CheckFollow answers on the hand's cards, for random follows to random one-suit leads.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "rules/rules_support.h"
#include "rules/tests/support/vemo_test_support.h"
#include "rules/vemo/vemo_rules.h"

using namespace vemotest;

namespace {

// Shuffles by swapping each place from the top with one at or below it, then deals round robin.
// The hands use the front of the deck and the bottom its last cards, so the two never overlap.
std::vector<std::vector<CardId>> RandomHands(SeededRandomSource& random,
                                             std::vector<CardId>* bottom) {
  std::vector<CardId> deck(kVemoCardCount);
  for (int id = 0; id < kVemoCardCount; ++id) deck[id] = id;
  for (int i = kVemoCardCount - 1; i > 0; --i) std::swap(deck[i], deck[DrawBelow(random, i + 1)]);
  std::vector<std::vector<CardId>> hands(kVemoChairs);
  for (int k = 0; k < kVemoChairs * kVemoHandCards; ++k) hands[k % kVemoChairs].push_back(deck[k]);
  bottom->assign(deck.end() - kVemoBottomCards, deck.end());
  return hands;
}

// Unused slots are filled with -1 first, so the record holds no stray card ids. The list must fit
// in kMaxPlayCards, since the copy does not cut it.
PlayRecord PlayOf(int chair, const std::vector<CardId>& cards) {
  PlayRecord r{};
  r.chair = chair;
  FillMinusOne(r.play.cards, kMaxPlayCards);
  std::copy(cards.begin(), cards.end(), r.play.cards);
  r.play.cardCount = static_cast<int>(cards.size());
  return r;
}

// The suit is the effective one under the trump and level set in the rules, so a pair of side
// jacks counts as trumps. Call it only after the deal is arranged.
bool HoldsPairOf(CVemoRules& rules, const std::vector<CardId>& cards, int suit) {
  CardCounts counts = {};
  for (CardId c : cards) ++counts[VemoIndexOf(c)];
  for (int i = 1; i < kVemoIndexCount; ++i) {
    if (counts[i] >= 2 && rules.GetIndexSuit(i, rules.GetTrump(), rules.GetCurrentLevel()) == suit)
      return true;
  }
  return false;
}

TEST(VemoFollowCheck, AgreesWithTheTrickLayersCheck) {
  const int32_t options[] = {kServerRuleOptions, kServerRuleOptions & ~RULE_OPT_FOLLOW_PATTERN};
  SeededRandomSource random(11);
  int accepted = 0, refused = 0, patternRefused = 0;
  for (const int32_t option : options) {
    SCOPED_TRACE(option);
    CVemoRules rules(option);
    for (int deal = 0; deal < 150; ++deal) {
      std::vector<CardId> bottom;
      const auto hands = RandomHands(random, &bottom);
      const int trump = DrawBelow(random, 5);  // four suits or none
      const int level = 1 + DrawBelow(random, 9);
      ArrangeDeal(rules, hands, bottom, 0, trump == 4 ? kNoTrump : trump, level);
      const int t = rules.GetTrump();
      auto suitOf = [&](CardId c) { return rules.GetIndexSuit(VemoIndexOf(c), t, level); };

      // A lead of some of chair 0's cards of one suit (a single, pair, tractor or throw).
      const int suit = suitOf(hands[0][DrawBelow(random, kVemoHandCards)]);
      std::vector<CardId> lead;
      for (CardId c : hands[0]) {
        if (suitOf(c) == suit && DrawBelow(random, 3) != 0) lead.push_back(c);
      }
      // A refused lead is skipped; an accepted one is recorded by the same call, which passes the
      // turn to the first follower.
      if (lead.empty() || CheckAndRecord(rules, PlayOf(0, lead)) == 0) continue;
      // Followers answer the group as recorded, so count and cards come from the record and not
      // from the list asked for.
      const PlayGroup led = rules.GetDealState()->plays[0];

      for (int follower = 1; follower < kVemoChairs; ++follower) {
        const int chair = rules.GetCurrentChair();
        CardId hand[kVemoMaxHand];
        const int held = rules.GetHandCards(chair, hand);
        // A follow never needs more cards than the hand has.
        const int n = std::min(led.cardCount, held);
        CardId chosen[kVemoMaxHand];
        rules.SelectFollowCards(hand, kVemoMaxHand, chosen, suit, n, led.cards, t, level);
        const std::vector<CardId> follow(chosen, chosen + n);

        // The chooser's follow, it with one card changed, and random picks led suit first.
        std::vector<std::vector<CardId>> candidates = {follow};
        for (int trial = 0; trial < 6; ++trial) {
          std::vector<CardId> changed = follow;
          const CardId other = hand[DrawBelow(random, held)];
          // Putting in a card the follow already has would list it twice, so such a draw yields no
          // candidate.
          if (std::find(changed.begin(), changed.end(), other) == changed.end()) {
            changed[DrawBelow(random, n)] = other;
            candidates.push_back(changed);
          }
          std::vector<CardId> pool(hand, hand + held);
          // About one led-suit card in four is left behind at random, so some picks break the duty
          // to follow and others meet it. The predicate draws random numbers, which works because
          // stable_partition applies it exactly once to each card.
          std::stable_partition(pool.begin(), pool.end(), [&](CardId c) {
            return suitOf(c) == suit && DrawBelow(random, 4);
          });
          candidates.emplace_back(pool.begin(), pool.begin() + n);
        }
        const std::vector<CardId> handList(hand, hand + held);
        // Pairs matter only when both the lead and the hand have one in the led suit; refusals in
        // that case are counted apart.
        const bool pattern = HoldsPairOf(rules, lead, suit) && HoldsPairOf(rules, handList, suit);
        for (const auto& play : candidates) {
          const int expected = rules.CheckFollow(hand, kVemoMaxHand, play.data(), n, suit,
                                                 led.cardCount, led.cards, t, level);
          CardId out[kMaxPlayCards];
          const PlayRecord request = PlayOf(chair, play);
          // All candidates are judged against the same hand and turn, so the loop relies on
          // CheckPlay leaving the deal unchanged.
          ASSERT_EQ(rules.CheckPlay(&request, out), expected) << "follower " << follower;
          (expected ? accepted : refused) += 1;
          patternRefused += pattern && !expected;
        }
        // The chooser's own follow must be accepted, and recording it moves the turn on to the
        // next follower.
        ASSERT_EQ(CheckAndRecord(rules, PlayOf(chair, follow)), 1);
      }
    }
  }
  // Both answers are met often, also where the lead's pairs decide.
  EXPECT_GT(accepted, 2000);
  // Without these floors the test could pass on candidates that are nearly all legal.
  EXPECT_GT(refused, 1000);
  EXPECT_GT(patternRefused, 200);
}

}  // namespace
