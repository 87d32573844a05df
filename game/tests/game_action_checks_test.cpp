// The checks behind the game's action buttons on its table view: which selections call or
// counter-call trumps (with the own shown cards joining a single or two jokers), which button
// of the calling pair they enable, the returned cards, tribute and return tribute, the play
// button, and the two hint pictures that fade out by themselves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/canvas/image_sprite.h"
#include "engine/core/ui/image_button.h"
#include "game/tests/support/hand_view_fixture.h"

namespace {

using gametest::Card;
using gametest::HandViewTest;
using gametest::kBigJoker;
using gametest::kBigJoker2;
using gametest::kSmallJoker;
using gametest::kSmallJoker2;

// Card values run one below the printed rank: 2 is a three, 6 a seven, 12 a king and 13 an ace.
constexpr int kFive = VALUE_FIVE;  // the level
constexpr int kNone = -1;

// Level cards, two copies each, and the other chairs' copies.
constexpr CardId kFiveD = Card(0, kFive), kFiveD2 = Card(0, kFive, 1);
// The third argument picks the second copy of the same card; the tests give those copies to
// another chair's call or to the own shown cards as well as to the hand.
constexpr CardId kFiveC = Card(1, kFive), kFiveC2 = Card(1, kFive, 1);
constexpr CardId kFiveH = Card(2, kFive), kFiveH2 = Card(2, kFive, 1);
constexpr CardId kFiveS = Card(3, kFive), kFiveS2 = Card(3, kFive, 1);

// Adds to the shared hand view fixture the pictures the hint tests look for. GoogleTest builds a
// new fixture for each test but not for each table row, so the loops below have to reset whatever
// the row before has set.
class ActionChecksTest : public HandViewTest {
 protected:
  ActionChecksTest() {
    // The three pictures differ in width, 40, 30 and 36, so a test can tell by the width alone
    // which one the hint sprite took. The first has two colours for the frames 0 and 1 that the
    // no-call test expects.
    AddSolidImage("您手中的牌不能反主_叫主_缩小版", 40, 20, {0xFFFF0000, 0xFF00FF00});
    AddSolidImage("提示字小", 30, 10, {0xFF0000FF});
    AddSolidImage("提示字大", 36, 12, {0xFF0000FF});
  }
  // The hand dealt, the selection raised.
  void Hand(const std::vector<CardId>& hand, const std::vector<CardId>& selected) {
    Deal(hand);
    Raise(selected);
  }
};

// The plain cards of the calling hands: two diamonds, two clubs, one heart, two spades.
const std::vector<CardId> kPlain = {Card(0, 2), Card(0, 3), Card(1, 2), Card(1, 6),
                                    Card(2, 2), Card(3, 2), Card(3, 3)};

// Takes the first list by value, so kPlain and kCaller stay as they are when a row extends them.
std::vector<CardId> With(std::vector<CardId> cards, const std::vector<CardId>& more) {
  cards.insert(cards.end(), more.begin(), more.end());
  return cards;
}

// Must stay below kPlain, which it reads while being initialised: such constants are built in the
// order of their definition. It holds one joker of each kind, both diamond and club fives but only
// one heart, enough for calls of two and of three cards.
const std::vector<CardId> kCaller =
    With(kPlain, {kBigJoker, kSmallJoker, kFiveD, kFiveD2, kFiveC, kFiveC2, kFiveH});

// A call is one joker with one or two level cards of a single suit in the joker's colour, the big
// joker for diamonds and hearts and the small one for clubs and spades, or three jokers. Against a
// standing call it needs more cards than that call, so three beat two but not three. The banker is
// the exception: three cards counter three, and two are not enough even against two.
TEST_F(ActionChecksTest, CallsBySelection) {
  constexpr int kOther = 2;
  const struct {
    const char* what;
    std::vector<CardId> hand = kCaller;
    std::vector<CardId> shown;  // own cards shown in the own earlier call
    int banker = kNone;
    std::vector<CardId> call;  // the strongest call, by the other chair
    std::vector<CardId> selected;
    int valid;
  } cases[] = {
      {"big joker and two clubs", kCaller, {}, kNone, {}, {kBigJoker, kFiveC, kFiveC2}, 0},
      {"small joker and two clubs", kCaller, {}, kNone, {}, {kSmallJoker, kFiveC, kFiveC2}, 1},
      {"big joker and a diamond", kCaller, {}, kNone, {}, {kBigJoker, kFiveD}, 1},
      {"two suits", kCaller, {}, kNone, {}, {kBigJoker, kFiveD, kFiveH}, 0},
      {"no level card", kCaller, {}, kNone, {}, {kBigJoker, Card(0, 2)}, 0},
      {"a level card alone", kCaller, {}, kNone, {}, {kFiveD}, 0},
      {"two jokers", kCaller, {}, kNone, {}, {kBigJoker, kSmallJoker}, 0},
      {"three jokers",
       With(kCaller, {kSmallJoker2}),
       {},
       kNone,
       {},
       {kBigJoker, kSmallJoker, kSmallJoker2},
       1},
      {"three jokers against a call",
       With(kCaller, {kSmallJoker2}),
       {},
       kNone,
       {kBigJoker2, kFiveH2},
       {kBigJoker, kSmallJoker, kSmallJoker2},
       1},
      {"three beat a call of two",
       kCaller,
       {},
       kNone,
       {kBigJoker2, kFiveH2},
       {kSmallJoker, kFiveC, kFiveC2},
       1},
      {"two do not beat two", kCaller, {}, kNone, {kBigJoker2, kFiveH2}, {kBigJoker, kFiveD}, 0},
      {"three do not beat three",
       kCaller,
       {},
       kNone,
       {kSmallJoker2, kFiveS, kFiveS2},
       {kBigJoker, kFiveD, kFiveD2},
       0},
      {"the banker counters three with three",
       kCaller,
       {},
       1,
       {kSmallJoker2, kFiveS, kFiveS2},
       {kBigJoker, kFiveD, kFiveD2},
       1},
      {"the banker counters with exactly three",
       kCaller,
       {},
       1,
       {kBigJoker2, kFiveH2},
       {kBigJoker, kFiveD},
       0},
      {"the shown cards join a single",
       With(kPlain, {kBigJoker, kFiveC}),
       {kSmallJoker, kFiveC2},
       kNone,
       {},
       {kFiveC},
       1},
      {"a single alone", With(kPlain, {kBigJoker, kFiveC}), {}, kNone, {}, {kFiveC}, 0},
      {"the shown jokers join two jokers",
       With(kCaller, {kSmallJoker2}),
       {kBigJoker2, kFiveH2},
       kNone,
       {},
       {kSmallJoker, kSmallJoker2},
       1},
      // With the shown heart the four would be no call.
      {"the shown level card stays out",
       kCaller,
       {kBigJoker2, kFiveH2},
       kNone,
       {},
       {kBigJoker, kSmallJoker},
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetPhase(TABLE_STATUS_CALL_TRUMP, kNone, kFive);
    // Set in every row, kNone included, or the banker of an earlier row would still be allowed to
    // counter three with three.
    data().SetBanker(c.banker);
    ClearCalls();
    // No row fills both lists, so a row has either an own earlier call or a call to beat, never
    // the two together.
    if (!c.shown.empty()) SetCall(kOwnChair, c.shown);
    if (!c.call.empty()) SetCall(kOther, c.call);
    Hand(c.hand, c.selected);
    // The shown cards are not part of the dealt hand, and the view has to add them itself. A
    // selected club five joins the shown small joker and the other club five to make three cards;
    // two selected jokers take only the shown joker and leave the heart out.
    Show(c.shown);
    EXPECT_EQ(view_->CanCallWithSelection(), c.valid);
  }
}

// Checks that a call also needs enough plain cards behind it. The call to beat has two spades and
// one joker, so the diamonds needed are the spades missing from two, plus one. One spade in hand
// asks for 1 + 1 = 2 diamonds, which is why the second row passes and the third fails. The two
// diamond fives in each hand do not count, as the last row shows with no other diamond.
TEST_F(ActionChecksTest, ThePlainCardRuleOfACall) {
  // Another chair's call shows spades and a joker: a counter in diamonds needs, after the
  // spades the own hand cannot match, a plain diamond for each shown joker.
  const struct {
    const char* what;
    std::vector<CardId> plain;
    int allowed;
  } cases[] = {
      {"diamonds and spades to match", {Card(0, 2), Card(3, 2), Card(3, 3)}, 1},
      {"a spade short takes a diamond", {Card(0, 2), Card(0, 3), Card(3, 2)}, 1},
      {"a spade short, one diamond", {Card(0, 2), Card(3, 2)}, 0},
      {"no plain diamond", {Card(1, 2), Card(3, 2), Card(3, 3)}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetPhase(TABLE_STATUS_CALL_TRUMP, kNone, kFive);
    // As banker the own chair may answer three cards with three, so only the plain cards can
    // decide the result.
    data().SetBanker(kOwnChair);
    ClearCalls();
    SetCall(2, {kSmallJoker2, kFiveS, kFiveS2});
    Hand(With(c.plain, {kBigJoker, kFiveD, kFiveD2}), {kBigJoker, kFiveD, kFiveD2});
    // The suit check and the selection check have to agree, since the selected cards are a diamond
    // call.
    EXPECT_EQ(view_->CanCallSuit(0), c.allowed);
    EXPECT_EQ(view_->CanCallWithSelection(), c.allowed);
    // Suit -1 stands for a call of jokers only and passes in every row, whatever the plain cards
    // are.
    EXPECT_EQ(view_->CanCallSuit(-1), 1) << "jokers alone";
  }
}

// Asks about one card at a time: could it be part of some call that the hand allows? The joker
// must match the level card's colour, so a diamond five is useless beside a small joker. Against a
// call of two the hand must reach three cards, so one diamond five with the big joker fails and
// two of them pass.
TEST_F(ActionChecksTest, CardsThatCanTakePartInACall) {
  const struct {
    const char* what;
    std::vector<CardId> hand;
    int banker;
    std::vector<CardId> call;
    CardId card;
    int can;
  } cases[] = {
      {"a level card with its joker", With(kPlain, {kBigJoker, kFiveD}), kNone, {}, kFiveD, 1},
      {"a level card without its joker", With(kPlain, {kBigJoker, kFiveC}), kNone, {}, kFiveC, 0},
      {"no joker at all", With(kPlain, {kFiveD, kFiveD2}), kNone, {}, kFiveD, 0},
      {"a plain card", With(kPlain, {kBigJoker, kFiveD}), kNone, {}, Card(0, 2), 0},
      {"a joker with a level card of its colour",
       With(kPlain, {kSmallJoker, kFiveS}),
       kNone,
       {},
       kSmallJoker,
       1},
      {"a joker without one", With(kPlain, {kSmallJoker, kFiveD}), kNone, {}, kSmallJoker, 0},
      {"three jokers",
       With(kPlain, {kSmallJoker, kBigJoker, kSmallJoker2}),
       kNone,
       {},
       kSmallJoker,
       1},
      {"one level card against a call of two",
       With(kPlain, {kBigJoker, kFiveD}),
       kNone,
       {kSmallJoker2, kFiveC2},
       kFiveD,
       0},
      {"two level cards against a call of two",
       With(kPlain, {kBigJoker, kFiveD, kFiveD2}),
       kNone,
       {kSmallJoker2, kFiveC2},
       kFiveD,
       1},
      {"the banker needs two",
       With(kPlain, {kBigJoker, kFiveD}),
       kOwnChair,
       {kSmallJoker2, kFiveC2},
       kFiveD,
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetPhase(TABLE_STATUS_CALL_TRUMP, kNone, kFive);
    data().SetBanker(c.banker);
    ClearCalls();
    if (!c.call.empty()) SetCall(3, c.call);
    // Only dealt, with nothing raised: the answer has to come from the whole hand and not from a
    // selection.
    Deal(c.hand);
    EXPECT_EQ(view_->CanCallWithCard(c.card), c.can);
  }
}

// One selection check serves both buttons, and the one on show receives the result. The first and
// third rows select the same cards and differ only in the visible button, so each must enable its
// own and leave the hidden one disabled.
TEST_F(ActionChecksTest, TheCallButtonShownIsTheOneEnabled) {
  const struct {
    const char* what;
    bool callShown;
    std::vector<CardId> selected;
    bool callEnabled, counterEnabled;
  } cases[] = {
      {"a valid call", true, {kSmallJoker, kFiveC, kFiveC2}, true, false},
      {"big joker with clubs never calls", true, {kBigJoker, kFiveC, kFiveC2}, false, false},
      {"a valid counter-call", false, {kSmallJoker, kFiveC, kFiveC2}, false, true},
      {"an invalid counter-call", false, {kBigJoker, kFiveC}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetPhase(TABLE_STATUS_CALL_TRUMP, kNone, kFive);
    ClearCalls();
    CImageButton* call = Button("按钮_叫主");
    CImageButton* counter = Button("按钮_反主");
    // An ASSERT ends the whole test here, before a missing button is used through a null pointer.
    ASSERT_NE(call, nullptr);
    ASSERT_NE(counter, nullptr);
    // Both start disabled, so a row that expects an enabled button passes only if
    // UpdateThrowButton enabled it.
    call->Enable(0), counter->Enable(0);
    if (c.callShown) {
      call->Show(), counter->Hide();
    } else {
      call->Hide(), counter->Show();
    }
    Hand(kCaller, c.selected);
    view_->UpdateThrowButton();
    EXPECT_EQ(call->IsInputEnabled() != 0, c.callEnabled);
    EXPECT_EQ(counter->IsInputEnabled() != 0, c.counterEnabled);
  }
  // A spectator's view leaves the buttons alone.
  app_.SetLookOn(1);
  Button("按钮_反主")->Enable(0);
  view_->UpdateThrowButton();
  EXPECT_EQ(Button("按钮_反主")->IsInputEnabled(), 0);
}

// The other chair called with two cards in clubs, and the return must be two plain clubs. A
// diamond, a level card or a missing second card each spoil it, even though the first club is
// right in every row.
TEST_F(ActionChecksTest, ReturnedCardsAnswerTheOtherChairsCall) {
  const CardId three = Card(1, 2), seven = Card(1, 6), diamond = Card(0, 2);
  const struct {
    const char* what;
    std::vector<CardId> selected;
    int valid;
  } cases[] = {
      {"two plain clubs", {three, seven}, 1},
      {"a diamond", {three, diamond}, 0},
      {"one card short", {three}, 0},
      {"a level card", {three, kFiveC}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetPhase(TABLE_STATUS_RETURN_CARDS, 1, kFive);
    ClearCalls();
    SetCall(2, {kSmallJoker2, kFiveC2});
    Hand({three, seven, diamond, kFiveC, kBigJoker}, c.selected);
    EXPECT_EQ(view_->CanReturnSelection(), c.valid);
    // The button starts in the opposite of the expected state, so each row passes only if the
    // update really switches it. The tribute and play tests below use the same trick.
    Button("按钮_还牌")->Enable(1 - c.valid);
    view_->UpdateThrowButton();
    EXPECT_EQ(Button("按钮_还牌")->IsInputEnabled(), c.valid);
  }
}

// The hand is sorted into groups, from the big joker through the small jokers to the aces and on
// down, and a tribute fills its places from the top. Where the last place falls inside a group,
// any card of that group will do: for two cards the big joker is fixed, and either small joker may
// follow. A card already given drops out, so without the big joker the two small ones become the
// right answer.
TEST_F(ActionChecksTest, TributeTakesTheHighestGroupsFirst) {
  const CardId aceS = Card(3, 13), aceC = Card(1, 13), queenS = Card(3, 11);
  const CardId trumpJack = Card(0, VALUE_JACK), trumpThree = Card(0, 2), eightH = Card(2, 7);
  const std::vector<CardId> jokers = {kBigJoker, kSmallJoker, kSmallJoker2, aceS, Card(1, 2)};
  const std::vector<CardId> aces = {kBigJoker, aceS, aceC, queenS, trumpThree, trumpJack, eightH};
  const struct {
    const char* what;
    std::vector<CardId> hand;
    int need;
    std::vector<CardId> given;  // no longer givable
    std::vector<CardId> selected;
    int valid;
  } cases[] = {
      {"big joker and a small joker", jokers, 2, {}, {kBigJoker, kSmallJoker}, 1},
      {"big joker and the other small joker", jokers, 2, {}, {kBigJoker, kSmallJoker2}, 1},
      {"small jokers without the big one", jokers, 2, {}, {kSmallJoker, kSmallJoker2}, 0},
      {"big joker and an ace", jokers, 2, {}, {kBigJoker, aceS}, 0},
      {"too few", jokers, 2, {}, {kBigJoker}, 0},
      {"too many", jokers, 2, {}, {kBigJoker, kSmallJoker, kSmallJoker2}, 0},
      {"the big joker already given", jokers, 2, {kBigJoker}, {kSmallJoker, kSmallJoker2}, 1},
      {"a joker and both aces", aces, 3, {}, {kBigJoker, aceS, aceC}, 1},
      {"an ace left for a queen", aces, 3, {}, {kBigJoker, aceS, queenS}, 0},
      {"either ace ends it", aces, 2, {}, {kBigJoker, aceC}, 1},
      {"aces without the joker", aces, 2, {}, {aceS, aceC}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetPhase(TABLE_STATUS_TRIBUTE, 0, kFive);
    SetExchangeCount(kOwnChair, c.need);
    // Assigned in every row, also when empty, so that a joker given in one row can be given again
    // in the next.
    view_->given = {c.given.begin(), c.given.end()};
    Hand(c.hand, c.selected);
    EXPECT_EQ(view_->CanGiveTribute(), c.valid);
    Button("进贡按钮")->Enable(1 - c.valid);
    view_->UpdateThrowButton();
    EXPECT_EQ(Button("进贡按钮")->IsInputEnabled(), c.valid);
  }
  // The candidates: the groups a tribute of that many reaches.
  const struct {
    // Candidates may outnumber the places: a need of 2 with one big and two small jokers yields
    // three, because both small ones compete for the second place. A need of 4 from the hand with
    // aces brings in the queen of spades but not yet the trump jack, and a need of 7 takes the
    // whole hand.
    std::vector<CardId> hand;
    int need;
    std::vector<CardId> given;
    std::vector<CardId> candidates;  // of the hand, in hand order
  } candidates[] = {
      {jokers, 2, {}, {kBigJoker, kSmallJoker, kSmallJoker2}},
      {jokers, 2, {kBigJoker}, {kSmallJoker, kSmallJoker2}},
      {aces, 3, {}, {kBigJoker, aceS, aceC}},
      {aces, 4, {}, {kBigJoker, aceS, aceC, queenS}},
      {aces, 7, {}, aces},
  };
  for (const auto& c : candidates) {
    SetPhase(TABLE_STATUS_TRIBUTE, 0, kFive);
    SetExchangeCount(kOwnChair, c.need);
    view_->given = {c.given.begin(), c.given.end()};
    Deal(c.hand);
    std::vector<CardId> got;
    // Walks the hand in its own order, so the collected cards can be compared directly with the
    // expected list.
    for (const CardId card : c.hand) {
      if (view_->IsTributeCandidate(card) != 0) got.push_back(card);
    }
    EXPECT_EQ(got, c.candidates) << c.need;
  }
}

// The two cards must come from as many plain suits as the hand offers, and plain trumps fill up
// what is missing. With P = 2 that means one club and one spade, with P = 1 one club and one
// trump. Only when P + T is below the count, as with 0 + 1 against 2, is any selection of two
// accepted. Kings, jacks and jokers count neither for P nor for T.
TEST_F(ActionChecksTest, ReturnTributeByPlainSuitsAndPlainTrumps) {
  const CardId threeC = Card(1, 2), fourC = Card(1, 3), threeS = Card(3, 2), kingS = Card(3, 12);
  const CardId threeD = Card(0, 2), fourD = Card(0, 3), jackC = Card(1, VALUE_JACK);
  // Trump diamonds: P plain suits off the trump, T plain trumps.
  const std::vector<CardId> p2t1 = {threeC, fourC, threeS, threeD, kingS, kBigJoker};
  // The king of spades does not make spades a plain suit, so clubs are the only one here and P
  // stays 1.
  const std::vector<CardId> p1t2 = {threeC, fourC, threeD, fourD, kingS, kBigJoker};
  const std::vector<CardId> short1 = {threeD, kingS, jackC, kBigJoker};  // P 0, T 1
  const struct {
    const char* what;
    std::vector<CardId> hand, selected;
    int valid;
  } cases[] = {
      {"P 2: two suits", p2t1, {threeC, threeS}, 1},
      {"P 2: one suit twice", p2t1, {threeC, fourC}, 0},
      {"P 2: a trump", p2t1, {threeC, threeD}, 0},
      {"P 2: a king", p2t1, {threeC, kingS}, 0},
      {"P 2: too few", p2t1, {threeC}, 0},
      {"P 1: a club and a trump", p1t2, {threeC, threeD}, 1},
      {"P 1: trumps only", p1t2, {threeD, fourD}, 0},
      {"P 1: one suit twice", p1t2, {threeC, fourC}, 0},
      {"P + T short: anything", short1, {kingS, jackC}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetPhase(TABLE_STATUS_RETURN_TRIBUTE, 0, kFive);
    // The count is 2 in every row, so the hand alone decides which rule applies.
    SetExchangeCount(kOwnChair, 2);
    Hand(c.hand, c.selected);
    EXPECT_EQ(view_->CanReturnTribute(), c.valid);
    Button("还贡按钮")->Enable(1 - c.valid);
    view_->UpdateThrowButton();
    EXPECT_EQ(Button("还贡按钮")->IsInputEnabled(), c.valid);
  }
  const struct {
    std::vector<CardId> hand;
    std::vector<CardId> candidates;
  } candidates[] = {
      {p2t1, {threeC, fourC, threeS}},
      {p1t2, {threeC, fourC, threeD, fourD}},  // one plain suit: the trumps make up the rest
      {short1, short1},
  };
  // With P = 2 the trump three is no candidate, because the two plain suits already cover both
  // cards. In the short hand every card is one, the big joker included.
  for (const auto& c : candidates) {
    SetPhase(TABLE_STATUS_RETURN_TRIBUTE, 0, kFive);
    SetExchangeCount(kOwnChair, 2);
    Deal(c.hand);
    std::vector<CardId> got;
    for (const CardId card : c.hand) {
      if (view_->IsReturnTributeCandidate(card) != 0) got.push_back(card);
    }
    EXPECT_EQ(got, c.candidates);
  }
}

// Without a lead the selection must be a play of its own, and two single cards of different suits
// are not. After a lead it must match the count and follow the suit while the hand still has it:
// the ten of spades lets the three through, but neither the eight of clubs nor two spades.
TEST_F(ActionChecksTest, ThePlayButtonTakesALeadOrAFollow) {
  const CardId threeS = Card(3, 2), fourS = Card(3, 3), eightC = Card(1, 7);
  const struct {
    const char* what;
    std::vector<CardId> lead;
    std::vector<CardId> selected;
    bool enabled;
  } cases[] = {
      {"a single lead", {}, {eightC}, true},
      {"two singles do not lead", {}, {eightC, threeS}, false},
      {"nothing selected", {}, {}, false},
      {"a follow of the suit", {Card(3, 9)}, {threeS}, true},
      {"a follow out of suit while holding it", {Card(3, 9)}, {eightC}, false},
      {"a follow of the wrong count", {Card(3, 9)}, {threeS, fourS}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetPhase(TABLE_STATUS_PLAY, 2, kFive);
    data().SetCurrentChair(kOwnChair);
    DealState& deal = data().GetTableState().deal;
    // The trick is emptied by hand, chairs to -1 and the first play to its default, or the lead of
    // an earlier row would turn the next lead into a follow.
    std::fill(std::begin(deal.trickChairs), std::end(deal.trickChairs), -1);
    deal.plays[0] = PlayGroup{};
    if (!c.lead.empty()) {
      // Chair 0 has led a single card; the unused card slots are filled with kNoCard before the
      // lead is copied in.
      deal.trickChairs[0] = 0;
      deal.plays[0].type = PLAY_SINGLE;
      deal.plays[0].cardCount = static_cast<int>(c.lead.size());
      std::fill(std::begin(deal.plays[0].cards), std::end(deal.plays[0].cards), kNoCard);
      std::copy(c.lead.begin(), c.lead.end(), deal.plays[0].cards);
    }
    CImageButton* play = view_->GetButton(CCardTableView::kThrow);
    ASSERT_NE(play, nullptr);
    play->Enable(c.enabled ? 0 : 1);
    // The hand holds two spades and two clubs and hearts are trump, so both suits are plain and a
    // spade lead can be followed.
    Hand({threeS, fourS, eightC, Card(1, 8)}, c.selected);
    view_->UpdateThrowButton();
    EXPECT_EQ(play->IsInputEnabled() != 0, c.enabled);
  }
}

// The picture appears only when the hand has no call at all. Frame 1 goes with a table where
// nobody has called yet, frame 0 with a call that cannot be countered. A joker with its level
// card, or three jokers, must leave the picture hidden.
TEST_F(ActionChecksTest, TheNoCallPictureSaysWhyAndFadesOut) {
  const struct {
    const char* what;
    std::vector<CardId> hand;
    std::vector<CardId> call;
    int frame;  // -1: not shown
  } cases[] = {
      {"nothing to call with", {Card(0, 2), kFiveD}, {}, 1},
      {"nothing to counter with", {Card(0, 2), kFiveD}, {kSmallJoker2, kFiveC2}, 0},
      {"a joker and its level card", {kBigJoker, kFiveD}, {}, -1},
      {"three jokers", {kBigJoker, kSmallJoker, kSmallJoker2}, {}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetPhase(TABLE_STATUS_CALL_TRUMP, kNone, kFive);
    data().SetBanker(kNone);
    ClearCalls();
    if (!c.call.empty()) SetCall(3, c.call);
    Deal(c.hand);
    CImageSprite* hint = view_->GetHintSprite();
    ASSERT_NE(hint, nullptr);
    // Hidden first, so a visible picture can only come from ShowNoCallHint and not from the row
    // before.
    hint->Hide();
    view_->ShowNoCallHint();
    if (c.frame < 0) {
      EXPECT_EQ(hint->IsShown(), 0);
      continue;
    }
    ASSERT_NE(hint->IsShown(), 0);
    EXPECT_EQ(hint->GetFrame(), c.frame);
    EXPECT_EQ(hint->GetWidth(), 40);
    EXPECT_DOUBLE_EQ(hint->GetAlpha(), 1.0);
    EXPECT_DOUBLE_EQ(hint->GetX(), kWidth / 2.0);
    // Looks into the middle of the fade: after 1500 the alpha must lie strictly between 0 and 1,
    // and after 3000 more the picture must have hidden itself.
    Run(1500);
    EXPECT_GT(hint->GetAlpha(), 0.0);
    EXPECT_LT(hint->GetAlpha(), 1.0) << "fading";
    Run(3000);
    EXPECT_EQ(hint->IsShown(), 0) << "gone by itself";
  }
}

// The hint is for a return that has to mix suits, which takes a count above one and more than one
// plain suit. Diamonds are trump, so the last hand, two clubs and a diamond, has only one plain
// suit and gets no hint.
TEST_F(ActionChecksTest, TheReturnTributeHintWhenSeveralSuitsMustBeMixed) {
  const struct {
    const char* what;
    std::vector<CardId> hand;
    int need;
    bool shown;
  } cases[] = {
      {"two cards from two plain suits", {Card(1, 2), Card(3, 2), Card(2, 2)}, 2, true},
      {"one card", {Card(1, 2), Card(3, 2)}, 1, false},
      {"one plain suit", {Card(1, 2), Card(1, 3), Card(0, 2)}, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetPhase(TABLE_STATUS_RETURN_TRIBUTE, 0, kFive);
    SetExchangeCount(kOwnChair, c.need);
    Deal(c.hand);
    CImageSprite* hint = view_->GetHintSprite();
    // Shown first, the opposite of the test above: in the rows without a hint
    // ShowReturnTributeHint must actively hide the picture.
    hint->Show();
    view_->ShowReturnTributeHint();
    EXPECT_EQ(hint->IsShown() != 0, c.shown);
    if (c.shown) {
      EXPECT_EQ(hint->GetWidth(), 30) << "the normal layout's picture";
      // As long as both waits of the no-call test together, 1500 + 3000, by which time this
      // picture must be gone too.
      Run(4500);
      EXPECT_EQ(hint->IsShown(), 0);
    }
  }
}

}  // namespace
