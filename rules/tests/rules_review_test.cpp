// Cases found in review: aces joining below the twos (a requested length, hand decomposition,
// level aces that are trumps), stored results shorter than the object's result, removing a
// player whose chair word changed after it sat down, and fixed fees with chairs sitting out.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "rules/tests/support/trick_test_rules.h"

namespace {

using namespace rulestest;

constexpr int kClubs = 1;
constexpr int kSpades = 3;
constexpr int kLevelSeven = 7;

// Both copies of each value of one suit.
std::vector<CardId> Pairs(int suit, std::initializer_list<int> values) {
  std::vector<CardId> cards;
  for (int v : values) {
    cards.push_back(Card(suit, v));
    cards.push_back(Card(suit, v, 1));
  }
  return cards;
}

void CountList(const std::vector<CardId>& cards, int32_t* counts) {
  std::memset(counts, 0, sizeof(CardCounts));
  for (CardId c : cards) counts[TestSuit(c, 0) * 14 + TestValue(c, 0)] += 1;
}

TEST(RulesReviewAceLowTractors, RequestedLengthCountsTheAces) {
  TestTrickRules r(RULE_OPT_ACE_LOW_LINK);
  // Clubs A A 2 2 3 3 4 4: the aces may join below the twos.
  const std::vector<CardId> hand = Pairs(kClubs, {13, 1, 2, 3});
  struct Case {
    int requested;
    int found;
    int cards;
    bool aces;
  } const cases[] = {
      {0, 1, 8, true},                     // any length: the whole run with the aces
      {4, 1, 8, true},                     // exactly the four groups
      {3, 1, 6, false},                    // three groups: the top of the plain run
      {2, 1, 4, false}, {5, 0, 0, false},  // longer than any run
  };
  for (const Case& c : cases) {
    int32_t counts[64];
    CountList(hand, counts);
    int32_t out[64];
    int length = c.requested;
    EXPECT_EQ(r.FindTractorIn(2, 2, counts, kClubs, out, 1, &length, kSpades, kLevelSeven), c.found)
        << c.requested;
    EXPECT_EQ(r.CountCards(out), c.cards) << c.requested;
    EXPECT_EQ(out[Ix(kClubs, 13)] != 0, c.aces) << c.requested;
    EXPECT_EQ(r.CountCards(counts), 8 - c.cards) << c.requested;  // took what it found
    if (c.found && c.requested == 0) {
      EXPECT_EQ(length, 4);
    }
  }
}

TEST(RulesReviewAceLowTractors, DecompositionKeepsEveryCardOfTheSuit) {
  TestTrickRules r(RULE_OPT_ACE_LOW_LINK);
  struct Case {
    std::vector<CardId> cards;
    int aceList;  // list holding the tractor with the aces
  };
  std::vector<Case> cases = {
      {Pairs(kClubs, {13, 1, 2}), 3},
      {Pairs(kClubs, {13, 1, 2, 8, 9}), 3},
      {Pairs(kClubs, {13, 1}), 2},
  };
  cases[2].cards.push_back(Card(kClubs, 5));
  for (size_t i = 0; i < cases.size(); ++i) {
    int32_t counts[64];
    CountList(cases[i].cards, counts);
    GroupLists lists;
    r.DecomposeHand(counts, kClubs, lists, kSpades, kLevelSeven);
    EXPECT_EQ(r.CountGroupCards(lists), static_cast<int>(cases[i].cards.size())) << i;
    EXPECT_EQ(r.CountCards(counts), 0) << i;
    ASSERT_GE(lists.Length(cases[i].aceList), 1) << i;
    const int last = lists.Length(cases[i].aceList) - 1;
    EXPECT_EQ(lists.Entry(cases[i].aceList, last)[Ix(kClubs, 13)], 2) << i;
  }
}

TEST(RulesReviewAceLowTractors, AcesThatAreTrumpsStayWithTheTrumps) {
  // Level ace with option 0x1000: the club aces are level cards, trumps, not clubs.
  TestTrickRules r(RULE_OPT_ACE_LOW_LINK | RULE_OPT_LEVEL_PLAIN);
  constexpr int kLevelAce = 13;
  int32_t counts[64];
  CountList(Pairs(kClubs, {13, 1, 2}), counts);
  int32_t out[64];
  int length = 0;
  ASSERT_EQ(r.FindTractorIn(2, 2, counts, kClubs, out, 1, &length, kSpades, kLevelAce), 1);
  EXPECT_EQ(length, 2);
  EXPECT_EQ(out[Ix(kClubs, 13)], 0);
  EXPECT_EQ(counts[Ix(kClubs, 13)], 2);  // the aces stay for the trump suit
  GroupLists trumps;
  r.DecomposeHand(counts, kSpades, trumps, kSpades, kLevelAce);
  EXPECT_EQ(r.CountGroupCards(trumps), 2);
  EXPECT_EQ(r.CountCards(counts), 0);
}

TEST(RulesReviewAceLowTractors, PairLeadNeedsAPairFromAnAceLowRun) {
  TestTrickRules r(RULE_OPT_FOLLOW_PATTERN | RULE_OPT_ACE_LOW_LINK);
  std::vector<CardId> hand = Pairs(kClubs, {13, 1, 2});
  hand.push_back(Card(kClubs, 8));
  hand.push_back(Card(0, 4));
  const CardId lead[] = {Card(kClubs, 9), Card(kClubs, 9, 1)};
  const int handLength = static_cast<int>(hand.size());
  const CardId singles[] = {Card(kClubs, 8), Card(kClubs, 1)};
  const CardId pair[] = {Card(kClubs, 1), Card(kClubs, 1, 1)};
  EXPECT_EQ(
      r.CheckFollow(hand.data(), handLength, singles, 2, kClubs, 2, lead, kSpades, kLevelSeven), 0);
  EXPECT_EQ(r.CheckFollow(hand.data(), handLength, pair, 2, kClubs, 2, lead, kSpades, kLevelSeven),
            1);
}

TEST(RulesReviewStoredResult, ShortBlockIsReadWithinTheObjectsResultSize) {
  TestTrickRules r;
  TableResult base{};
  base.kind = RESULT_KIND_PLAIN;
  r.SetStoredResult(&base, sizeof base, 0);
  ASSERT_NE(r.GetStoredResult(), nullptr);
  // The trick layer's words past the base record read as zero.
  EXPECT_EQ(ReadResultWord(r.GetStoredResult(), offsetof(TrickResult, nextBanker)), 0);
  EXPECT_EQ(ReadResultWord(r.GetStoredResult(), offsetof(TrickResult, reserved648)), 0);

  std::vector<uint8_t> list(sizeof(ResultRowsHeader) + 4 * sizeof(ResultRow), 0);
  ResultRowsHeader header{};
  header.rowCount = 4;
  std::memcpy(list.data(), &header, sizeof header);
  EXPECT_EQ(r.ApplyStoredResult(list.data(), list.size(), nullptr), 1);
  EXPECT_EQ(r.GetStoredResult()->flags, 0);
  EXPECT_EQ(r.GetStoredResult()->kind, RESULT_KIND_PLAIN);
}

TEST(RulesReviewPlayers, RemovingAPlayerWhoseChairWordChangedFreesItsSeat) {
  CTableRules table(1, 2, 1, 4, 0, 0);
  auto p = std::make_unique<PlayerRecord>();
  p->userId = 42;
  p->chair = 1;
  ASSERT_EQ(table.AddPlayer(p), 1);
  table.SetChairFlags(1, CHAIR_FLAG_CONFIRMED);
  table.FindPlayer(42)->chair = 3;  // the owner rewrote the record's chair
  EXPECT_EQ(table.RemovePlayer(42), 1);
  EXPECT_EQ(table.GetChairPlayer(1), nullptr);
  EXPECT_EQ(table.GetChairFlags(1), 0);  // the seat was reset
  EXPECT_EQ(table.GetPlayerCount(), 0);
  auto next = std::make_unique<PlayerRecord>();
  next->userId = 43;
  next->chair = 1;
  EXPECT_EQ(table.AddPlayer(next), 1);
}

TEST(RulesReviewFees, FixedFeeLeavesChairsSittingOutAlone) {
  CTableRules table(1, 2, 1, 4, 0, 0);
  for (int c = 0; c < 4; ++c) {
    auto p = std::make_unique<PlayerRecord>();
    p->userId = 50 + c;
    p->chair = c;
    p->deposit = 1000;
    table.AddPlayer(p);
    table.SetChairWords(c, CHAIR_WORD_A_DEPOSIT, CHAIR_WORD_B_SIT_OUT);
    if (c != 3) table.SetChairFlags(c, CHAIR_FLAG_READY);  // chair 3 sits this game out
  }
  StartGameArgs args;
  args.depositStake = 1;
  args.depositMode = DEPOSIT_MODE_FIXED_FEE_WINNERS;
  args.fixedFee = 50;
  args.minReadyPlayers = 3;
  int failed = -1;
  ASSERT_EQ(table.StartGame(&failed, args), START_OK);
  ASSERT_EQ(table.GetChairPlayer(3)->sitsOut, 1);
  int32_t changes[kMaxChairs] = {100, -50, -50, 0};
  int32_t fees[kMaxChairs] = {};
  // Each player taking part pays its 50; nobody pays for the chair that sat out.
  EXPECT_EQ(table.ChargeFees(changes, fees), 150);
  EXPECT_EQ(std::vector<int32_t>(fees, fees + 4), (std::vector<int32_t>{50, 50, 50, 0}));
  EXPECT_EQ(std::vector<int32_t>(changes, changes + 4), (std::vector<int32_t>{50, -100, -100, 0}));
}

}  // namespace
