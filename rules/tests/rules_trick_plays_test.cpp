// Trick layer: play types, comparison of plays, ruffs and throws.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "rules/tests/support/trick_test_rules.h"

namespace {

using namespace rulestest;

constexpr int kSpades = 3;

// Trump is suit 3 and the level is 7, and no row uses either, so apart from the jokers these are
// plain side-suit cards. Empty slots of -1 are skipped, as in the single. A tractor needs
// neighbouring values: pairs of 4 and 5 form one, pairs of 4 and 6 do not. A 510K needs its
// option, a single suit and values 4, 9 and 12 in equal numbers.
TEST(RulesPlayTypes, Classification) {
  struct Case {
    const char* name;
    int options;
    std::vector<CardId> cards;
    int type;
  };
  const Case cases[] = {
      {"nothing", 0, {-1, -1}, 0},
      {"single", 0, {-1, Card(1, 4)}, PLAY_SINGLE},
      {"pair", 0, {Card(1, 4), Card(1, 4, 1)}, PLAY_PAIR},
      {"joker pair", 0, {104, 106}, PLAY_PAIR},
      {"two singles", 0, {Card(1, 4), Card(1, 5)}, PLAY_MIXED},
      {"pair tractor",
       0,
       {Card(1, 4), Card(1, 4, 1), Card(1, 5), Card(1, 5, 1)},
       PLAY_PAIR_TRACTOR},
      {"broken tractor", 0, {Card(1, 4), Card(1, 4, 1), Card(1, 6), Card(1, 6, 1)}, PLAY_MIXED},
      {"510K off", 0, {Card(2, 4), Card(2, 9), Card(2, 12)}, PLAY_MIXED},
      {"510K on", RULE_OPT_510K, {Card(2, 4), Card(2, 9), Card(2, 12)}, PLAY_510K},
      {"double 510K",
       RULE_OPT_510K,
       {Card(2, 4), Card(2, 9), Card(2, 12), Card(2, 4, 1), Card(2, 9, 1), Card(2, 12, 1)},
       PLAY_510K},
      {"510K of two suits", RULE_OPT_510K, {Card(2, 4), Card(1, 9), Card(2, 12)}, PLAY_MIXED},
  };
  for (const Case& c : cases) {
    TestTrickRules r(c.options);
    EXPECT_EQ(r.GetPlayType(c.cards.data(), static_cast<int>(c.cards.size()), kSpades, 7), c.type)
        << c.name;
  }
  // A triple takes three equal cards, so this case uses three decks. The last argument of Card
  // must match the deck count given to the rules.
  TestTrickRules three(0, 3);
  const CardId triple[] = {Card(1, 4, 0, 3), Card(1, 4, 1, 3), Card(1, 4, 2, 3)};
  EXPECT_EQ(three.GetPlayType(triple, 3, kSpades, 7), PLAY_TRIPLE);
}

TEST(RulesPlayTypes, AnswerTypes) {
  TestTrickRules r;
  // Types are bits. Types 4 and 16 can answer each other, so both give 20, which is 4 + 16. With
  // two bits set the lower one decides: 3 is 1 + 2 and gives 1, 48 is 16 + 32 and gives 20. The
  // unknown type 512 gives 0.
  const int cases[][2] = {{1, 1},   {2, 2},     {4, 20}, {8, 8}, {16, 20}, {32, 32},
                          {64, 64}, {256, 256}, {0, 0},  {3, 1}, {48, 20}, {512, 0}};
  for (const auto& c : cases) EXPECT_EQ(r.GetAnswerTypes(c[0]), c[1]) << c[0];
}

TEST(RulesPlayTypes, Is510KNeedsEqualMultiplicities) {
  TestTrickRules r;
  int32_t counts[64] = {};
  counts[Ix(0, 4)] = 2;
  counts[Ix(0, 9)] = 2;
  counts[Ix(0, 12)] = 2;
  EXPECT_EQ(r.Is510K(counts), 1);
  // One of the value 12 cards becomes an 11. The total is still six cards, so only the unequal
  // counts can reject the play.
  counts[Ix(0, 12)] = 1;
  counts[Ix(0, 11)] = 1;
  EXPECT_EQ(r.Is510KAny(counts), 0);
  EXPECT_EQ(r.IsSingleGroup(counts, 2), 0);
  int32_t pair[64] = {};
  pair[Ix(3, 1)] = 2;
  // The size must match exactly: a pair is a single group of 2 but not of 3.
  EXPECT_EQ(r.IsSingleGroup(pair, 2), 1);
  EXPECT_EQ(r.IsSingleGroup(pair, 3), 0);
}

// The result is seen from the first play: -1 means the second one beats it, 1 means the first one
// holds, and -2 means the two cannot be compared.
TEST(RulesPlayCompare, PlaysAgainstPlays) {
  TestTrickRules r(RULE_OPT_510K);
  const int trump = kSpades, level = 7;
  auto counts = [](std::initializer_list<CardId> cards) {
    std::vector<int32_t> v(64);
    CountsOf(cards, v.data());
    return v;
  };
  const auto pair8 = counts({Card(1, 8), Card(1, 8, 1)});
  const auto pair9 = counts({Card(1, 9), Card(1, 9, 1)});
  const auto twoSingles = counts({Card(1, 10), Card(1, 11)});
  const auto fiveTenKing = counts({Card(1, 4), Card(1, 9), Card(1, 12)});
  std::vector<int32_t> triple(64);
  // Written straight into the counts because two decks hold no three equal cards; the comparison
  // works on counts and does not need the cards to exist.
  triple[Ix(1, 2)] = 3;
  const auto trumpSingle = counts({Card(3, 2)});
  const auto sideSingle = counts({Card(1, 13)});
  const auto tractorLow = counts({Card(1, 2), Card(1, 2, 1), Card(1, 3), Card(1, 3, 1)});
  const auto tractorHigh = counts({Card(1, 10), Card(1, 10, 1), Card(1, 11), Card(1, 11, 1)});
  struct Case {
    const char* name;
    // The rows refer to the count vectors above instead of copying them, so those vectors must
    // outlive the array.
    const std::vector<int32_t>& a;
    int typeA;
    const std::vector<int32_t>& b;
    int typeB;
    int expected;
  };
  const Case cases[] = {
      {"higher pair beats", pair8, PLAY_PAIR, pair9, PLAY_PAIR, -1},
      {"lower pair loses", pair9, PLAY_PAIR, pair8, PLAY_PAIR, 1},
      {"pair against singles", pair8, PLAY_PAIR, twoSingles, PLAY_MIXED, 1},
      {"single ruffed", sideSingle, PLAY_SINGLE, trumpSingle, PLAY_SINGLE, -1},
      {"510K answered by a triple", fiveTenKing, PLAY_510K, triple, PLAY_TRIPLE, -1},
      {"triple answered by a 510K", triple, PLAY_TRIPLE, fiveTenKing, PLAY_510K, 1},
      {"510K against a pair", fiveTenKing, PLAY_510K, pair9, PLAY_PAIR, 1},
      {"tractors by lowest", tractorLow, PLAY_PAIR_TRACTOR, tractorHigh, PLAY_PAIR_TRACTOR, -1},
      {"tractor against pairs", tractorHigh, PLAY_PAIR_TRACTOR, pair9, PLAY_PAIR, 1},
      {"throw not comparable", twoSingles, PLAY_MIXED, pair9, PLAY_PAIR, -2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(r.ComparePlays(c.a.data(), c.typeA, c.b.data(), c.typeB, trump, level), c.expected)
        << c.name;
  }
  // Without the option a 510K has no rank, so the same two plays that gave -1 above become
  // incomparable.
  TestTrickRules plain(0);
  EXPECT_EQ(
      plain.ComparePlays(fiveTenKing.data(), PLAY_510K, triple.data(), PLAY_TRIPLE, trump, level),
      -2);  // no 510K without the option
  const CardId leadCards[] = {Card(1, 8), Card(1, 8, 1)};
  const CardId followCards[] = {Card(1, 9), Card(1, 9, 1)};
  // The single length covers both lists, so lead and follow must have the same number of cards.
  EXPECT_EQ(r.ComparePlayLists(2, leadCards, PLAY_PAIR, followCards, PLAY_PAIR, trump, level), -1);
}

// Here -1 means the answer ruffs the lead and 1 means it does not. A ruff has to be all trump, has
// to match the pattern led, and works only against a side suit: one side card among the trumps,
// two singles against a pair, or a trump lead each give 1.
TEST(RulesRuffs, AllTrumpPlaysAgainstSideLeads) {
  TestTrickRules r;
  const int trump = kSpades, level = 7;
  int32_t out[64];
  int type = -9;
  const CardId pairLead[] = {Card(1, 8), Card(1, 8, 1)};
  const CardId trumpPair[] = {Card(3, 2), Card(3, 2, 1)};
  const CardId trumpSingles[] = {Card(3, 2), Card(3, 3)};
  const CardId mixed[] = {Card(3, 2), Card(1, 3)};
  EXPECT_EQ(r.MatchRuff(2, pairLead, PLAY_PAIR, trumpPair, 2, out, &type, trump, level), -1);
  EXPECT_EQ(type, PLAY_PAIR);
  // On success out holds the counts of the ruffing cards, indexed like a hand.
  EXPECT_EQ(out[Ix(3, 2)], 2);
  EXPECT_EQ(r.MatchRuff(2, pairLead, PLAY_PAIR, trumpSingles, 2, out, &type, trump, level), 1);
  EXPECT_EQ(r.MatchRuff(2, pairLead, PLAY_PAIR, mixed, 2, out, &type, trump, level), 1);
  const CardId trumpLead[] = {Card(3, 8), Card(3, 8, 1)};
  EXPECT_EQ(r.MatchRuff(2, trumpLead, PLAY_PAIR, trumpPair, 2, out, &type, trump, level), 1);

  // Singles led: the strongest trump of the play is marked.
  const CardId singles[] = {Card(1, 8), Card(1, 13)};
  const CardId answer[] = {Card(3, 2), 105};
  // Cleared first, because type still holds a value from the calls above and the next check must
  // see a fresh one.
  type = 0;
  EXPECT_EQ(r.MatchRuff(2, singles, PLAY_MIXED, answer, 2, out, &type, trump, level), -1);
  EXPECT_EQ(type, PLAY_SINGLE);
  EXPECT_EQ(out[Ix(4, 2)], 1);
  // This entry was 2 after the first ruff. Finding 0 shows both that the weaker trump is not
  // marked and that old marks do not remain in out.
  EXPECT_EQ(out[Ix(3, 2)], 0);

  // A tractor led needs a trump tractor of the same length.
  const CardId tractorLead[] = {Card(1, 8), Card(1, 8, 1), Card(1, 9), Card(1, 9, 1)};
  const CardId trumpTractor[] = {Card(3, 2), Card(3, 2, 1), Card(3, 3), Card(3, 3, 1)};
  // The pairs have values 2 and 4 with a gap between them, so they are no tractor and cannot ruff
  // one, although all four cards are trumps.
  const CardId twoPairs[] = {Card(3, 2), Card(3, 2, 1), Card(3, 4), Card(3, 4, 1)};
  EXPECT_EQ(
      r.MatchRuff(4, tractorLead, PLAY_PAIR_TRACTOR, trumpTractor, 4, out, &type, trump, level),
      -1);
  EXPECT_EQ(type, PLAY_PAIR_TRACTOR);
  EXPECT_EQ(r.MatchRuff(4, tractorLead, PLAY_PAIR_TRACTOR, twoPairs, 4, out, &type, trump, level),
            1);
}

TEST(RulesThrows, ThrowTypeNeedsTheOptionAndOneSuit) {
  TestTrickRules off(0);
  TestTrickRules on(RULE_OPT_THROW);
  const CardId oneSuit[] = {Card(1, 13), Card(1, 11)};
  const CardId twoSuits[] = {Card(1, 13), Card(2, 11)};
  const CardId pair[] = {Card(1, 13), Card(1, 13, 1)};
  EXPECT_EQ(off.GetThrowType(oneSuit, 2, kSpades, 7), 0);
  // Two cards of one suit that form no pattern count as a throw. The pair below keeps its own
  // type, so the throw rules touch only plays that are not a pattern already.
  EXPECT_EQ(on.GetThrowType(oneSuit, 2, kSpades, 7), PLAY_MIXED);
  EXPECT_EQ(on.GetThrowType(twoSuits, 2, kSpades, 7), 0);
  EXPECT_EQ(on.GetThrowType(pair, 2, kSpades, 7), PLAY_PAIR);
}

TEST(RulesThrows, CheckAgainstAPool) {
  TestTrickRules r(RULE_OPT_THROW);
  const int trump = kSpades, level = 7;
  // The ace and the queen of clubs thrown; the pool still holds the king.
  const CardId pool[] = {Card(1, 12), Card(2, 5), Card(1, 13), Card(1, 11)};
  const CardId aceQueen[] = {Card(1, 13), Card(1, 11)};
  // The pool also contains the thrown cards themselves. The card of value 12 beats the thrown 11,
  // so the throw fails with 0.
  EXPECT_EQ(r.CheckThrow(pool, 4, aceQueen, 2, trump, level), 0);
  const CardId aceKing[] = {Card(1, 13), Card(1, 12, 1)};
  const CardId lowPool[] = {Card(1, 12), Card(1, 3), Card(1, 3, 1)};
  // The pool's 12 only equals the thrown 12, and a tie does not beat. Its pair of 3 has no pair to
  // compete with in this throw.
  EXPECT_EQ(r.CheckThrow(lowPool, 3, aceKing, 2, trump, level), PLAY_MIXED);
  // A pair of aces and a king: a lower pair and the other king in the pool do not beat it.
  const CardId acesKing[] = {Card(1, 13), Card(1, 13, 1), Card(1, 12)};
  const CardId pool2[] = {Card(1, 12, 1), Card(1, 3), Card(1, 3, 1)};
  EXPECT_EQ(r.CheckThrow(pool2, 3, acesKing, 3, trump, level), PLAY_MIXED);
  // A plain pattern is returned as it is; the unchecked option accepts any one-suit throw.
  const CardId pair[] = {Card(1, 2), Card(1, 2, 1)};
  // The pool holds higher singles of the same suit, but they do not matter for a pair, which is no
  // throw and is not tested against the pool.
  EXPECT_EQ(r.CheckThrow(pool, 4, pair, 2, trump, level), PLAY_PAIR);
  TestTrickRules unchecked(RULE_OPT_THROW | RULE_OPT_THROW_UNCHECKED);
  EXPECT_EQ(unchecked.CheckThrow(pool, 4, aceQueen, 2, trump, level), PLAY_MIXED);
}

// Holds the trump, the level and the output list shared by the throw tests. The list has no
// initial value, so it is read only after a call that was asked for a forced play and returned 1.
class RulesThrowParts : public ::testing::Test {
 protected:
  static constexpr int trump = kSpades;
  static constexpr int level = 7;
  CardId out[64];
};

TEST_F(RulesThrowParts, StandsUnlessAHandBeatsAPart) {
  // Queen pair and an ace thrown; the other ace ties, a lower pair does not beat the queens.
  TestTrickRules r(RULE_OPT_THROW);
  // Hands include the cards being thrown. Chair 0 therefore holds the whole throw and one card of
  // another suit.
  r.Give(0, {Card(1, 12), Card(1, 12, 1), Card(1, 13), Card(2, 3)});
  r.Give(1, {Card(1, 13, 1), Card(2, 4)});
  r.Give(2, {Card(1, 2), Card(1, 2, 1)});
  int32_t counts[64];
  CountsOf({Card(1, 12), Card(1, 12, 1), Card(1, 13)}, counts);
  EXPECT_EQ(r.CheckThrowParts(counts, 0, r.hands_, 0, out, trump, level), 1);

  // Queen pair and a single jack: chair 1's ace does not beat the pair, but beats the jack.
  TestTrickRules s(RULE_OPT_THROW);
  s.Give(0, {Card(1, 12), Card(1, 12, 1), Card(1, 11)});
  s.Give(1, {Card(1, 13)});
  int32_t weak[64];
  CountsOf({Card(1, 12), Card(1, 12, 1), Card(1, 11)}, weak);
  // With the fourth argument 0 the call only judges the throw: 1 means it stands, 0 means a part
  // is beaten.
  EXPECT_EQ(s.CheckThrowParts(weak, 0, s.hands_, 0, out, trump, level), 0);
  // With 1 a beaten throw also returns 1, since there is still a play to make. The cards to play
  // are put in out and closed by -1, so a caller cannot tell from the return value alone that the
  // throw failed.
  ASSERT_EQ(s.CheckThrowParts(weak, 0, s.hands_, 1, out, trump, level), 1);
  EXPECT_EQ(out[0], Card(1, 11));  // the beaten part is forced
  EXPECT_EQ(out[1], -1);
}

TEST_F(RulesThrowParts, AnySingleOptionAndForcedSingleCard) {
  // A pair of tens and an ace thrown; chair 1's jack beats no part as a group, but with
  // option 0x80 any beating single card fails the throw.
  int32_t counts[64];
  CountsOf({Card(1, 10), Card(1, 10, 1), Card(1, 13)}, counts);
  {
    TestTrickRules r(RULE_OPT_THROW);
    r.Give(0, {Card(1, 10), Card(1, 10, 1), Card(1, 13)});
    r.Give(1, {Card(1, 11)});
    // Parts are compared as groups: the single 11 is no pair and so cannot beat the pair of 10,
    // and it is below 13.
    EXPECT_EQ(r.CheckThrowParts(counts, 0, r.hands_, 0, out, trump, level), 1);
  }
  {
    TestTrickRules r(RULE_OPT_THROW | RULE_OPT_THROW_ANY_SINGLE);
    r.Give(0, {Card(1, 10), Card(1, 10, 1), Card(1, 13)});
    r.Give(1, {Card(1, 11)});
    // Under this option the 11 is set against each thrown card by itself. It is higher than 10, so
    // the same throw fails.
    EXPECT_EQ(r.CheckThrowParts(counts, 0, r.hands_, 0, out, trump, level), 0);
  }
  {
    TestTrickRules r(RULE_OPT_THROW | RULE_OPT_FORCE_ONE_CARD);
    r.Give(0, {Card(1, 10), Card(1, 10, 1), Card(1, 13)});
    r.Give(1, {Card(1, 11)});
    ASSERT_EQ(r.CheckThrowParts(counts, 0, r.hands_, 1, out, trump, level), 1);
    // Just one of the two equal cards is forced. Comparing the index leaves open which copy is
    // chosen.
    EXPECT_EQ(r.GetCardIndex(out[0]), Ix(1, 10));  // one card of the beaten index
    EXPECT_EQ(out[1], -1);
  }
}

TEST_F(RulesThrowParts, ThrowersOwnHandAndMixedSuits) {
  int32_t counts[64];
  CountsOf({Card(1, 10), Card(1, 13)}, counts);
  // The thrower keeps a jack that beats its own thrown ten.
  TestTrickRules r(RULE_OPT_THROW);
  r.Give(0, {Card(1, 10), Card(1, 13), Card(1, 11)});
  // After the throw the 11 remains in the thrower's hand, and the thrower's own cards are tested
  // like those of the others.
  EXPECT_EQ(r.CheckThrowParts(counts, 0, r.hands_, 0, out, trump, level), 0);
  TestTrickRules own(RULE_OPT_THROW | RULE_OPT_THROW_UNCHECKED);
  own.Give(0, {Card(1, 10), Card(1, 13), Card(1, 11)});
  EXPECT_EQ(own.CheckThrowParts(counts, 0, own.hands_, 0, out, trump, level), 1);
  int32_t mixed[64];
  CountsOf({Card(1, 10), Card(2, 13)}, mixed);
  // Cards of two suits are no throw, so the answer is 0 whatever the hands hold.
  EXPECT_EQ(r.CheckThrowParts(mixed, 0, r.hands_, 0, out, trump, level), 0);
  // No part beaten but a forced answer asked for: the weakest group is forced.
  TestTrickRules quiet(RULE_OPT_THROW);
  quiet.Give(0, {Card(1, 10), Card(1, 13)});
  // CheckThrowList is given no length, so the list is built at its full 64 entries.
  const std::vector<CardId> list = List({Card(1, 10), Card(1, 13)}, 64);
  ASSERT_EQ(quiet.CheckThrowList(list.data(), 0, quiet.hands_, 1, out, trump, level), 1);
  EXPECT_EQ(out[0], Card(1, 10));
}

}  // namespace
