// Trick layer: analysing a selection into hint candidates and choosing among them.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "rules/tests/support/trick_test_rules.h"

namespace {

using namespace rulestest;

// A zeroed list has count 0, which matters because hints are added after the existing count.
HintList EmptyList() {
  HintList list;
  std::memset(&list, 0, sizeof list);
  return list;
}

// Builds a candidate by hand. Clearing comes first and the -1 fill second, as zero does not mark
// an empty card slot. cardCount stays 0 unless the test sets it.
PlayGroup Group(int type, int answers, int value) {
  PlayGroup g;
  std::memset(&g, 0, sizeof g);
  FillMinusOne(g.cards, kPlayGroupCards);
  g.type = type;
  g.answerTypes = answers;
  g.value = value;
  return g;
}

// One selected card can yield two candidates, and they arrive in a fixed order, the single before
// the throw. The mask decides which kinds are tried: without HINT_THROW the gapped selection gives
// nothing, and the return value is 0.
TEST(RulesHints, OneJokerGivesASingleAndAThrow) {
  TestTrickRules r;
  const CardId selection[] = {104, -1, -1};
  HintList list = EmptyList();
  EXPECT_EQ(r.CollectHints(0, selection, 3, &list, HINT_MASK_ONE_PLAY | HINT_THROW), 1);
  ASSERT_EQ(list.count, 2);
  EXPECT_EQ(list.groups[0].type, PLAY_SINGLE);
  EXPECT_EQ(list.groups[0].answerTypes, PLAY_SINGLE);
  EXPECT_EQ(list.groups[0].value, 107);  // order key of the small joker
  EXPECT_EQ(list.groups[0].cardCount, 1);
  EXPECT_EQ(list.groups[0].cards[0], 104);
  EXPECT_EQ(list.groups[0].cards[1], -1);
  EXPECT_EQ(list.groups[1].type, PLAY_THROW_HINT);
  EXPECT_EQ(list.groups[1].answerTypes, 383);
  EXPECT_EQ(list.groups[1].value, 1);
  EXPECT_EQ(list.groups[1].cards[0], 104);
  EXPECT_EQ(list.groups[1].cardCount, 1);

  // The single walk stops at the first -1, so a leading gap leaves only the throw.
  HintList gap = EmptyList();
  const CardId gapped[] = {-1, 104};
  EXPECT_EQ(r.CollectHints(0, gapped, 2, &gap, HINT_MASK_ONE_PLAY | HINT_THROW), 1);
  ASSERT_EQ(gap.count, 1);
  EXPECT_EQ(gap.groups[0].type, PLAY_THROW_HINT);
  HintList none = EmptyList();
  EXPECT_EQ(r.CollectHints(0, gapped, 2, &none, HINT_MASK_ONE_PLAY), 0);
}

TEST(RulesHints, FiveTenKingOfOneSuitOnly) {
  TestTrickRules r;
  const CardId twoSuits[] = {Card(2, VALUE_FIVE), Card(2, VALUE_TEN), Card(3, VALUE_KING)};
  HintList list = EmptyList();
  EXPECT_EQ(r.CollectHints(0, twoSuits, 3, &list, HINT_MASK_ONE_PLAY), 0);
  EXPECT_EQ(list.count, 0);
  // The same list can be used again because the failed call left its count at 0. The cards come
  // out as five, ten, king whatever order they were selected in.
  const CardId oneSuit[] = {Card(3, VALUE_KING), Card(3, VALUE_FIVE), Card(3, VALUE_TEN)};
  EXPECT_EQ(r.CollectHints(0, oneSuit, 3, &list, HINT_MASK_ONE_PLAY), 1);
  ASSERT_EQ(list.count, 1);
  EXPECT_EQ(list.groups[0].type, PLAY_510K);
  EXPECT_EQ(list.groups[0].answerTypes, 20);
  EXPECT_EQ(list.groups[0].value, 4);  // suit + 1
  EXPECT_EQ(
      std::vector<CardId>(list.groups[0].cards, list.groups[0].cards + 4),
      (std::vector<CardId>{Card(3, VALUE_FIVE), Card(3, VALUE_TEN), Card(3, VALUE_KING), -1}));
}

TEST(RulesHints, PairCandidateCarriesItsRankCode) {
  TestTrickRules r;
  // The second copy is listed first so that the sorting of the moved cards shows.
  const CardId pair[] = {Card(0, 9, 1), Card(0, 9)};
  HintList list = EmptyList();
  ASSERT_EQ(r.CollectHints(0, pair, 2, &list, HINT_MASK_ONE_PLAY), 1);
  ASSERT_EQ(list.count, 1);
  EXPECT_EQ(list.groups[0].type, PLAY_PAIR);
  EXPECT_EQ(list.groups[0].value, Ix(0, 9));  // the rank code of index 9 is 9
  EXPECT_EQ(list.groups[0].cardCount, 2);
  // The moved cards are sorted ascending.
  EXPECT_EQ(list.groups[0].cards[0], Card(0, 9));
  EXPECT_EQ(list.groups[0].cards[1], Card(0, 9, 1));
  const CardId notPair[] = {Card(0, 9), Card(0, 10)};
  HintList none = EmptyList();
  EXPECT_EQ(r.CollectHints(0, notPair, 2, &none, HINT_MASK_ONE_PLAY), 0);
}

TEST(RulesHints, TractorCandidates) {
  TestTrickRules r;
  // Trump is set to another suit, so the clubs are judged as plain side cards.
  r.SetTrumpSuit(3);
  const CardId tractor[] = {Card(1, 4), Card(1, 4, 1), Card(1, 5), Card(1, 5, 1)};
  HintList list = EmptyList();
  ASSERT_EQ(r.CollectHints(0, tractor, 4, &list, HINT_MASK_ONE_PLAY), 1);
  ASSERT_EQ(list.count, 1);
  EXPECT_EQ(list.groups[0].type, PLAY_PAIR_TRACTOR);
  // A tractor is valued by its lowest face: Ix(1, 4) = 1 * 14 + 4 = 18.
  EXPECT_EQ(list.groups[0].value, Ix(1, 4));
  EXPECT_EQ(list.groups[0].cardCount, 4);
  // These are pairs as well, but 4 and 8 are not adjacent, so there is no candidate.
  const CardId apart[] = {Card(1, 4), Card(1, 4, 1), Card(1, 8), Card(1, 8, 1)};
  HintList none = EmptyList();
  EXPECT_EQ(r.CollectHints(0, apart, 4, &none, HINT_MASK_ONE_PLAY), 0);

  // The candidate carries the bound in and the result out. A zeroed one sets no bound, so the
  // first start is offered.
  PlayGroup candidate = Group(0, 0, 0);
  // The last argument is the run length; 1 and 13 are both refused.
  EXPECT_EQ(r.HintTripleTractor(tractor, 4, nullptr, 64, &candidate, 1), 0);
  EXPECT_EQ(r.HintTripleTractor(tractor, 4, nullptr, 64, &candidate, 13), 0);
  ASSERT_EQ(r.HintTripleTractor(tractor, 4, nullptr, 64, &candidate, 2), 1);
  EXPECT_EQ(candidate.type, PLAY_TRIPLE_TRACTOR);
  EXPECT_EQ(candidate.value, 2002);  // 1000 x 2 + the code of start 2
  // Two triples are 6 cards, so the candidate now matches in size and its value 2002 becomes the
  // bound to beat. With 9 cards the sizes differ and nothing is offered, whatever the value.
  candidate.cardCount = 6;
  ASSERT_EQ(r.HintTripleTractor(tractor, 4, nullptr, 64, &candidate, 2), 1);
  EXPECT_EQ(candidate.value, 2003);  // the next start above the bound
  candidate.cardCount = 9;
  EXPECT_EQ(r.HintTripleTractor(tractor, 4, nullptr, 64, &candidate, 2), 0);  // other size
}

TEST(RulesHints, ListCapOfFiveCandidates) {
  TestTrickRules r;
  HintList list = EmptyList();
  const CardId single[] = {Card(1, 7)};
  // Each call adds one candidate even for the same card, as equal candidates are not merged. The
  // sixth call returns 0 and leaves the count at 5.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(r.AddThrowHint(single, 1, 1, &list), 1) << i;
  EXPECT_EQ(list.count, 5);
  EXPECT_EQ(r.AddThrowHint(single, 1, 1, &list), 0);
  EXPECT_EQ(r.AddSingleHint(single, 1, 1, &list), 0);
  EXPECT_EQ(list.count, 5);
  list.count = 77;  // a count outside the list is read as full
  EXPECT_EQ(r.AddSingleHint(single, 1, 1, &list), 0);
  EXPECT_EQ(r.AddSingleHint(single, 0, 1, &list), 0);
}

// HintSingle picks the lowest card that lies strictly above the candidate's value. With 0 that is
// the 3; with 9 the equal 9 is not enough and the 12 is taken.
TEST(RulesHints, SingleHintBeatsTheCandidatesValue) {
  TestTrickRules r;
  const CardId cards[] = {Card(1, 9), Card(1, 3), Card(1, 12), -1, Card(1, 13)};
  PlayGroup candidate = Group(0, 0, 0);
  ASSERT_EQ(r.HintSingle(cards, 5, &candidate), 1);
  EXPECT_EQ(candidate.cards[0], Card(1, 3));
  candidate.value = 9;  // order key of clubs 9 (suit 1 has offset 0)
  ASSERT_EQ(r.HintSingle(cards, 5, &candidate), 1);
  EXPECT_EQ(candidate.cards[0], Card(1, 12));
  candidate.value = 12;
  EXPECT_EQ(r.HintSingle(cards, 5, &candidate), 0);  // the ace lies past the first -1
}

TEST(RulesHints, BeatingHintAgainstATablePair) {
  TestTrickRules r;
  // The single in slot 0 has the higher value, 40, but cannot answer a pair. The pair of value 11
  // can and beats 9, so it moves to slot 0 and the list shrinks to one.
  const PlayGroup table = Group(PLAY_PAIR, PLAY_PAIR, 9);
  HintList higher = EmptyList();
  higher.groups[0] = Group(PLAY_SINGLE, PLAY_SINGLE, 40);
  higher.groups[1] = Group(PLAY_PAIR, PLAY_PAIR, 11);
  higher.groups[1].cards[0] = Card(0, 11);
  // Only slot 0 gets a card count, so the check further down can tell whose count survives the
  // move.
  higher.groups[0].cardCount = 1;
  higher.count = 2;
  ASSERT_EQ(r.SelectBeatingHint(&table, &higher), 1);
  EXPECT_EQ(higher.count, 1);
  EXPECT_EQ(higher.groups[0].type, PLAY_PAIR);
  EXPECT_EQ(higher.groups[0].value, 11);
  EXPECT_EQ(higher.groups[0].cards[0], Card(0, 11));
  EXPECT_EQ(higher.groups[0].cardCount, 1);  // the count field stays as it was

  HintList lower = EmptyList();
  lower.groups[0] = Group(PLAY_SINGLE, PLAY_SINGLE, 40);
  lower.groups[1] = Group(PLAY_PAIR, PLAY_PAIR, 8);
  lower.count = 2;
  // Value 8 does not beat 9, so the call reports 0 and leaves both candidates in the list.
  EXPECT_EQ(r.SelectBeatingHint(&table, &lower), 0);
  EXPECT_EQ(lower.count, 2);
}

TEST(RulesHints, BestHintPrefersWhatAnswersTheBest) {
  TestTrickRules r;
  HintList list = EmptyList();
  // The first candidate is the best so far. The 12 answers its type with a higher value and
  // replaces it; the 50 is higher still but of a type that does not answer a pair.
  list.groups[0] = Group(PLAY_PAIR, PLAY_PAIR, 10);
  list.groups[1] = Group(PLAY_PAIR, PLAY_PAIR, 12);
  list.groups[2] = Group(PLAY_SINGLE, PLAY_SINGLE, 50);  // does not answer a pair
  list.count = 3;
  EXPECT_EQ(r.SelectBestHint(&list), 1);
  EXPECT_EQ(list.count, 1);
  EXPECT_EQ(list.groups[0].value, 12);
  HintList single = EmptyList();
  single.groups[0] = Group(PLAY_PAIR, PLAY_PAIR, 10);
  single.count = 1;
  EXPECT_EQ(r.SelectBestHint(&single), 1);
  EXPECT_EQ(single.count, 1);
  // Here the first candidate is already the best. The list is cut to one only when a later
  // candidate replaces the first, so both stay.
  HintList unchanged = EmptyList();
  unchanged.groups[0] = Group(PLAY_PAIR, PLAY_PAIR, 10);
  unchanged.groups[1] = Group(PLAY_PAIR, PLAY_PAIR, 3);
  unchanged.count = 2;
  r.SelectBestHint(&unchanged);
  EXPECT_EQ(unchanged.count, 2);  // no replacement, nothing changes
}

TEST(RulesHints, GroupLookupsAndMoves) {
  TestTrickRules r;
  int32_t counts[64] = {};
  counts[3] = 2;
  counts[9] = 2;
  counts[11] = 1;
  counts[15] = 2;  // rank code 22
  // Index 11 is passed over because it holds only one card.
  EXPECT_EQ(r.FindHighestGroup(counts, 64, 2), 15);
  EXPECT_EQ(r.FindHighestGroup(counts, 64, 3), -1);
  EXPECT_EQ(r.FindGroupAbove(counts, 64, 2, 3), 9);
  // The bound is a rank code, not an index. Index 15 has code 22, which lies above 9 but not above
  // 22, so the next call finds nothing.
  EXPECT_EQ(r.FindGroupAbove(counts, 64, 2, 9), 15);
  EXPECT_EQ(r.FindGroupAbove(counts, 64, 2, 22), -1);
  EXPECT_EQ(r.FindGroupAbove(counts, 10, 2, 3), 9);  // only the first 10 entries

  CardId from[] = {Card(1, 4, 1), Card(2, 4), Card(1, 4), Card(1, 9)};
  CardId out[4] = {Card(0, 1), -1, -1, -1};
  // Up to five cards are asked for, but only two have this index, and the return value is the
  // number moved. They go in after the card already in out, and their old slots become -1. The
  // last argument, -1, accepts any suit.
  EXPECT_EQ(r.MoveCardsByIndex(out, 4, from, 4, Ix(1, 4), 5, -1), 2);
  EXPECT_EQ(std::vector<CardId>(out, out + 4),
            (std::vector<CardId>{Card(0, 1), Card(1, 4), Card(1, 4, 1), -1}));
  EXPECT_EQ(from[0], -1);
  EXPECT_EQ(from[2], -1);
  // Bounded by the out array.
  CardId small[2] = {Card(0, 1), -1};
  CardId again[] = {Card(1, 9), Card(1, 9, 1)};
  // One free slot takes one card, and the second copy stays where it was. With a full array
  // nothing moves and the answer is 0.
  EXPECT_EQ(r.MoveCardsByIndex(small, 2, again, 2, Ix(1, 9), 2, 1), 1);
  EXPECT_EQ(again[1], Card(1, 9, 1));
  CardId full[1] = {Card(0, 1)};
  EXPECT_EQ(r.MoveCardsByIndex(full, 1, again, 2, Ix(1, 9), 2, 1), 0);
  // A suit filter that does not match moves nothing.
  EXPECT_EQ(r.MoveCardsByIndex(out, 4, again, 2, Ix(1, 9), 2, 2), 0);
}

}  // namespace
