// The hand order with this game's card functions: the sort key's rule and suit-rank tables,
// sorted card lists, the own row sorted and laid out, the other rows numbered, and where the
// side rows' rest digits go.
#include <gtest/gtest.h>

#include <vector>

#include "cardkit/tests/support/hand_table.h"
#include "cardkit/view/hand_order.h"

namespace {

using kittest::Card;
using kittest::kBigJoker;
using kittest::kSmallJoker;

constexpr int D = SUIT_DIAMONDS, C = SUIT_CLUBS, H = SUIT_HEARTS, S = SUIT_SPADES;

class HandOrder : public ::testing::Test {
 protected:
  kittest::GameCardFunctions functions_;
  kittest::HandTable table_;
};

TEST_F(HandOrder, CardOrderRules) {
  struct Case {
    const char* what;
    CardId card;
    int trump, level, key;
  };
  const Case cases[] = {
      {"five of hearts above both jokers", Card(H, VALUE_FIVE), 0, 5, 167},
      {"five of hearts whatever the trump", Card(H, VALUE_FIVE, 1), 3, 4, 167},
      {"big joker", kBigJoker, 0, 5, 165},
      {"small joker", kSmallJoker + 2, 0, 5, 164},
      {"the trump suit's 3", Card(D, 2), 0, 5, 163},
      {"the 3 of the trump's colour", Card(H, 2), 0, 5, 162},
      {"a 3 of the other colour", Card(C, 2), 0, 5, 2},
      {"the trump suit's level card", Card(D, 5), 0, 5, 161},
      {"level card of clubs", Card(C, 5), 0, 5, 158},
      {"level card of hearts", Card(H, 5), 0, 5, 159},
      {"level card of spades", Card(S, 5), 0, 5, 160},
      {"spades trump: level hearts is the third other suit", Card(H, 13), 3, 13, 160},
      {"no trump suit: a level card is plain", Card(C, 5), 4, 5, 5 + 13},
      {"no trump suit: a 3 of an even sum", Card(S, 2), -1, 5, 162},
      {"plain spade ace, diamonds trump", Card(S, 13), 0, 5, 13 + 13 * 2},
      {"plain diamond, trump diamonds ranks 3", Card(D, 3), 0, 5, 3 + 13 * 3},
      {"plain club, clubs trump", Card(C, 7, 1), 1, 5, 7 + 13 * 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetCardOrder(c.card, c.trump, c.level), c.key) << c.what;
  }
}

TEST_F(HandOrder, SuitRanksAlternateColoursBelowTheTrumpSuit) {
  const int want[][4] = {{3, 0, 1, 2}, {0, 3, 2, 1}, {1, 0, 3, 2}, {0, 1, 2, 3}, {0, 1, 2, 3}};
  const int trumps[] = {0, 1, 2, 3, 7};
  for (int row = 0; row < 5; ++row) {
    for (int suit = 0; suit < 4; ++suit) {
      EXPECT_EQ(SuitRank(suit, trumps[row]), want[row][suit])
          << "trump " << trumps[row] << " suit " << suit;
    }
  }
}

TEST_F(HandOrder, SortCardsPutsTheHighestFirstAndTheGapsLast) {
  std::vector<CardId> cards = {Card(C, 4), -1, kBigJoker, Card(D, 5), -1, Card(H, VALUE_FIVE)};
  EXPECT_EQ(SortCards(cards.data(), static_cast<int>(cards.size()), 0, 5), 4);
  EXPECT_EQ(cards,
            (std::vector<CardId>{Card(H, VALUE_FIVE), kBigJoker, Card(D, 5), Card(C, 4), -1, -1}));
}

TEST_F(HandOrder, SortHandOrdersTheOwnRowFromItsLeftmostCard) {
  // Dealt in ascending order, the row starts at x 100; moved to 60 by hand before sorting.
  table_.Deal(0, {Card(C, 3), Card(S, 9), kBigJoker, Card(D, 2)});
  table_.Deal(1, {Card(S, 13)});
  table_.At(Card(S, 9)).SetPosition(60, 480);
  SortHand(table_.sprites(), 0, 1, 0);
  // The display order: big joker 165, the 3 of diamonds 162, then value + 13 x suit.
  const CardId want[] = {kBigJoker, Card(D, 2), Card(S, 9), Card(C, 3)};
  for (int j = 0; j < 4; ++j) {
    const CCardSprite& s = table_.At(want[j]);
    EXPECT_EQ(s.index, j);
    EXPECT_EQ(s.GetX(), 60 + 16 * j);
    EXPECT_EQ(s.GetY(), 480);
  }
  EXPECT_EQ(table_.At(Card(S, 13)).index, 0) << "another chair's row is left alone";

  // Any other mode turns the row round by its row index.
  SortHand(table_.sprites(), 0, 0, 0);
  EXPECT_EQ(table_.At(Card(C, 3)).index, 0);
  EXPECT_EQ(table_.At(kBigJoker).index, 3);
  EXPECT_EQ(table_.At(Card(C, 3)).GetX(), 60);
}

TEST_F(HandOrder, SortHandAsTrumpTakesTheCardsSuitAndValue) {
  table_.Deal(0, {Card(S, 4), Card(C, 4), Card(H, 13), Card(C, 13)});
  // Clubs trump, level 4 (a "5"): the club 5 161, the spade 5 160, then the club ace.
  SortHandAsTrump(table_.sprites(), 0, Card(C, 4, 1));
  EXPECT_EQ(table_.At(Card(C, 4)).index, 0);
  EXPECT_EQ(table_.At(Card(S, 4)).index, 1);
  EXPECT_EQ(table_.At(Card(C, 13)).index, 2);
  EXPECT_EQ(table_.At(Card(H, 13)).index, 3);
}

TEST_F(HandOrder, LayoutHandNumbersOtherRowsAscendingAndCountsTheOwn) {
  table_.Deal(0, {Card(S, 9), Card(C, 3)});
  table_.Deal(2, {kBigJoker, Card(D, 7), Card(C, 3, 1)});
  table_.Add(2, -1, CARD_STATE_HAND);
  table_.Add(2, Card(H, 6), CARD_STATE_PLAYED);
  for (CCardSprite* s : table_.sprites()) s->rowCount = 0;

  EXPECT_EQ(LayoutHand(table_.sprites(), 0, 0, 0), 2);
  EXPECT_EQ(table_.At(Card(S, 9)).index, 0) << "the own row keeps its order";
  EXPECT_EQ(table_.At(Card(C, 3)).rowCount, 2);

  EXPECT_EQ(LayoutHand(table_.sprites(), 2, 2, 0), 4);
  // Ascending display order, a sprite without a card first (key 0).
  EXPECT_EQ(table_.At(-1).index, 0);
  EXPECT_EQ(table_.At(Card(D, 7)).index, 1);
  EXPECT_EQ(table_.At(Card(C, 3, 1)).index, 2);
  EXPECT_EQ(table_.At(kBigJoker).index, 3);
  EXPECT_EQ(table_.At(kBigJoker).rowCount, 4);
  EXPECT_EQ(table_.At(Card(H, 6)).rowCount, 0) << "a played card is no part of the row";
}

TEST_F(HandOrder, RestDigitsSitByTheFirstOrLastCardOfASideRow) {
  struct Case {
    int seat, chairs, anchor;
    CardPoint at;  // by a card at (300, 200), 50 wide, digits 20 x 12
  };
  const Case cases[] = {
      {0, 4, -1, {}},
      {1, 4, 0, {300, 200 + 25 + 6 + 5}},
      {2, 4, 0, {300 + 25 + 10 + 5, 200}},
      {3, 4, 9, {300, 236}},
      {1, 3, 0, {300, 236}},
      {2, 3, 9, {300, 236}},
      {3, 3, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "seat " << c.seat << " of " << c.chairs);
    EXPECT_EQ(RestDigitsAnchorIndex(c.seat, c.chairs, 10), c.anchor);
    if (c.anchor >= 0) {
      EXPECT_EQ(RestDigitsPosBy(c.seat, c.chairs, 300, 200, 50, 20, 12), c.at);
    }
  }
  EXPECT_EQ(RestDigitsAnchorIndex(1, 4, 0), -1) << "an empty row";

  // Over a row: three chairs, seat 2's digits below its last card; none when it is missing.
  table_.Deal(2, {Card(S, 3), Card(S, 4), Card(S, 5)});
  const auto below = RestDigitsPos(table_.sprites(), 2, 2, 3, 3, 20, 12);
  ASSERT_TRUE(below.has_value());
  EXPECT_EQ(*below, (CardPoint{100 + 32, 500 + 35 + 6 + 5}));
  EXPECT_FALSE(RestDigitsPos(table_.sprites(), 2, 2, 3, 4, 20, 12).has_value());
}

}  // namespace
