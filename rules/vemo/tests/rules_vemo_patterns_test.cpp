// Play types, 5-10-K sets, tractors (with the ace-two wrap) and the comparison of plays.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "rules/tests/support/vemo_test_support.h"
#include "rules/vemo/vemo_rules.h"

using namespace vemotest;

namespace {

// Feeds hand-built card lists and per-face counts to the pattern code and checks what it
// recognises, removes and ranks. The lists are padded with -1, and the counts are indexed by face.
// Several finders take cards out of the counts or list they are given, so later checks in a test
// rely on what earlier calls left behind. Trump and level decide which faces are neighbours and
// are set on the rules object before tractors are searched.
TEST(VemoPatterns, PlayTypes) {
  CVemoRules rules;
  const struct {
    std::vector<CardId> cards;
    int type;
  } cases[] = {
      {{}, 0},
      {{Card(0, 5)}, PLAY_SINGLE},
      {{Card(0, 5), Card(0, 5, 1)}, PLAY_PAIR},
      {{SmallJoker(0), SmallJoker(1)}, PLAY_PAIR},
      {{SmallJoker(0), BigJoker(0)}, PLAY_MIXED},
      {{Card(0, 5), Card(0, 6)}, PLAY_MIXED},
      {{Card(0, 2), Card(0, 2, 1), Card(0, 3), Card(0, 3, 1)}, PLAY_MIXED},  // a tractor
      {{Card(0, 4), Card(0, 9), Card(0, 12)}, PLAY_MIXED},                   // a 5-10-K
  };
  for (const auto& c : cases) {
    // The list is stretched to full length with -1, because the call is told to look at
    // kMaxPlayCards slots.
    std::vector<CardId> list = c.cards;
    list.resize(kMaxPlayCards, -1);
    EXPECT_EQ(rules.GetPlayType(list.data(), kMaxPlayCards, 2, 5), c.type) << c.cards.size();
  }
}

TEST(VemoPatterns, FiveTenKingBySuit) {
  CVemoRules client;
  // The same counts go to two engines that differ in one option bit: without it suit 2 is refused,
  // with it every suit passes.
  CVemoRules heart(kClientRuleOptions | RULE_OPT_HEART_510K);
  CardCounts counts;
  for (int suit = 0; suit < 4; ++suit) {
    Counts({Card(suit, 4), Card(suit, 9), Card(suit, 12)}, counts);
    EXPECT_EQ(client.Is510K(counts), suit != 2) << suit;
    EXPECT_EQ(heart.Is510K(counts), 1) << suit;
  }
  // Two complete sets of one suit still count as a 5-10-K. The three that follow fail for a spare
  // king, a king of another suit, and an ace where the second king should be.
  Counts({Card(0, 4), Card(0, 9), Card(0, 12), Card(0, 4, 1), Card(0, 9, 1), Card(0, 12, 1)},
         counts);
  EXPECT_EQ(client.Is510K(counts), 1);
  Counts({Card(0, 4), Card(0, 9), Card(0, 12), Card(0, 12, 1)}, counts);
  EXPECT_EQ(client.Is510K(counts), 0);
  Counts({Card(0, 4), Card(0, 9), Card(1, 12)}, counts);
  EXPECT_EQ(client.Is510K(counts), 0);
  Counts({Card(0, 4), Card(0, 9), Card(0, 12), Card(0, 4, 1), Card(0, 9, 1), Card(0, 13)}, counts);
  EXPECT_EQ(client.Is510K(counts), 0);
}

TEST(VemoPatterns, FindingAndTakingFiveTenKings) {
  CVemoRules rules;
  CardCounts counts, out;
  Counts({Card(1, 4), Card(1, 9), Card(1, 12), Card(1, 4, 1), Card(1, 9, 1), Card(1, 12, 1),
          Card(1, 3)},
         counts);
  EXPECT_EQ(rules.Find510K(counts, 4, 1, out, 1, 2, 5), 0);  // the joker row has no set
  EXPECT_EQ(rules.Find510K(counts, 0, 1, out, 1, 2, 5), 0);
  // Asks for two sets of suit 1. They are reported in out and removed from counts, leaving only
  // the card that is not part of a set.
  EXPECT_EQ(rules.Find510K(counts, 1, 2, out, 1, 2, 5), 1);
  EXPECT_EQ(out[Index(1, 4)], 2);
  EXPECT_EQ(counts[Index(1, 4)], 0);
  EXPECT_EQ(counts[Index(1, 3)], 1);

  auto list = List({Card(3, 4), Card(3, 7), Card(3, 9), Card(3, 12), Card(3, 4, 1)}, 27);
  // Counts cards, not sets: one full set gives 3, and the second five has no partners.
  EXPECT_EQ(rules.Count510KCards(list.data(), 3, 2, 5), 3);
  CardId taken[kMaxPlayCards];
  EXPECT_EQ(rules.Take510Ks(list.data(), 3, taken, 2, 5), 3);
  EXPECT_EQ(std::set<CardId>(taken, taken + 3),
            (std::set<CardId>{Card(3, 4), Card(3, 9), Card(3, 12)}));
  // The slot after the last card taken is -1, which marks the end of the result.
  EXPECT_EQ(taken[3], -1);
  EXPECT_EQ(CountNonNegative(list.data(), 27), 2);  // the seven and the second five remain
  EXPECT_EQ(rules.Count510KCards(list.data(), 3, 2, 5), 0);
  // Only two different cards are left in the list, so there is no triple to take.
  EXPECT_EQ(rules.TakeTriples(list.data(), 3, taken, 2, 5), 0);

  // The finder for the table view accepts every suit, hearts too.
  const auto played = List({Card(2, 4), Card(2, 9), Card(2, 12), Card(0, 1)}, 8);
  CardId marked[8];
  EXPECT_EQ(rules.Find510KCards(played.data(), 8, marked), 3);
}

struct TractorCase {
  const char* name;
  std::vector<CardId> cards;  // each listed face is held as a pair
  // A wanted length of 0 accepts any run and prefers the strongest; another value asks for exactly
  // that many pairs.
  int suit, wanted, trump, level;
  std::set<int> run;  // empty: none found
};

TEST(VemoPatterns, TractorsWithTheAceTwoWrapAndTheLevel) {
  // Neighbours are faces with nothing playable between them in that suit. With level 5, faces 4
  // and 6 touch; with a trump suit the jacks leave their suits, so 9 and 11 touch. An ace can sit
  // below the two, but not in one run with both king and two.
  const TractorCase cases[] = {
      {"ace-two-three",
       {Card(0, 1), Card(0, 2), Card(0, 13)},
       0,
       0,
       2,
       5,
       {Index(0, 1), Index(0, 2), Index(0, 13)}},
      {"king-ace-two: the ace goes with the two",
       {Card(0, 12), Card(0, 13), Card(0, 1)},
       0,
       0,
       2,
       5,
       {Index(0, 13), Index(0, 1)}},
      {"queen-king-ace-two: the ace leaves",
       {Card(0, 11), Card(0, 12), Card(0, 13), Card(0, 1)},
       0,
       0,
       2,
       5,
       {Index(0, 11), Index(0, 12)}},
      {"the two is the level: no wrap",
       {Card(0, 12), Card(0, 13), Card(0, 1)},
       0,
       0,
       2,
       1,
       {Index(0, 12), Index(0, 13)}},
      {"either side of the level",
       {Card(1, 4), Card(1, 6)},
       1,
       0,
       2,
       5,
       {Index(1, 4), Index(1, 6)}},
      {"over the jack", {Card(1, 9), Card(1, 11)}, 1, 0, 2, 5, {Index(1, 9), Index(1, 11)}},
      {"top trump into a side level card",
       {Card(2, 13), Card(0, 5)},
       2,
       0,
       2,
       5,
       {Index(2, 13), Index(0, 5)}},
      {"trump level into a side jack",
       {Card(2, 5), Card(3, 10)},
       2,
       0,
       2,
       5,
       {Index(2, 5), Index(3, 10)}},
      {"the jokers", {SmallJoker(), BigJoker()}, 2, 0, 2, 5, {57, 58}},
      {"the strongest run wins",
       {Card(0, 2), Card(0, 3), Card(0, 7), Card(0, 8), Card(0, 9)},
       0,
       0,
       2,
       5,
       {Index(0, 7), Index(0, 8), Index(0, 9)}},
      {"an exact length from the top",
       {Card(0, 7), Card(0, 8), Card(0, 9)},
       0,
       2,
       2,
       5,
       {Index(0, 8), Index(0, 9)}},
      {"too short for the wanted length", {Card(0, 7), Card(0, 8)}, 0, 3, 2, 5, {}},
      {"no neighbours", {Card(0, 3), Card(0, 7)}, 0, 0, 2, 5, {}},
      {"without trump the jacks are plain",
       {Card(0, 9), Card(0, 10)},
       0,
       0,
       kNoTrump,
       5,
       {Index(0, 9), Index(0, 10)}},
      {"a level two is no two for the wrap",
       {Card(0, 13), Card(0, 1), Card(2, 10)},
       0,
       0,
       0,
       1,
       {Index(0, 1), Index(2, 10)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CVemoRules rules;
    rules.SetTrump(c.trump, c.level);
    // out is left uninitialised on purpose of the check below: the finder has to fill it even when
    // it finds nothing.
    CardCounts counts = {}, out;
    for (CardId card : c.cards) counts[VemoIndexOf(card)] += 2;
    // Goes in as the wanted length and comes back as the number of pairs in the run found.
    int length = c.wanted;
    const int found =
        rules.FindTractorInEx(2, 2, counts, c.suit, out, 0, &length, c.trump, c.level);
    std::set<int> run;
    for (int i = 1; i < kVemoIndexCount; ++i) {
      if (out[i]) {
        EXPECT_EQ(out[i], 2);
        run.insert(i);
      }
    }
    // An empty expected run means both a result of 0 and no face marked in out.
    EXPECT_EQ(found, c.run.empty() ? 0 : 1);
    EXPECT_EQ(run, c.run);
    if (found) {
      EXPECT_EQ(length, static_cast<int>(c.run.size()));
    }
  }
}

TEST(VemoPatterns, FindTractorInTakesOnlyWhenFound) {
  CVemoRules rules;
  rules.SetTrump(2, 5);
  CardCounts counts = {}, out;
  // One run of two pairs and a single card that cannot join it.
  counts[Index(0, 7)] = counts[Index(0, 8)] = 2;
  counts[Index(0, 3)] = 1;
  int length = 0;
  EXPECT_EQ(rules.FindTractorIn(2, 2, counts, 0, out, 1, &length, 2, 5), 1);
  EXPECT_EQ(counts[Index(0, 7)], 0);
  EXPECT_EQ(counts[Index(0, 3)], 1);
  // The first call wrote the found length here, so it is reset; otherwise the second search would
  // ask for that exact length.
  length = 0;
  // The pairs are gone, so nothing is found and the single card must still be there.
  EXPECT_EQ(rules.FindTractorIn(2, 2, counts, 0, out, 1, &length, 2, 5), 0);
  EXPECT_EQ(counts[Index(0, 3)], 1);
}

TEST(VemoPatterns, ComparingPlaysAndTractors) {
  CVemoRules rules;
  const int trump = 2, level = 5;
  rules.SetTrump(trump, level);
  CardCounts a, b;
  Counts({Card(0, 8), Card(0, 8, 1)}, a);
  Counts({Card(0, 13)}, b);
  // The result is 1 when the first play holds and -1 when the second beats it. A single ace does
  // not beat a pair.
  EXPECT_EQ(rules.ComparePlays(a, PLAY_PAIR, b, PLAY_SINGLE, trump, level), 1);
  Counts({Card(0, 9), Card(0, 9, 1)}, b);
  EXPECT_EQ(rules.ComparePlays(a, PLAY_PAIR, b, PLAY_PAIR, trump, level), -1);
  Counts({Card(2, 3), Card(2, 3, 1)}, b);  // a trump pair
  EXPECT_EQ(rules.ComparePlays(a, PLAY_PAIR, b, PLAY_PAIR, trump, level), -1);
  Counts({Card(0, 8, 1), Card(0, 8)}, b);
  // Equal pairs give 1, so the earlier play keeps the trick.
  EXPECT_EQ(rules.ComparePlays(a, PLAY_PAIR, b, PLAY_PAIR, trump, level), 1);
  Counts({Card(1, 13)}, a);
  Counts({Card(3, 13)}, b);  // another side suit never wins
  EXPECT_EQ(rules.ComparePlays(a, PLAY_SINGLE, b, PLAY_SINGLE, trump, level), 1);
  // With the tractor type the answer is -2, neither of the two verdicts, so a caller must not
  // judge by the sign alone. CompareTractors handles those plays.
  EXPECT_EQ(rules.ComparePlays(a, PLAY_PAIR_TRACTOR, b, PLAY_PAIR_TRACTOR, trump, level), -2);

  CardCounts three, two;
  Counts({Card(0, 2), Card(0, 2, 1), Card(0, 3), Card(0, 3, 1), Card(0, 4), Card(0, 4, 1)}, three);
  Counts({Card(0, 8), Card(0, 8, 1), Card(0, 9), Card(0, 9, 1)}, two);
  // Three pairs beat two although their faces are lower; only between equal lengths does the
  // higher run win.
  EXPECT_EQ(rules.CompareTractors(three, two, trump, level), 1);
  Counts({Card(0, 11), Card(0, 11, 1), Card(0, 12), Card(0, 12, 1)}, a);
  EXPECT_EQ(rules.CompareTractors(two, a, trump, level), -1);
  EXPECT_EQ(rules.CompareTractors(a, two, trump, level), 1);
}

TEST(VemoPatterns, GroupCountsAndLinkMarks) {
  CVemoRules rules;
  rules.SetTrump(2, 5);
  CardCounts counts;
  Counts(
      {Card(0, 3), Card(0, 3, 1), Card(0, 4), Card(0, 4, 1), Card(0, 8), Card(1, 2), Card(1, 2, 1)},
      counts);
  // Three faces are held as pairs, and four different faces are held at all, which is what the
  // single type counts.
  EXPECT_EQ(rules.CountGroupsForType(counts, PLAY_PAIR_TRACTOR), 3);
  EXPECT_EQ(rules.CountGroupsForType(counts, PLAY_SINGLE), 4);
  EXPECT_EQ(rules.GetGroupSizeForType(counts, PLAY_PAIR_TRACTOR), 1);
  EXPECT_EQ(rules.GetGroupSizeForType(counts, PLAY_510K), 3);

  CardCounts marks;
  // marks is not initialised here, so the zeros checked below must be written by the call. The
  // pair of suit 1 has no neighbour and stays 0 like the single card.
  rules.FindTractorGroups(counts, marks, 2);
  EXPECT_EQ(marks[Index(0, 3)], 2);
  EXPECT_EQ(marks[Index(0, 4)], 2);
  EXPECT_EQ(marks[Index(0, 8)], 0);
  EXPECT_EQ(marks[Index(1, 2)], 0);
  const auto played = List({Card(0, 3), Card(0, 4), Card(0, 3, 1), Card(0, 4, 1), Card(0, 8)}, 8);
  CardId out[8];
  // The two pairs are found though their cards are interleaved in the list, and -1 follows the
  // fourth card.
  EXPECT_EQ(rules.FindTractorCards(played.data(), 8, out, 2), 4);
  EXPECT_EQ(out[4], -1);
}

}  // namespace
