// The own hand on the game's table view: the display key of each card by trump, level, phase
// and the hand's jokers; the row laid out with a gap after the trumps (none for a spectator or
// a hand without trumps), which a later layout keeps; another chair's row numbered and sorted;
// the sort modes; the click on a marked range; and the pattern pickers, whose second press only
// clears.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cardkit/tests/support/hand_table.h"
#include "game/tests/support/hand_view_fixture.h"

namespace {

using gametest::Card;
using gametest::HandViewTest;
using gametest::kBigJoker;
using gametest::kBigJoker2;
using gametest::kSmallJoker;

constexpr int kFive = VALUE_FIVE;  // the level of most cases
constexpr int kPlay = TABLE_STATUS_PLAY, kCalling = TABLE_STATUS_CALL_TRUMP;

using HandOrderTest = HandViewTest;

TEST_F(HandOrderTest, CardOrderKeys) {
  const struct {
    const char* what;
    int status, trump;
    std::vector<CardId> hand;  // its jokers count while trumps are called
    CardId card;
    int key;
  } cases[] = {
      {"big joker", kPlay, 2, {}, kBigJoker, 230},
      {"small joker", kPlay, 2, {}, kSmallJoker, 225},
      {"trump level card", kPlay, 2, {}, Card(2, kFive), 215},
      {"level card of spades", kPlay, 2, {}, Card(3, kFive), 214},
      {"level card of diamonds", kPlay, 2, {}, Card(0, kFive, 1), 211},
      {"trump jack", kPlay, 2, {}, Card(2, VALUE_JACK), 220},
      {"jack of clubs", kPlay, 2, {}, Card(1, VALUE_JACK), 217},
      {"plain heart under hearts", kPlay, 2, {}, Card(2, 7), 7 + 39},
      {"diamond under hearts", kPlay, 2, {}, Card(0, 7), 7 + 13},
      {"club under hearts", kPlay, 2, {}, Card(1, 7), 7},
      {"spade under hearts", kPlay, 2, {}, Card(3, 7), 7 + 26},
      {"diamond under diamonds", kPlay, 0, {}, Card(0, 13), 13 + 39},
      {"club under diamonds", kPlay, 0, {}, Card(1, 13), 13},
      {"club under clubs", kPlay, 1, {}, Card(1, 2), 2 + 39},
      {"heart under clubs", kPlay, 1, {}, Card(2, 2), 2 + 26},
      {"spade under clubs", kPlay, 1, {}, Card(3, 2), 2 + 13},
      {"spade under spades", kPlay, 3, {}, Card(3, 1), 1 + 39},
      {"no trump: level card by the table", kPlay, -1, {}, Card(2, kFive), kFive + 26},
      {"no trump: jack by the table", kPlay, -1, {}, Card(0, VALUE_JACK), VALUE_JACK},
      {"calling, big joker: diamonds", kCalling, -1, {kBigJoker}, Card(0, kFive), 228},
      {"calling, big joker: hearts", kCalling, -1, {kBigJoker}, Card(2, kFive), 229},
      {"calling, big joker: clubs plain", kCalling, -1, {kBigJoker}, Card(1, kFive), 212},
      {"calling, small joker: clubs", kCalling, -1, {kSmallJoker}, Card(1, kFive), 223},
      {"calling, small joker: spades", kCalling, -1, {kSmallJoker}, Card(3, kFive), 224},
      {"calling, small joker: hearts plain", kCalling, -1, {kSmallJoker}, Card(2, kFive), 213},
      {"calling, no joker", kCalling, -1, {Card(0, 3)}, Card(0, kFive), 211},
      {"calling: a jack", kCalling, -1, {kBigJoker}, Card(3, VALUE_JACK), 219},
      {"calling: a plain card", kCalling, -1, {kBigJoker}, Card(3, 7), 7 + 39},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetPhase(c.status, c.trump, kFive);
    Deal({});
    int i = 0;
    for (const CardId card : c.hand) {
      CCardSprite* s = view_->GetCard(i++);
      s->state = CARD_STATE_HAND, s->chair = kOwnChair, s->card = card;
    }
    EXPECT_EQ(view_->GetCardOrder(c.card, c.trump, kFive), c.key);
  }
}

TEST_F(HandOrderTest, PlayOrderLeavesAGapAfterTheTrumps) {
  const std::vector<CardId> mixed = {Card(0, 7),  Card(2, kFive), Card(1, 2),
                                     Card(2, 13), kBigJoker,      Card(3, 8)};
  const struct {
    const char* what;
    bool lookOn;
    std::vector<CardId> hand;
    std::vector<int> indexes;  // of the hand's cards, in hand order
  } cases[] = {
      // Big joker, 5 and ace of hearts, a gap, then spades, diamonds, clubs.
      {"seated with trumps", false, mixed, {5, 1, 6, 2, 0, 4}},
      {"a spectator", true, mixed, {4, 1, 5, 2, 0, 3}},
      {"no trumps", false, {Card(0, 7), Card(1, 2), Card(3, 8), Card(0, 12)}, {2, 3, 0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    app_.SetLookOn(c.lookOn ? 1 : 0);
    SetPhase(kPlay, 2, kFive);
    Deal({});
    for (size_t i = 0; i < c.hand.size(); ++i) {
      CCardSprite* s = view_->GetCard(static_cast<int>(i));
      s->state = CARD_STATE_HAND, s->chair = kOwnChair, s->seat = 0, s->card = c.hand[i];
      s->faceUp = 1, s->index = static_cast<int>(i), s->rowCount = static_cast<int>(c.hand.size());
      s->RedrawCard();
    }
    view_->ComputePlayOrder();
    std::vector<int> got;
    for (size_t i = 0; i < c.hand.size(); ++i) got.push_back(view_->GetCard(int(i))->index);
    EXPECT_EQ(got, c.indexes);
    // Each card stands where its place on the row says, the gap a place of its own.
    const CCardSprite* first = view_->GetCard(0);
    for (size_t i = 1; i < c.hand.size(); ++i) {
      const CCardSprite* s = view_->GetCard(int(i));
      EXPECT_DOUBLE_EQ(s->GetX() - first->GetX(), (s->index - first->index) * s->GetHandSpacing());
    }
    // A later layout of the own row keeps the order and takes the row's card count.
    view_->LayoutHand(kOwnChair);
    for (size_t i = 0; i < c.hand.size(); ++i) {
      EXPECT_EQ(view_->GetCard(int(i))->index, c.indexes[i]);
      EXPECT_EQ(view_->GetCard(int(i))->rowCount, int(c.hand.size()));
    }
  }
}

TEST_F(HandOrderTest, AnotherChairsRowIsNumberedAndSortedByTheKit) {
  const kittest::GameCardFunctions functions;  // the kit sorts by the installed card order
  SetPhase(kPlay, 2, kFive);
  const CardId ace = Card(3, 13), three = Card(0, 2), eight = Card(1, 7);
  Deal({ace, three, eight}, 3);
  for (int i = 0; i < 3; ++i) view_->GetCard(i)->index = 7 - i, view_->GetCard(i)->rowCount = 9;
  view_->LayoutHand(3);
  // By ascending card order: the eight of clubs, the ace of spades, the three of diamonds.
  EXPECT_EQ(view_->GetCard(0)->index, 1);
  EXPECT_EQ(view_->GetCard(1)->index, 2);
  EXPECT_EQ(view_->GetCard(2)->index, 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(view_->GetCard(i)->rowCount, 3);
}

TEST_F(HandOrderTest, SortModes) {
  const CardId eight = Card(0, 7), eight2 = Card(0, 7, 1), ace = Card(3, 13);
  const CardId three = Card(1, 2), three2 = Card(1, 2, 1), king = Card(2, 12);
  const struct {
    int mode;
    std::vector<CardId> row;  // by row index after the sort
  } cases[] = {
      {1, {ace, king, three, three2, eight, eight2}},  // by card order
      {3, {three, three2, eight, eight2, ace, king}},  // pairs first, then by order
      {2, {king, ace, eight, eight2, three, three2}},  // the same, lowest first
      {0, {ace, king, eight2, eight, three, three2}},  // by the row index it had
  };
  const int indexes[] = {5, 0, 7, 2, 9, 4};  // a row with holes, renumbered by the sort
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    SetPhase(kPlay, -1, 9);
    Deal({eight, ace, three, king, three2, eight2});
    for (int i = 0; i < 6; ++i) view_->GetCard(i)->index = indexes[i];
    view_->SortHand(c.mode);
    std::vector<CardId> row(6, kNoCard);
    for (int i = 0; i < 6; ++i) {
      const CCardSprite* s = view_->GetCard(i);
      ASSERT_GE(s->index, 0);
      ASSERT_LT(s->index, 6);
      row[s->index] = s->card;
    }
    EXPECT_EQ(row, c.row);
  }
}

TEST_F(HandOrderTest, HandOpenOnlyWithEveryCardFaceUp) {
  Deal({Card(0, 1), Card(1, 1)});
  EXPECT_EQ(view_->IsChairHandOpen(kOwnChair), 1);
  view_->GetCard(1)->faceUp = 0;
  EXPECT_EQ(view_->IsChairHandOpen(kOwnChair), 0);
  EXPECT_EQ(view_->IsChairHandOpen(3), 1) << "no cards";
}

TEST_F(HandOrderTest, ClickOnAMarkedRangeTogglesItAsOneGroup) {
  const CardId a = Card(0, 1), b = Card(0, 2), c = Card(0, 3), d = Card(0, 4);
  const struct {
    const char* what;
    std::vector<CardId> raised, marked, after;
  } cases[] = {
      {"all raised: lowered", {a, b}, {a, b}, {}},
      {"some raised: all raised", {a}, {a, b}, {a, b}},
      {"none raised: raised", {}, {b, c}, {b, c}},
      {"unmarked cards stay", {d}, {a}, {a, d}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    SetPhase(kPlay, -1, kFive);
    Deal({a, b, c, d});
    for (const CardId card : k.raised) SpriteOf(card)->raised = 1;
    for (const CardId card : k.marked) SpriteOf(card)->pressed = 1;
    view_->sounds.clear();
    view_->OnHandCardClick();
    EXPECT_EQ(Raised(), k.after);
    for (const CardId card : {a, b, c, d}) EXPECT_EQ(SpriteOf(card)->pressed, 0);
    EXPECT_EQ(view_->sounds, std::vector<std::string>{"Snd_HitCard"});
  }
}

TEST_F(HandOrderTest, PickersRaiseTheirPatternAndASecondPressOnlyClears) {
  constexpr int kTriples = 80000217, kTractors = 80000218, k510K = 80000219;
  const CardId five = Card(3, VALUE_FIVE), ten = Card(3, VALUE_TEN), king = Card(3, VALUE_KING);
  const CardId eight = Card(0, 7), eight2 = Card(0, 7, 1), nine = Card(0, 8), nine2 = Card(0, 8, 1);
  const struct {
    int message;
    std::vector<CardId> first;  // raised by the first press
  } cases[] = {
      {kTriples, {}},  // two packs hold no triple
      {kTractors, {eight, nine, eight2, nine2}},
      {k510K, {five, ten, king}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    SetPhase(kPlay, 2, 3);
    Deal({five, eight, ten, nine, king, eight2, nine2, kBigJoker2});
    Raise({kBigJoker2});
    view_->sounds.clear();
    const auto press = [&] {
      if (c.message == kTriples) view_->SelectTriples(c.message);
      if (c.message == kTractors) view_->SelectTractors(c.message);
      if (c.message == k510K) view_->Select510K(c.message);
    };
    press();
    EXPECT_EQ(Raised(), c.first) << "the earlier selection is cleared";
    press();
    EXPECT_EQ(Raised(), std::vector<CardId>{}) << "the second press only clears";
    press();
    EXPECT_EQ(Raised(), c.first) << "a third press picks again";
    EXPECT_EQ(view_->sounds, std::vector<std::string>(3, "Snd_HitCard"));
  }
  // A spectator's pickers do nothing.
  app_.SetLookOn(1);
  Deal({five, ten, king});
  Raise({five});
  view_->Select510K(k510K);
  EXPECT_EQ(Raised(), std::vector<CardId>{five});
}

}  // namespace
