// The searches that read what the rules keep (the rank tables of the trump and level, each
// chair's hand set and held counts) answer what the general paths answer, on random hands under
// every trump and level.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "rules/rules_support.h"
#include "rules/tests/support/vemo_test_support.h"
#include "rules/vemo/vemo_rules.h"

namespace {

// A rules object whose queries can be sent down their general paths.
class ScanningRules : public CVemoRules {
 public:
  explicit ScanningRules(int32_t options = kServerRuleOptions) : CVemoRules(options) {}
  // Until the next SetTrump, no query reads the rank tables.
  void DropRankTables() { infoTrump_ = -2; }
  using CVemoRules::IsThrowOfGroups;
  using CVemoRules::Largest510K;
  // The throw's answer from its parts taken one by one against every hand.
  int JudgeThrowByParts(const int32_t* counts, int suit, int thrower, CardId* forced) {
    FillMinusOne(forced, kMaxPlayCards);
    return CheckThrowPartsOnce(counts, suit, thrower, hands_, forced, trump_, level_);
  }
  // Builds the tables of a trump and level afresh, passing by the kept ones.
  void BuildTablesAfresh(int trump, int level) {
    trump_ = trump;
    level_ = level;
    BuildRankTables(trump, level);
  }
  // The tables as the queries read them: each suit's index list up to its count.
  bool SameTablesAs(const ScanningRules& other) const {
    auto same = [](const auto& a, const auto& b) { return std::memcmp(a, b, sizeof a) == 0; };
    bool lists = same(suitIndexCount_, other.suitIndexCount_);
    for (int suit = 0; lists && suit <= SUIT_JOKER; ++suit) {
      lists = std::memcmp(suitIndexes_[suit], other.suitIndexes_[suit], suitIndexCount_[suit]) == 0;
    }
    return lists && same(rankById_, other.rankById_) && same(rankByIndex_, other.rankByIndex_) &&
           same(indexInfo_, other.indexInfo_) && infoTrump_ == other.infoTrump_ &&
           infoLevel_ == other.infoLevel_ && trump_ == other.trump_ && level_ == other.level_;
  }
};

// Random counts of a two-deck hand, pairs frequent enough to make tractors common.
void RandomCounts(SeededRandomSource& random, int32_t* counts) {
  std::memset(counts, 0, sizeof(CardCounts));
  for (int i = 1; i < kVemoIndexCount; ++i) {
    if (VemoCardOf(i) >= 0) counts[i] = DrawBelow(random, 4) == 0 ? 0 : DrawBelow(random, 3);
  }
}

TEST(VemoFastPaths, TractorSearchAgreesWithTheScan) {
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
    // Counts change only by a run taken (FindTractorIn passes them straight on).
    if (!fast || !take) {
      EXPECT_EQ(0, std::memcmp(fastCounts, hand, sizeof hand));
    }
    found += fast;
  }
  EXPECT_GT(found, 400);  // the rounds reach the run and wrap code, not only the refusals
}

// Trumps and levels met again are answered from the kept tables; they must be those a fresh
// build makes, whatever was set between (levels outside the kept range included).
TEST(VemoFastPaths, KeptRankTablesAreThoseBuiltAfresh) {
  ScanningRules kept, fresh;
  SeededRandomSource random(5);
  for (int round = 0; round < 600; ++round) {
    const int trump = DrawBelow(random, 5) - 1;
    const int level = DrawBelow(random, 18);  // 16 and 17 are built each time
    SCOPED_TRACE(testing::Message()
                 << "round " << round << " trump " << trump << " level " << level);
    kept.SetTrump(trump, level);
    fresh.BuildTablesAfresh(trump, level);
    ASSERT_TRUE(kept.SameTablesAs(fresh));
  }
}

// Card copy 0 or 1 of a face.
CardId CopyOf(int face, int copy) {
  const CardId first = VemoCardOf(face);
  return first + copy * (first >= 104 ? 2 : 13);
}

// A hand of up to size cards, each face drawn as none, one or both of its cards: both
// pairShare times in ten, so that hands range from loose cards to runs of pairs.
std::vector<CardId> RandomHand(SeededRandomSource& random, int size, int pairShare) {
  std::vector<int> faces;
  for (int i = 1; i < kVemoIndexCount; ++i) {
    if (VemoCardOf(i) >= 0) faces.push_back(i);
  }
  for (int k = static_cast<int>(faces.size()) - 1; k > 0; --k) {
    std::swap(faces[k], faces[DrawBelow(random, k + 1)]);
  }
  std::vector<CardId> hand;
  for (int face : faces) {
    const int draw = DrawBelow(random, 10);
    const int copies = draw < pairShare ? 2 : draw < pairShare + 3 ? 1 : 0;
    for (int copy = 0; copy < copies && static_cast<int>(hand.size()) < size; ++copy) {
      hand.push_back(CopyOf(face, copy));
    }
  }
  return hand;
}

// A lead of one effective suit from the cards outside the follower's hand: a few faces, one or
// two cards of each. Answers the card count (0: the suit has no such cards).
int RandomLead(SeededRandomSource& random, CVemoRules& rules, const std::vector<CardId>& hand,
               int suit, CardId* lead) {
  FillMinusOne(lead, kMaxPlayCards);
  bool held[kVemoCardCount] = {};
  for (CardId c : hand) held[c] = true;
  const int trump = rules.GetTrump(), level = rules.GetCurrentLevel();
  const int faces = 1 + DrawBelow(random, 4);
  int n = 0;
  for (int f = 0; f < faces; ++f) {
    const int index = 1 + DrawBelow(random, kVemoIndexCount - 1);
    if (VemoCardOf(index) < 0 || rules.GetIndexSuit(index, trump, level) != suit) continue;
    const int copies = 1 + DrawBelow(random, 2);
    for (int copy = 0, taken = 0; copy < 2 && taken < copies; ++copy) {
      const CardId c = CopyOf(index, copy);
      bool listed = false;
      for (int k = 0; k < n; ++k) listed = listed || lead[k] == c;
      if (!held[c] && !listed) {
        lead[n++] = c;
        ++taken;
      }
    }
  }
  return n;
}

TEST(VemoFastPaths, ChairFollowAgreesWithTheChooserOnTheHandList) {
  const int32_t options[] = {
      kServerRuleOptions,
      kServerRuleOptions & ~RULE_OPT_FOLLOW_PATTERN,
      kServerRuleOptions | RULE_OPT_TRUMP_510K_TOP_FOLLOW,
      kClientRuleOptions,
  };
  SeededRandomSource random(5);
  int patterned = 0;
  for (const int32_t option : options) {
    CVemoRules rules(option);
    for (int round = 0; round < 3000; ++round) {
      const int chair = DrawBelow(random, kVemoChairs);
      std::vector<std::vector<CardId>> hands(kVemoChairs);
      hands[chair] =
          RandomHand(random, 1 + DrawBelow(random, kVemoHandCards), DrawBelow(random, 10));
      const int trump = DrawBelow(random, 5) - 1;
      const int level = 1 + DrawBelow(random, 13);
      vemotest::ArrangeDeal(rules, hands, {}, 0, trump, level);
      const int suit = DrawBelow(random, SUIT_JOKER + 1);
      CardId lead[kMaxPlayCards];
      const int needed = RandomLead(random, rules, hands[chair], suit, lead);
      if (needed == 0) continue;
      SCOPED_TRACE(testing::Message() << "options " << option << " round " << round << " trump "
                                      << trump << " level " << level << " suit " << suit);

      CardId hand[kVemoMaxHand], general[kVemoMaxHand], fromSet[kVemoMaxHand];
      rules.GetHandCards(chair, hand);
      const int answer =
          rules.SelectFollowCards(hand, kVemoMaxHand, general, suit, needed, lead, trump, level);
      EXPECT_EQ(rules.SelectChairFollowCards(chair, fromSet, suit, needed, lead, trump, level),
                answer);
      ASSERT_EQ(0, std::memcmp(general, fromSet, sizeof general));
      CardCounts counts;
      TallyVemoCards(lead, kMaxPlayCards, counts);
      for (int i = 1; i < kVemoIndexCount; ++i) patterned += counts[i] >= 2;
    }
  }
  EXPECT_GT(patterned, 2000);  // leads with pairs, whose follow is chosen by pattern
}

// Four hands of 25 from a shuffled deck, the other 8 cards out of play.
std::vector<std::vector<CardId>> RandomDeal(SeededRandomSource& random) {
  std::vector<CardId> deck(kVemoCardCount);
  for (CardId c = 0; c < kVemoCardCount; ++c) deck[c] = c;
  for (int k = kVemoCardCount - 1; k > 0; --k) std::swap(deck[k], deck[DrawBelow(random, k + 1)]);
  std::vector<std::vector<CardId>> hands(kVemoChairs);
  for (int k = 0; k < kVemoChairs * kVemoHandCards; ++k) hands[k % kVemoChairs].push_back(deck[k]);
  return hands;
}

TEST(VemoFastPaths, ThrowOfGroupsAgreesWithThePartsWalk) {
  const int32_t options[] = {
      kServerRuleOptions,
      kServerRuleOptions | RULE_OPT_THROW_UNCHECKED,
      kServerRuleOptions & ~RULE_OPT_510K,
  };
  SeededRandomSource random(17);
  int judged = 0, stood = 0;
  for (const int32_t option : options) {
    ScanningRules rules(option);
    for (int round = 0; round < 3000; ++round) {
      const int trump = DrawBelow(random, 5) - 1;
      const int level = 1 + DrawBelow(random, 13);
      const auto hands = RandomDeal(random);
      vemotest::ArrangeDeal(rules, hands, {}, 0, trump, level);
      const int thrower = DrawBelow(random, kVemoChairs);
      const int suit = DrawBelow(random, SUIT_JOKER + 1);
      // Some of the thrower's cards of the suit, pairs kept whole more often than not.
      CardCounts throwCounts = {};
      int cards = 0;
      for (CardId c : hands[thrower]) {
        const int index = VemoIndexOf(c);
        if (rules.GetIndexSuit(index, trump, level) == suit && DrawBelow(random, 3) != 0) {
          ++throwCounts[index];
          ++cards;
        }
      }
      if (cards == 0 || !rules.IsThrowOfGroups(throwCounts, suit) ||
          ((option & RULE_OPT_510K) && rules.Largest510K(throwCounts, suit, trump, level) > 0)) {
        continue;
      }
      SCOPED_TRACE(testing::Message() << "options " << option << " round " << round << " trump "
                                      << trump << " level " << level << " suit " << suit);
      CardId fast[kMaxPlayCards], parts[kMaxPlayCards];
      const int answer = rules.JudgeThrowByParts(throwCounts, suit, thrower, parts);
      ASSERT_EQ(rules.JudgeThrowCounts(throwCounts, suit, thrower, fast), answer);
      ASSERT_EQ(0, std::memcmp(fast, parts, sizeof fast));
      ++judged;
      stood += answer;
    }
  }
  // Both answers are met often, forced parts of singles and of pairs among the failures.
  EXPECT_GT(judged, 4000);
  EXPECT_GT(stood, 200);
  EXPECT_GT(judged - stood, 400);
}

}  // namespace
