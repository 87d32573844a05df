// Play types, tractors, 5-10-K sets and the comparison of plays, checked against cases worked
// out by hand. Unless a case says otherwise the trump suit is 3 and the level 5 (the sixes).
#include <gtest/gtest.h>

#include <map>

#include "rules/tests/support/rules_vemo_indep_fixture.h"

namespace {

using namespace indep;

constexpr int kTrump = 3, kLevel = 5;

// Pairs (two cards) at each listed face.
Counts Pairs(std::initializer_list<std::pair<int, int>> faces, int size = 2) {
  Counts c{};
  for (auto [s, v] : faces) c[Idx(s, v)] += size;
  return c;
}
// Keeps the nonzero entries as index to count, so a stray mark anywhere in the array makes the
// comparison with MarksOf fail.
std::map<int, int> Marks(const int32_t* out) {
  std::map<int, int> m;
  for (int i = 0; i < kCardCountsLength; ++i)
    if (out[i] != 0) m[i] = out[i];
  return m;
}
std::map<int, int> MarksOf(std::initializer_list<std::pair<int, int>> faces, int size = 2) {
  std::map<int, int> m;
  for (auto [s, v] : faces) m[Idx(s, v)] = size;
  return m;
}

class IndepPatterns : public testing::Test {
 protected:
  void SetUp() override { r.SetTrump(kTrump, kLevel); }
  CVemoRules r;
};

TEST_F(IndepPatterns, PlayTypes) {
  struct Case {
    std::vector<CardId> cards;
    int expected;
  };
  // Only a lone card or two copies of one face get a type of their own. Sixes of two suits share a
  // rank but not a face, so they are no pair. Tractors and 5-10-K sets come back as PLAY_MIXED, so
  // a caller must recognise those by other means.
  const Case cases[] = {
      {{}, 0},
      {{Card(1, 7)}, PLAY_SINGLE},
      {{Card(1, 7), Card(1, 7, 1)}, PLAY_PAIR},
      {{SmallJoker(), SmallJoker(1)}, PLAY_PAIR},
      {{BigJoker(), BigJoker(1)}, PLAY_PAIR},
      {{SmallJoker(), BigJoker()}, PLAY_MIXED},
      {{Card(1, 7), Card(1, 8)}, PLAY_MIXED},
      {{Card(0, 5), Card(1, 5)}, PLAY_MIXED},  // two level cards of one rank
      {{Card(1, 3), Card(1, 3, 1), Card(1, 4), Card(1, 4, 1)}, PLAY_MIXED},  // a tractor
      {{Card(0, 4), Card(0, 9), Card(0, 12)}, PLAY_MIXED},                   // a 5-10-K
      {{Card(2, 9), Card(2, 9, 1), Card(2, 8)}, PLAY_MIXED},
  };
  CVemoRules server(kServerRuleOptions);
  server.SetTrump(kTrump, kLevel);
  for (const Case& c : cases) {
    const int n = static_cast<int>(c.cards.size());
    const auto slots = Slots<kMaxPlayCards>(c.cards);
    EXPECT_EQ(r.GetPlayType(slots.data(), n, kTrump, kLevel), c.expected) << n << " cards";
    EXPECT_EQ(server.GetPlayType(slots.data(), n, kTrump, kLevel), c.expected) << n << " cards";
  }
}

TEST_F(IndepPatterns, FiveTenKingSets) {
  struct Case {
    Counts counts;
    int client, heart;  // without and with the heart option
  };
  // Is510K judges the whole array: fives, tens and kings of one suit in equal numbers and nothing
  // else. Two of each passes, but two fives, one ten and two kings fail, as do a set with an extra
  // eight and a set in each of two suits. Suit 2 needs the heart option.
  const Case cases[] = {
      {CountsOf({Card(0, 4), Card(0, 9), Card(0, 12)}), 1, 1},
      {CountsOf({Card(3, 4), Card(3, 9), Card(3, 12)}), 1, 1},
      {CountsOf({Card(2, 4), Card(2, 9), Card(2, 12)}), 0, 1},
      {CountsOf(
           {Card(0, 4), Card(0, 9), Card(0, 12), Card(0, 4, 1), Card(0, 9, 1), Card(0, 12, 1)}),
       1, 1},
      {CountsOf({Card(0, 4), Card(0, 9), Card(0, 12), Card(0, 4, 1), Card(0, 12, 1)}), 0, 0},
      {CountsOf({Card(0, 4), Card(0, 9), Card(0, 12), Card(0, 7)}), 0, 0},
      {CountsOf({Card(0, 4), Card(1, 9), Card(0, 12)}), 0, 0},
      {CountsOf({Card(0, 4), Card(0, 9), Card(0, 12), Card(1, 4), Card(1, 9), Card(1, 12)}), 0, 0},
      {Counts{}, 0, 0},
  };
  CVemoRules heart(kClientRuleOptions | RULE_OPT_HEART_510K);
  for (size_t i = 0; i < std::size(cases); ++i) {
    Counts copy = cases[i].counts;
    EXPECT_EQ(r.Is510K(copy.data()), cases[i].client) << "case " << i;
    EXPECT_EQ(heart.Is510K(copy.data()), cases[i].heart) << "case " << i;
  }
}

TEST_F(IndepPatterns, ExactTractors) {
  struct Case {
    Counts counts;
    int size, expected;
  };
  // Neighbours go by playing strength. Sixes and jacks are trumps, so values 4 and 6 touch, as do
  // 9 and 11. Above the trump ace come a side six, the trump six, a side jack, the trump jack and
  // the two jokers, which makes the eight-pair row one run. King, ace and trump six leave a gap
  // where a side six belongs. Two side sixes rank equal and form no run.
  const Case cases[] = {
      {Pairs({{1, 3}, {1, 4}}), 2, 1},
      {Pairs({{1, 4}, {1, 6}}), 2, 1},   // across the level card
      {Pairs({{1, 9}, {1, 11}}), 2, 1},  // across the jack
      {Pairs({{1, 4}, {1, 7}}), 2, 0},
      {CountsAt({{Idx(1, 3), 2}, {Idx(1, 4), 2}, {Idx(1, 8), 1}}), 2, 0},
      {Pairs({{1, 3}}), 2, 0},
      {Pairs({{1, 1}, {1, 13}}), 2, 1},  // the two and the ace
      {Pairs({{1, 1}, {1, 2}, {1, 13}}), 2, 0},
      {Pairs({{0, 3}, {1, 4}}), 2, 0},
      {Pairs({{3, 13}, {0, 5}}), 2, 1},  // top plain trump to a side level card
      {Pairs({{0, 5}, {1, 5}}), 2, 0},
      {Pairs({{0, 5}, {3, 5}}), 2, 1},
      {Pairs({{3, 10}, {4, 1}}), 2, 1},
      {Pairs({{4, 1}, {4, 2}}), 2, 1},
      {Pairs({{3, 13}, {1, 5}, {3, 5}}), 2, 1},
      {Pairs({{3, 12}, {3, 13}, {0, 5}, {3, 5}, {0, 10}, {3, 10}, {4, 1}, {4, 2}}), 2, 1},
      {Pairs({{3, 12}, {3, 13}, {3, 5}}), 2, 0},
      {Pairs({{1, 3}, {1, 4}}), 3, 0},
      {Pairs({{1, 3}, {1, 4}}, 3), 3, 1},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    Counts copy = cases[i].counts;
    EXPECT_EQ(r.IsTractorExact(copy.data(), 2, cases[i].size, kTrump, kLevel), cases[i].expected)
        << "case " << i;
  }
}

TEST_F(IndepPatterns, FindingTractorsWithTheAceTwoWrap) {
  struct Case {
    const char* name;
    Counts counts;
    int suit, wanted;
    int found;
    std::map<int, int> marks;
    int length;
  };
  // The ace can also join the two from below, so ace, two, three and four make a run of four. Of
  // two separate runs, 8 and 9 are chosen over 3 and 4. A wanted length takes the top of a longer
  // run: two out of 3, 4, 6, 7 gives 6 and 7. Wanting three from a run of two finds nothing.
  const Case cases[] = {
      {"two three ace", Pairs({{1, 1}, {1, 2}, {1, 13}}), 1, 0, 1,
       MarksOf({{1, 1}, {1, 2}, {1, 13}}), 3},
      {"ace king two", Pairs({{1, 13}, {1, 12}, {1, 1}}), 1, 0, 1, MarksOf({{1, 13}, {1, 1}}), 2},
      {"ace king two three", Pairs({{1, 13}, {1, 12}, {1, 1}, {1, 2}}), 1, 0, 1,
       MarksOf({{1, 13}, {1, 1}, {1, 2}}), 3},
      {"ace king queen two", Pairs({{1, 13}, {1, 12}, {1, 11}, {1, 1}}), 1, 0, 1,
       MarksOf({{1, 12}, {1, 11}}), 2},
      {"ace two three four", Pairs({{1, 13}, {1, 1}, {1, 2}, {1, 3}}), 1, 0, 1,
       MarksOf({{1, 13}, {1, 1}, {1, 2}, {1, 3}}), 4},
      {"wanted two of four", Pairs({{1, 3}, {1, 4}, {1, 6}, {1, 7}}), 1, 2, 1,
       MarksOf({{1, 6}, {1, 7}}), 2},
      {"wanted three of two", Pairs({{1, 3}, {1, 4}}), 1, 3, 0, {}, 3},
      {"strongest of two runs", Pairs({{1, 3}, {1, 4}, {1, 8}, {1, 9}}), 1, 0, 1,
       MarksOf({{1, 8}, {1, 9}}), 2},
      {"across the jack", Pairs({{1, 9}, {1, 11}, {1, 2}}), 1, 0, 1, MarksOf({{1, 9}, {1, 11}}), 2},
      {"jack pair is trump", Pairs({{1, 10}, {1, 11}}), 1, 0, 0, {}, 0},
      {"trump run", Pairs({{3, 13}, {0, 5}, {3, 5}, {3, 2}}), 3, 0, 1,
       MarksOf({{3, 13}, {0, 5}, {3, 5}}), 3},
      {"too few cards", Pairs({{1, 3}}), 1, 0, 0, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Counts counts = c.counts;
    int32_t out[kCardCountsLength];
    // Filled with 7 to show that the call clears the whole array, even when it finds nothing:
    // those rows expect no marks at all.
    std::fill(std::begin(out), std::end(out), 7);
    // Goes in as the wanted number of groups, with 0 for no set length, and comes back as the
    // number found. After a failure it is not compared.
    int length = c.wanted;
    EXPECT_EQ(r.FindTractorInEx(2, 2, counts.data(), c.suit, out, 0, &length, kTrump, kLevel),
              c.found);
    EXPECT_EQ(Marks(out), c.marks);
    if (c.found) {
      EXPECT_EQ(length, c.length);
    }
    EXPECT_EQ(counts, c.counts);  // nothing taken
  }
}

TEST_F(IndepPatterns, FindingATractorTakesItsCards) {
  const Counts start = Pairs({{1, 1}, {1, 2}, {1, 13}, {1, 7}});
  Counts counts = start;
  int32_t out[kCardCountsLength] = {};
  int length = 0;
  // The 1 after out asks for the cards to be taken: twos, threes and aces leave counts and the
  // eights stay. The test above passes 0 there and finds counts unchanged.
  ASSERT_EQ(r.FindTractorInEx(2, 2, counts.data(), 1, out, 1, &length, kTrump, kLevel), 1);
  EXPECT_EQ(length, 3);
  EXPECT_EQ(counts, Pairs({{1, 7}}));

  // Both values need resetting: the last call removed the run from counts and left 3 in length,
  // which would be read as a wanted length.
  counts = start;
  length = 0;
  ASSERT_EQ(r.FindTractorIn(2, 2, counts.data(), 1, out, 1, &length, kTrump, kLevel), 1);
  // The array still held these faces from the first call; twos and not fours show that marks are
  // written over, not added up.
  EXPECT_EQ(Marks(out), MarksOf({{1, 1}, {1, 2}, {1, 13}}));
  EXPECT_EQ(counts, Pairs({{1, 7}}));
  counts = start;
  length = 0;
  ASSERT_EQ(r.FindTractorIn(2, 2, counts.data(), 1, out, 0, &length, kTrump, kLevel), 1);
  EXPECT_EQ(counts, start);
}

TEST_F(IndepPatterns, GroupCountsForTypes) {
  const Counts sets =
      CountsOf({Card(0, 4), Card(0, 9), Card(0, 12), Card(0, 4, 1), Card(0, 9, 1), Card(0, 12, 1)});
  const Counts mixed = CountsAt({{Idx(1, 13), 2}, {Idx(1, 12), 2}, {Idx(1, 11), 1}});
  EXPECT_EQ(r.CountGroupsForType(sets.data(), PLAY_510K), 2);
  EXPECT_EQ(r.GetGroupSizeForType(sets.data(), PLAY_510K), 3);
  // For a pair tractor a face counts when it has at least two cards: aces and kings, not the
  // queen. For singles all three faces count, and none has the three cards a triple needs.
  EXPECT_EQ(r.CountGroupsForType(mixed.data(), PLAY_PAIR_TRACTOR), 2);
  EXPECT_EQ(r.CountGroupsForType(mixed.data(), PLAY_TRIPLE_TRACTOR), 0);
  EXPECT_EQ(r.CountGroupsForType(mixed.data(), PLAY_SINGLE), 3);
  EXPECT_EQ(r.CountGroupsForType(mixed.data(), PLAY_MIXED), 3);
  // The lone queen brings the size down to 1; with nothing but pairs, below, it is 2.
  EXPECT_EQ(r.GetGroupSizeForType(mixed.data(), PLAY_PAIR_TRACTOR), 1);
  const Counts pairs = Pairs({{1, 3}, {1, 4}});
  EXPECT_EQ(r.GetGroupSizeForType(pairs.data(), PLAY_PAIR_TRACTOR), 2);
}

TEST_F(IndepPatterns, FindingFiveTenKingSets) {
  const Counts start = CountsOf({Card(0, 4), Card(0, 4, 1), Card(0, 9), Card(0, 12), Card(0, 12, 1),
                                 Card(0, 7), Card(2, 4), Card(2, 9), Card(2, 12)});
  struct Case {
    int suit, n, found;
  };
  // The one ten limits suit 0 to a single set, so two are not found despite two fives and two
  // kings. Suit 2 has a full set but r lacks the heart option, suit 4 is the jokers, suit 1 has no
  // cards, and asking for 0 sets finds none.
  const Case cases[] = {{0, 1, 1}, {0, 2, 0}, {2, 1, 0}, {4, 1, 0}, {0, 0, 0}, {1, 1, 0}};
  for (const Case& c : cases) {
    Counts counts = start;
    int32_t out[kCardCountsLength] = {};
    EXPECT_EQ(r.Find510K(counts.data(), c.suit, c.n, out, 0, kTrump, kLevel), c.found)
        << "suit " << c.suit << " n " << c.n;
    if (c.found) {
      EXPECT_EQ(Marks(out), (std::map<int, int>{{Idx(0, 4), 1}, {Idx(0, 9), 1}, {Idx(0, 12), 1}}));
    }
    EXPECT_EQ(counts, start);
  }
  Counts counts = start;
  int32_t out[kCardCountsLength] = {};
  // Taking a set subtracts one card from each face: fives go from 2 to 1, tens from 1 to 0, kings
  // from 2 to 1.
  ASSERT_EQ(r.Find510K(counts.data(), 0, 1, out, 1, kTrump, kLevel), 1);
  EXPECT_EQ(counts[Idx(0, 4)], 1);
  EXPECT_EQ(counts[Idx(0, 9)], 0);
  EXPECT_EQ(counts[Idx(0, 12)], 1);
  EXPECT_EQ(counts[Idx(0, 7)], 1);

  // From a card list.
  std::vector<CardId> list = {Card(0, 4), Card(0, 7), Card(0, 9), Card(0, 12), Card(0, 12, 1)};
  CardId taken[kMaxPlayCards];
  std::fill(std::begin(taken), std::end(taken), kNoCard);
  EXPECT_NE(r.Extract510K(list.data(), 0, 1, taken, 1, kTrump, kLevel, 5), 0);
  const auto got = Valid(taken, kMaxPlayCards);
  ASSERT_EQ(got.size(), 3u);
  // Compared by face, since either copy of the king may complete the set.
  std::multiset<int> indexes;
  for (CardId id : got) indexes.insert(IndexOf(id));
  EXPECT_EQ(indexes, (std::multiset<int>{Idx(0, 4), Idx(0, 9), Idx(0, 12)}));
  // Five slots less three taken leave the eight and one king. The loop after it shows that the
  // very ids handed out are gone, not their other copies.
  EXPECT_EQ(Valid(list.data(), 5).size(), 2u);
  for (CardId id : got) EXPECT_EQ(std::count(list.begin(), list.end(), id), 0) << id;
}

TEST_F(IndepPatterns, CountingAndTakingFiveTenKingSets) {
  const std::vector<CardId> two = {Card(1, 4),    Card(1, 9),    Card(1, 12),   Card(1, 7),
                                   Card(1, 4, 1), Card(1, 9, 1), Card(1, 12, 1)};
  const std::vector<CardId> one = {Card(1, 4), Card(1, 9), Card(1, 12), Card(1, 12, 1),
                                   Card(1, 4, 1)};
  // The result counts cards, not sets, and only those in full sets: the first list has two sets
  // and an eight, so 6; the second has a single ten, so 3.
  EXPECT_EQ(r.Count510KCards(Slots<27>(two).data(), 1, kTrump, kLevel), 6);
  EXPECT_EQ(r.Count510KCards(Slots<27>(one).data(), 1, kTrump, kLevel), 3);
  EXPECT_EQ(r.Count510KCards(Slots<27>(one).data(), 0, kTrump, kLevel), 0);

  auto list = Slots<27>(two);
  CardId out[kMaxPlayCards];
  std::fill(std::begin(out), std::end(out), kNoCard);
  EXPECT_EQ(r.Take510Ks(list.data(), 1, out, kTrump, kLevel), 6);
  EXPECT_EQ(
      AsSet(Valid(out, kMaxPlayCards)),
      AsSet({Card(1, 4), Card(1, 9), Card(1, 12), Card(1, 4, 1), Card(1, 9, 1), Card(1, 12, 1)}));
  EXPECT_EQ(Valid(list.data(), 27), std::vector<CardId>{Card(1, 7)});
}

TEST_F(IndepPatterns, MarkingTractorLinksAndSets) {
  const Counts counts = CountsAt({{Idx(1, 3), 2},
                                  {Idx(1, 4), 2},
                                  {Idx(1, 6), 1},
                                  {Idx(1, 9), 2},
                                  {Idx(1, 11), 2},
                                  {Idx(0, 2), 2}});
  int32_t out[kCardCountsLength] = {};
  // With a minimum of 2, a pair is marked when another pair is next to it: 3 with 4, and 9 with 11
  // across the jack. The pair of Card(0, 2) has no neighbour and stays out.
  r.FindTractorGroups(counts.data(), out, 2);
  EXPECT_EQ(Marks(out), MarksOf({{1, 3}, {1, 4}, {1, 9}, {1, 11}}));
  std::fill(std::begin(out), std::end(out), 0);
  // With a minimum of 1 the single at value 6 joins, being next to 4 across the level card. It is
  // marked with its own count of 1, while the pairs keep 2.
  r.FindTractorGroups(counts.data(), out, 1);
  auto withSingle = MarksOf({{1, 3}, {1, 4}, {1, 9}, {1, 11}});
  withSingle[Idx(1, 6)] = 1;
  EXPECT_EQ(Marks(out), withSingle);

  const std::vector<CardId> cards = {Card(1, 3),  Card(1, 3, 1), Card(1, 4), Card(1, 4, 1),
                                     Card(1, 6),  Card(0, 2),    Card(1, 9), Card(1, 9, 1),
                                     Card(1, 11), Card(1, 11, 1)};
  CardId linked[10];
  std::fill(std::begin(linked), std::end(linked), kNoCard);
  EXPECT_EQ(r.FindTractorCards(cards.data(), 10, linked, 2), 8);
  EXPECT_EQ(AsSet(Valid(linked, 10)),
            AsSet({Card(1, 3), Card(1, 3, 1), Card(1, 4), Card(1, 4, 1), Card(1, 9), Card(1, 9, 1),
                   Card(1, 11), Card(1, 11, 1)}));

  // Every suit's five, ten and king are marked, hearts included.
  const Counts sets = CountsOf({Card(0, 4), Card(0, 4, 1), Card(0, 9), Card(0, 12), Card(0, 12, 1),
                                Card(2, 4), Card(2, 9), Card(2, 12), Card(1, 4), Card(1, 12)});
  std::fill(std::begin(out), std::end(out), 0);
  // Faces of suit 0 are marked 1 although it has two fives and two kings, since its one ten allows
  // one set. Suit 1 has no ten and gets no marks. Hearts count even though r lacks the heart
  // option, unlike in Find510K.
  r.Find510KGroups(sets.data(), out);
  EXPECT_EQ(Marks(out), (std::map<int, int>{{Idx(0, 4), 1},
                                            {Idx(0, 9), 1},
                                            {Idx(0, 12), 1},
                                            {Idx(2, 4), 1},
                                            {Idx(2, 9), 1},
                                            {Idx(2, 12), 1}}));
  const std::vector<CardId> setCards = {Card(0, 4),  Card(2, 9),  Card(0, 9), Card(2, 4),
                                        Card(0, 12), Card(2, 12), Card(1, 4)};
  CardId setOut[7];
  std::fill(std::begin(setOut), std::end(setOut), kNoCard);
  EXPECT_EQ(r.Find510KCards(setCards.data(), 7, setOut), 6);
  EXPECT_EQ(AsSet(Valid(setOut, 7)),
            AsSet({Card(0, 4), Card(2, 9), Card(0, 9), Card(2, 4), Card(0, 12), Card(2, 12)}));
}

TEST_F(IndepPatterns, ComparingPlays) {
  struct Case {
    const char* name;
    Counts a;
    int typeA;
    Counts b;
    int typeB;
    int expected;
  };
  const auto single = [](int s, int v) { return CountsAt({{Idx(s, v), 1}}); };
  const auto pair = [](int s, int v) { return CountsAt({{Idx(s, v), 2}}); };
  // 1 means that A, the earlier play, holds, and -1 that B beats it. B has to match A's type and
  // be higher in the same suit or a trump: a trump two beats a side ace, but neither two loose
  // trumps nor the big joker beats a pair. Ties stay with A. When A is a 5-10-K, a tractor or a
  // throw the answer is -2, so those need another comparison.
  const Case cases[] = {
      {"king under ace", single(1, 12), 1, single(1, 13), 1, -1},
      {"ace over king", single(1, 13), 1, single(1, 12), 1, 1},
      {"equal kings: the first holds", single(1, 12), 1, single(1, 12), 1, 1},
      {"other side suit", single(1, 13), 1, single(0, 2), 1, 1},
      {"ruffed by a trump", single(1, 13), 1, single(3, 1), 1, -1},
      {"trump over side", single(3, 1), 1, single(1, 13), 1, 1},
      {"side level cards tie", single(0, 5), 1, single(2, 5), 1, 1},
      {"jack under small joker", single(2, 10), 1, single(4, 1), 1, -1},
      {"pair under higher pair", pair(1, 9), 2, pair(1, 13), 2, -1},
      {"pair over lower pair", pair(1, 13), 2, pair(1, 9), 2, 1},
      {"pair ruffed by a trump pair", pair(1, 9), 2, pair(3, 1), 2, -1},
      {"pair of another side suit", pair(1, 9), 2, pair(0, 7), 2, 1},
      {"pair against singles", pair(1, 9), 2, CountsOf({Card(3, 1), Card(3, 7)}), 256, 1},
      {"pair against one card", pair(1, 2), 2, single(4, 2), 1, 1},
      {"5-10-K first", CountsOf({Card(1, 4), Card(1, 9), Card(1, 12)}), 16, single(1, 2), 1, -2},
      {"tractor first", Pairs({{1, 3}, {1, 4}}), 32, Pairs({{1, 6}, {1, 7}}), 32, -2},
      {"throw first", CountsOf({Card(1, 4), Card(1, 7)}), 256, single(1, 2), 1, -2},
  };
  for (const Case& c : cases) {
    Counts a = c.a, b = c.b;
    EXPECT_EQ(r.ComparePlays(a.data(), c.typeA, b.data(), c.typeB, kTrump, kLevel), c.expected)
        << c.name;
  }
}

TEST_F(IndepPatterns, ComparingTractors) {
  struct Case {
    const char* name;
    Counts a, b;
    int expected;
  };
  // A gets 1 for being the longer run whatever the ranks: three pairs from value 2 beat king and
  // ace. Otherwise the lowest pairs decide, even when B is longer: 6, 7, 8 against 6, 7 gives 0,
  // and 7, 8, 9 gives -1. Extra length alone therefore does not let B win, and a caller must look
  // for -1 to see B ahead.
  const Case cases[] = {
      {"longer over shorter higher", Pairs({{1, 2}, {1, 3}, {1, 4}}), Pairs({{1, 12}, {1, 13}}), 1},
      {"higher run", Pairs({{1, 6}, {1, 7}}), Pairs({{1, 3}, {1, 4}}), 1},
      {"lower run", Pairs({{1, 3}, {1, 4}}), Pairs({{1, 6}, {1, 7}}), -1},
      // Equal lowest pairs compare as equal indexes (0): B does not beat A.
      {"equal runs: the first holds", Pairs({{1, 6}, {1, 7}}), Pairs({{1, 6}, {1, 7}}), 0},
      {"longer challenger, same lowest pair", Pairs({{1, 6}, {1, 7}}),
       Pairs({{1, 6}, {1, 7}, {1, 8}}), 0},
      {"longer challenger, higher lowest pair", Pairs({{1, 6}, {1, 7}}),
       Pairs({{1, 7}, {1, 8}, {1, 9}}), -1},
      {"side run under trump run", Pairs({{1, 6}, {1, 7}}), Pairs({{3, 2}, {3, 3}}), -1},
  };
  for (const Case& c : cases) {
    Counts a = c.a, b = c.b;
    EXPECT_EQ(r.CompareTractors(a.data(), b.data(), kTrump, kLevel), c.expected) << c.name;
  }
}

}  // namespace
