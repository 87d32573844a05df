// Trick layer ranking: trumps, effective suits, comparison of indexes against a rank table,
// adjacency for tractors, and finding groups and tractors.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "rules/tests/support/trick_test_rules.h"

namespace {

using namespace rulestest;

// Lists the 54 faces as indexes: four suits of values 1 to 13, then the small joker (suit 4, value
// 1) and the big joker (suit 4, value 2). An index splits into suit = index / 14 and value = index
// % 14, so value 0 is a hole in each suit's block and is skipped.
std::vector<int> AllIndexes() {
  std::vector<int> v;
  for (int s = 0; s < 4; ++s) {
    for (int value = 1; value <= 13; ++value) v.push_back(Ix(s, value));
  }
  v.push_back(Ix(4, 1));
  v.push_back(Ix(4, 2));
  return v;
}

// The expected order: big joker, small joker, the trump-suit level card, the off-suit level
// cards (one rank), the trump suit by value, then side cards (a higher suit number beats a
// lower one, within a suit the higher value).
int RankKey(int index, int trump, int level) {
  // With trump 2 and level 5, Ix(2, 5) is 33 and gets 998, Ix(0, 5) gets 997, Ix(2, 13) gets 513
  // and the best side card, Ix(3, 13), gets 313, so the bands never overlap. The joker test has to
  // come first: a joker's value of 1 or 2 may equal the level. With trump 4 no plain card is in
  // the trump suit, and all four level cards share 997.
  const int s = index / 14, v = index % 14;
  if (s == 4) return 1000 + v;
  if (v == level) return s == trump ? 998 : 997;
  if (s == trump) return 500 + v;
  return s * 100 + v;
}

// Each pair is asked in both orders, for three trump suits and for trump 4, which means no trump
// suit. Both fixed flags run against the same table because the flag must change nothing while the
// option word is 0. ASSERT ends the test at the first mismatch instead of printing thousands of
// them.
TEST(RulesTrickCompare, SignOfEveryPairAgreesWithTheRankTable) {
  TestTrickRules r(0);
  for (int trump : {0, 2, 3, 4}) {
    for (int level : {1, 5, 13}) {
      for (int fixedFlag : {0, 1}) {
        for (int a : AllIndexes()) {
          for (int b : AllIndexes()) {
            const int got = r.CompareIndexes(a, b, 0, fixedFlag, trump, level);
            const int ka = RankKey(a, trump, level), kb = RankKey(b, trump, level);
            // Different indexes share a key only at 997, and there the answer is 1 for (a, b) and
            // for (b, a) alike. Callers therefore cannot swap the arguments and expect the sign to
            // flip.
            int expected = ka > kb ? 1 : -1;
            if (a == b)
              expected = 0;
            else if (ka == kb)
              expected = 1;  // two off-suit level cards: the first holds
            ASSERT_EQ(got, expected)
                << "trump " << trump << " level " << level << " a " << a << " b " << b;
          }
        }
      }
    }
  }
}

// The third argument of CompareIndexes is the tie flag. When it is 1, cards of two different side
// suits do not rank against each other and the first one holds; with 0 the higher suit number
// would win.
TEST(RulesTrickCompare, TieFlagAndIdenticalFaces) {
  TestTrickRules r(0);
  EXPECT_EQ(r.CompareIndexes(Ix(1, 7), Ix(1, 7), 1, 0, 3, 5), 0);
  EXPECT_EQ(r.CompareIndexes(Ix(4, 2), Ix(4, 2), 1, 0, 3, 5), 0);
  EXPECT_EQ(r.CompareIndexes(Ix(1, 7), Ix(2, 9), 1, 0, 3, 5), 1);  // the first on the table
  // The tie flag leaves cards of one suit alone: value 7 still loses to value 9.
  EXPECT_EQ(r.CompareIndexes(Ix(1, 7), Ix(1, 9), 1, 0, 3, 5), -1);
  // Both orders of the same two off-suit level cards give 1, so whichever was played first stays
  // ahead.
  EXPECT_EQ(r.CompareIndexes(Ix(0, 5), Ix(1, 5), 0, 0, 3, 5), 1);
  EXPECT_EQ(r.CompareIndexes(Ix(1, 5), Ix(0, 5), 0, 0, 3, 5), 1);
  // The third argument of Card picks the copy. Two copies of one face are different card ids but
  // compare as 0.
  EXPECT_EQ(r.CompareCards(Card(1, 7), Card(1, 7, 1), 3, 5), 0);
  EXPECT_EQ(r.CompareCards(Card(1, 9), Card(1, 7, 1), 3, 5), 1);
  EXPECT_EQ(r.CompareSuits(1, 3), -1);
}

// The option acts only together with the fixed flag, the third argument of IsFixedTrump and the
// fourth of CompareIndexes. Both must be set before the level card of the trump suit drops out of
// the fixed trumps.
TEST(RulesTrickCompare, TrumpSuitLevelCardBecomesPlainWithTheOption) {
  TestTrickRules r(RULE_OPT_LEVEL_PLAIN);
  const int trump = 2, level = 5;
  EXPECT_EQ(r.IsFixedTrump(2, 5, 1, trump, level), 0);
  EXPECT_EQ(r.IsFixedTrump(2, 5, 0, trump, level), 1);
  // With the fixed flag the trump-suit level card ranks by value among the trump suit.
  EXPECT_EQ(r.CompareIndexes(Ix(2, 5), Ix(2, 9), 0, 1, trump, level), -1);
  // As a plain trump the level card is worth its value 5: below the 9 of the suit, above the 3.
  EXPECT_EQ(r.CompareIndexes(Ix(2, 5), Ix(2, 3), 0, 1, trump, level), 1);
  // Off-suit level cards are untouched by the option: they still beat the top plain trump and lose
  // to the small joker.
  EXPECT_EQ(r.CompareIndexes(Ix(0, 5), Ix(2, 13), 0, 1, trump, level), 1);
  EXPECT_EQ(r.CompareIndexes(Ix(0, 5), Ix(4, 1), 0, 1, trump, level), -1);
  // Without the flag it stays a fixed trump.
  EXPECT_EQ(r.CompareIndexes(Ix(2, 5), Ix(2, 13), 0, 0, trump, level), 1);
}

// A card's effective suit is the trump suit when it is a joker, a level card of whatever suit, or
// a card of the trump suit itself. Here trump is 1 and level is 9, so Card(3, 9) belongs to suit 1
// while Card(3, 8) stays in suit 3.
TEST(RulesTrickSuits, EffectiveSuitsAndCounts) {
  TestTrickRules r(0);
  const int trump = 1, level = 9;
  EXPECT_EQ(r.IsTrump(1, 3, trump, level), 1);
  EXPECT_EQ(r.IsTrump(3, 9, trump, level), 1);
  EXPECT_EQ(r.IsTrump(4, 1, trump, level), 1);
  EXPECT_EQ(r.IsTrump(3, 8, trump, level), 0);
  EXPECT_EQ(r.GetIndexSuit(Ix(3, 9), trump, level), 1);
  EXPECT_EQ(r.GetCardEffectiveSuit(107, trump, level), 1);
  EXPECT_EQ(r.GetCardEffectiveSuit(Card(3, 8), trump, level), 3);

  int32_t counts[64];
  // Suit 1 counts three cards: its own 2, the level card from suit 3 and the joker 104. The two
  // copies of Card(0, 4) make up suit 0. As two effective suits are present, GetCountsSuit answers
  // -1.
  CountsOf({Card(1, 2), Card(3, 9), 104, Card(0, 4), Card(0, 4, 1)}, counts);
  EXPECT_EQ(r.CountSuitCards(counts, 1, trump, level), 3);
  EXPECT_EQ(r.CountSuitCards(counts, 0, trump, level), 2);
  EXPECT_EQ(r.GetCountsSuit(counts, trump, level), -1);
  int32_t trumps[64];
  CountsOf({Card(1, 2), Card(3, 9), 104}, trumps);
  EXPECT_EQ(r.GetCountsSuit(trumps, trump, level), 1);
  int32_t empty[64] = {};
  // An empty table gives the same -1 as a mixed one, so a caller that must tell them apart has to
  // count the cards first.
  EXPECT_EQ(r.GetCountsSuit(empty, trump, level), -1);
  // The -1 is an empty slot and is skipped. What remains covers suits 1, 0 and 2, with Card(3, 9)
  // counted under trump 1, hence three suits and not four.
  const CardId list[] = {Card(1, 2), Card(3, 9), -1, Card(0, 4), Card(2, 1), Card(0, 4, 1)};
  EXPECT_EQ(r.CountSuitsInList(list, 6, trump, level), 3);
  EXPECT_EQ(r.CountSuitCardsInList(list, 6, 0, trump, level), 2);
  EXPECT_EQ(r.CountCardsAtIndex(list, 6, Ix(0, 4)), 2);
  // Index 99 lies beyond the 64 entries of a count table; the list version simply finds no card
  // there.
  EXPECT_EQ(r.CountCardsAtIndex(list, 6, 99), 0);
}

// These lookups step through faces by index and answer -1 when there is no further face. The level
// value is passed over, since level cards are not part of the plain run of their suit.
TEST(RulesTrickSuits, NeighbourIndexes) {
  TestTrickRules r(0);
  // The answer is the highest trump-suit index that is not a level card: value 13 normally, 12
  // when the level is 13, and -1 with trump 4, where there is no trump suit.
  EXPECT_EQ(r.GetLowestNonTrumpIndex(0, 2, 5), Ix(2, 13));
  EXPECT_EQ(r.GetLowestNonTrumpIndex(0, 2, 13), Ix(2, 12));
  EXPECT_EQ(r.GetLowestNonTrumpIndex(0, 4, 5), -1);
  EXPECT_EQ(r.GetNextSideIndex(Ix(1, 4), 2, 5), Ix(1, 6));  // the level value is skipped
  EXPECT_EQ(r.GetNextSideIndex(Ix(1, 13), 2, 5), -1);
  EXPECT_EQ(r.GetNextTrumpIndex(Ix(2, 4), 0, 2, 5), Ix(2, 6));
  // The step ends at the top plain trump and does not climb on to the level cards; IsNextIndex
  // covers that link.
  EXPECT_EQ(r.GetNextTrumpIndex(Ix(2, 13), 0, 2, 5), -1);
  EXPECT_EQ(r.GetNextTrumpIndex(Ix(2, 4), 0, 4, 5), -1);

  int32_t counts[64];
  // The big joker 105 is the top. The lowest is Ix(0, 2), because side suits rank by suit number
  // first, so it lies under Ix(1, 3) as well.
  CountsOf({Card(1, 3), Card(2, 9), Card(1, 5), 105, Card(0, 2)}, counts);
  EXPECT_EQ(r.GetTopIndex(counts, 0, 2, 5), Ix(4, 2));
  EXPECT_EQ(r.GetLowestIndex(counts, 0, 2, 5), Ix(0, 2));
  int32_t none[64] = {};
  // Here the empty answer is 0, not -1. Index 0 has value 0 and is no face, so it cannot be
  // mistaken for a card.
  EXPECT_EQ(r.GetLowestIndex(none, 0, 2, 5), 0);
  const CardId cards[] = {-1, Card(2, 9), Card(1, 3, 1), 105};
  // The result is the card id with its copy, not just an index, and the leading empty slot is
  // passed over.
  EXPECT_EQ(r.GetLowestCard(cards, 4, 0, 2, 5), Card(1, 3, 1));
}

// IsNextIndex(a, b) asks whether b is the very next step above a, so the order of the arguments
// matters. In trumps the ladder runs from the top plain trump to an off-suit level card, the
// trump-suit level card, the small joker and the big joker.
TEST(RulesTrickAdjacency, LevelStraddleAndTrumpLadder) {
  // Each row is one question under its own option word; name is printed when the answer is not the
  // expected one.
  struct Case {
    const char* name;
    int options, a, b, expected;
  };
  const int trump = 2, level = 5;
  const Case cases[] = {
      {"trump straddle", 0, Ix(2, 4), Ix(2, 6), 1},
      {"trump straddle off", RULE_OPT_NO_STRADDLE, Ix(2, 4), Ix(2, 6), 0},
      {"side straddle", 0, Ix(1, 4), Ix(1, 6), 1},
      {"side straddle off", RULE_OPT_NO_STRADDLE, Ix(1, 4), Ix(1, 6), 0},
      {"plain side", 0, Ix(1, 8), Ix(1, 9), 1},
      {"gap", 0, Ix(1, 8), Ix(1, 10), 0},
      {"other suit", 0, Ix(1, 8), Ix(3, 9), 0},
      {"reversed", 0, Ix(1, 9), Ix(1, 8), 0},
      {"same", 0, Ix(1, 9), Ix(1, 9), 0},
      {"top plain trump to off-suit level", 0, Ix(2, 13), Ix(0, 5), 1},
      {"top plain trump link off", RULE_OPT_NO_TRUMP_LINKS, Ix(2, 13), Ix(0, 5), 0},
      {"lower plain trump to level", 0, Ix(2, 12), Ix(0, 5), 0},
      {"off-suit level to trump level", 0, Ix(0, 5), Ix(2, 5), 1},
      {"off-suit levels", 0, Ix(0, 5), Ix(3, 5), 0},
      {"trump level to small joker", 0, Ix(2, 5), Ix(4, 1), 1},
      {"small to big joker", 0, Ix(4, 1), Ix(4, 2), 1},
      {"small to big joker, links off", RULE_OPT_NO_TRUMP_LINKS, Ix(4, 1), Ix(4, 2), 1},
      {"trump level to small, links off", RULE_OPT_NO_TRUMP_LINKS, Ix(2, 5), Ix(4, 1), 0},
      {"fixed then plain", 0, Ix(0, 5), Ix(2, 13), 0},
      {"trump and side", 0, Ix(2, 8), Ix(1, 9), 0},
  };
  for (const Case& c : cases) {
    // Options are given at construction, so each row needs a rules object of its own.
    TestTrickRules r(c.options);
    EXPECT_EQ(r.IsNextIndex(c.a, c.b, 1, trump, level), c.expected) << c.name;
  }
  TestTrickRules noTrump(0);
  // With trump 4 there is no trump-suit level card, so the rung is missing and a level card is
  // directly followed by the small joker.
  EXPECT_EQ(noTrump.IsNextIndex(Ix(1, 5), Ix(4, 1), 1, 4, 5), 1);
  // Values 4 and 6 have only the level value 5 between them. From 4 to 7 there is also the 6, so
  // that pair does not straddle.
  EXPECT_EQ(noTrump.StraddlesOne(0, 4, 0, 6, 0, 5), 1);
  EXPECT_EQ(noTrump.StraddlesOne(0, 4, 0, 7, 0, 5), 0);
}

TEST(RulesTrickTractors, FindsTheStrongestRunAndTakesIt) {
  TestTrickRules r;
  const int trump = 3, level = 2;
  int32_t counts[64];
  // Hearts pairs 5,6,7 and 10,J plus a single queen.
  CountsOf({Card(2, 5), Card(2, 5, 1), Card(2, 6), Card(2, 6, 1), Card(2, 7), Card(2, 7, 1),
            Card(2, 10), Card(2, 10, 1), Card(2, 11), Card(2, 11, 1), Card(2, 12)},
           counts);
  int32_t out[64];
  int length = 0;
  // The sixth argument says whether the found cards leave counts; 0 only copies them to out.
  // length is input and output: 0 accepts the run as found and returns its size.
  ASSERT_EQ(r.FindTractorInEx(2, 2, counts, 2, out, 0, &length, trump, level), 1);
  EXPECT_EQ(length, 2);  // the stronger run 10-J comes first
  EXPECT_EQ(out[Ix(2, 10)], 2);
  EXPECT_EQ(out[Ix(2, 11)], 2);
  EXPECT_EQ(out[Ix(2, 5)], 0);

  // A request for three fails although the values 5, 6 and 7 would make such a run. The failed
  // call still clears out, which held the run of 10 and 11 from before.
  length = 3;
  EXPECT_EQ(r.FindTractorInEx(2, 2, counts, 2, out, 0, &length, trump, level), 0);
  for (int i = 0; i < 64; ++i) ASSERT_EQ(out[i], 0);

  // Now the cards are taken, so repeated calls peel off one run after another: first 10 and 11,
  // then 5, 6 and 7. length goes back to 0 before each call because the last result would
  // otherwise be read as a request. Of eleven cards, 4 and then 6 leave, and one remains.
  length = 0;
  ASSERT_EQ(r.FindTractorIn(2, 2, counts, 2, out, 1, &length, trump, level), 1);
  length = 0;
  ASSERT_EQ(r.FindTractorIn(2, 2, counts, 2, out, 1, &length, trump, level), 1);
  EXPECT_EQ(length, 3);
  EXPECT_EQ(r.CountCards(counts), 1);  // only the queen is left
  length = 0;
  EXPECT_EQ(r.FindTractorIn(2, 2, counts, 2, out, 1, &length, trump, level), 0);
  EXPECT_EQ(r.FindTractorIn(0, 2, counts, 2, out, 1, &length, trump, level), 0);
}

TEST(RulesTrickTractors, RequestedLengthTakesTheTopOfTheRun) {
  TestTrickRules r;
  int32_t counts[64];
  CountsOf({Card(1, 3), Card(1, 3, 1), Card(1, 4), Card(1, 4, 1), Card(1, 5), Card(1, 5, 1)},
           counts);
  int32_t out[64];
  // Two pairs are asked for out of a run of three. The top values 5 and 4 go, and the pair of 3s
  // stays in counts.
  int length = 2;
  ASSERT_EQ(r.FindTractorInEx(2, 2, counts, 1, out, 1, &length, 3, 9), 1);
  EXPECT_EQ(out[Ix(1, 5)], 2);
  EXPECT_EQ(out[Ix(1, 4)], 2);
  EXPECT_EQ(out[Ix(1, 3)], 0);
  EXPECT_EQ(counts[Ix(1, 3)], 2);
  EXPECT_EQ(counts[Ix(1, 5)], 0);
}

TEST(RulesTrickTractors, TrumpLadderRun) {
  TestTrickRules r;
  const int trump = 0, level = 7;
  int32_t counts[64];
  // Ace of diamonds (top plain trump), clubs level, diamonds level, small jokers.
  CountsOf(
      {Card(0, 13), Card(0, 13, 1), Card(1, 7), Card(1, 7, 1), Card(0, 7), Card(0, 7, 1), 104, 106},
      counts);
  // Four pairs form one run across three printed suits, because each is the next rung of the trump
  // ladder. With the trump links off the first step, from value 13 to the off-suit level card, is
  // gone.
  EXPECT_EQ(r.IsTractor(counts, 2, 2, trump, level), 1);
  int32_t out[64];
  int length = 0;
  ASSERT_EQ(r.FindTractorIn(2, 2, counts, trump, out, 0, &length, trump, level), 1);
  EXPECT_EQ(length, 4);
  TestTrickRules noLinks(RULE_OPT_NO_TRUMP_LINKS);
  EXPECT_EQ(noLinks.IsTractor(counts, 2, 2, trump, level), 0);
}

// IsTractor takes the fewest groups allowed and then the copies per face. The negative cases each
// break one condition: the minimum, the group size, equal copies on all faces, or a single suit.
TEST(RulesTrickTractors, TractorTests) {
  TestTrickRules r;
  int32_t pairs[64];
  CountsOf({Card(3, 8), Card(3, 8, 1), Card(3, 9), Card(3, 9, 1)}, pairs);
  EXPECT_EQ(r.IsTractor(pairs, 2, 2, 1, 5), 1);
  EXPECT_EQ(r.IsTractor(pairs, 0, 2, 1, 5), 0);  // a zero minimum recognises nothing
  EXPECT_EQ(r.IsTractor(pairs, 3, 2, 1, 5), 0);
  EXPECT_EQ(r.IsTractorExact(pairs, 2, 3, 1, 5), 0);  // not triples
  int32_t uneven[64];
  CountsOf({Card(3, 8), Card(3, 8, 1), Card(3, 9)}, uneven);
  EXPECT_EQ(r.IsTractorExact(uneven, 1, 2, 1, 5), 0);
  int32_t mixed[64];
  CountsOf({Card(3, 8), Card(3, 8, 1), Card(2, 9), Card(2, 9, 1)}, mixed);
  EXPECT_EQ(r.IsTractor(mixed, 2, 2, 1, 5), 0);
  int32_t empty[64] = {};
  EXPECT_EQ(r.IsTractorExact(empty, 0, 2, 1, 5), 0);
  EXPECT_EQ(r.GetTractorType(2), PLAY_PAIR_TRACTOR);
  EXPECT_EQ(r.GetTractorType(3), PLAY_TRIPLE_TRACTOR);
  EXPECT_EQ(r.GetTractorType(4), 0);
  EXPECT_EQ(r.GetGroupType(3), PLAY_TRIPLE);
}

// With this option the pair of value 13 may also stand below the pair of value 1. The faces 13, 1
// and 2 then join into one run of three, which empties counts when taken.
TEST(RulesTrickTractors, AcesBelowTheTwosWithTheOption) {
  TestTrickRules r(RULE_OPT_ACE_LOW_LINK);
  int32_t counts[64];
  CountsOf({Card(1, 13), Card(1, 13, 1), Card(1, 1), Card(1, 1, 1), Card(1, 2), Card(1, 2, 1)},
           counts);
  EXPECT_EQ(r.IsTractor(counts, 2, 2, 3, 7), 1);
  int32_t out[64];
  int length = 0;
  ASSERT_EQ(r.FindTractorIn(2, 2, counts, 1, out, 1, &length, 3, 7), 1);
  EXPECT_EQ(length, 3);
  EXPECT_EQ(out[Ix(1, 13)], 2);
  EXPECT_EQ(r.CountCards(counts), 0);
  TestTrickRules plain(0);
  EXPECT_EQ(plain.IsTractor(counts, 2, 2, 3, 7), 0);
  // Aces and a run that does not hold the two: the aces do not join it.
  int32_t apart[64];
  // The run of 8 and 9 is returned; the pair of value 13 attaches only below value 1, so it adds
  // nothing here.
  CountsOf({Card(1, 13), Card(1, 13, 1), Card(1, 1), Card(1, 1, 1), Card(1, 8), Card(1, 8, 1),
            Card(1, 9), Card(1, 9, 1)},
           apart);
  length = 0;
  ASSERT_EQ(r.FindTractorIn(2, 2, apart, 1, out, 0, &length, 3, 7), 1);
  EXPECT_EQ(out[Ix(1, 13)], 0);
  EXPECT_EQ(out[Ix(1, 9)], 2);
}

TEST(RulesTrickGroups, StrongestGroupOfTheSuit) {
  TestTrickRules r;
  int32_t counts[64];
  CountsOf({Card(2, 3), Card(2, 3, 1), Card(2, 9), Card(2, 9, 1), Card(2, 12), Card(1, 5),
            Card(1, 5, 1)},
           counts);
  int32_t out[64] = {};
  // The strongest pair is that of value 9. The single 12 ranks higher but lacks a second copy.
  ASSERT_EQ(r.FindGroupIn(2, counts, 2, out, 1, 3, 5), 1);
  EXPECT_EQ(out[Ix(2, 9)], 2);
  EXPECT_EQ(counts[Ix(2, 9)], 0);
  // Clears the first answer so that the next check sees only what the second call writes.
  std::memset(out, 0, sizeof out);
  ASSERT_EQ(r.FindGroupIn(2, counts, 3, out, 0, 3, 5), 1);  // the fives are level trumps
  EXPECT_EQ(out[Ix(1, 5)], 2);
  EXPECT_EQ(r.FindGroupIn(3, counts, 2, out, 1, 3, 5), 0);
}

TEST(RulesTrickGroups, CompareTractorsAndGroups) {
  TestTrickRules r;
  int32_t twoHigh[64], threeLow[64], twoLow[64], threeHigh[64];
  CountsOf({Card(1, 12), Card(1, 12, 1), Card(1, 13), Card(1, 13, 1)}, twoHigh);
  CountsOf({Card(1, 3), Card(1, 3, 1), Card(1, 4), Card(1, 4, 1), Card(1, 5), Card(1, 5, 1)},
           threeLow);
  CountsOf({Card(1, 2), Card(1, 2, 1), Card(1, 3), Card(1, 3, 1)}, twoLow);
  CountsOf({Card(1, 9), Card(1, 9, 1), Card(1, 10), Card(1, 10, 1), Card(1, 11), Card(1, 11, 1)},
           threeHigh);
  // A first tractor with more cards wins outright; otherwise the top card decides. So both orders
  // of twoHigh and threeLow give 1, and the result depends on which one is passed first.
  EXPECT_EQ(r.CompareTractors(twoHigh, threeLow, 3, 7), 1);   // by top, not by length
  EXPECT_EQ(r.CompareTractors(twoLow, threeHigh, 3, 7), -1);  // a longer B does not win by length
  EXPECT_EQ(r.CompareTractors(threeLow, twoHigh, 3, 7), 1);   // more cards
  int32_t pairA[64], pairB[64], none[64] = {};
  CountsOf({Card(1, 8), Card(1, 8, 1)}, pairA);
  CountsOf({Card(1, 8), Card(1, 8, 1)}, pairB);
  EXPECT_EQ(r.CompareGroups(pairA, pairB, 3, 7), 0);  // same face
  // Refilling pairB relies on CountsOf starting from an empty table; leftover 8s would spoil the
  // comparison.
  CountsOf({Card(1, 9), Card(1, 9, 1)}, pairB);
  EXPECT_EQ(r.CompareGroups(pairA, pairB, 3, 7), -1);
  EXPECT_EQ(r.CompareGroups(pairA, none, 3, 7), 1);
}

}  // namespace
