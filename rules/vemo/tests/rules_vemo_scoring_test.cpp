// Calls and their settling, level steps, result units, the result, the tribute plan and the
// choosers and checks for tribute, return tribute and returned cards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/fs/path.h"
#include "platform/time/clock.h"
#include "rules/tests/support/vemo_test_support.h"
#include "rules/vemo/vemo_rules.h"

using namespace vemotest;

namespace {

// Checks the scoring side of CVemoRules and the calling phase that settles the trump. The scoring
// tests finish a deal with set points, have BuildResult turn them into units, levels and the next
// banker, and read the tribute count that follows. Other tests plan the tribute and run the
// choosers and checks for tribute and returned cards directly on small hands. The calling tests
// pass each call through ApplyCall until it reports the end, after which SettleTrump fixes trump,
// banker and the next phase. Several steps leave state in the rules object for later queries, so
// the order of calls matters.
constexpr int kSixes = 5;

class VemoScoring : public ProgramDirTest {
 protected:
  // A finished deal of banker 1 (team 1 and 3) where chair 0 took the catchers' points.
  ResultBlock Finish(CVemoRules& rules, int trump, int catchersPoints, int bankerLevel = 1) {
    // Empty hands make the deal finished from the start. With banker 1, chairs 0 and 2 are the
    // catchers, so points given to chair 0 alone become the catchers' total.
    ArrangeDeal(rules, {{}, {}, {}, {}}, {}, 1, trump, kSixes);
    rules.GetChairState(0)->points = catchersPoints;
    // Both partners of the banker's team get the same level, since they rise together.
    rules.SetChairLevel(1, bankerLevel);
    rules.SetChairLevel(3, bankerLevel);
    ResultBlock result;
    EXPECT_NE(rules.BuildResult(&result, sizeof result, 0, 0), 0);
    return result;
  }

  plat::FakeClock clock_{1000};
};

// The rows sit on both sides of each band edge. With a trump the catchers win from 80 and the
// bands are 20 wide; without trump they win from 100 and the bands are 25 wide. So 180 with a
// trump gives (180 - 80) / 20 = 5 tribute cards and 225 without gives (225 - 100) / 25 = 5. At 320
// the quotient would be 12, but the count stops at 6.
TEST_F(VemoScoring, LevelStepsAndTributeCounts) {
  const struct {
    int points;
    int tribute;
    bool catchersWin;
  } withTrump[] = {{0, 6, false},  {1, 3, false},  {20, 3, false}, {21, 2, false}, {40, 2, false},
                   {41, 1, false}, {60, 1, false}, {61, 0, false}, {79, 0, false}, {80, 0, true},
                   {99, 0, true},  {100, 1, true}, {119, 1, true}, {120, 2, true}, {140, 3, true},
                   {160, 4, true}, {180, 5, true}, {199, 5, true}, {200, 6, true}, {320, 6, true}},
    withoutTrump[] = {{0, 6, false},  {25, 3, false}, {26, 2, false}, {50, 2, false},
                      {51, 1, false}, {75, 1, false}, {76, 0, false}, {99, 0, false},
                      {100, 0, true}, {124, 0, true}, {125, 1, true}, {225, 5, true},
                      {249, 5, true}, {250, 6, true}};
  for (int trump : {3, kNoTrump}) {
    CVemoRules rules;
    rules.SetTrump(trump, kSixes);
    // The two arrays differ in length and so in type. Copying either into a vector gives the
    // conditional one type that the loop can walk.
    for (const auto& c : trump == kNoTrump
                             ? std::vector(std::begin(withoutTrump), std::end(withoutTrump))
                             : std::vector(std::begin(withTrump), std::end(withTrump))) {
      // Only the table inside the block is passed on, yet the answer follows catchersPoints of the
      // block around it. A table passed to GetLevelSteps must therefore sit inside a ResultBlock.
      ResultBlock result{};
      result.catchersPoints = c.points;
      int won = 0;
      EXPECT_EQ(rules.GetLevelSteps(&result.table, 0, &won), c.catchersWin ? 0 : 1) << c.points;
      EXPECT_EQ(won, c.catchersWin ? 1 : 0) << c.points;
      // GetTributeCount takes no points and reports on the last GetLevelSteps call, so it has to
      // come after it.
      EXPECT_EQ(rules.GetTributeCount(), c.tribute) << "trump " << trump << " points " << c.points;
    }
  }
}

// The units are one more than the tribute count: no points means 6 tribute cards and 7 units, and
// 145 points with a trump means 3 and 4. The banker's level does not follow the units. A win worth
// 7 still moves it one step, from 4 to 5, and a loss leaves it alone.
TEST_F(VemoScoring, UnitsLevelsAndTheNextBanker) {
  const struct {
    const char* name;
    int trump, points, bankerLevel;
    int bankerUnits, catcherUnits, bankerLevelAfter, nextBanker;
  } cases[] = {
      {"eighty with a trump: the catchers win", 2, 80, 4, -1, 1, 4, 0},
      {"seventy-nine without trump: the banker holds", kNoTrump, 79, 4, 1, -1, 5, 3},
      {"no points: six tribute and seven units", 2, 0, 4, 7, -7, 5, 3},
      {"a nine goes up past the jack", 2, 45, 9, 2, -2, 11, 3},
      {"a heavy catch", 2, 145, 4, -4, 4, 4, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CVemoRules rules;
    const ResultBlock r = Finish(rules, c.trump, c.points, c.bankerLevel);
    EXPECT_EQ(r.catchersPoints, c.points);
    EXPECT_EQ(r.table.units[1], c.bankerUnits);
    EXPECT_EQ(r.table.units[3], c.bankerUnits);
    EXPECT_EQ(r.table.units[0], c.catcherUnits);
    EXPECT_EQ(r.table.units[2], c.catcherUnits);
    EXPECT_EQ(r.table.scoreChanges[1], c.bankerUnits * rules.GetBaseScoreValue());
    EXPECT_EQ(r.levels[1], c.bankerLevelAfter);
    EXPECT_EQ(r.levels[0], 1) << "the catchers do not move";
    // When the banker's team holds, the bank passes to the partner, chair 3. When the catchers win
    // it goes to chair 0.
    EXPECT_EQ(r.nextBanker, c.nextBanker);
    EXPECT_EQ(r.wrap, 0);
    EXPECT_EQ(r.wrapped, 0);
    EXPECT_EQ(r.tributeCount, rules.GetTributeCount());
    EXPECT_EQ(rules.IsOpenDeal(), 0);
  }
}

// The banker's team stands on 13, the highest level, and wins. Zero points would normally bring 6
// tribute cards, but the wrap cancels them and sends all eight level slots back to 1.
TEST_F(VemoScoring, PassingTheAceWrapsEveryChair) {
  CVemoRules rules;
  const ResultBlock r = Finish(rules, 2, 0, 13);
  EXPECT_EQ(r.wrap, 1);
  EXPECT_EQ(r.wrapped, 1);
  EXPECT_EQ(r.tributeCount, 0) << "no tribute after a wrap";
  for (int chair = 0; chair < 8; ++chair) EXPECT_EQ(r.levels[chair], 1);
  // Every chair gains 3 more units: 7 + 3 and -7 + 3.
  EXPECT_EQ(r.table.units[1], 10);
  EXPECT_EQ(r.table.units[0], -4);
  // After a wrap just the range is checked, because the test does not rely on which of the four
  // chairs is next.
  EXPECT_GE(r.nextBanker, 0);
  EXPECT_LT(r.nextBanker, 4);
  EXPECT_EQ(rules.IsOpenDeal(), 1) << "the next deal is open";
}

// Level 10 is stepped over: 9 + 1 and 8 + 2 both come to 10 and end on 11. A sum above 13, such as
// 12 + 2, restarts at 1 and reports a wrap whatever the excess.
TEST_F(VemoScoring, RaisingLevels) {
  CVemoRules rules;
  const struct {
    int from, steps, to;
    bool wraps;
  } cases[] = {{1, 1, 2, false}, {9, 1, 11, false}, {8, 2, 11, false},
               {13, 1, 1, true}, {12, 2, 1, true},  {5, 0, 5, false}};
  for (const auto& c : cases) {
    // The level is set anew before each raise, so the rows do not build on one another.
    rules.SetChairLevel(2, c.from);
    int wraps = 0;
    EXPECT_EQ(rules.RaiseLevel(2, c.steps, &wraps), c.to) << c.from << "+" << c.steps;
    EXPECT_EQ(wraps != 0, c.wraps) << c.from << "+" << c.steps;
  }
}

// Tribute decides the bLeaveNoGong rows: 80 points ask for none and free the chairs, while 100
// points ask for one card and hold them. The last row shows that this rule is enough by itself,
// since nMinBount is 2 and has not been reached.
TEST_F(VemoScoring, FreeToLeave) {
  const struct {
    const char* ini;
    int points;
    int free;
  } cases[] = {
      {"", 40, 1},
      {"[nMinBount]\n-1=1\n", 40, 0},  // game 0 has not reached it
      {"[bLeaveNoGong]\n-1=1\n", 80, 1},
      {"[bLeaveNoGong]\n-1=1\n", 100, 0},  // one card of tribute follows
      {"[nMinBount]\n-1=2\n[bLeaveNoGong]\n-1=1\n", 61, 1},
  };
  for (const auto& c : cases) {
    // The settings are written before the rules object is built, so they are in place however
    // early they are read.
    WriteIni(c.ini);
    CVemoRules rules;
    const ResultBlock r = Finish(rules, 2, c.points);
    EXPECT_EQ(r.freeToLeave, c.free) << c.ini << " " << c.points;
    EXPECT_EQ(rules.IsFreeToLeave(), c.free);
  }
}

TEST_F(VemoScoring, RoomBaseScoreGoesIntoTheResult) {
  WriteIni("[basescore]\n-1=40\n");
  CVemoRules rules;
  // This 40 is the catchers' points and has nothing to do with the base score of 40 in the
  // settings.
  ResultBlock r = Finish(rules, 2, 40);
  // As with GetLevelSteps, the table pointer stands for the whole block: the value ends up in
  // baseScore outside the table.
  rules.SetResultBaseScore(&r.table, 0, 0);
  EXPECT_EQ(r.baseScore, 40);
}

TEST_F(VemoScoring, AVoidedSettlementIsReported) {
  CVemoRules rules;
  for (int chair = 0; chair < 4; ++chair) {
    auto player = std::make_unique<PlayerRecord>();
    player->userId = 10 + chair;
    player->chair = chair;
    player->deposit = 100000;
    rules.AddPlayer(player);
    rules.SetChairWords(chair, CHAIR_WORD_A_DEPOSIT, 0);
  }
  StartGameArgs args;
  args.depositStake = 1;
  args.baseScore = 1;
  int failed = -1;
  // The game is started before the deal is arranged, because the stake and the multiplier come
  // from the start while the hands must be the arranged ones.
  ASSERT_EQ(rules.StartGame(&failed, args), START_OK);
  // With a multiplier of zero the deposit changes would be zero anyway, and the check at the end
  // of the test would prove nothing.
  ASSERT_NE(rules.GetMultiplier(), 0);
  // A wrap gives every chair 3 more units: the changes sum above zero.
  ArrangeDeal(rules, {{}, {}, {}, {}}, {}, 1, 2, kSixes);
  rules.SetChairLevel(1, 13);
  rules.SetChairLevel(3, 13);
  ResultBlock r;
  // The units come to 10 for chairs 1 and 3 and -4 for chairs 0 and 2, a sum of 12 instead of 0.
  // The settlement is voided with -1 and the deposit changes are zeroed, but the rest of the
  // result is still filled in.
  EXPECT_EQ(rules.BuildResult(&r, sizeof r, 0, 0), -1);
  EXPECT_EQ(r.const5, 5) << "the layout stays";
  EXPECT_EQ(r.wrap, 1);
  for (int chair = 0; chair < 4; ++chair) EXPECT_EQ(r.table.depositChanges[chair], 0);
}

TEST_F(VemoScoring, TributePlanForEveryBankerAndCount) {
  CVemoRules rules;
  for (int banker = 0; banker < 4; ++banker) {
    for (int count = 0; count <= 6; ++count) {
      SCOPED_TRACE("banker " + std::to_string(banker) + " count " + std::to_string(count));
      rules.BuildTributePlan(count, banker);
      const TributePlanEntry* plan = rules.GetTributePlan();
      // Reads the plan by distance from the banker, so one set of checks serves all four bankers.
      auto at = [&](int k) { return plan[(banker + k) % 4]; };
      EXPECT_EQ(at(1).partner, banker);
      EXPECT_EQ(at(3).partner, (banker + 2) % 4);
      EXPECT_EQ(at(0).partner, (banker + 1) % 4);
      EXPECT_EQ(at(2).partner, (banker + 3) % 4);
      // The first giver takes the odd card. For a count of 5 the chair after the banker gives 3 to
      // the banker, and the one three seats on gives 2 to the banker's partner. The partners are
      // filled in even when the count is 0.
      const int first = count == 1 ? 1 : (count + 1) / 2;
      const int second = count == 1 ? 0 : count / 2;
      EXPECT_EQ(at(1).gives, count >= 1);
      EXPECT_EQ(at(0).receives, count >= 1);
      EXPECT_EQ(at(1).cardCount, count >= 1 ? first : 0);
      EXPECT_EQ(at(0).cardCount, count >= 1 ? first : 0);
      EXPECT_EQ(at(3).gives, count >= 2);
      EXPECT_EQ(at(2).receives, count >= 2);
      EXPECT_EQ(at(3).cardCount, second);
      EXPECT_EQ(at(2).cardCount, second);
      // The flags are not negative, so a zero sum means that no receiver gives and no giver
      // receives.
      EXPECT_EQ(at(0).gives + at(2).gives + at(1).receives + at(3).receives, 0);
      EXPECT_EQ(at(1).cardCount + at(3).cardCount, count);
    }
  }
}

// The spade king is passed over as a point card, the jack and the level six as trumps, and so is
// the heart ace in the trump suit. That leaves the joker, the spade ace, the club of value 11 and
// the diamond of value 2. These four are also the limit when nine are asked for.
TEST_F(VemoScoring, ChoosingTribute) {
  CVemoRules rules;
  rules.SetTrump(2, kSixes);
  const std::vector<CardId> hand = {BigJoker(), Card(3, 13), Card(3, 12), Card(0, 10),
                                    Card(1, 5), Card(2, 13), Card(1, 11), Card(0, 2)};
  CardId out[4];
  EXPECT_EQ(rules.PickTributeCards(3, hand.data(), 8, 2, kSixes, out), 3);
  EXPECT_EQ(std::vector<CardId>(out, out + 4),
            (std::vector<CardId>{BigJoker(), Card(3, 13), Card(1, 11), -1}));
  EXPECT_EQ(rules.PickTributeCards(9, hand.data(), 8, 2, kSixes, out), 4) << "at most four";
  EXPECT_EQ(out[3], Card(0, 2));
  // Too few qualifying cards: then the highest of what is left.
  const std::vector<CardId> poor = {Card(0, 10), Card(3, 12), Card(2, 13), Card(0, 2)};
  // Only the diamond of value 2 qualifies here. The second place goes to the jack, which outranks
  // the trump ace and the king among the cards left over.
  EXPECT_EQ(rules.PickTributeCards(2, poor.data(), 4, 2, kSixes, out), 2);
  EXPECT_EQ(out[0], Card(0, 2));
  EXPECT_EQ(out[1], Card(0, 10));
  EXPECT_EQ(rules.PickTributeCards(2, poor.data(), 0, 2, kSixes, out), 0);
}

// In the second case three cards are wanted but diamonds are the one plain suit, so two hearts
// make up the difference. The third hand has no trump-suit card to do that, and the king goes even
// though it is a point card, since the jack ranks higher.
TEST_F(VemoScoring, ChoosingReturnTribute) {
  CVemoRules rules;
  rules.SetTrump(2, kSixes);
  const struct {
    const char* name;
    std::vector<CardId> hand;
    int n;
    std::vector<CardId> picked;
  } cases[] = {
      {"one card of each of the lowest suits",
       {Card(0, 2), Card(0, 3), Card(1, 2), Card(3, 7), Card(2, 3)},
       2,
       {Card(1, 2), Card(0, 2)}},
      {"trump-suit cards make up for missing suits",
       {Card(0, 2), Card(0, 3), Card(2, 3), Card(2, 6)},
       3,
       {Card(2, 3), Card(2, 6), Card(0, 2)}},
      {"otherwise the lowest cards",
       {Card(0, 2), Card(0, 3), Card(3, 12), Card(1, 10)},
       3,
       {Card(0, 2), Card(0, 3), Card(3, 12)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CardId out[4];
    EXPECT_EQ(
        rules.PickReturnCards(c.n, c.hand.data(), static_cast<int>(c.hand.size()), 2, kSixes, out),
        c.n);
    EXPECT_EQ(std::vector<CardId>(out, out + c.n), c.picked);
  }
  const std::vector<CardId> hand = {Card(0, 2), Card(0, 3), Card(1, 2), Card(2, 3), Card(3, 12)};
  // Diamonds and clubs count, but spades do not, because the only spade is a king and so a point
  // card.
  EXPECT_EQ(rules.CountPlainSuits(hand.data(), 5, 2, kSixes), 2);
  // The last argument is the number of plain suits just counted. A trump-suit card passes when 3
  // cards are wanted and only 2 suits can supply them, and fails when 2 are wanted.
  EXPECT_EQ(rules.IsPlainCardFor(Card(2, 3), 3, 2, kSixes, 2), 1);
  EXPECT_EQ(rules.IsPlainCardFor(Card(2, 3), 2, 2, kSixes, 2), 0);
  EXPECT_EQ(rules.IsPlainCardFor(Card(3, 12), 3, 2, kSixes, 2), 0);
  EXPECT_EQ(rules.IsPlainCardFor(Card(1, 2), 1, 2, kSixes, 2), 1);
}

TEST_F(VemoScoring, CheckingReturnedCards) {
  CVemoRules rules;
  const int trump = 2;
  rules.SetTrump(trump, kSixes);
  auto callOf = [](std::vector<CardId> cards) {
    CallRecord call{};
    FillMinusOne(call.cards, 4);
    for (size_t i = 0; i < cards.size(); ++i) call.cards[i] = cards[i];
    call.cardCount = static_cast<int>(cards.size());
    return call;
  };
  auto returned = [](std::vector<CardId> cards) {
    ReturnCardsRecord r{};
    FillMinusOne(r.cards, 4);
    for (size_t i = 0; i < cards.size(); ++i) r.cards[i] = cards[i];
    r.cardCount = static_cast<int>(cards.size());
    return r;
  };
  // The answer to a call has as many cards as the call: a plain diamond for the level card and a
  // plain heart, the trump suit, for the joker. Each refused row below breaks one part of this.
  const CallRecord diamonds = callOf({BigJoker(), Card(0, 5)});
  const std::vector<CardId> hand = {Card(0, 2), Card(0, 3),  Card(2, 3),
                                    Card(2, 6), Card(2, 12), Card(1, 13)};
  const struct {
    const char* name;
    std::vector<CardId> cards;
    int ok;
  } cases[] = {
      {"a diamond and a heart", {Card(0, 2), Card(2, 3)}, 1},
      {"two diamonds", {Card(0, 2), Card(0, 3)}, 0},
      {"two hearts", {Card(2, 3), Card(2, 6)}, 0},
      {"too few", {Card(0, 2)}, 0},
      {"a point card", {Card(0, 2), Card(2, 12)}, 0},
      {"a club for the joker", {Card(0, 2), Card(1, 13)}, 0},
      {"the same card twice", {Card(2, 3), Card(2, 3)}, 0},
      {"a card not held", {Card(0, 7), Card(2, 3)}, 0},
  };
  for (const auto& c : cases) {
    const ReturnCardsRecord r = returned(c.cards);
    EXPECT_EQ(rules.CheckReturnCardsChoice(&r, &diamonds, hand.data(), 6, trump, kSixes), c.ok)
        << c.name;
  }
  // Fewer plain diamonds than the call's level cards: all of them, the rest hearts.
  const CallRecord pair = callOf({BigJoker(), Card(0, 5), Card(0, 5, 1)});
  const std::vector<CardId> short_hand = {Card(0, 2), Card(2, 3), Card(2, 6), Card(2, 8)};
  ReturnCardsRecord r = returned({Card(0, 2), Card(2, 3), Card(2, 6)});
  EXPECT_EQ(rules.CheckReturnCardsChoice(&r, &pair, short_hand.data(), 4, trump, kSixes), 1);
  r = returned({Card(2, 3), Card(2, 6), Card(2, 8)});
  EXPECT_EQ(rules.CheckReturnCardsChoice(&r, &pair, short_hand.data(), 4, trump, kSixes), 0);
  // A call in the trump suit is answered with trump-suit cards only.
  const CallRecord hearts = callOf({BigJoker(), Card(2, 5)});
  r = returned({Card(2, 3), Card(2, 6)});
  EXPECT_EQ(rules.CheckReturnCardsChoice(&r, &hearts, short_hand.data(), 4, trump, kSixes), 1);
  r = returned({Card(0, 2), Card(2, 6)});
  EXPECT_EQ(rules.CheckReturnCardsChoice(&r, &hearts, short_hand.data(), 4, trump, kSixes), 0);
}

// ---- Calls --------------------------------------------------------------------------------------

class VemoCalls : public VemoScoring {
 protected:
  // The base fixture is set up first, before a deal is laid out on the rules object.
  void SetUp() override {
    VemoScoring::SetUp();
    Arrange(rules);
  }
  // Calling from the banker 0; turn order 0, 3, 2, 1, 0.
  static void Arrange(CVemoRules& r) {
    ArrangeDeal(r,
                {{BigJoker(), SmallJoker(), Card(0, 5), Card(0, 5, 1), Card(1, 5), Card(0, 8)},
                 {BigJoker(1), Card(2, 5), Card(2, 5, 1)},
                 {SmallJoker(1), Card(3, 5)},
                 {Card(1, 5, 1), Card(3, 2)}},
                {}, 0, kNoTrump, kSixes, TABLE_STATUS_RUNNING | TABLE_STATUS_CALL_TRUMP);
  }
  // An empty list makes a pass. Unused slots hold -1, and at most four cards are copied.
  static CallRecord Call(int chair, std::vector<CardId> cards) {
    CallRecord call{};
    call.chair = chair;
    FillMinusOne(call.cards, 4);
    for (size_t i = 0; i < cards.size() && i < 4; ++i) call.cards[i] = cards[i];
    call.cardCount = static_cast<int>(cards.size());
    call.pass = cards.empty();
    return call;
  }
  // Applies the call without checking it, so a test can also feed in calls that CheckCallRecord
  // would refuse. The copy is kept in last because ApplyCall writes its kind, trump suit and next
  // chair into it. The return value says whether calling has ended.
  int Apply(CallRecord call) {
    int ended = 0;
    EXPECT_EQ(rules.ApplyCall(&call, &ended), 1);
    last = call;
    return ended;
  }
  CVemoRules rules{kServerRuleOptions};
  CallRecord last{};
};

TEST_F(VemoCalls, CheckingACall) {
  const struct {
    const char* name;
    CallRecord call;
    int ok;
  } cases[] = {
      {"a big joker with a diamond six", Call(0, {BigJoker(), Card(0, 5)}), 1},
      {"a small joker with a club six", Call(0, {SmallJoker(), Card(1, 5)}), 1},
      {"a pass", Call(0, {}), 1},
      {"the joker of the other colour", Call(0, {SmallJoker(), Card(0, 5)}), 0},
      {"no level card", Call(0, {BigJoker(), Card(0, 8)}), 0},
      {"two jokers", Call(0, {BigJoker(), SmallJoker(), Card(0, 5)}), 0},
      {"no joker", Call(0, {Card(0, 5), Card(0, 5, 1)}), 0},
      {"one joker alone", Call(0, {BigJoker()}), 0},
      {"a card of another chair", Call(0, {BigJoker(), Card(2, 5)}), 0},
      {"the same card twice", Call(0, {BigJoker(), Card(0, 5), Card(0, 5)}), 0},
      {"not the current chair", Call(3, {SmallJoker(1), Card(3, 5)}), 0},
  };
  // An accepted call is recorded with the trick layer, so each case gets a fresh table.
  for (const auto& c : cases) {
    CVemoRules fresh(kServerRuleOptions);
    Arrange(fresh);
    EXPECT_EQ(fresh.CheckCallRecord(&c.call), c.ok) << c.name;
  }
  CallRecord five = Call(0, {BigJoker(), Card(0, 5)});
  // The cards themselves are still a good call, so the refusal rests on the count alone.
  five.cardCount = 5;
  EXPECT_EQ(rules.CheckCallRecord(&five), 0) << "more than four cards";
  rules.SetStatus(TABLE_STATUS_RUNNING | TABLE_STATUS_PLAY);
  const CallRecord valid = Call(0, {BigJoker(), Card(0, 5)});
  EXPECT_EQ(rules.CheckCallRecord(&valid), 0) << "not calling";
}

// The counter-call needs more cards than the call it beats, so chair 2's two cards fail against
// two and chair 1's three succeed. Chair 0's later three only equal them and fail again. Five
// turns end the calling, even when the last one is a pass.
TEST_F(VemoCalls, ACounterCallLeadsToReturnedCards) {
  const CallRecord first = Call(0, {BigJoker(), Card(0, 5)});
  ASSERT_EQ(rules.CheckCallRecord(&first), 1);
  EXPECT_EQ(Apply(first), 0);
  EXPECT_EQ(last.kind, 1);
  EXPECT_EQ(last.trumpSuit, 0);
  EXPECT_EQ(last.nextChair, 3);
  EXPECT_EQ(rules.GetDealState()->cards[Card(0, 5)].state, CARD_STATE_PLAYED);
  EXPECT_EQ(Apply(Call(3, {})), 0);
  const CallRecord equal = Call(2, {SmallJoker(1), Card(3, 5)});
  EXPECT_EQ(rules.CheckCallRecord(&equal), 0) << "as many cards is no counter-call";
  EXPECT_EQ(Apply(Call(2, {})), 0);
  const CallRecord counter = Call(1, {BigJoker(1), Card(2, 5), Card(2, 5, 1)});
  ASSERT_EQ(rules.CheckCallRecord(&counter), 1);
  EXPECT_EQ(Apply(counter), 0);
  EXPECT_EQ(last.kind, 2);
  EXPECT_EQ(rules.GetDealState()->latestCaller, 1);
  const CallRecord again = Call(0, {BigJoker(), Card(0, 5), Card(0, 5, 1)});
  EXPECT_EQ(rules.CheckCallRecord(&again), 0) << "nor is it on the fifth call";
  EXPECT_EQ(Apply(Call(0, {})), 1) << "the fifth call ends calling";
  EXPECT_EQ(last.callingOver, 1);
  EXPECT_EQ(rules.GetDealState()->calls[0].cardCount, 2) << "a fifth pass stores nothing";

  rules.SettleTrump();
  EXPECT_EQ(rules.GetTrump(), 2);
  EXPECT_EQ(rules.GetBanker(), 1) << "on an open deal the caller becomes banker";
  EXPECT_EQ(rules.GetStatus(), TABLE_STATUS_RUNNING | TABLE_STATUS_RETURN_CARDS);
  EXPECT_EQ(rules.GetCurrentChair(), 1);
  // 22 * 1000 + 1000 gives a limit of 23000 for this phase.
  EXPECT_EQ(rules.GetTurnLimit(), (20 + 2) * 1000u + 1000u);
  EXPECT_EQ(rules.IsReturnPending(), 1);
  EXPECT_EQ(rules.GetDealState()->calls[1].cardCount, 0) << "the latest call is cleared";
  EXPECT_EQ(rules.GetDealState()->cards[Card(2, 5)].state, CARD_STATE_HAND);
  EXPECT_EQ(rules.GetDealState()->cards[Card(0, 5)].state, CARD_STATE_PLAYED)
      << "the earlier caller's cards wait for the return";
  EXPECT_EQ(rules.GetTeam(1), rules.GetTeam(3));
}

// No other chair answers the call, so no cards have to be returned and the table goes straight to
// the bury. The rank checks show that settling also rebuilt the ranks: both club sixes are equal
// and stand above the diamond six.
TEST_F(VemoCalls, ASingleCallLeadsToTheBury) {
  EXPECT_EQ(Apply(Call(0, {SmallJoker(), Card(1, 5)})), 0);
  for (int chair : {3, 2, 1, 0}) Apply(Call(chair, {}));
  rules.SettleTrump();
  EXPECT_EQ(rules.GetTrump(), 1);
  EXPECT_EQ(rules.GetStatus(), TABLE_STATUS_RUNNING | TABLE_STATUS_BURY_BOTTOM);
  EXPECT_EQ(rules.GetCurrentChair(), 0);
  EXPECT_EQ(rules.GetDealState()->cards[Card(1, 5)].state, CARD_STATE_HAND);
  EXPECT_EQ(rules.GetCardRank(Card(1, 5)), rules.GetCardRank(Card(1, 5, 1)));
  EXPECT_GT(rules.GetCardRank(Card(1, 5)), rules.GetCardRank(Card(0, 5)));
}

// Three jokers and no level card end the calling at once, without waiting for the other chairs.
// With no trump to settle there is no bury either, and play begins directly with the jokers back
// in the hand.
TEST_F(VemoCalls, JokersAloneEndCallingWithoutTrump) {
  ArrangeDeal(rules, {{BigJoker(), SmallJoker(), BigJoker(1)}, {}, {}, {}}, {}, 0, kNoTrump, kSixes,
              TABLE_STATUS_RUNNING | TABLE_STATUS_CALL_TRUMP);
  const CallRecord jokers = Call(0, {BigJoker(), SmallJoker(), BigJoker(1)});
  ASSERT_EQ(rules.CheckCallRecord(&jokers), 1);
  EXPECT_EQ(Apply(jokers), 1);
  EXPECT_EQ(last.trumpSuit, -1);
  rules.SettleTrump();
  EXPECT_EQ(rules.GetTrump(), kNoTrump);
  EXPECT_EQ(rules.GetStatus(), TABLE_STATUS_RUNNING | TABLE_STATUS_PLAY);
  EXPECT_EQ(rules.GetDealState()->cards[BigJoker()].state, CARD_STATE_HAND);
  EXPECT_EQ(rules.GetDealState()->calls[0].cardCount, 0);
}

TEST_F(VemoCalls, AWeakerCallChangesNothing) {
  Apply(Call(0, {BigJoker(), Card(0, 5), Card(0, 5, 1)}));
  // Two cards without a joker, against a call of three. It goes past the check to show that
  // ApplyCall itself keeps the stronger call, and that it replaces the kind sent with 0.
  CallRecord weaker = Call(3, {Card(1, 5, 1), Card(3, 2)});
  weaker.kind = 7;
  Apply(weaker);
  EXPECT_EQ(rules.GetTrump(), 0);
  EXPECT_EQ(rules.GetDealState()->latestCaller, 0);
  EXPECT_EQ(last.kind, 0);  // the sender's kind is not taken
}

TEST_F(VemoCalls, APassClaimingACounterCallOpensNoReturnedCards) {
  Apply(Call(0, {BigJoker(), Card(0, 5)}));
  // The claimed kind has to be overwritten when the pass is applied. If it were kept, settling
  // would open the return phase although nobody had countered.
  CallRecord pass = Call(3, {});
  pass.kind = 2;
  Apply(pass);
  EXPECT_EQ(last.kind, 0);
  for (int chair : {2, 1, 0}) Apply(Call(chair, {}));
  rules.SettleTrump();
  EXPECT_EQ(rules.IsReturnPending(), 0);
  EXPECT_EQ(rules.GetStatus(), TABLE_STATUS_RUNNING | TABLE_STATUS_BURY_BOTTOM);
}

// A longer call from the chair that already leads replaces its own earlier one but stays kind 1.
// No other caller has cards on the table, so nothing is left to return.
TEST_F(VemoCalls, TheSameChairCallingAgainIsNoCounterCall) {
  Apply(Call(0, {BigJoker(), Card(0, 5)}));
  for (int chair : {3, 2, 1}) Apply(Call(chair, {}));
  EXPECT_EQ(Apply(Call(0, {BigJoker(), Card(0, 5), Card(0, 5, 1)})), 1);
  EXPECT_EQ(last.kind, 1);
  EXPECT_EQ(rules.GetDealState()->calls[0].cardCount, 3);
  EXPECT_EQ(rules.GetDealState()->cards[Card(0, 5, 1)].state, CARD_STATE_PLAYED);
  rules.SettleTrump();
  EXPECT_EQ(rules.IsReturnPending(), 0);
}

// Uses a full shuffled deal with a fixed seed instead of an arranged one, because the count of
// cards per chair matters here. The caller is read from the rules each turn, since the test does
// not choose the banker.
TEST_F(VemoCalls, NobodyCallsAndTheBottomIsDealtOut) {
  CVemoRules real;
  real.SetShuffleSeed(3);
  for (int chair = 0; chair < 4; ++chair) {
    auto player = std::make_unique<PlayerRecord>();
    player->userId = 30 + chair;
    player->chair = chair;
    real.AddPlayer(player);
  }
  int failed = -1;
  ASSERT_EQ(real.StartGame(&failed, StartGameArgs{}), START_OK);
  int ended = 0;
  for (int turn = 0; turn < 5; ++turn) {
    CallRecord pass = Call(real.GetCurrentChair(), {});
    ASSERT_EQ(real.CheckCallRecord(&pass), 1);
    real.ApplyCall(&pass, &ended);
  }
  ASSERT_EQ(ended, 1);
  real.SettleTrump();
  EXPECT_EQ(real.GetTrump(), kNoTrump);
  EXPECT_EQ(real.GetStatus(), TABLE_STATUS_RUNNING | TABLE_STATUS_PLAY);
  EXPECT_EQ(real.GetCurrentChair(), real.GetBanker());
  EXPECT_EQ(real.DealOutBottom(), 8);
  // A hand of 25 grows by two from the eight bottom cards, 25 + 8 / 4 = 27. Slots 100 to 107 go
  // round the chairs by j % 4, so 100 and 104 belong to chair 0.
  for (int chair = 0; chair < 4; ++chair) EXPECT_EQ(real.GetHandCount(chair), 27);
  for (int j = 100; j < 108; ++j) {
    EXPECT_EQ(real.GetDealState()->cards[j].owner, j % 4);
    EXPECT_EQ(real.GetDealState()->cards[j].state, CARD_STATE_HAND);
  }
  for (int k = 0; k < 8; ++k) EXPECT_EQ(real.GetBottomCards()[k], -1);
  EXPECT_EQ(real.DealOutBottom(), 0) << "nothing left to deal";
}

}  // namespace
