// Trick layer: following the lead, the follow pattern, group lists and the follow choosers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "rules/tests/support/trick_test_rules.h"

namespace {

using namespace rulestest;

constexpr int kTrump = 3;  // spades
// No card in this file has value 7, so a heart here is always a plain heart and the trumps are
// spades and jokers.
constexpr int kLevel = 7;
constexpr int kHearts = 2;

// hand is the full hand before the play and still contains the cards of play. expected is the
// answer of CheckFollow: 1 for an allowed follow, 0 for a refused one.
struct FollowCase {
  const char* name;
  int options;
  std::vector<CardId> lead;
  std::vector<CardId> hand;
  std::vector<CardId> play;
  int expected;
};

// Without an option only numbers count: the play must be as long as the lead and hold as many
// led-suit cards as the hand can supply. RULE_OPT_FOLLOW_PATTERN adds that pairs and tractors must
// be answered in kind as far as the hand allows.
TEST(RulesFollow, SuitAndPatternRules) {
  const std::vector<CardId> heartPair = {Card(2, 8), Card(2, 8, 1)};
  const std::vector<CardId> heartTractor = {Card(2, 8), Card(2, 8, 1), Card(2, 9), Card(2, 9, 1)};
  // For a pair led, one heart in hand means min(2, 1) = 1 heart must be played, while three hearts
  // mean min(2, 3) = 2. For the tractor, pairs of 2 and 11 are refused while the adjacent pairs 2
  // and 3 are held; once the hand has only the separate pairs 2 and 5, both of these must go.
  const FollowCase cases[] = {
      {"count differs", 0, heartPair, {Card(2, 2), Card(1, 3), Card(1, 4)}, {Card(2, 2)}, 0},
      {"one heart held: it must be played",
       0,
       heartPair,
       {Card(2, 2), Card(1, 3), Card(1, 4)},
       {Card(2, 2), Card(1, 3)},
       1},
      {"one heart held but kept back",
       0,
       heartPair,
       {Card(2, 2), Card(1, 3), Card(1, 4)},
       {Card(1, 4), Card(1, 3)},
       0},
      {"three hearts held: all hearts",
       0,
       heartPair,
       {Card(2, 2), Card(2, 3), Card(2, 4), Card(1, 4)},
       {Card(2, 2), Card(1, 4)},
       0},
      {"three hearts held, two played",
       0,
       heartPair,
       {Card(2, 2), Card(2, 3), Card(2, 4), Card(1, 4)},
       {Card(2, 2), Card(2, 4)},
       1},
      {"pair held, singles played",
       RULE_OPT_FOLLOW_PATTERN,
       heartPair,
       {Card(2, 2), Card(2, 3), Card(2, 5), Card(2, 5, 1)},
       {Card(2, 2), Card(2, 3)},
       0},
      {"pair held and played",
       RULE_OPT_FOLLOW_PATTERN,
       heartPair,
       {Card(2, 2), Card(2, 3), Card(2, 5), Card(2, 5, 1)},
       {Card(2, 5), Card(2, 5, 1)},
       1},
      {"no pair held",
       RULE_OPT_FOLLOW_PATTERN,
       heartPair,
       {Card(2, 2), Card(2, 3), Card(2, 6)},
       {Card(2, 2), Card(2, 3)},
       1},
      {"without the option singles pass",
       0,
       heartPair,
       {Card(2, 2), Card(2, 3), Card(2, 5), Card(2, 5, 1)},
       {Card(2, 2), Card(2, 3)},
       1},
      {"tractor held must answer a tractor",
       RULE_OPT_FOLLOW_PATTERN,
       heartTractor,
       {Card(2, 2), Card(2, 2, 1), Card(2, 3), Card(2, 3, 1), Card(2, 11), Card(2, 11, 1),
        Card(2, 12)},
       {Card(2, 2), Card(2, 2, 1), Card(2, 11), Card(2, 11, 1)},
       0},
      {"tractor answered by a tractor",
       RULE_OPT_FOLLOW_PATTERN,
       heartTractor,
       {Card(2, 2), Card(2, 2, 1), Card(2, 3), Card(2, 3, 1), Card(2, 11), Card(2, 11, 1),
        Card(2, 12)},
       {Card(2, 2), Card(2, 2, 1), Card(2, 3), Card(2, 3, 1)},
       1},
      {"two pairs answer a tractor",
       RULE_OPT_FOLLOW_PATTERN,
       heartTractor,
       {Card(2, 2), Card(2, 2, 1), Card(2, 5), Card(2, 5, 1), Card(2, 12), Card(2, 13)},
       {Card(2, 2), Card(2, 2, 1), Card(2, 5), Card(2, 5, 1)},
       1},
      {"a pair kept back from a tractor",
       RULE_OPT_FOLLOW_PATTERN,
       heartTractor,
       {Card(2, 2), Card(2, 2, 1), Card(2, 5), Card(2, 5, 1), Card(2, 12), Card(2, 13)},
       {Card(2, 2), Card(2, 2, 1), Card(2, 12), Card(2, 13)},
       0},
  };
  for (const FollowCase& c : cases) {
    TestTrickRules r(c.options);
    EXPECT_EQ(r.CheckFollow(c.hand.data(), static_cast<int>(c.hand.size()), c.play.data(),
                            static_cast<int>(c.play.size()), kHearts,
                            static_cast<int>(c.lead.size()), c.lead.data(), kTrump, kLevel),
              c.expected)
        << c.name;
  }
}

// The hand holds no spade, yet it is not free to discard: both jokers have trump as their
// effective suit and also form the pair that was led.
TEST(RulesFollow, TrumpLeadCountsLevelCardsAndJokers) {
  TestTrickRules r(RULE_OPT_FOLLOW_PATTERN);
  const CardId lead[] = {Card(3, 9), Card(3, 9, 1)};
  const CardId hand[] = {104, 106, Card(1, 3), Card(2, 4)};  // a pair of small jokers
  const CardId singles[] = {Card(1, 3), Card(2, 4)};
  const CardId jokers[] = {104, 106};
  EXPECT_EQ(r.CheckFollow(hand, 4, singles, 2, kTrump, 2, lead, kTrump, kLevel), 0);
  EXPECT_EQ(r.CheckFollow(hand, 4, jokers, 2, kTrump, 2, lead, kTrump, kLevel), 1);
}

TEST(RulesGroupLists, DecompositionOrderAndOperations) {
  TestTrickRules r;
  int32_t hand[64];
  CountsOf({Card(2, 2), Card(2, 2, 1), Card(2, 3), Card(2, 3, 1), Card(2, 10), Card(2, 10, 1),
            Card(2, 12), Card(2, 13), Card(1, 5)},
           hand);
  GroupLists lists;
  // Decomposing takes the cards of the asked suit out of hand and sorts them into lists by shape:
  // here list 2 holds the tractor of 2s and 3s, list 1 the pair of 10s and list 0 the singles.
  r.DecomposeHand(hand, kHearts, lists, kTrump, kLevel);
  EXPECT_EQ(hand[Ix(1, 5)], 1);  // another suit stays
  ASSERT_EQ(lists.Length(2), 1);
  EXPECT_EQ(lists.Entry(2, 0)[Ix(2, 2)], 2);
  EXPECT_EQ(lists.GroupSize(2, 0), 2);
  ASSERT_EQ(lists.Length(1), 1);
  EXPECT_EQ(lists.Entry(1, 0)[Ix(2, 10)], 2);
  ASSERT_EQ(lists.Length(0), 2);
  EXPECT_EQ(lists.Entry(0, 0)[Ix(2, 13)], 1);  // strongest first
  EXPECT_EQ(lists.Entry(0, 1)[Ix(2, 12)], 1);

  // Four tractor cards, two 10s and two singles make 8; the ninth card is of another suit and
  // never entered the lists.
  EXPECT_EQ(r.CountGroupCards(lists), 8);
  // The second argument is the list to start from. The tractor in list 2 can supply a pair, and
  // nothing from list 3 on can.
  EXPECT_EQ(r.HasGroupOfSize(lists, 2, 2), 1);
  EXPECT_EQ(r.HasGroupOfSize(lists, 3, 2), 0);
  // The tractor counts once for each of its pairs, so the 2s, the 3s and the 10s make three groups
  // out of two entries.
  EXPECT_EQ(r.CountGroupsAtLeast(lists, 2), 3);
  int32_t want[64];
  // The wanted cards may be spread over several groups: one comes from the tractor, the other is a
  // single.
  CountsOf({Card(2, 3), Card(2, 12)}, want);
  EXPECT_EQ(r.ListsContain(lists, want), 1);
  CountsOf({Card(2, 4)}, want);
  EXPECT_EQ(r.ListsContain(lists, want), 0);

  // The first list from index 1 holding pairs is list 1: the tens go.
  int32_t out[64] = {};
  ASSERT_EQ(r.TakeGroupOfSize(lists, 1, 2, out, kHearts, kTrump, kLevel), 1);
  EXPECT_EQ(out[Ix(2, 10)], 2);
  EXPECT_EQ(lists.Length(1), 0);
  EXPECT_EQ(lists.Length(2), 1);
  // Then one pair of the tractor, in index order; the rest returns as a single group.
  int32_t more[64] = {};
  ASSERT_EQ(r.TakeGroupOfSize(lists, 1, 2, more, kHearts, kTrump, kLevel), 1);
  EXPECT_EQ(more[Ix(2, 2)], 2);
  EXPECT_EQ(lists.Length(2), 0);
  ASSERT_EQ(lists.Length(1), 1);
  EXPECT_EQ(lists.Entry(1, 0)[Ix(2, 3)], 2);
  EXPECT_EQ(r.CountGroupCards(lists), 4);
  // A failed take returns 0, and the four cards left are still there for the next steps.
  EXPECT_EQ(r.TakeGroupOfSize(lists, 3, 2, more, kHearts, kTrump, kLevel), 0);

  int32_t take[64];
  // Unlike TakeGroupOfSize, this variant is told which cards to take. One 3 leaves the pair, and
  // the other can no longer stay in list 1, so it joins the 12 and the 13 as a third single.
  CountsOf({Card(2, 3)}, take);
  ASSERT_EQ(r.TakeGroupOfSizeEx(lists, 1, 2, take, kHearts, kTrump, kLevel), 1);
  EXPECT_EQ(r.CountGroupCards(lists), 3);
  EXPECT_EQ(lists.Length(0), 3);

  int32_t merged[64] = {};
  EXPECT_EQ(r.MergeGroupLists(lists, merged), 3);
  // Both singles go at once and leave the lone 3.
  CountsOf({Card(2, 12), Card(2, 13)}, take);
  r.RemoveFromLists(lists, take, kHearts, kTrump, kLevel);
  EXPECT_EQ(r.CountGroupCards(lists), 1);
  r.FreeGroupLists(lists);
  EXPECT_EQ(r.CountGroupCards(lists), 0);
}

// Counts every look into the hand lists, so a loop that would not end is caught.
class CountingRules : public TestTrickRules {
 public:
  using TestTrickRules::TestTrickRules;
  // Public so that a test can read it and set it back to 0 between two measurements.
  int looks = 0;
  // Past 100000 looks it claims that no group is left, which gives a runaway loop the chance to
  // stop. The test then fails on the look count instead of hanging.
  int HasGroupOfSize(const GroupLists& lists, int fromIndex, int size) override {
    if (++looks > 100000) return 0;
    return CTrickRules::HasGroupOfSize(lists, fromIndex, size);
  }
};

// The lead asks for pairs while the hand offers only triples, so a pair has to be split off a
// larger group.
TEST(RulesFollowPattern, EndsForEveryDeckCount) {
  // Three decks: a pair led, the hand holds only triples of the suit and more cards than
  // the lead needs.
  CountingRules r(RULE_OPT_FOLLOW_PATTERN, 3);
  // The last argument is the deck count, which the card ids here must be built for, just as the
  // rules object is created with 3.
  auto c3 = [](int suit, int value, int copy) { return Card(suit, value, copy, 3); };
  int32_t lead[64] = {}, hand[64] = {}, play[64] = {};
  // Count tables go by face and not by card id, so they can be filled directly without regard to
  // the deck count.
  lead[Ix(2, 8)] = 2;
  hand[Ix(2, 3)] = 3;
  hand[Ix(2, 10)] = 3;
  play[Ix(2, 3)] = 2;
  // Two cards out of the triple of 3s are a full answer to the pair that was led.
  EXPECT_EQ(r.CompareDecompositions(lead, kHearts, hand, play, 0, kTrump, kLevel), 1);
  // The limit is far below the cut-off of CountingRules, so a run that was stopped there cannot
  // pass.
  EXPECT_LT(r.looks, 1000);
  int32_t fill[64] = {};
  r.looks = 0;
  EXPECT_EQ(r.CompareDecompositions(lead, kHearts, hand, fill, 1, kTrump, kLevel), 1);
  EXPECT_LT(r.looks, 1000);
  // A whole three-deck follow still goes through the chooser.
  const CardId handCards[] = {c3(2, 3, 0),  c3(2, 3, 1),  c3(2, 3, 2),
                              c3(2, 10, 0), c3(2, 10, 1), c3(2, 10, 2)};
  const CardId leadCards[] = {c3(2, 8, 0), c3(2, 8, 1)};
  CardId out[6];
  r.SelectFollowCards(handCards, 6, out, kHearts, 2, leadCards, kTrump, kLevel);
  // Exactly as many cards as were led are chosen; the other slots hold -1.
  EXPECT_EQ(CountNonNegative(out, 6), 2);
}

// The hand has no heart tractor to match the lead, so the fill falls back to its two pairs, 13 and
// 2. These already make the four cards needed, and the single 5 and 6 stay out. fill must start
// empty because the groups are added to it.
TEST(RulesFollowPattern, FillModeAddsTheMatchingGroups) {
  TestTrickRules r(RULE_OPT_FOLLOW_PATTERN);
  int32_t lead[64], hand[64];
  CountsOf({Card(2, 8), Card(2, 8, 1), Card(2, 9), Card(2, 9, 1)}, lead);
  CountsOf(
      {Card(2, 2), Card(2, 2, 1), Card(2, 5), Card(2, 6), Card(2, 13), Card(2, 13, 1), Card(1, 4)},
      hand);
  int32_t fill[64] = {};
  EXPECT_EQ(r.CompareDecompositions(lead, kHearts, hand, fill, 1, kTrump, kLevel), 1);
  EXPECT_EQ(fill[Ix(2, 13)], 2);
  EXPECT_EQ(fill[Ix(2, 2)], 2);
  EXPECT_EQ(r.CountCards(fill), 4);
}

TEST(RulesFollowChoice, ChoosesPatternThenSuitThenOthers) {
  const CardId lead[] = {Card(2, 8), Card(2, 8, 1)};
  // The 2 stands before the pair of 5s on purpose: the pattern chooser has to pass it by, while
  // the plain one takes hearts in hand order and breaks the pair. Slots after the chosen cards are
  // set to -1 up to the hand size.
  const CardId hand[] = {Card(2, 2),    Card(1, 3), Card(2, 5),
                         Card(2, 5, 1), Card(0, 9), Card(2, 11)};
  CardId out[6];
  TestTrickRules pattern(RULE_OPT_FOLLOW_PATTERN);
  EXPECT_EQ(pattern.SelectFollowCards(hand, 6, out, kHearts, 2, lead, kTrump, kLevel), 1);
  EXPECT_EQ(std::vector<CardId>(out, out + 6),
            (std::vector<CardId>{Card(2, 5), Card(2, 5, 1), -1, -1, -1, -1}));
  TestTrickRules plain(0);
  plain.SelectFollowCards(hand, 6, out, kHearts, 2, lead, kTrump, kLevel);
  EXPECT_EQ(std::vector<CardId>(out, out + 2), (std::vector<CardId>{Card(2, 2), Card(2, 5)}));

  // More needed than the suit holds: the whole suit, then others in hand order...
  const CardId fiveLead[] = {Card(2, 3), Card(2, 4), Card(2, 6), Card(2, 9), Card(2, 10)};
  const CardId shortHand[] = {Card(1, 3),  Card(2, 2), Card(0, 9),
                              Card(2, 11), Card(0, 4), Card(1, 6)};
  plain.SelectFollowCards(shortHand, 6, out, kHearts, 5, fiveLead, kTrump, kLevel);
  EXPECT_EQ(std::vector<CardId>(out, out + 6),
            (std::vector<CardId>{Card(2, 2), Card(2, 11), Card(1, 3), Card(0, 9), Card(0, 4), -1}));
  // ...or, in the extended chooser, from the end of the hand backwards.
  plain.SelectFollowCardsEx(shortHand, 6, out, kHearts, 5, fiveLead, kTrump, kLevel, 0);
  EXPECT_EQ(std::vector<CardId>(out, out + 6),
            (std::vector<CardId>{Card(2, 2), Card(2, 11), Card(1, 6), Card(0, 4), Card(0, 9), -1}));
}

// The last argument asks for the pattern even when the option word does not demand it, so the same
// rules object gives both answers below.
TEST(RulesFollowChoice, ExtendedChooserWithoutTheOption) {
  const CardId lead[] = {Card(2, 8), Card(2, 8, 1)};
  const CardId hand[] = {Card(2, 2), Card(2, 5), Card(2, 5, 1), Card(2, 11)};
  CardId out[4];
  TestTrickRules r(0);
  // The pattern alone when asked for it.
  r.SelectFollowCardsEx(hand, 4, out, kHearts, 2, lead, kTrump, kLevel, 1);
  EXPECT_EQ(std::vector<CardId>(out, out + 4),
            (std::vector<CardId>{Card(2, 5), Card(2, 5, 1), -1, -1}));
  // Neither the option nor the preference: the led suit in hand order, never nothing.
  r.SelectFollowCardsEx(hand, 4, out, kHearts, 2, lead, kTrump, kLevel, 0);
  EXPECT_EQ(std::vector<CardId>(out, out + 4),
            (std::vector<CardId>{Card(2, 2), Card(2, 5), -1, -1}));
}

}  // namespace
