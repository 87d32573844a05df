// Card values, points, display order, trump order and card comparisons, checked against
// tables derived independently of the rules code.
#include <gtest/gtest.h>

#include <set>

#include "rules/tests/support/rules_vemo_indep_fixture.h"

namespace {

using namespace indep;

TEST(IndepCards, EveryIdDecodesToSuitValueIndexAndPoints) {
  CVemoRules r;
  int total = 0;
  std::set<int> indexes;
  for (CardId id = 0; id < 108; ++id) {
    const int suit = id < 104 ? id / 26 : 4;
    const int value = id < 104 ? id % 13 + 1 : (id - 104) % 2 + 1;
    const int points = suit == 4 ? 0 : value == 4 ? 5 : (value == 9 || value == 12) ? 10 : 0;
    SCOPED_TRACE(id);
    EXPECT_EQ(r.GetCardSuit(id), suit);
    EXPECT_EQ(r.GetCardValue(id), value);
    EXPECT_EQ(VemoCardSuit(id, 0), suit);
    EXPECT_EQ(VemoCardValue(id, 0), value);
    EXPECT_EQ(r.GetCardIndex(id), suit * 14 + value);
    EXPECT_EQ(r.GetCardScore(id), points);
    EXPECT_EQ(r.IsJoker(id) != 0, suit == 4);
    total += r.GetCardScore(id);
    indexes.insert(r.GetCardIndex(id));
  }
  EXPECT_EQ(total, 200);
  std::set<int> expected = {57, 58};
  for (int s = 0; s < 4; ++s)
    for (int v = 1; v <= 13; ++v) expected.insert(s * 14 + v);
  EXPECT_EQ(indexes, expected);

  // Named cards.
  EXPECT_EQ(r.GetCardSuit(107), 4);
  EXPECT_EQ(r.GetCardValue(107), 2);
  EXPECT_EQ(r.GetCardValue(104), 1);
  EXPECT_EQ(r.GetCardSuit(51), 1);
  EXPECT_EQ(r.GetCardValue(51), 13);
  // Outside the range the value is 0.
  EXPECT_EQ(VemoCardValue(-1, 0), 0);
  EXPECT_EQ(VemoCardValue(108, 0), 0);
}

TEST(IndepCards, DisplayOrder) {
  for (CardId id = 0; id < 108; ++id) {
    const int s = SuitOf(id), v = ValueOf(id);
    int expected = v + 13 * s;
    if (s == 4)
      expected = v == 2 ? 165 : 164;
    else if (v == 2 && (s == 0 || s == 2))
      expected = 162;
    EXPECT_EQ(VemoCardOrder(id, 5, kClientRuleOptions), expected) << id;
  }
  EXPECT_EQ(VemoCardOrder(Card(1, 2), 1, 0), 15);
  EXPECT_EQ(VemoCardOrder(Card(2, 2, 1), 1, 0), 162);
  EXPECT_EQ(VemoCardOrder(Card(3, 2), 1, 0), 41);
  EXPECT_EQ(VemoCardOrder(Card(3, 13), 1, 0), 52);
  EXPECT_EQ(VemoCardOrder(BigJoker(1), 1, 0), 165);
  EXPECT_EQ(VemoCardOrder(SmallJoker(), 1, 0), 164);
}

// Trump suit 3, level 5 (the sixes), written out by hand.
TEST(IndepCards, RankTableForSpadesAtSixes) {
  CVemoRules r;
  r.SetTrump(3, 5);
  const int sideRank[14] = {0, 1, 2, 3, 4, 0, 5, 6, 7, 8, 0, 9, 10, 11};
  for (int s = 0; s < 4; ++s)
    for (int v = 1; v <= 13; ++v) {
      int expected;
      if (v == 10)
        expected = s == 3 ? 26 : 25;
      else if (v == 5)
        expected = s == 3 ? 24 : 23;
      else
        expected = sideRank[v] + (s == 3 ? 11 : 0);
      EXPECT_EQ(r.GetCardRank(Card(s, v, 0)), expected) << s << "/" << v;
      EXPECT_EQ(r.GetCardRank(Card(s, v, 1)), expected) << s << "/" << v;
      EXPECT_EQ(r.GetIndexOrder(s, v), expected) << s << "/" << v;
    }
  EXPECT_EQ(r.GetCardRank(SmallJoker()), 27);
  EXPECT_EQ(r.GetCardRank(SmallJoker(1)), 27);
  EXPECT_EQ(r.GetCardRank(BigJoker()), 28);
  EXPECT_EQ(r.GetIndexOrder(4, 1), 27);
  EXPECT_EQ(r.GetIndexOrder(4, 2), 28);
}

TEST(IndepCards, RankTablesFollowTheRawKeys) {
  struct Case {
    int trump, level, distinct;
  };
  const Case cases[] = {
      {3, 5, 28}, {-1, 2, 15}, {0, 9, 28}, {2, 13, 28}, {1, 1, 28}, {-1, 13, 15}, {2, 4, 28},
  };
  CVemoRules r;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "trump " << c.trump << " level " << c.level);
    r.SetTrump(c.trump, c.level);
    const auto expected = ExpectedRanks(c.trump, c.level);
    std::set<int> distinct;
    for (CardId id = 0; id < 108; ++id) {
      EXPECT_EQ(r.GetCardRank(id), expected[id]) << id;
      EXPECT_EQ(r.GetIndexOrder(SuitOf(id), ValueOf(id)), expected[id]) << id;
      distinct.insert(r.GetCardRank(id));
    }
    EXPECT_EQ(static_cast<int>(distinct.size()), c.distinct);
  }
}

TEST(IndepCards, LevelTenKeepsJacksAboveTheTens) {
  CVemoRules r;
  r.SetTrump(0, 9);
  EXPECT_GT(r.GetCardRank(Card(1, 10)), r.GetCardRank(Card(0, 9)));
  EXPECT_GT(r.GetCardRank(Card(0, 9)), r.GetCardRank(Card(1, 9)));
  EXPECT_GT(r.GetCardRank(Card(1, 9)), r.GetCardRank(Card(0, 13)));
  EXPECT_EQ(r.IsFixedTrump(1, 9, 0, 0, 9), 1);
  EXPECT_EQ(r.IsFixedTrump(1, 10, 0, 0, 9), 1);
}

TEST(IndepCards, PredicatesOverEveryFace) {
  CVemoRules r;
  const std::pair<int, int> deals[] = {{3, 5}, {-1, 5}, {0, 1}, {2, 13}, {1, 9}};
  for (auto [trump, level] : deals) {
    for (int s = 0; s <= 4; ++s)
      for (int v = 1; v <= (s == 4 ? 2 : 13); ++v) {
        SCOPED_TRACE(testing::Message()
                     << "trump " << trump << " level " << level << " card " << s << "/" << v);
        const bool joker = s == 4, jack = v == 10 && !joker, levelCard = !joker && v == level;
        const bool fixed = trump != -1 && (joker || jack || levelCard);
        EXPECT_EQ(r.IsHeartFive(s, v) != 0, s == 2 && v == 4);
        EXPECT_EQ(r.IsJokerSuit(s) != 0, joker);
        EXPECT_EQ(r.IsLevelCard(s, v, level) != 0, levelCard);
        EXPECT_EQ(r.IsFixedTrump(s, v, 0, trump, level) != 0, fixed);
        EXPECT_EQ(r.IsFixedTrump(s, v, 1, trump, level) != 0, fixed);
        EXPECT_EQ(r.IsTrump(s, v, trump, level) != 0, fixed || s == trump);
        const int trumpRank = levelCard ? 0 : jack ? 1 : joker ? 2 : -1;
        EXPECT_EQ(r.GetTrumpRank(s, v, trump, level), trumpRank);
      }
  }
  EXPECT_EQ(r.IsJack(10), 1);
  EXPECT_EQ(r.IsJack(9), 0);
  // No trump: a joker is no trump.
  EXPECT_EQ(r.IsTrump(4, 2, -1, 5), 0);
}

// CompareTrumpCards (sa, va, sb, vb, tie) with trump suit 1 and level 3 (the fours).
TEST(IndepCards, CompareTrumpCards) {
  struct Case {
    int sa, va, sb, vb, tie, expected;
  };
  const Case cases[] = {
      {4, 2, 4, 1, 0, 1},   {4, 1, 4, 2, 0, -1},  {4, 2, 4, 2, 0, 0},   {4, 2, 4, 2, 1, 1},
      {4, 1, 0, 10, 0, 1},  {0, 10, 4, 1, 1, -1}, {4, 1, 1, 3, 0, 1},   {2, 3, 4, 2, 1, -1},
      {0, 10, 2, 3, 0, 1},  {2, 3, 1, 10, 1, -1}, {1, 10, 0, 10, 0, 1}, {0, 10, 1, 10, 1, -1},
      {0, 10, 3, 10, 0, 0}, {0, 10, 3, 10, 1, 1}, {1, 10, 1, 10, 0, 0}, {1, 3, 2, 3, 0, 1},
      {2, 3, 1, 3, 1, -1},  {2, 3, 0, 3, 0, 0},   {2, 3, 0, 3, 1, 1},   {1, 3, 1, 3, 1, 1},
  };
  CVemoRules r;
  for (const Case& c : cases)
    EXPECT_EQ(r.CompareTrumpCards(c.sa, c.va, c.sb, c.vb, c.tie, 0, 1, 3), c.expected)
        << c.sa << "/" << c.va << " vs " << c.sb << "/" << c.vb << " tie " << c.tie;
}

TEST(IndepCards, CompareSideCards) {
  struct Case {
    int sa, va, sb, vb, tie, expected;
  };
  const Case cases[] = {
      {1, 5, 1, 7, 0, -1}, {1, 7, 1, 5, 1, 1},   {1, 7, 1, 7, 0, 0},  {1, 7, 1, 7, 1, 0},
      {4, 2, 4, 1, 0, 0},  {4, 2, 4, 2, 1, 0},   {0, 13, 2, 1, 1, 1}, {0, 13, 2, 1, 0, -1},
      {3, 1, 0, 13, 0, 1}, {2, 13, 3, 1, 0, -1},
  };
  CVemoRules r;
  for (const Case& c : cases)
    EXPECT_EQ(r.CompareSideCards(c.sa, c.va, c.sb, c.vb, c.tie, 0, 3, 5), c.expected)
        << c.sa << "/" << c.va << " vs " << c.sb << "/" << c.vb << " tie " << c.tie;
}

// CompareIndexes combines the trump tests with the two comparisons above.
TEST(IndepCards, CompareIndexesAcrossTrumpsAndSides) {
  struct Case {
    int trump, level, a, b, tie, expected;
  };
  const Case cases[] = {
      {3, 5, Idx(3, 7), Idx(3, 2), 0, 1},  // plain trumps by value
      {3, 5, Idx(3, 2), Idx(3, 7), 1, -1},
      {3, 5, Idx(3, 7), Idx(3, 7), 1, 0},   // the same face
      {3, 5, Idx(3, 1), Idx(0, 13), 0, 1},  // any trump over a side card
      {3, 5, Idx(0, 13), Idx(3, 1), 1, -1},
      {3, 5, Idx(0, 5), Idx(3, 13), 0, 1},  // a fixed trump over a plain trump
      {3, 5, Idx(3, 13), Idx(2, 10), 1, -1},
      {3, 5, Idx(1, 10), Idx(3, 5), 0, 1},  // a side jack over the trump level card
      {3, 5, Idx(3, 5), Idx(0, 5), 0, 1},   // trump-suit level card over a side one
      {3, 5, Idx(0, 5), Idx(2, 5), 1, 1},   // two side level cards: the first holds
      {3, 5, Idx(0, 5), Idx(2, 5), 0, 0},
      {3, 5, Idx(1, 12), Idx(1, 13), 1, -1},  // side cards of one suit
      {3, 5, Idx(0, 13), Idx(1, 2), 1, 1},    // side cards of two suits
      {-1, 5, Idx(4, 2), Idx(0, 13), 0, 1},   // no trump: the jokers are a fifth suit
      {-1, 5, Idx(0, 13), Idx(4, 2), 0, -1},
      {-1, 5, Idx(0, 13), Idx(4, 2), 1, 1},
      {-1, 5, Idx(0, 10), Idx(0, 13), 1, -1},  // no trump: a jack is a plain card
      {-1, 5, Idx(0, 5), Idx(0, 13), 1, -1},   // no trump: so is the level card
      {-1, 5, Idx(4, 2), Idx(4, 1), 0, 0},
      {-1, 5, Idx(4, 2), Idx(4, 2), 1, 0},
  };
  CVemoRules r;
  for (const Case& c : cases) {
    r.SetTrump(c.trump, c.level);
    EXPECT_EQ(r.CompareIndexes(c.a, c.b, c.tie, 0, c.trump, c.level), c.expected)
        << "trump " << c.trump << " " << c.a << " vs " << c.b << " tie " << c.tie;
  }
}

// IsNextIndex (a, b): b is the card directly above a. Trump suit 3, level 5 (the sixes).
TEST(IndepCards, NextIndexForTractors) {
  struct Case {
    int a, b, expected;
  };
  const Case cases[] = {
      {Idx(3, 7), Idx(3, 7), 0},
      // Fixed trumps by rank.
      {Idx(0, 5), Idx(3, 5), 1},
      {Idx(0, 5), Idx(1, 5), 0},
      {Idx(3, 5), Idx(0, 10), 1},
      {Idx(2, 10), Idx(3, 10), 1},
      {Idx(3, 10), Idx(4, 1), 1},
      {Idx(4, 1), Idx(4, 2), 1},
      {Idx(4, 2), Idx(4, 1), 0},
      {Idx(3, 10), Idx(4, 2), 0},
      {Idx(0, 10), Idx(4, 1), 0},
      // Plain trump-suit cards.
      {Idx(3, 3), Idx(3, 4), 1},
      {Idx(3, 4), Idx(3, 6), 1},   // across the level card
      {Idx(3, 9), Idx(3, 11), 1},  // across the jack
      {Idx(3, 1), Idx(3, 13), 1},  // the two and the ace
      {Idx(3, 4), Idx(3, 7), 0},
      {Idx(3, 13), Idx(3, 12), 0},
      // Highest plain trump to a side level card.
      {Idx(3, 13), Idx(0, 5), 1},
      {Idx(3, 13), Idx(3, 5), 0},
      {Idx(3, 12), Idx(0, 5), 0},
      {Idx(3, 13), Idx(0, 10), 0},
      // Fixed then plain, trump and side.
      {Idx(0, 5), Idx(3, 13), 0},
      {Idx(0, 13), Idx(3, 5), 0},
      {Idx(0, 13), Idx(3, 1), 0},
      // Side cards.
      {Idx(0, 4), Idx(0, 6), 1},
      {Idx(0, 9), Idx(0, 11), 1},
      {Idx(1, 1), Idx(1, 13), 1},
      {Idx(1, 1), Idx(1, 2), 1},
      {Idx(1, 13), Idx(1, 1), 0},
      {Idx(0, 3), Idx(1, 4), 0},
      {Idx(0, 4), Idx(0, 7), 0},
  };
  CVemoRules r;
  r.SetTrump(3, 5);
  for (const Case& c : cases) {
    EXPECT_EQ(r.IsNextIndex(c.a, c.b, 1, 3, 5), c.expected) << c.a << " -> " << c.b;
    EXPECT_EQ(r.IsNextIndex(c.a, c.b, 0, 3, 5), c.expected) << c.a << " -> " << c.b;
  }
  // The ace of a trump suit whose level is the ace: the king is the top plain trump.
  r.SetTrump(2, 13);
  EXPECT_EQ(r.IsNextIndex(Idx(2, 12), Idx(0, 13), 1, 2, 13), 1);
  EXPECT_EQ(r.IsNextIndex(Idx(2, 12), Idx(2, 13), 1, 2, 13), 0);
}

TEST(IndepCards, NextOrderIndex) {
  CVemoRules r;
  r.SetTrump(3, 5);
  EXPECT_EQ(r.GetNextOrderIndex(Idx(0, 12)), Idx(0, 13));
  EXPECT_EQ(r.GetNextOrderIndex(Idx(0, 4)), Idx(0, 6));
  EXPECT_EQ(r.GetNextOrderIndex(Idx(0, 9)), Idx(0, 11));
  EXPECT_EQ(r.GetNextOrderIndex(Idx(0, 13)), -1);  // the next rank is in another suit
  EXPECT_EQ(r.GetNextOrderIndex(Idx(3, 12)), Idx(3, 13));
  const int aboveTrumpAce = r.GetNextOrderIndex(Idx(3, 13));
  EXPECT_TRUE(aboveTrumpAce == Idx(0, 5) || aboveTrumpAce == Idx(1, 5) ||
              aboveTrumpAce == Idx(2, 5))
      << aboveTrumpAce;
  const int aboveTrumpSix = r.GetNextOrderIndex(Idx(3, 5));  // any side jack
  EXPECT_TRUE(aboveTrumpSix == Idx(0, 10) || aboveTrumpSix == Idx(1, 10) ||
              aboveTrumpSix == Idx(2, 10))
      << aboveTrumpSix;
  EXPECT_EQ(r.GetNextOrderIndex(Idx(3, 10)), Idx(4, 1));
  EXPECT_EQ(r.GetNextOrderIndex(Idx(4, 1)), Idx(4, 2));
  EXPECT_EQ(r.GetNextOrderIndex(Idx(4, 2)), -1);
}

TEST(IndepCards, SingleSuitOfListsAndIndexes) {
  CVemoRules r;
  struct Case {
    std::vector<CardId> cards;
    int expected;
  };
  const Case cases[] = {
      {{SmallJoker(), Card(2, 7), BigJoker()}, 2},
      {{Card(2, 7), Card(2, 8)}, -1},
      {{Card(1, 3), kNoCard}, 1},
      {{BigJoker(), SmallJoker()}, -1},
      {{}, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(r.GetSingleSuit(c.cards.data(), static_cast<int>(c.cards.size())), c.expected);
    std::vector<int32_t> indexes;
    for (CardId id : c.cards) indexes.push_back(id < 0 ? 0 : IndexOf(id));
    EXPECT_EQ(r.GetSingleSuitOfIndexes(indexes.data(), static_cast<int>(indexes.size())),
              c.expected);
  }
}

// The effective suit of a set held as counts, with a 5-10-K taken out first.
TEST(IndepCards, CountsSuitAndPlaySuit) {
  struct Case {
    int trump, level;
    std::vector<CardId> cards;
    int expected;
  };
  const Case cases[] = {
      // Level 9 (the tens): the ten of a 5-10-K is a trump, the set still counts as its suit.
      {3, 9, {Card(1, 4), Card(1, 9), Card(1, 12)}, 1},
      {3, 9, {Card(1, 4), Card(1, 9), Card(1, 12), Card(1, 7), Card(1, 7, 1)}, 1},
      {3, 9, {Card(1, 4), Card(1, 9), Card(1, 12), Card(3, 2)}, -1},
      {3,
       4,
       {Card(0, 4), Card(0, 9), Card(0, 12), Card(0, 4, 1), Card(0, 9, 1), Card(0, 12, 1)},
       0},
      // Sets of one or two cards, and sets without a 5-10-K.
      {3, 5, {Card(1, 5)}, 3},
      {3, 5, {Card(1, 10), Card(3, 2)}, 3},
      {3, 5, {Card(1, 7), Card(3, 2)}, -1},
      {3, 5, {Card(1, 7), Card(1, 8), Card(1, 2)}, 1},
      {3, 5, {Card(1, 7), Card(1, 8), Card(0, 2)}, -1},
      {-1, 5, {BigJoker(), SmallJoker()}, 4},
      {-1, 5, {Card(0, 10), Card(0, 5)}, 0},
  };
  CVemoRules r;
  for (const Case& c : cases) {
    r.SetTrump(c.trump, c.level);
    Counts counts{};
    for (CardId id : c.cards) ++counts[IndexOf(id)];
    EXPECT_EQ(r.GetCountsSuit(counts.data(), c.trump, c.level), c.expected)
        << "case with " << c.cards.size() << " cards, first " << c.cards[0];
    const int n = static_cast<int>(c.cards.size());
    const int playSuit = r.GetPlaySuit(c.cards.data(), n, c.trump, c.level);
    EXPECT_EQ(playSuit, c.expected == -1 ? EffectiveSuit(c.cards[0], c.trump, c.level) : c.expected)
        << c.cards[0];
  }
}

TEST(IndepCards, SuitCountsAndOrderSorting) {
  CVemoRules r;
  r.SetTrump(3, 5);
  const std::vector<CardId> cards = {Card(1, 7), Card(1, 10), Card(1, 5), Card(3, 2), BigJoker()};
  const Counts counts = CountsOf({Card(1, 7), Card(1, 10), Card(1, 5), Card(3, 2), BigJoker()});
  // Natural suits, whatever is trump.
  EXPECT_EQ(r.SumSuitCounts(counts.data(), 1), 3);
  EXPECT_EQ(r.SumSuitCounts(counts.data(), 3), 1);
  EXPECT_EQ(r.CountSuitCards(cards.data(), 5, 1), 3);
  EXPECT_EQ(r.CountSuitCards(cards.data(), 5, 0), 0);
  // Groups by effective suit.
  const Counts pairs = CountsOf({Card(1, 7), Card(1, 7, 1), Card(1, 10), Card(1, 10, 1), Card(3, 2),
                                 Card(3, 2, 1), Card(1, 3)});
  EXPECT_EQ(r.CountGroupsOfSuit(pairs.data(), 2, 1, 3, 5), 1);
  EXPECT_EQ(r.CountGroupsOfSuit(pairs.data(), 2, 3, 3, 5), 2);
  EXPECT_EQ(r.CountGroupsOfSuit(pairs.data(), 1, 1, 3, 5), 2);
  EXPECT_EQ(r.CountGroupsOfSuit(pairs.data(), 2, -1, 3, 5), 3);
  EXPECT_EQ(r.CountCardsAtIndex(cards.data(), 5, Idx(1, 7)), 1);

  // Highest rank first.
  const auto list = Slots<27>(
      {Card(0, 2), kNoCard, Card(3, 2), Card(1, 5), Card(0, 13), SmallJoker(), Card(2, 10)});
  std::array<CardId, 27> out;
  out.fill(kNoCard);
  r.SortByOrder(list.data(), 4, out.data());
  EXPECT_EQ(std::vector<CardId>(out.begin(), out.begin() + 4),
            (std::vector<CardId>{SmallJoker(), Card(2, 10), Card(1, 5), Card(3, 2)}));
}

}  // namespace
