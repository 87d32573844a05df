// Card moves, the bury, trick winners and the bookkeeping of a whole deal, checked against an
// independent account of where every card and point should be.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "rules/tests/support/rules_vemo_indep_fixture.h"

namespace {

using namespace indep;

// Drives the rules engine through a dealt table and compares its state with expectations worked
// out separately from card ids, hand snapshots and play logs. The early tests move single cards,
// points and the bury; the later ones run tricks in which recording a play files the cards and
// settles the fourth play's winner, and advancing the turn pays the points and resets the trick.
// Trick data therefore has to be read between those two calls. The whole-deal tests add up cards
// and points after the tricks and then check the result block built from the same table.
constexpr int kTrump = 3, kLevel = 5;

// Compares raw bytes, so a call expected to change nothing is caught writing to any field of the
// block, without listing the fields here.
bool SameBlock(const TableStateBlock& a, const TableStateBlock& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// ---- Dealing and moving cards -----------------------------------------------------------------

TEST(IndepDeal, DealtHandsBottomAndOneMoreCard) {
  // A fresh table has 100 of the 108 cards dealt; the eight at deck positions 100 to 107 are the
  // bottom.
  Table t;
  DealState& deal = t.Deal();
  EXPECT_EQ(deal.dealtCount, 100);
  std::vector<int> seen(108, 0);
  for (int j = 0; j < 108; ++j) {
    const DealCardRecord& rec = deal.cards[j];
    // This has to be an ASSERT, because the id indexes seen on the next line and a bad one would
    // write outside the vector.
    ASSERT_TRUE(rec.cardId >= 0 && rec.cardId < 108);
    ++seen[rec.cardId];
    EXPECT_EQ(rec.cardIndex, IndexOf(rec.cardId));
    EXPECT_EQ(rec.suit, SuitOf(rec.cardId));
    EXPECT_EQ(rec.value, ValueOf(rec.cardId));
    if (j < 100) {
      EXPECT_EQ(rec.state, CARD_STATE_HAND) << j;
      EXPECT_EQ(rec.owner, j % 4) << j;  // rounds of chairs 0, 1, 2, 3
    } else {
      EXPECT_EQ(rec.state, CARD_STATE_BOTTOM) << j;
      EXPECT_EQ(rec.owner, -1) << j;
      EXPECT_EQ(t.rules.GetBottomCards()[j - 100], rec.cardId);
    }
  }
  // 108 counters that each read 1 prove that no id is missing and none is doubled.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 108);
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(t.HandCount(c), 25);
    const auto hand = t.Hand(c);
    ASSERT_EQ(hand.size(), 25u);
    EXPECT_EQ(t.rules.GetFirstHandCard(c), hand.front());
    // A hand keeps the order of dealing: card k of chair c sits at deck position 4k + c, so card 3
    // of chair 2 is at position 14.
    for (size_t k = 0; k < hand.size(); ++k) EXPECT_EQ(hand[k], deal.cards[4 * k + c].cardId);
  }

  // The same seed deals the same deck.
  Table again;
  for (int j = 0; j < 108; ++j) EXPECT_EQ(again.Deal().cards[j].cardId, deal.cards[j].cardId);

  // Dealing goes on in deck order until every card is out, then stops.
  for (int j = 100; j < 108; ++j) {
    const CardId expected = deal.cards[j].cardId;
    // Chair 1 takes all eight remaining cards, whoever's turn it would be in the rounds, and so
    // ends with 25 + 8 = 33.
    EXPECT_EQ(t.rules.DealOneCard(1), expected);
    EXPECT_EQ(deal.cards[j].state, CARD_STATE_HAND);
    EXPECT_EQ(deal.cards[j].owner, 1);
  }
  EXPECT_EQ(deal.dealtCount, 108);
  EXPECT_EQ(t.HandCount(1), 33);
  const TableStateBlock before = t.State();
  // With the deck used up the call answers -1, and neither the state block nor the asking chair's
  // hand count moves.
  EXPECT_EQ(t.rules.DealOneCard(2), -1);
  EXPECT_TRUE(SameBlock(before, t.State()));
  EXPECT_EQ(t.HandCount(2), 25);
}

TEST(IndepDeal, MovesAndLookups) {
  Table t;
  // These are hands as dealt, taken before any move, so a and b stay known cards of chairs 0 and 1
  // whatever the table does next.
  const auto hand0 = t.Hand(0), hand1 = t.Hand(1);
  const CardId a = hand0[3], b = hand1[0];

  // Moving a card the chair does not hold changes nothing.
  const TableStateBlock before = t.State();
  CardCounts counts0, counts1;
  // The per-face counts are saved as well as the state block, so a refused move is checked both in
  // the card records and in the chair's counts.
  std::memcpy(counts0, t.rules.GetHand(0), sizeof counts0);
  EXPECT_EQ(t.rules.MoveCard(0, 2, b), 0);
  EXPECT_TRUE(SameBlock(before, t.State()));
  EXPECT_EQ(std::memcmp(counts0, t.rules.GetHand(0), sizeof counts0), 0);

  std::memcpy(counts1, t.rules.GetHand(1), sizeof counts1);
  EXPECT_EQ(t.rules.MoveCard(0, 1, a), 1);
  EXPECT_EQ(t.Owner(a), 1);
  // One move must keep three views in step: the card's owner, the counts per face of both chairs,
  // and the hand totals (25 and 25 become 24 and 26).
  EXPECT_EQ(t.rules.GetHand(0)[IndexOf(a)], counts0[IndexOf(a)] - 1);
  EXPECT_EQ(t.rules.GetHand(1)[IndexOf(a)], counts1[IndexOf(a)] + 1);
  EXPECT_EQ(t.HandCount(0), 24);
  EXPECT_EQ(t.HandCount(1), 26);

  // Empty slots are ignored, and card a counts for chair 1 because it was just moved there.
  EXPECT_EQ(t.rules.OwnsCards(1, Slots<4>({a, b, kNoCard}).data(), 4), 1);
  // One card that is not held fails the whole list: hand0[0] is still with chair 0, but a has
  // left.
  EXPECT_EQ(t.rules.OwnsCards(0, Slots<4>({hand0[0], a}).data(), 4), 0);
  EXPECT_EQ(t.rules.OwnsCards(0, Slots<4>({t.rules.GetBottomCards()[0]}).data(), 4), 0);

  EXPECT_EQ(t.rules.FindCardRecord(a)->cardId, a);
  // Sets state and owner directly; the new owner 3 need not be the chair that held the card.
  EXPECT_EQ(t.rules.SetCardState(a, 3, CARD_STATE_COLLECTED), 1);
  EXPECT_EQ(t.Record(a).state, CARD_STATE_COLLECTED);
  EXPECT_EQ(t.Record(a).owner, 3);
  // Ids run from 0 to 107, so 150 has no record and the call reports 0.
  EXPECT_EQ(t.rules.SetCardState(150, 3, CARD_STATE_COLLECTED), 0);
}

TEST(IndepDeal, CardsForCountsComeFromTheChairsHand) {
  Table t;
  t.AllInHands();
  // Chair 2 gets one copy of the first face and both copies of the second, while the other copy of
  // the first goes to chair 3.
  t.Give(2, {Card(1, 7), Card(0, 13), Card(0, 13, 1)});
  t.Give(3, Card(1, 7, 1));
  const Counts want = CountsAt({{Idx(1, 7), 2}, {Idx(0, 13), 2}});
  CardId out[kMaxPlayCards];
  const TableStateBlock before = t.State();
  // Four cards are asked for but only three can be supplied, since the search stays within chair
  // 2's hand. The state block is unchanged afterwards: the call picks card ids and does not move
  // the cards.
  EXPECT_EQ(t.rules.TakeCardsByCounts(want.data(), out, 2), 3);
  EXPECT_EQ(AsSet(Valid(out, kMaxPlayCards)), AsSet({Card(1, 7), Card(0, 13), Card(0, 13, 1)}));
  EXPECT_TRUE(SameBlock(before, t.State()));
}

TEST(IndepDeal, TrickPointsAndMultiplier) {
  Table t;
  DealState& deal = t.Deal();
  // Of the five cards added only three carry points: 5 + 10 + 10 = 25. The other two must leave no
  // trace in the count or the list.
  t.rules.AddTrickPoints(Card(0, 4));
  t.rules.AddTrickPoints(Card(1, 7));
  t.rules.AddTrickPoints(Card(2, 12));
  t.rules.AddTrickPoints(BigJoker());
  t.rules.AddTrickPoints(Card(3, 9, 1));
  EXPECT_EQ(deal.trickPoints, 25);
  EXPECT_EQ(deal.trickPointCount, 3);
  EXPECT_EQ(Valid(deal.trickPointCards, kPointCardSlots),
            (std::vector<CardId>{Card(0, 4), Card(2, 12), Card(3, 9, 1)}));
  // Collecting adds the trick's points to the chair and empties the trick's total, count and card
  // slots, so the next trick starts from zero.
  EXPECT_EQ(t.rules.CollectTrickPoints(2), 25);
  EXPECT_EQ(t.rules.GetChairState(2)->points, 25);
  EXPECT_EQ(deal.trickPoints, 0);
  EXPECT_EQ(deal.trickPointCount, 0);
  for (int i = 0; i < kPointCardSlots; ++i) EXPECT_EQ(deal.trickPointCards[i], kNoCard);
  t.rules.AddTrickPoints(Card(1, 4));
  // The chair's points accumulate: 25 from the first collection and 5 from this one make 30.
  EXPECT_EQ(t.rules.CollectTrickPoints(2), 5);
  EXPECT_EQ(t.rules.GetChairState(2)->points, 30);

  // An empty winning play gives 0 and four filled slots give 4, whatever the cards are.
  EXPECT_EQ(t.rules.GetBottomMultiplier(Slots<kMaxPlayCards>({}).data()), 0);
  EXPECT_EQ(t.rules.GetBottomMultiplier(Slots<kMaxPlayCards>({3, 9, 17, 40}).data()), 4);
}

TEST(IndepDeal, LowestHandCard) {
  Table t;
  t.AllInHands();
  t.rules.SetTrump(kTrump, kLevel);
  // Chair 3 keeps only high cards and two equal lowest ones.
  for (CardId c : t.Hand(3)) t.Give(1, c);
  t.Give(3, {BigJoker(), Card(3, 2), Card(0, 3), Card(2, 3), Card(1, 10)});
  ASSERT_EQ(t.HandCount(3), 5);
  // The two fours of suits 0 and 2 share the lowest rank; the later record wins.
  const int later = std::max(t.rules.FindCardRecord(Card(0, 3)) - t.Deal().cards,
                             t.rules.FindCardRecord(Card(2, 3)) - t.Deal().cards);
  // Trumps, jacks and jokers rank above both fours, so the choice is between two equal cards, and
  // the one further on in the deck is taken.
  EXPECT_EQ(t.rules.GetLowestHandCard(3), t.Deal().cards[later].cardId);
  // Chairs run from 0 to 3; one outside that range gets -1 and not a card id.
  EXPECT_EQ(t.rules.GetLowestHandCard(5), -1);
}

// ---- The bury ---------------------------------------------------------------------------------

class IndepBury : public testing::Test {
 protected:
  // The bury needs its status bit set. The bottom ids are copied now because a successful bury
  // replaces what GetBottomCards returns.
  void SetUp() override {
    t.rules.SetStatus(TABLE_STATUS_RUNNING | TABLE_STATUS_BURY_BOTTOM);
    for (int i = 0; i < 8; ++i) bottom.push_back(t.rules.GetBottomCards()[i]);
  }
  // Clears the whole record first, so fields not set here are zero, then fills slots beyond the
  // given cards with kNoCard.
  BuryRecord Request(int chair, const std::vector<CardId>& cards) {
    BuryRecord r;
    std::memset(&r, 0, sizeof r);
    r.chair = chair;
    r.cardCount = static_cast<int32_t>(cards.size());
    for (int i = 0; i < kVemoBottomCards; ++i)
      r.cards[i] = i < static_cast<int>(cards.size()) ? cards[i] : kNoCard;
    return r;
  }
  Table t;
  std::vector<CardId> bottom;
};

TEST_F(IndepBury, RefusedBuriesChangeNothing) {
  const auto hand = t.Hand(kBanker);
  const auto other = t.Hand(1);
  // Seven good cards shared by the bad requests, so that in those cases the eighth card alone is
  // at fault.
  std::vector<CardId> seven(hand.begin(), hand.begin() + 7);
  struct Case {
    const char* name;
    BuryRecord request;
  };
  // The list has eight entries even when c is kNoCard; that request claims a count of 8 while
  // naming only seven cards.
  auto withCard = [&](CardId c) {
    auto cards = seven;
    cards.push_back(c);
    return cards;
  };
  // The first request holds eight cards that chair 1 really owns, so only the chair can be the
  // reason to refuse it. In the second, hand[0] is already among the seven; in the fourth, 108 is
  // the first id past the deck.
  const Case cases[] = {
      {"not the banker", Request(1, std::vector<CardId>(other.begin(), other.begin() + 8))},
      {"a card twice", Request(kBanker, withCard(hand[0]))},
      {"a card of another chair", Request(kBanker, withCard(other[0]))},
      {"an id outside the deck", Request(kBanker, withCard(108))},
      {"seven cards", Request(kBanker, withCard(kNoCard))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TableStateBlock before = t.State();
    const int32_t status = t.rules.GetStatus();
    // FinishBury takes a pointer to a record it may write to, so it gets a copy and the case table
    // stays const.
    BuryRecord r = c.request;
    EXPECT_EQ(t.rules.FinishBury(&r), 0);
    EXPECT_TRUE(SameBlock(before, t.State()));
    EXPECT_EQ(t.rules.GetStatus(), status);
    EXPECT_EQ(t.HandCount(kBanker), 25);
  }
}

TEST_F(IndepBury, BanksEightCardsAndStartsPlay) {
  const auto hand = t.Hand(kBanker);
  // Four cards of the hand and four of the bottom being taken up.
  const std::vector<CardId> buried = {hand[0],   hand[5],   hand[9],   hand[24],
                                      bottom[1], bottom[2], bottom[6], bottom[7]};
  // The banker may bury cards straight from the bottom: the eight bottom cards count as his while
  // he chooses.
  BuryRecord r = Request(kBanker, buried);
  ASSERT_EQ(t.rules.FinishBury(&r), 1);
  // Success swaps the bury bit for the play bit and gives the banker the first turn.
  EXPECT_EQ(t.rules.GetStatus() & TABLE_STATUS_BURY_BOTTOM, 0);
  EXPECT_NE(t.rules.GetStatus() & TABLE_STATUS_PLAY, 0);
  EXPECT_EQ(t.rules.GetCurrentChair(), kBanker);
  EXPECT_EQ(t.rules.GetTurnLimit(), (25u + 3u) * 1000u + 1000u);
  // Compared as sets, since the order of the buried cards in the bottom is not part of the rule;
  // the positions below must still fill 0 to 7 once each.
  EXPECT_EQ(AsSet(Valid(t.rules.GetBottomCards(), 8)), AsSet(buried));
  std::set<int> positions;
  for (CardId c : buried) {
    EXPECT_EQ(t.Record(c).state, CARD_STATE_BOTTOM) << c;
    EXPECT_EQ(t.Record(c).owner, -1) << c;
    positions.insert(t.Record(c).position);
  }
  EXPECT_EQ(positions, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  // Bottom cards 0, 3, 4 and 5 were not buried again, so they must now be in the banker's hand.
  for (CardId c : {bottom[0], bottom[3], bottom[4], bottom[5]}) {
    EXPECT_EQ(t.Record(c).state, CARD_STATE_HAND) << c;
    EXPECT_EQ(t.Record(c).owner, kBanker) << c;
  }
  // 25 + 8 taken up - 8 buried = 25.
  EXPECT_EQ(t.HandCount(kBanker), 25);
  EXPECT_EQ(t.Hand(kBanker).size(), 25u);
}

// ---- Trick winners ----------------------------------------------------------------------------

struct WinnerCase {
  const char* name;
  std::vector<CardId> plays[4];  // chairs 0, 3, 2, 1 in play order
  // Counts places in play order, not chairs: position 1 is chair 3 and position 3 is chair 1.
  int winnerPosition;
  int ledSuit;
};

class IndepTrickWinner : public testing::TestWithParam<WinnerCase> {};

TEST_P(IndepTrickWinner, WinnerAndTurn) {
  const WinnerCase& c = GetParam();
  Table t(kClientRuleOptions, 23);
  t.AllInHands();
  // Play passes to the chair one lower, wrapping from 0 to 3.
  const int order[4] = {0, 3, 2, 1};
  for (int k = 0; k < 4; ++k)
    for (CardId id : c.plays[k]) t.Give(order[k], id);
  // Comes after the cards are given out, so play starts with each chair already holding what its
  // case needs.
  t.StartPlay(kTrump, kLevel);
  DealState& deal = t.Deal();
  int points = 0;
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    // Asserted and not just expected, because a play sent for the wrong chair would make the later
    // checks meaningless.
    ASSERT_EQ(t.rules.GetCurrentChair(), order[k]);
    PlayRecord r = MakePlay(order[k], c.plays[k]);
    // Each of the four plays sends 5, but RecordPlay lets only the leader's word stand and sets
    // the others to 0.
    r.leadWord = 5;
    ASSERT_EQ(t.rules.RecordPlay(&r), 0);
    EXPECT_EQ(r.position, k);
    EXPECT_EQ(r.leadWord, k == 0 ? 5 : 0);
    EXPECT_EQ(deal.trickPlayCount, k + 1);
    EXPECT_EQ(deal.trickChairs[k], order[k]);
    EXPECT_EQ(deal.plays[k].cardCount, static_cast<int>(c.plays[k].size()));
    for (CardId id : c.plays[k]) {
      EXPECT_EQ(t.Record(id).state, CARD_STATE_PLAYED);
      points += PointsOf(id);
    }
    // The trick's points grow with each play and stay on the table until the turn advances after
    // the fourth.
    EXPECT_EQ(deal.trickPoints, points);
    if (k == 0) {
      EXPECT_EQ(deal.ledSuit, c.ledSuit);
    }
    if (k < 3) {
      // The open bit stays on through the first three plays and is cleared by recording the
      // fourth, before the turn advances.
      EXPECT_NE(t.rules.GetStatus() & TABLE_STATUS_TRICK_OPEN, 0);
    } else {
      EXPECT_EQ(t.rules.GetStatus() & TABLE_STATUS_TRICK_OPEN, 0);
      // The same winner in two forms: GetTrickWinner gives the place in play order, trickWinner
      // the chair. Position 3 is thus chair 1.
      EXPECT_EQ(t.rules.GetTrickWinner(), c.winnerPosition);
      EXPECT_EQ(deal.trickWinner, order[c.winnerPosition]);
    }
    // After the fourth play this pays the winner, names him as next chair and resets the trick, so
    // the trick fields checked above no longer hold their values.
    t.rules.AdvanceTurn(&r);
    if (k < 3) {
      EXPECT_EQ(r.nextChair, order[k + 1]);
      continue;
    }
    const int winner = order[c.winnerPosition];
    EXPECT_EQ(r.winner, winner);
    EXPECT_EQ(r.trickDone, 1);
    EXPECT_EQ(r.nextChair, winner);
    EXPECT_EQ(r.points, points);
    EXPECT_EQ(t.rules.GetCurrentChair(), winner);
    EXPECT_EQ(t.rules.GetTurnLimit(), (25u + 3u) * 1000u + 1000u);
    EXPECT_EQ(t.rules.GetChairState(winner)->points, points);
    EXPECT_EQ(deal.ledSuit, -1);
    EXPECT_EQ(deal.trickPlayCount, 0);
    // The reset value 0 is also a real chair, so after the turn has advanced the winner has to be
    // read from the play record.
    EXPECT_EQ(deal.trickWinner, 0);
    // All eight slots are cleared, though four chairs use only the first four.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(deal.trickChairs[i], -1);
    for (int p = 0; p < 4; ++p)
      for (CardId id : c.plays[p]) EXPECT_EQ(t.Record(id).state, CARD_STATE_LAST_TRICK);
    CardId last[kMaxPlayCards];
    EXPECT_EQ(t.rules.GetLastWinnerCards(last), static_cast<int>(c.plays[c.winnerPosition].size()));
    // Compared as lists: the winning cards come back in the order they were played.
    EXPECT_EQ(Valid(last, kMaxPlayCards), c.plays[c.winnerPosition]);
  }
}

// Both kings and a queen of suit 1; together they are the throw led in the last three cases.
// Beating it takes a trump pair plus a trump single. Three trump singles fail, and so does a trump
// pair with a side card.
const CardId kK1 = Card(1, 12), kK1b = Card(1, 12, 1), kQ1 = Card(1, 11);

INSTANTIATE_TEST_SUITE_P(
    Cases, IndepTrickWinner,
    testing::Values(
        WinnerCase{"highest of the suit", {{kQ1}, {kK1}, {Card(1, 13)}, {Card(1, 6)}}, 2, 1},
        WinnerCase{
            "equal cards: the first holds", {{kK1}, {kK1b}, {Card(1, 6)}, {Card(1, 2)}}, 0, 1},
        WinnerCase{"other side suits never win",
                   {{Card(1, 1)}, {Card(0, 13)}, {Card(2, 13)}, {Card(1, 2)}},
                   3,
                   1},
        WinnerCase{"ruff then over-ruff by a level card",
                   {{kK1}, {Card(3, 1)}, {Card(0, 5)}, {Card(1, 13)}},
                   2,
                   1},
        WinnerCase{"two side level cards: the first holds",
                   {{Card(1, 6)}, {Card(0, 5)}, {Card(2, 5)}, {Card(1, 6, 1)}},
                   1,
                   1},
        WinnerCase{"trump lead: jack over level card, joker over jack",
                   {{Card(3, 5)}, {Card(0, 5)}, {Card(1, 10)}, {SmallJoker()}},
                   3,
                   3},
        WinnerCase{"singles do not beat a pair; a trump pair does",
                   {{Card(1, 8), Card(1, 8, 1)},
                    {Card(3, 1), Card(3, 7)},
                    {Card(1, 13), Card(1, 13, 1)},
                    {Card(3, 2), Card(3, 2, 1)}},
                   3,
                   1},
        WinnerCase{"a pair of another side suit does not beat a pair",
                   {{Card(1, 8), Card(1, 8, 1)},
                    {Card(3, 1), Card(3, 7)},
                    {Card(1, 13), Card(1, 13, 1)},
                    {Card(0, 6), Card(0, 6, 1)}},
                   2,
                   1},
        WinnerCase{"5-10-K ruffed only by a trump 5-10-K",
                   {{Card(1, 4), Card(1, 9), kK1},
                    {Card(3, 1), Card(3, 2), Card(3, 7)},
                    {Card(3, 4), Card(3, 9), Card(3, 12)},
                    {Card(1, 13), Card(1, 6), Card(1, 7)}},
                   2,
                   1},
        WinnerCase{"throw: ruff then over-ruff",
                   {{kK1, kK1b, kQ1},
                    {Card(3, 1), Card(3, 1, 1), Card(3, 7)},
                    {Card(3, 13), Card(3, 13, 1), Card(3, 8)},
                    {Card(0, 2), Card(0, 3), Card(0, 7)}},
                   2,
                   1},
        WinnerCase{"throw: trump singles do not ruff a pair",
                   {{kK1, kK1b, kQ1},
                    {Card(3, 1), Card(3, 1, 1), Card(3, 7)},
                    {Card(3, 13), Card(3, 12), Card(3, 11)},
                    {Card(0, 2), Card(0, 3), Card(0, 7)}},
                   1,
                   1},
        WinnerCase{"throw: no ruff, the lead wins",
                   {{kK1, kK1b, kQ1},
                    {Card(1, 13), Card(1, 6), Card(1, 7)},
                    {Card(0, 2), Card(0, 3), Card(0, 7)},
                    {Card(3, 2), Card(3, 2, 1), Card(0, 8)}},
                   0,
                   1}),
    [](const testing::TestParamInfo<WinnerCase>& param_info) {
      // GoogleTest allows only letters, digits and underscores in these names, so "ruff then
      // over-ruff" becomes "ruff_then_over_ruff".
      std::string name = param_info.param.name;
      for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

// ---- A whole deal -----------------------------------------------------------------------------

// The winner of a trick of single cards: a trump beats a side card, among trumps the higher
// rank, among side cards only a higher card of the same suit; equal cards leave the first.
int SingleTrickWinner(const TrickLog& log) {
  const auto ranks = ExpectedRanks(kTrump, kLevel);
  // The lead holds the trick until a later card beats the best so far. While that best is a side
  // card it is of the led suit, so comparing with it is enough.
  int best = 0;
  for (int k = 1; k < 4; ++k) {
    const CardId a = log.cards[best], b = log.cards[k];
    const bool ta = IsTrumpCard(a, kTrump, kLevel), tb = IsTrumpCard(b, kTrump, kLevel);
    // A trump beats any side card and any lower trump; a side card needs the same suit and a
    // higher rank. The strict comparison lets the first of two equal cards hold. If the second
    // card ruffs, ta becomes true and no side card can win any more.
    const bool beats =
        tb ? (!ta || ranks[b] > ranks[a]) : (!ta && SuitOf(a) == SuitOf(b) && ranks[b] > ranks[a]);
    if (beats) best = k;
  }
  return best;
}

class IndepWholeDeal : public testing::TestWithParam<int> {};

TEST_P(IndepWholeDeal, CardsPointsAndTheBottom) {
  const int lastWinner = GetParam();
  // The parameter names the chair that must win the last trick, which decides whether the bottom
  // is caught.
  const bool caught = lastWinner % 2 == 1;  // chairs 1 and 3 are the catchers
  Table t(kClientRuleOptions, 31);
  // The cards set aside for the last trick are handed to every PlaySingleTrick call below.
  const auto kept = DealToLastTrick(t, lastWinner);
  for (int c = 0; c < 4; ++c) ASSERT_EQ(t.HandCount(c), 25) << c;
  DealState& deal = t.Deal();

  int pointsOf[4] = {};
  int cardsWon[4] = {};
  std::vector<CardId> caughtCards;
  for (int trick = 0; trick < 25; ++trick) {
    SCOPED_TRACE(testing::Message() << "trick " << trick);
    const TrickLog log = PlaySingleTrick(t, kept);
    const bool last = trick == 24;
    // The winner is worked out here from the logged cards alone and then compared with what the
    // engine recorded.
    const int pos = SingleTrickWinner(log);
    const int winner = log.chairs[pos];
    ASSERT_EQ(log.winnerPosition, pos);
    EXPECT_EQ(log.recordedWinner, winner);
    for (int k = 1; k < 4; ++k) EXPECT_EQ(log.chairs[k], NextChair(log.chairs[k - 1]));
    EXPECT_NE(log.statusBeforeLast & TABLE_STATUS_TRICK_OPEN, 0);
    EXPECT_EQ(log.statusAfter & TABLE_STATUS_TRICK_OPEN, 0);
    const PlayRecord& r = log.requests[3];
    EXPECT_EQ(r.winner, winner);
    EXPECT_EQ(t.rules.GetCurrentChair(), winner);
    // Only the 25th trick makes the turn report the end of the deal.
    EXPECT_EQ(log.advance, last ? 1 : 0);

    int points = 0;
    std::vector<CardId> pointCards;
    for (CardId c : log.cards)
      if (PointsOf(c)) {
        points += PointsOf(c);
        pointCards.push_back(c);
      }
    const bool byCatcher = winner % 2 == 1;
    // When a catcher wins the last trick its points are not paid to the chair: they stay in
    // trickPoints, to be scored together with the bottom.
    if (last && byCatcher) {
      EXPECT_EQ(deal.trickPoints, points);  // kept for the bottom scoring
    } else {
      EXPECT_EQ(r.points, points);
      pointsOf[winner] += points;
      EXPECT_EQ(deal.trickPoints, 0);
    }
    // The count of point cards covers the last trick even when its points are held back, while
    // caughtCards leaves that trick out.
    cardsWon[winner] += static_cast<int>(pointCards.size());
    if (!last && byCatcher)
      caughtCards.insert(caughtCards.end(), pointCards.begin(), pointCards.end());

    // Every card is in exactly one place.
    int inHand = 0, lastTrick = 0, out = 0, bottom = 0;
    for (const DealCardRecord& rec : deal.cards) {
      inHand += rec.state == CARD_STATE_HAND;
      lastTrick += rec.state == CARD_STATE_LAST_TRICK;
      out += rec.state == CARD_STATE_COLLECTED;
      bottom += rec.state == CARD_STATE_BOTTOM;
    }
    // After the first trick this is 96 in hand, 4 in the last trick, 0 collected and 8 in the
    // bottom: 108 in all. A trick's cards become collected only when the next trick takes over as
    // the last one.
    EXPECT_EQ(inHand, 100 - 4 * (trick + 1));
    EXPECT_EQ(lastTrick, 4);
    EXPECT_EQ(out, 4 * trick);
    EXPECT_EQ(bottom, 8);
    for (CardId c : log.cards) EXPECT_EQ(t.Record(c).state, CARD_STATE_LAST_TRICK);
  }
  EXPECT_EQ(t.rules.GetResultKind() & 1, 1);

  EXPECT_EQ(t.rules.GetCurrentChair(), lastWinner);
  // Points can be in three places: held from the last trick, buried, or with a chair. Two decks
  // carry 200, so any point lost or paid twice shows in the sum.
  int total = deal.trickPoints + kBuriedPoints;
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(t.rules.GetChairState(c)->points, pointsOf[c]) << c;
    EXPECT_EQ(t.rules.GetChairState(c)->pointCardCount, cardsWon[c]) << c;
    EXPECT_EQ(t.HandCount(c), 0);
    total += t.rules.GetChairState(c)->points;
  }
  EXPECT_EQ(total, 200);
  EXPECT_EQ(deal.trickPoints, caught ? kLastTrickPoints : 0);
  EXPECT_EQ(AsSet(Valid(deal.caughtPointCards, kPointCardSlots)), AsSet(caughtCards));
  EXPECT_EQ(deal.caughtPointCount, static_cast<int>(caughtCards.size()));
  // Last-trick points that are still held are not part of this figure; they enter catchersPoints
  // in the result block below.
  EXPECT_EQ(t.rules.GetCatchersPoints(), pointsOf[1] + pointsOf[3]);

  ResultBlock result;
  // Filled with a pattern that is neither 0 nor -1, so a field BuildResult leaves unwritten fails
  // the checks for zeros and empty slots.
  std::memset(&result, 0x5A, sizeof result);
  t.rules.BuildResult(&result, sizeof result, 0, 0);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(result.points[c], pointsOf[c]);
  EXPECT_EQ(result.lastTrickWinner, lastWinner);
  EXPECT_EQ(result.bottomCaught, caught ? 1 : 0);
  EXPECT_EQ(result.bottomMultiplier, caught ? 2 : 0);
  EXPECT_EQ(result.bottomPoints, caught ? kBuriedPoints : 0);
  EXPECT_EQ(result.lastTrickPoints, caught ? kLastTrickPoints : 0);
  // The bottom and the last trick are both multiplied, here by 2 for a winning play of one card,
  // and are added only when a catcher took the trick.
  EXPECT_EQ(result.catchersPoints,
            pointsOf[1] + pointsOf[3] + (caught ? (kBuriedPoints + kLastTrickPoints) * 2 : 0));
  EXPECT_EQ(AsSet(std::vector<CardId>(result.bottomCards, result.bottomCards + 8)), AsSet(kBuried));
  for (int i = 8; i < 32; ++i) EXPECT_EQ(result.bottomCards[i], 0);
  EXPECT_EQ(result.const5, 5);
  ASSERT_NE(t.rules.GetInitialHands(), nullptr);
  for (int chair = 0; chair < 4; ++chair) {
    // The two layouts have different widths, 27 and 33 slots per chair: chair 2 starts at 54 in
    // the result and at 66 in the source. The 25 dealt cards match and the two spare result slots
    // are -1.
    const int32_t* row = result.initialHands + 27 * chair;
    const int32_t* dealt = t.rules.GetInitialHands() + 33 * chair;
    EXPECT_TRUE(std::equal(row, row + 25, dealt)) << "chair " << chair;
    EXPECT_EQ(row[25], -1);
    EXPECT_EQ(row[26], -1);
  }
  for (int i = 0; i < 4; ++i) EXPECT_EQ(result.zero1108[i], 0);
}

// Chairs 1 and 3 take the branch with the bottom caught, chairs 2 and 0 the one without.
INSTANTIATE_TEST_SUITE_P(LastTrick, IndepWholeDeal, testing::Values(1, 2, 3, 0));

// The bottom is scored with 2 x the cards of the last trick's winning play.
TEST(IndepBottomScore, MultiplierFollowsTheWinningPlay) {
  Table t(kClientRuleOptions, 31);
  t.AllInHands();
  // Chair 1 wins the last trick with a pair of big jokers.
  std::map<int, std::vector<CardId>> kept = {{0, {Card(2, 1), Card(2, 3)}},
                                             {1, {BigJoker(), BigJoker(1)}},
                                             {2, {Card(0, 12), Card(0, 2)}},
                                             {3, {Card(1, 4), Card(1, 3)}}};
  // Puts the planned last cards into the right hands before the bury. 23 single tricks and two
  // kept cards use up all 25.
  for (auto& [chair, cards] : kept)
    for (CardId c : cards) t.Swap(chair, c);
  for (CardId c : kBuried) t.Swap(kBanker, c);
  t.Bury(kBuried);
  t.StartPlay(kTrump, kLevel);
  // Each chair plays its first card that is not kept, without regard to suit; who wins these
  // tricks does not matter here.
  for (int trick = 0; trick < 23; ++trick) {
    for (int k = 0; k < 4; ++k) {
      const int chair = t.rules.GetCurrentChair();
      const auto& mine = kept[chair];
      for (CardId c : t.Hand(chair))
        if (std::find(mine.begin(), mine.end(), c) == mine.end()) {
          t.Play(chair, {c});
          break;
        }
    }
  }
  // The last trick: the pairs and doubles kept back, led by whoever won the 23rd.
  for (int k = 0; k < 4; ++k) {
    const int chair = t.rules.GetCurrentChair();
    t.Play(chair, kept[chair]);
  }
  EXPECT_EQ(t.LastAdvance(), 1);
  // A king (10) and a five (5), still held because a catcher won.
  EXPECT_EQ(t.Deal().trickPoints, 15);
  ResultBlock result;
  std::memset(&result, 0, sizeof result);
  t.rules.BuildResult(&result, sizeof result, 0, 0);
  EXPECT_EQ(result.bottomCaught, 1);
  // Two cards in the winning play make 4, so the bottom's 25 and the trick's 15 add (25 + 15) * 4
  // = 160 to the catchers' points.
  EXPECT_EQ(result.bottomMultiplier, 4);
  EXPECT_EQ(result.lastTrickWinner, 1);
  EXPECT_EQ(result.catchersPoints,
            t.rules.GetChairState(1)->points + t.rules.GetChairState(3)->points + (25 + 15) * 4);
}

}  // namespace
