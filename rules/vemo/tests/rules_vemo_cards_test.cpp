// Card values, points, display order, trumps and the rank order of a deal.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "rules/tests/support/vemo_test_support.h"
#include "rules/vemo/vemo_rules.h"

using namespace vemotest;

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

TEST(VemoCards, EveryIdDecodesBySuitCopyAndValue) {
  CVemoRules rules;
  int points = 0;
  std::vector<int> perIndex(kVemoIndexCount, 0);
  for (int suit = 0; suit < 4; ++suit) {
    for (int copy = 0; copy < 2; ++copy) {
      for (int value = 1; value <= 13; ++value) {
        const CardId id = 26 * suit + 13 * copy + value - 1;
        SCOPED_TRACE(id);
        EXPECT_EQ(VemoCardSuit(id, 0), suit);
        EXPECT_EQ(VemoCardValue(id, 0), value);
        EXPECT_EQ(rules.GetCardSuit(id), suit);
        EXPECT_EQ(rules.GetCardValue(id), value);
        EXPECT_EQ(rules.GetCardIndex(id), suit * 14 + value);
        const int expected = value == 4 ? 5 : (value == 9 || value == 12) ? 10 : 0;
        EXPECT_EQ(VemoCardPoints(id), expected);
        EXPECT_EQ(rules.GetCardScore(id), expected);
        EXPECT_FALSE(rules.IsJoker(id));
        points += expected;
        ++perIndex[suit * 14 + value];
      }
    }
  }
  const struct {
    CardId id;
    int value;
    int index;
  } jokers[] = {{104, 1, 57}, {105, 2, 58}, {106, 1, 57}, {107, 2, 58}};
  for (const auto& j : jokers) {
    EXPECT_EQ(VemoCardSuit(j.id, 0), 4);
    EXPECT_EQ(VemoCardValue(j.id, 0), j.value);
    EXPECT_EQ(rules.GetCardIndex(j.id), j.index);
    EXPECT_EQ(VemoCardPoints(j.id), 0);
    EXPECT_TRUE(rules.IsJoker(j.id));
    ++perIndex[j.index];
  }
  EXPECT_EQ(points, 200);
  for (int i = 0; i < kVemoIndexCount; ++i) {
    const bool face = (i % 14 != 0 && i < 56) || i == 57 || i == 58;
    EXPECT_EQ(perIndex[i], face ? 2 : 0) << i;
  }
  // Card 51 is the ace of suit 1.
  EXPECT_EQ(VemoCardSuit(51, 0), 1);
  EXPECT_EQ(VemoCardValue(51, 0), 13);
}

TEST(VemoCards, IdsOutsideTheDeckAreNoCard) {
  CVemoRules rules;
  for (CardId id : {-1, -26, 108, 125, 500}) {
    EXPECT_EQ(VemoCardValue(id, 0), 0) << id;
    EXPECT_EQ(rules.GetCardIndex(id), 0) << id;
    EXPECT_EQ(VemoCardPoints(id), 0) << id;
    EXPECT_FALSE(rules.IsJoker(id)) << id;
  }
}

// A set of deck positions walks in position order across its two words.
TEST(VemoCards, DeckSetsWalkInDeckOrder) {
  DeckSet set;
  EXPECT_TRUE(set.Empty());
  EXPECT_EQ(set.First(), -1);
  for (const int j : {107, 0, 64, 63, 5, 64}) set.Add(j);
  set.Remove(5);
  set.Remove(6);  // never added
  std::vector<int> walked;
  set.ForEach([&](int j) { walked.push_back(j); });
  EXPECT_EQ(walked, (std::vector<int>{0, 63, 64, 107}));
  EXPECT_EQ(set.Count(), 4);
  EXPECT_TRUE(set.Has(63) && set.Has(64) && !set.Has(5));
  set.Remove(0);
  set.Remove(63);
  EXPECT_EQ(set.First(), 64);
  set.Clear();
  EXPECT_TRUE(set.Empty());
}

TEST(VemoCards, DisplayOrder) {
  const struct {
    CardId card;
    int order;
  } cases[] = {
      {BigJoker(), 165},    {BigJoker(1), 165},   {SmallJoker(), 164}, {Card(0, 2), 162},
      {Card(2, 2, 1), 162}, {Card(1, 2), 15},     {Card(3, 2), 41},    {Card(0, 1), 1},
      {Card(3, 13), 52},    {Card(2, 13, 1), 39},
  };
  for (const auto& c : cases) EXPECT_EQ(VemoCardOrder(c.card, 5, 0), c.order) << c.card;
}

TEST(VemoCards, FixedTrumpsNeedATrumpSuit) {
  CVemoRules rules;
  const int level = 5;
  EXPECT_TRUE(rules.IsFixedTrump(4, 2, 0, 3, level));
  EXPECT_TRUE(rules.IsFixedTrump(0, 10, 0, 3, level));  // a jack
  EXPECT_TRUE(rules.IsFixedTrump(1, level, 0, 3, level));
  EXPECT_FALSE(rules.IsFixedTrump(3, 7, 0, 3, level));
  EXPECT_TRUE(rules.IsTrump(3, 7, 3, level));
  for (int suit = 0; suit <= 4; ++suit) {
    for (int value = 1; value <= 13; ++value) {
      EXPECT_FALSE(rules.IsTrump(suit, value, kNoTrump, level)) << suit << "/" << value;
    }
  }
  EXPECT_EQ(rules.GetTrumpRank(2, level, 3, level), 0);
  EXPECT_EQ(rules.GetTrumpRank(2, 10, 3, level), 1);
  EXPECT_EQ(rules.GetTrumpRank(4, 1, 3, level), 2);
  EXPECT_EQ(rules.GetTrumpRank(2, 7, 3, level), -1);
}

// Groups of faces from lowest to highest rank; each group shares one rank.
using Ladder = std::vector<std::vector<int>>;

void ExpectLadder(CVemoRules& rules, const Ladder& ladder) {
  std::set<int> ranks;
  for (int id = 0; id < kVemoCardCount; ++id) ranks.insert(rules.GetCardRank(id));
  EXPECT_EQ(ranks.size(), ladder.size());
  for (size_t g = 0; g < ladder.size(); ++g) {
    for (int index : ladder[g]) {
      EXPECT_EQ(rules.GetIndexOrder(index / 14, index % 14), static_cast<int>(g) + 1)
          << "index " << index;
    }
  }
}

TEST(VemoCards, RanksWithASuitTrump) {
  CVemoRules rules;
  rules.SetTrump(3, 5);  // spades; the sixes are the level
  Ladder ladder;
  for (int v : {1, 2, 3, 4, 6, 7, 8, 9, 11, 12, 13}) {
    ladder.push_back({Index(0, v), Index(1, v), Index(2, v)});
  }
  for (int v : {1, 2, 3, 4, 6, 7, 8, 9, 11, 12, 13}) ladder.push_back({Index(3, v)});
  ladder.push_back({Index(0, 5), Index(1, 5), Index(2, 5)});
  ladder.push_back({Index(3, 5)});
  ladder.push_back({Index(0, 10), Index(1, 10), Index(2, 10)});
  ladder.push_back({Index(3, 10)});
  ladder.push_back({57});
  ladder.push_back({58});
  ASSERT_EQ(ladder.size(), 28u);
  ExpectLadder(rules, ladder);
  // Both copies of a face share the rank.
  EXPECT_EQ(rules.GetCardRank(Card(3, 7)), rules.GetCardRank(Card(3, 7, 1)));
}

TEST(VemoCards, RanksWithoutTrump) {
  CVemoRules rules;
  rules.SetTrump(kNoTrump, 9);  // the tens are the level
  Ladder ladder;
  for (int v : {1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13}) {
    ladder.push_back({Index(0, v), Index(1, v), Index(2, v), Index(3, v)});
  }
  ladder.push_back({Index(0, 9), Index(1, 9), Index(2, 9), Index(3, 9)});
  ladder.push_back({Index(0, 10), Index(1, 10), Index(2, 10), Index(3, 10)});
  ladder.push_back({57});
  ladder.push_back({58});
  ExpectLadder(rules, ladder);
}

TEST(VemoCards, TensAsLevelStayBelowTheJacks) {
  CVemoRules rules;
  rules.SetTrump(1, 9);
  EXPECT_LT(rules.GetCardRank(Card(1, 9)), rules.GetCardRank(Card(0, 10)));
  EXPECT_LT(rules.GetCardRank(Card(0, 9)), rules.GetCardRank(Card(1, 9)));
  EXPECT_LT(rules.GetCardRank(Card(1, 13)), rules.GetCardRank(Card(2, 9)));
  EXPECT_EQ(rules.CompareCardIds(Card(0, 10), Card(1, 9), 0, 0, 1, 9), 1);
}

// With a trump the comparison of two faces and the rank table agree. (Without trump the
// jacks and level cards are plain cards of their suits in play, while the rank table that
// sorts hands keeps them above the aces.)
TEST(VemoCards, ComparisonAgreesWithTheRankTable) {
  for (int trump : {0, 3}) {
    for (int level : {1, 5, 9, 13}) {
      CVemoRules rules;
      rules.SetTrump(trump, level);
      for (int a = 1; a < kVemoIndexCount; ++a) {
        for (int b = 1; b < kVemoIndexCount; ++b) {
          if (a % 14 == 0 || b % 14 == 0 || (a > 55 && a != 57 && a != 58) ||
              (b > 55 && b != 57 && b != 58)) {
            continue;
          }
          const int sa = rules.GetIndexSuit(a, trump, level);
          const int sb = rules.GetIndexSuit(b, trump, level);
          const bool ta = rules.IsTrump(a / 14, a % 14, trump, level);
          const bool tb = rules.IsTrump(b / 14, b % 14, trump, level);
          // Side cards of different suits are not ranked against each other.
          if (sa != sb && !ta && !tb) continue;
          const int byRank =
              Sign(rules.GetIndexOrder(a / 14, a % 14) - rules.GetIndexOrder(b / 14, b % 14));
          EXPECT_EQ(Sign(rules.CompareIndexes(a, b, 0, 0, trump, level)), byRank)
              << "trump " << trump << " level " << level << " " << a << " vs " << b;
        }
      }
    }
  }
}

// The comparison tables that SetTrump builds answer exactly what the trick layer's comparison
// answers through this game's hooks, for every pair of indexes and every flag.
TEST(VemoCards, ComparisonTablesMatchTheComparison) {
  for (int trump : {0, 1, 2, 3, kNoTrump}) {
    for (int level : {1, 4, 9, 12, 13}) {
      CVemoRules rules;
      rules.SetTrump(trump, level);
      for (int a = 0; a < kVemoIndexCount; ++a) {
        EXPECT_EQ(rules.GetIndexSuit(a, trump, level),
                  rules.CTrickRules::GetIndexSuit(a, trump, level));
        for (int b = 0; b < kVemoIndexCount; ++b) {
          for (int tie = 0; tie < 2; ++tie) {
            for (int fixed = 0; fixed < 2; ++fixed) {
              ASSERT_EQ(rules.CompareIndexes(a, b, tie, fixed, trump, level),
                        rules.CTrickRules::CompareIndexes(a, b, tie, fixed, trump, level))
                  << "trump " << trump << " level " << level << " " << a << " vs " << b;
            }
          }
        }
      }
      // Another trump than the tables' goes the long way.
      EXPECT_EQ(rules.CompareIndexes(Index(1, 3), Index(0, 2), 0, 0, 1, level), 1);
    }
  }
}

TEST(VemoCards, TrumpCardComparisons) {
  CVemoRules rules;
  const int trump = 2, level = 5;
  const struct {
    int sa, va, sb, vb, tie, expected;
  } cases[] = {
      {4, 2, 4, 1, 0, 1},   {4, 1, 4, 2, 0, -1},   {4, 2, 4, 2, 0, 0},   {4, 2, 4, 2, 1, 1},
      {4, 1, 2, 10, 0, 1},  {0, 10, 4, 1, 0, -1},  {0, 10, 2, 5, 0, 1},  {2, 5, 1, 10, 0, -1},
      {2, 10, 0, 10, 0, 1}, {0, 10, 2, 10, 0, -1}, {0, 10, 3, 10, 0, 0}, {0, 10, 3, 10, 1, 1},
      {2, 5, 0, 5, 0, 1},   {1, 5, 3, 5, 0, 0},    {1, 5, 3, 5, 1, 1},   {2, 7, 1, 5, 0, -2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rules.CompareTrumpCards(c.sa, c.va, c.sb, c.vb, c.tie, 0, trump, level), c.expected)
        << c.sa << "/" << c.va << " vs " << c.sb << "/" << c.vb << " tie " << c.tie;
  }
}

TEST(VemoCards, JokersWithoutTrumpAreASuitOfTheirOwn) {
  CVemoRules rules;
  rules.SetTrump(kNoTrump, 5);
  EXPECT_EQ(rules.CompareIndexes(58, 58, 1, 0, kNoTrump, 5), 0);
  // As plain cards the two joker faces tie, whichever comes first.
  EXPECT_EQ(rules.CompareIndexes(58, 57, 0, 0, kNoTrump, 5), 0);
  EXPECT_EQ(rules.CompareIndexes(57, 58, 1, 0, kNoTrump, 5), 0);
  EXPECT_EQ(rules.CompareIndexes(58, 27, 0, 0, kNoTrump, 5), 1);  // the higher suit number
  EXPECT_EQ(rules.GetIndexSuit(58, kNoTrump, 5), 4);
}

TEST(VemoCards, AdjacencyForTractors) {
  CVemoRules rules;
  const int trump = 2, level = 5;  // hearts; the sixes are the level
  rules.SetTrump(trump, level);
  const struct {
    int a, b, expected;
  } cases[] = {
      {Index(0, 1), Index(0, 2), 1},   // two, three
      {Index(0, 1), Index(0, 13), 1},  // two below the ace
      {Index(0, 13), Index(0, 1), 0},
      {Index(0, 4), Index(0, 6), 1},   // either side of the level
      {Index(0, 9), Index(0, 11), 1},  // the jack is a trump
      {Index(0, 3), Index(0, 5), 0},
      {Index(2, 4), Index(2, 6), 1},  // the same in the trump suit
      {Index(2, 1), Index(2, 13), 1},
      {Index(2, 13), Index(0, 5), 1},  // top plain trump, level card of a side suit
      {Index(2, 12), Index(0, 5), 0},
      {Index(0, 5), Index(2, 5), 1},    // side level, trump level
      {Index(2, 5), Index(1, 10), 1},   // trump level, side jack
      {Index(1, 10), Index(2, 10), 1},  // side jack, trump jack
      {Index(0, 10), Index(1, 10), 0},  // two side jacks share a rank
      {Index(2, 10), 57, 1},            // trump jack, small joker
      {57, 58, 1},
      {58, 57, 0},
      {Index(0, 13), Index(1, 1), 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rules.IsNextIndex(c.a, c.b, 1, trump, level), c.expected) << c.a << " -> " << c.b;
  }
}

TEST(VemoCards, EffectiveSuitOfPlays) {
  CVemoRules rules;
  const int trump = 2, level = 9;  // the tens are fixed trumps
  rules.SetTrump(trump, level);
  CardCounts counts;
  Counts({Card(1, 4), Card(1, 9), Card(1, 12)}, counts);
  EXPECT_EQ(rules.GetCountsSuit(counts, trump, level), 1);  // the set counts as clubs
  Counts({Card(1, 4), Card(1, 9), Card(1, 12), Card(1, 3)}, counts);
  EXPECT_EQ(rules.GetCountsSuit(counts, trump, level), 1);
  Counts({Card(1, 4), Card(1, 9), Card(1, 12), Card(3, 3)}, counts);
  EXPECT_EQ(rules.GetCountsSuit(counts, trump, level), -1);
  Counts({Card(1, 9), Card(1, 3)}, counts);
  EXPECT_EQ(rules.GetCountsSuit(counts, trump, level), -1);
  Counts({Card(0, 10), BigJoker(), Card(2, 3)}, counts);
  EXPECT_EQ(rules.GetCountsSuit(counts, trump, level), trump);

  const auto lead = List({Card(1, 9), Card(1, 3)}, 64);
  EXPECT_EQ(rules.GetPlaySuit(lead.data(), 64, trump, level), trump);  // the first card's suit
  const CardId call[] = {SmallJoker(), Card(2, 5), BigJoker()};
  EXPECT_EQ(CVemoRules::GetCallSuit(call, 3), 2);
  EXPECT_EQ(rules.GetSingleSuit(call, 3), 2);
  const CardId jokers[] = {SmallJoker(), BigJoker(), -1};
  EXPECT_EQ(CVemoRules::GetCallSuit(jokers, 3), -1);
}

TEST(VemoCards, HandOrderAndLowestCard) {
  CVemoRules rules;
  ArrangeDeal(rules, {{Card(0, 3), BigJoker(), Card(2, 13), Card(0, 3, 1), Card(1, 7)}, {}, {}, {}},
              {}, 0, 2, 5);
  const auto list = List({Card(0, 3), BigJoker(), Card(2, 13), Card(1, 7)}, 27);
  CardId out[27];
  EXPECT_EQ(rules.SortByOrder(list.data(), 27, out), 4);
  EXPECT_EQ(out[0], BigJoker());
  EXPECT_EQ(out[1], Card(2, 13));
  EXPECT_EQ(out[3], Card(0, 3));
  EXPECT_EQ(out[4], -1);
  // The threes tie in rank; the later record wins.
  EXPECT_EQ(rules.GetLowestHandCard(0), Card(0, 3, 1));
  EXPECT_EQ(rules.GetLowestHandCard(1), -1);
}

}  // namespace
