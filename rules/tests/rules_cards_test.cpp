// Card model: default card functions, per-object card tables, array and count operations.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "rules/card_model.h"
#include "rules/rules_support.h"
#include "rules/tests/support/trick_test_rules.h"
#include "rules/trick_rules.h"

namespace {

using namespace rulestest;

int SuitByQuarter(CardId c, int) { return c / 27; }
int ValuePlusTwo(CardId c, int) { return c + 2; }
int OrderIsId(CardId c, int, int) { return c; }

class RulesGlobalTableGuard : public ::testing::Test {
 protected:
  void TearDown() override { RestoreDefaultCardFunctions(); }
};

TEST(RulesCardDefaults, TableOfDefaultFunctions) {
  struct Row {
    CardId card;
    int index, suit, value, score, order;
  };
  // With the defaults the suit is 0 and the value card + 1; the order reference card 234
  // has suit 0 and value 235.
  const Row rows[] = {
      {0, 1, 0, 1, 0, 39 + 1},   // plain card of the reference suit: +39
      {1, 2, 0, 2, 0, 106},      // value 2 of the reference suit
      {3, 4, 0, 4, 5, 39 + 4},   // a five
      {8, 9, 0, 9, 10, 39 + 9},  // a ten
      {11, 12, 0, 12, 10, 39 + 12},
      {234, 235, 0, 235, 0, 104},  // the reference card itself is the level of its suit
      {-1, 0, 0, 0, 0, 39},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.card);
    EXPECT_EQ(CardFnIndex(r.card, 0), r.index);
    EXPECT_EQ(CardFnSuit(r.card, 0), r.suit);
    EXPECT_EQ(CardFnValue(r.card, 0), r.value);
    EXPECT_EQ(CardFnScore(r.card, 0), r.score);
    EXPECT_EQ(CardFnOrder(r.card, 0, 0), r.order);
  }
  EXPECT_EQ(DefaultCardOrder(1, 0, 0), 106);
}

TEST(RulesCardDefaults, RankCodeLiftsJokersAndLevel) {
  const int cases[][3] = {{14, 5, 21},  {15, 5, 22}, {5, 5, 20},  {7, 5, 7},
                          {14, 14, 21}, {1, -1, 1},  {13, 13, 20}};
  for (const auto& c : cases) EXPECT_EQ(CardFnRankCode(c[0], c[1], 0), c[2]) << c[0] << "," << c[1];
}

TEST(RulesCardDefaults, OrderFunctionRulesUnderATestEncoding) {
  // The reference card 234 under the test encoding is a joker (suit 4) with value 0, so the
  // off-suit level rule never applies and rule 6 uses the fourth offset row.
  CardFunctionTable t;
  t.suit = TestSuit;
  t.value = [](CardId c, int) { return c == 234 ? 3 : TestValue(c, 0); };
  // T = 0 here (TestSuit(234) = 0) and L = 3.
  struct Row {
    CardId card;
    int order;
  };
  const Row rows[] = {
      {105, 108},           {104, 107},  // big and small joker
      {Card(0, 2), 106},                 // value 2 of the reference suit
      {Card(2, 2), 105},                 // value 2 of the same colour
      {Card(1, 2), 2},                   // value 2 of the other colour: suit 1 +0
      {Card(0, 3), 104},                 // level value of the reference suit
      {Card(1, 3), 101},    {Card(2, 3), 102},    {Card(3, 3), 103},    {Card(1, 7), 7},
      {Card(2, 7), 13 + 7}, {Card(3, 7), 26 + 7}, {Card(0, 7), 39 + 7},
  };
  for (const Row& r : rows) EXPECT_EQ(t.Order(r.card, 0, 0), r.order) << r.card;
}

TEST_F(RulesGlobalTableGuard, RulesObjectsKeepTheirOwnFunctions) {
  TrickRulesParams a = TestParams(0);
  TrickRulesParams b = TestParams(0);
  b.suitFn = SuitByQuarter;
  b.valueFn = ValuePlusTwo;
  b.orderFn = OrderIsId;
  CTrickRules first(a);
  const int suitBefore = first.GetCardSuit(60);
  const int valueBefore = first.GetCardValue(60);
  const int orderBefore = first.CardFunctions().Order(60, 0, 0);
  CTrickRules second(b);  // a later construction with other functions
  EXPECT_EQ(first.GetCardSuit(60), suitBefore);
  EXPECT_EQ(first.GetCardValue(60), valueBefore);
  EXPECT_EQ(first.CardFunctions().Order(60, 0, 0), orderBefore);
  EXPECT_EQ(second.GetCardSuit(60), 2);
  EXPECT_EQ(second.GetCardValue(60), 62);
  // Neither construction touched the process-wide table.
  EXPECT_EQ(CardFnSuit(60, 0), 0);
  EXPECT_EQ(CardFnValue(60, 0), 61);
  // The object's own index follows its own suit and value.
  EXPECT_EQ(second.CardFunctions().Index(60, 0), 2 * 14 + 62);
}

TEST_F(RulesGlobalTableGuard, InstalledFunctionsFeedTheDefaultEntries) {
  InstallCardFunctions(TestSuit, TestValue, DefaultCardOrder);
  EXPECT_EQ(CardFnSuit(Card(3, 13), 0), 3);
  EXPECT_EQ(CardFnIndex(Card(3, 13), 0), Ix(3, 13));  // index = suit x 14 + value
  EXPECT_EQ(CardFnScore(Card(2, VALUE_KING, 1), 0), 10);
  EXPECT_EQ(CardFnScore(Card(2, VALUE_FIVE), 0), 5);
  RestoreDefaultCardFunctions();
  EXPECT_EQ(CardFnSuit(Card(3, 13), 0), 0);
}

TEST(RulesCardArrays, SmallOperations) {
  int32_t a[] = {-1, 3, -1, 0, 7};
  EXPECT_EQ(CountNonNegative(a, 5), 3);
  EXPECT_EQ(FirstValid(a, 5), 3);
  EXPECT_EQ(FirstValid(a, 1), -1);
  EXPECT_EQ(SumArray(a, 5), 8);
  EXPECT_EQ(IsValueInArray(a, 5, 7), 1);
  EXPECT_EQ(IsValueInArray(a, 5, -1), 0);  // -1 is never a value
  EXPECT_EQ(IsValueInArray(a, 4, 7), 0);

  const int32_t zeros[4] = {};
  const int32_t firstNonZero[4] = {5, 0, 0, 0};
  const int32_t later[4] = {0, 0, 9, 0};
  EXPECT_EQ(FirstNonZeroIndex(zeros, 4), 0);
  EXPECT_EQ(FirstNonZeroIndex(firstNonZero, 4), 0);
  EXPECT_EQ(FirstNonZeroIndex(later, 4), 2);

  int32_t filled[3] = {1, 2, 3};
  EXPECT_EQ(FillMinusOne(filled, 3), -1);
  EXPECT_EQ(filled[2], -1);
  filled[0] = 5;
  FillMinusOne(filled, 0);
  EXPECT_EQ(filled[0], 5);

  const int32_t bits[] = {0x4006, 0x4002, 0x4007};
  EXPECT_EQ(AllHaveBit2(bits, 3), 1);
  EXPECT_EQ(AllHaveBit4(bits, 3), 0);
  EXPECT_EQ(AllHaveBit4000(bits, 3), 1);
  EXPECT_EQ(AnyHasBits(bits, 3, 0x5), 1);
  EXPECT_EQ(AnyHasBits(bits, 2, 0x5), 0);
  EXPECT_EQ(AllHaveBits(bits, 0, 0x8), 1);  // vacuous
}

TEST(RulesCardArrays, CountOperations) {
  int32_t first[8] = {9, 2, 1, 0, 3, 0, 1, 0};
  const int32_t second[8] = {9, 1, 1, 0, 2, 0, 0, 0};
  EXPECT_EQ(ContainsCounts(first, second, 8), 1);  // entry 0 is never compared
  const int32_t more[8] = {0, 3, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(ContainsCounts(first, more, 8), 0);

  // Shortfall at index 7 after 1..6 were subtracted: 0, and 1..6 stay subtracted.
  int32_t pool[8] = {0, 1, 1, 1, 1, 1, 1, 0};
  const int32_t take[8] = {0, 1, 1, 1, 1, 1, 1, 1};
  EXPECT_EQ(SubtractCounts(pool, take, 8), 0);
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(pool[i], 0) << i;

  int32_t sum[4] = {7, 1, 2, 3};
  const int32_t add[4] = {5, 1, 1, 1};
  EXPECT_EQ(AddCounts(sum, add, 4), 1);
  EXPECT_EQ(sum[0], 7);
  EXPECT_EQ(sum[3], 4);

  int32_t from[6] = {4, 2, 0, 2, 2, 0};
  int32_t to[6] = {};
  EXPECT_EQ(MoveCounts(from, to, 2, 2, 6), 2);
  EXPECT_EQ(to[1], 2);
  EXPECT_EQ(to[3], 2);
  EXPECT_EQ(to[4], 0);
  EXPECT_EQ(from[4], 2);
  EXPECT_EQ(to[0], 0);
}

TEST(RulesCardArrays, CountingByIndexSkipsNoCardAndBoundsTheArray) {
  CardFunctionTable t;
  t.suit = TestSuit;
  t.value = TestValue;
  int32_t counts[64] = {};
  const CardId none[] = {-1, -1, -1};
  EXPECT_EQ(CountCardsByIndex(t, none, 3, counts, 64, 0), 0);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(counts[i], 0);

  const CardId cards[] = {Card(0, 1), -1, Card(0, 1, 1), 107, Card(3, 13)};
  EXPECT_EQ(CountCardsByIndex(t, cards, 5, counts, 64, 0), 4);
  EXPECT_EQ(counts[Ix(0, 1)], 2);
  EXPECT_EQ(counts[Ix(4, 2)], 1);
  // A short array still counts every valid card but stores only the indexes inside it.
  int32_t small[20] = {};
  EXPECT_EQ(CountCardsByIndex(t, cards, 5, small, 20, 0), 4);
  EXPECT_EQ(small[1], 2);
}

TEST(RulesCardArrays, SortsAndRemoval) {
  int32_t v[] = {5, -1, 3, 3, 9, 0};
  SortIntsAsc(v, 6);
  EXPECT_EQ(std::vector<int32_t>(v, v + 6), (std::vector<int32_t>{-1, 0, 3, 3, 5, 9}));

  int32_t items[] = {10, 20, 30, 40};
  int32_t keys[] = {3, 1, 4, 2};
  SortByKeyAsc(items, keys, 4);
  EXPECT_EQ(std::vector<int32_t>(items, items + 4), (std::vector<int32_t>{20, 40, 10, 30}));
  SortByKeyDesc(items, keys, 4);
  EXPECT_EQ(std::vector<int32_t>(items, items + 4), (std::vector<int32_t>{30, 10, 40, 20}));
  EXPECT_EQ(std::vector<int32_t>(keys, keys + 4), (std::vector<int32_t>{4, 3, 2, 1}));

  int32_t list[] = {4, -1, 7, 8};
  const int32_t other[] = {8, 4, 5, -1};
  EXPECT_EQ(RemoveListedCards(list, other, 4), 2);
  EXPECT_EQ(std::vector<int32_t>(list, list + 4), (std::vector<int32_t>{-1, -1, 7, -1}));
}

// The pairwise exchange that fixes the order of equal keys.
void ExchangeSortDesc(std::vector<int32_t>& items, std::vector<int32_t>& keys) {
  for (size_t i = 0; i < keys.size(); ++i) {
    for (size_t j = i + 1; j < keys.size(); ++j) {
      if (keys[j] > keys[i]) {
        std::swap(keys[i], keys[j]);
        std::swap(items[i], items[j]);
      }
    }
  }
}

// Long arrays: distinct keys come out descending with their items; with an equal pair the
// order is the one the pairwise exchange gives (equal keys in exchange order, not input order).
// Both long sorts, the bounded one also on shuffle-sized arrays of random keys.
TEST(RulesCardArrays, LongSortsByKeyDescKeepTheExchangeOrder) {
  struct Case {
    std::vector<int32_t> keys;
    int32_t range;
  };
  std::vector<Case> cases;
  constexpr int kN = 40;
  for (const bool withTie : {false, true}) {
    Case c{std::vector<int32_t>(kN), kN};
    for (int i = 0; i < kN; ++i) c.keys[i] = (i * 17) % kN;  // a permutation of 0..kN-1
    if (withTie) c.keys[5] = c.keys[30];
    cases.push_back(c);
  }
  SeededRandomSource source(7);
  for (int round = 0; round < 300; ++round) {  // about one in twenty has an equal pair
    Case c{std::vector<int32_t>(108), 108000};
    for (int32_t& key : c.keys) key = DrawBelow(source, c.range);
    cases.push_back(c);
  }
  cases.push_back(
      {{5, 9, -3, 7, 1, 0, 2, 8, 4, 6, 3, 11, 10, 12, 13, 14, 15}, 16});  // out of range
  for (size_t k = 0; k < cases.size(); ++k) {
    const int n = static_cast<int>(cases[k].keys.size());
    std::vector<int32_t> items(n), expectedKeys = cases[k].keys;
    for (int i = 0; i < n; ++i) items[i] = 1000 + i;
    std::vector<int32_t> expectedItems = items;
    ExchangeSortDesc(expectedItems, expectedKeys);
    for (const bool bounded : {false, true}) {
      std::vector<int32_t> gotItems = items, gotKeys = cases[k].keys;
      if (bounded) {
        SortBoundedKeysDesc(gotItems.data(), gotKeys.data(), n, cases[k].range);
      } else {
        SortByKeyDesc(gotItems.data(), gotKeys.data(), n);
      }
      EXPECT_EQ(gotItems, expectedItems) << "case " << k << " bounded " << bounded;
      EXPECT_EQ(gotKeys, expectedKeys) << "case " << k << " bounded " << bounded;
    }
  }
}

// Arrays full of equal keys (few distinct values, some out of the bounded range, short and
// long ones): every sort gives the exchange order, and the order of positions matches it.
TEST(RulesCardArrays, EqualKeysComeOutInTheExchangeOrder) {
  SeededRandomSource source(11);
  for (int round = 0; round < 2000; ++round) {
    const int n = 1 + DrawBelow(source, round % 10 == 0 ? 300 : 130);
    const int32_t range = 1 + DrawBelow(source, round % 3 == 0 ? 4 : 2 * n);
    std::vector<int32_t> keys(n), items(n);
    for (int i = 0; i < n; ++i) {
      keys[i] = DrawBelow(source, range);
      items[i] = 1000 + i;
    }
    if (round % 7 == 0) keys[DrawBelow(source, n)] = range;  // outside 0..range-1
    std::vector<int32_t> expectedItems = items, expectedKeys = keys;
    ExchangeSortDesc(expectedItems, expectedKeys);
    for (const bool bounded : {false, true}) {
      std::vector<int32_t> gotItems = items, gotKeys = keys;
      if (bounded) {
        SortBoundedKeysDesc(gotItems.data(), gotKeys.data(), n, range);
      } else {
        SortByKeyDesc(gotItems.data(), gotKeys.data(), n);
      }
      ASSERT_EQ(gotItems, expectedItems) << "round " << round << " bounded " << bounded;
      ASSERT_EQ(gotKeys, expectedKeys) << "round " << round << " bounded " << bounded;
    }
    std::vector<int32_t> order(n);
    OrderByBoundedKeysDesc(keys.data(), n, range, order.data());
    for (int k = 0; k < n; ++k) order[k] += 1000;
    ASSERT_EQ(order, expectedItems) << "round " << round;
  }
}

TEST(RulesTrickCards, MemberCardOperations) {
  TestTrickRules r;
  EXPECT_EQ(r.GetCardIndex(Card(2, 11, 1)), Ix(2, 11));
  EXPECT_EQ(r.GetCardScore(Card(1, VALUE_FIVE)), 5);
  EXPECT_EQ(r.GetCardScore(Card(1, VALUE_TEN, 1)), 10);
  EXPECT_EQ(r.GetCardScore(Card(1, VALUE_JACK)), 0);
  EXPECT_EQ(r.IsJoker(106), 1);
  EXPECT_EQ(r.IsJoker(Card(3, 13)), 0);
  EXPECT_EQ(r.MakeCardId(2, 5), Card(2, 5));  // the first copy
  EXPECT_EQ(r.GetCardsPerChair(), 25);
  EXPECT_EQ(r.GetHalfDeck(), 54);

  const CardId valid[] = {0, -1, 107, 108, 55};
  EXPECT_EQ(r.CountValidCards(valid, 5), 3);

  int32_t counts[64] = {};
  counts[Ix(0, 1)] = 1;  // one is enough: every copy of a marked index is picked
  counts[Ix(4, 1)] = 1;
  const CardId hand[] = {Card(0, 1, 1), Card(1, 1), 104, Card(0, 1), 106};
  CardId out[5];
  EXPECT_EQ(r.PickCardsByCounts(counts, hand, 5, out), 4);
  EXPECT_EQ(std::vector<CardId>(out, out + 5),
            (std::vector<CardId>{Card(0, 1, 1), Card(0, 1), 104, 106, -1}));

  const CardId scored[64] = {Card(0, 4), Card(1, 9), Card(2, 12), Card(3, 1), -1};
  EXPECT_EQ(r.SumCardScores(0, scored, 0), 25);
  CardId bottom[32];
  FillMinusOne(bottom, 32);
  bottom[0] = Card(0, 12);
  bottom[7] = Card(0, 4);
  bottom[8] = Card(0, 9);  // past the 8 bottom cards
  EXPECT_EQ(r.SumBottomScores(bottom), 15);
}

TEST(RulesTrickCards, TakingCardsFromRecords) {
  TestTrickRules r;
  r.Give(2, {Card(1, 5), Card(1, 5, 1), Card(3, 2)});
  auto& records = r.Records();
  EXPECT_EQ(r.TakeCard(nullptr, 2, Ix(1, 5)), -1);
  EXPECT_EQ(r.TakeCard(records.data(), 1, Ix(1, 5)), -1);  // not that chair's card
  EXPECT_EQ(r.TakeCard(records.data(), 2, Ix(1, 5)), Card(1, 5));
  EXPECT_EQ(records[Card(1, 5)].state, CARD_STATE_COLLECTED);
  EXPECT_EQ(r.TakeCard(records.data(), 2, Ix(1, 5)), Card(1, 5, 1));
  EXPECT_EQ(r.TakeCard(records.data(), 2, Ix(1, 5)), -1);

  // The base's TakeCardsByCounts has no records: nothing is found.
  CTrickRules plain(TestParams(kGameOptions));
  int32_t counts[64] = {};
  counts[Ix(3, 2)] = 1;
  CardId out[64];
  EXPECT_EQ(plain.TakeCardsByCounts(counts, out, 2), 0);
  for (CardId c : out) EXPECT_EQ(c, -1);
}

TEST(RulesTrickCards, OwnershipNeedsRecords) {
  TestTrickRules r;
  r.Give(1, {Card(0, 3)});
  const CardId mine[] = {Card(0, 3), -1};
  const CardId other[] = {Card(0, 3), Card(0, 4)};
  EXPECT_EQ(r.OwnsCards(1, mine, 2), 1);
  EXPECT_EQ(r.OwnsCards(1, other, 2), 0);
  CTrickRules plain(TestParams(kGameOptions));
  const CardId none[] = {-1, -1};
  EXPECT_EQ(plain.OwnsCards(1, none, 2), 1);
  EXPECT_EQ(plain.OwnsCards(1, mine, 2), 0);
}

}  // namespace
