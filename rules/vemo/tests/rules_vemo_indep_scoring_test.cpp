// Calls and their settling, level steps and tribute counts, result units and levels, the tribute
// plan, and the tribute and return choosers and checks.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "rules/tests/support/rules_vemo_indep_fixture.h"

namespace {

using namespace indep;

// An empty list makes a pass. Zeroing the record leaves trumpSuit and kind at 0 until ApplyCall
// fills them in, and slots past the given cards hold kNoCard instead of 0.
CallRecord MakeCall(int chair, const std::vector<CardId>& cards) {
  CallRecord c;
  std::memset(&c, 0, sizeof c);
  c.chair = chair;
  c.pass = cards.empty() ? 1 : 0;
  c.cardCount = static_cast<int32_t>(cards.size());
  c.kind = 0;
  for (int i = 0; i < 4; ++i) c.cards[i] = i < static_cast<int>(cards.size()) ? cards[i] : kNoCard;
  return c;
}

// ---- Calls ------------------------------------------------------------------------------------

TEST(IndepCalls, CallSuitIsTheLastSuitCard) {
  struct Case {
    std::vector<CardId> cards;
    int expected;
  };
  // The scan keeps the suit of the last card that is not a joker, so a joker after the suit card
  // changes nothing: small joker, suit 2, big joker gives 2. With two suits the later one wins,
  // and jokers alone or no cards give -1, the value that also stands for no trump.
  const Case cases[] = {
      {{SmallJoker(), Card(2, 7), BigJoker()}, 2},
      {{Card(0, 3), Card(1, 3)}, 1},
      {{Card(3, 3), BigJoker(1)}, 3},
      {{SmallJoker(), BigJoker()}, -1},
      {{}, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CVemoRules::GetCallSuit(c.cards.data(), static_cast<int>(c.cards.size())),
              c.expected);
}

// Starts each test in the calling phase with chair 0 to act. Tests take real cards from the dealt
// hands, build records with MakeCall and feed them through Apply; the turn runs downwards, 0, 3,
// 2, 1.
class IndepCallFlow : public testing::Test {
 protected:
  void SetUp() override {
    t.rules.SetStartStatus();
    t.rules.SetCurrentChair(0);
  }
  // The first cards of the chair's hand that match.
  std::vector<CardId> Take(int chair, int n, const std::function<bool(CardId)>& match) {
    // Cards handed out before are skipped, so two calls in one test never share a card. The count
    // is checked here, so a deal whose hand lacks the wanted cards shows up with its chair.
    std::vector<CardId> got;
    for (CardId c : t.Hand(chair))
      if (static_cast<int>(got.size()) < n && match(c) && !used.count(c)) got.push_back(c);
    EXPECT_EQ(static_cast<int>(got.size()), n) << "chair " << chair;
    used.insert(got.begin(), got.end());
    return got;
  }
  // Jokers have suit 4, so asking for suits 0 to 3 leaves them out.
  std::vector<CardId> OfSuit(int chair, int n, int suit) {
    return Take(chair, n, [suit](CardId c) { return SuitOf(c) == suit; });
  }
  // Takes the record by reference because ApplyCall writes kind and trumpSuit back into it. The
  // return value is the flag that calling is over, while acceptance of the call is checked here
  // for each test.
  int Apply(CallRecord& call) {
    int ended = 0;
    EXPECT_EQ(t.rules.ApplyCall(&call, &ended), 1);
    return ended;
  }
  Table t;
  std::set<CardId> used;
};

TEST_F(IndepCallFlow, CallsCounterCallsAndKinds) {
  // Held by reference, so the later checks see what each ApplyCall has written.
  DealState& deal = t.Deal();
  const auto first = OfSuit(0, 1, 1);
  CallRecord c0 = MakeCall(0, first);
  EXPECT_EQ(Apply(c0), 0);
  // Kind 1 is a plain call; kind 2 below is a call over another chair's earlier one.
  EXPECT_EQ(c0.kind, 1);
  EXPECT_EQ(c0.trumpSuit, 1);
  EXPECT_EQ(t.rules.GetTrump(), 1);
  EXPECT_EQ(deal.latestCaller, 0);
  EXPECT_EQ(t.rules.GetCurrentChair(), 3);
  EXPECT_EQ(t.rules.GetCallCount(), 1);
  EXPECT_EQ(deal.calls[0].cardCount, 1);
  EXPECT_EQ(deal.calls[0].kind, 1);
  EXPECT_EQ(t.Record(first[0]).state, CARD_STATE_PLAYED);
  EXPECT_EQ(t.Record(first[0]).owner, 0);
  // The size of a card record is the number of cards in its call: 1 here, 2 for each card of the
  // pair below.
  EXPECT_EQ(t.Record(first[0]).size, 1);

  const auto counter = OfSuit(3, 2, 2);
  CallRecord c3 = MakeCall(3, counter);
  EXPECT_EQ(Apply(c3), 0);
  EXPECT_EQ(c3.kind, 2);
  EXPECT_EQ(c3.trumpSuit, 2);
  EXPECT_EQ(deal.latestCaller, 3);
  EXPECT_EQ(t.rules.GetCurrentChair(), 2);
  // A set leaves open which card gets which position, yet still proves that the two differ and are
  // exactly 0 and 1.
  std::set<int> positions;
  for (CardId c : counter) {
    EXPECT_EQ(t.Record(c).state, CARD_STATE_PLAYED);
    EXPECT_EQ(t.Record(c).size, 2);
    positions.insert(t.Record(c).position);
  }
  EXPECT_EQ(positions, (std::set<int>{0, 1}));

  // The latest caller calling again is not a counter-call.
  CallRecord again = MakeCall(3, OfSuit(3, 2, 0));
  // The turn stands at chair 2, but chair 3 calls and is accepted: ApplyCall takes the caller from
  // the record, not from the current chair.
  Apply(again);
  EXPECT_EQ(again.kind, 1);
  EXPECT_EQ(again.trumpSuit, 0);
  EXPECT_EQ(deal.latestCaller, 3);
}

TEST_F(IndepCallFlow, FifthCallWithoutCardsEndsCallingAndStoresNothing) {
  DealState& deal = t.Deal();
  CallRecord c0 = MakeCall(0, OfSuit(0, 1, 1));
  EXPECT_EQ(Apply(c0), 0);
  // One call and three passes make a full round, and even the last pass does not report the end.
  // Calling ends with the fifth record.
  for (int chair : {3, 2, 1}) {
    CallRecord pass = MakeCall(chair, {});
    EXPECT_EQ(Apply(pass), 0) << chair;
  }
  // A copy by value, taken before the fifth call, so that the comparison of the raw bytes shows
  // any change to the stored record of chair 0.
  const CallRecord stored = deal.calls[0];
  CallRecord fifth = MakeCall(0, {});
  EXPECT_EQ(Apply(fifth), 1);
  EXPECT_EQ(std::memcmp(&deal.calls[0], &stored, sizeof stored), 0);
  EXPECT_EQ(deal.latestCaller, 0);
}

// Chair 3 calls one card, two chairs pass, and chair 3 then calls again as the fifth. Its first
// card must go back to the hand, or it would stay shown without belonging to a stored call.
TEST_F(IndepCallFlow, FifthCallWithCardsReturnsTheEarlierOnes) {
  DealState& deal = t.Deal();
  CallRecord c0 = MakeCall(0, OfSuit(0, 1, 1));
  Apply(c0);
  const auto earlier = OfSuit(3, 1, 0);
  CallRecord c3 = MakeCall(3, earlier);
  Apply(c3);
  for (int chair : {2, 1}) {
    CallRecord pass = MakeCall(chair, {});
    Apply(pass);
  }
  const auto later = OfSuit(3, 2, 2);
  CallRecord fifth = MakeCall(3, later);
  EXPECT_EQ(Apply(fifth), 1);
  EXPECT_EQ(t.Record(earlier[0]).state, CARD_STATE_HAND);
  EXPECT_EQ(t.Record(earlier[0]).owner, 3);
  for (CardId c : later) EXPECT_EQ(t.Record(c).state, CARD_STATE_PLAYED);
  // Calls are stored by chair, so the new call replaces the one chair 3 made before: cardCount
  // goes from 1 to 2.
  EXPECT_EQ(deal.calls[3].cardCount, 2);
  EXPECT_EQ(deal.calls[3].cards[0], later[0]);
  EXPECT_EQ(deal.latestCaller, 3);
}

TEST_F(IndepCallFlow, CounterCallLeadsToReturnedCards) {
  DealState& deal = t.Deal();
  const auto first = OfSuit(0, 1, 1);
  CallRecord c0 = MakeCall(0, first);
  Apply(c0);
  const auto counter = OfSuit(3, 2, 2);
  CallRecord c3 = MakeCall(3, counter);
  Apply(c3);
  // Only two calls were made and neither ended the calling; SettleTrump works from the calls
  // stored so far and does not wait for the end flag.
  EXPECT_EQ(t.rules.SettleTrump(), 1);
  EXPECT_EQ(t.rules.IsReturnPending(), 1);
  // One snapshot for both checks: the return phase must be on and the other four phases off, so
  // phases never overlap after settling.
  const int32_t status = t.rules.GetStatus();
  EXPECT_NE(status & TABLE_STATUS_RETURN_CARDS, 0);
  EXPECT_EQ(status & (TABLE_STATUS_CALL_TRUMP | TABLE_STATUS_TRIBUTE | TABLE_STATUS_BURY_BOTTOM |
                      TABLE_STATUS_PLAY),
            0);
  EXPECT_EQ(t.rules.GetTrump(), 2);
  // The latest caller takes its cards back; the earlier caller's stay shown.
  for (CardId c : counter) {
    EXPECT_EQ(t.Record(c).state, CARD_STATE_HAND);
    EXPECT_EQ(t.Record(c).owner, 3);
  }
  EXPECT_EQ(deal.calls[3].cardCount, 0);
  EXPECT_EQ(t.Record(first[0]).state, CARD_STATE_PLAYED);
  // A first deal: the latest caller becomes banker, with its partner.
  EXPECT_EQ(t.rules.GetBanker(), 3);
  // Partners sit opposite each other, so 3 and 1 are a team and 3 and 0 are not.
  EXPECT_EQ(t.rules.IsSameTeam(3, 1), 1);
  EXPECT_EQ(t.rules.IsSameTeam(3, 0), 0);
  EXPECT_EQ(t.rules.GetCurrentChair(), 3);
  // The limit depends on the phase: 23000 here, 33000 for the bury, 18000 for tribute and 26000
  // for play, where the extra 2 is not added.
  EXPECT_EQ(t.rules.GetTurnLimit(), (20u + 2u) * 1000u + 1000u);
  // The rank tables follow the settled trump.
  EXPECT_EQ(t.rules.GetCardRank(Card(2, 13)), ExpectedRanks(2, t.rules.GetLevel())[Card(2, 13)]);
}

TEST_F(IndepCallFlow, SingleCallLeadsToTheBury) {
  const auto first = OfSuit(1, 1, 0);
  // The fixture leaves the turn at chair 0, so it is moved to the chair that calls first.
  t.rules.SetCurrentChair(1);
  CallRecord c1 = MakeCall(1, first);
  Apply(c1);
  for (int chair : {0, 3, 2}) {
    CallRecord pass = MakeCall(chair, {});
    Apply(pass);
  }
  EXPECT_EQ(t.rules.SettleTrump(), 1);
  // Nobody called over chair 1, so no other caller has cards on show and the return phase is
  // skipped.
  EXPECT_EQ(t.rules.IsReturnPending(), 0);
  EXPECT_EQ(t.rules.IsBuryPending(), 1);
  EXPECT_NE(t.rules.GetStatus() & TABLE_STATUS_BURY_BOTTOM, 0);
  EXPECT_EQ(t.rules.GetStatus() & TABLE_STATUS_CALL_TRUMP, 0);
  EXPECT_EQ(t.rules.GetTrump(), 0);
  // The caller gets its card back and its stored call is emptied, so the card can be used in the
  // bury and in play.
  EXPECT_EQ(t.Record(first[0]).state, CARD_STATE_HAND);
  EXPECT_EQ(t.Deal().calls[1].cardCount, 0);
  EXPECT_EQ(t.rules.GetBanker(), 1);
  EXPECT_EQ(t.rules.GetCurrentChair(), 1);
  EXPECT_EQ(t.rules.GetTurnLimit(), (30u + 2u) * 1000u + 1000u);
}

TEST_F(IndepCallFlow, JokerCallMeansNoTrumpAndPlay) {
  int caller = -1;
  // Searches the chairs in order for one holding a joker. The outer loop stops once a caller is
  // set; the rest of that hand can only set the same chair again.
  for (int c = 0; c < 4 && caller < 0; ++c)
    for (CardId id : t.Hand(c))
      if (SuitOf(id) == 4) caller = c;
  // This must stop the test, since a caller of -1 would be used as a chair in the lines below.
  ASSERT_GE(caller, 0);
  const auto jokers = Take(caller, 1, [](CardId c) { return SuitOf(c) == 4; });
  t.rules.SetCurrentChair(caller);
  CallRecord call = MakeCall(caller, jokers);
  // A call of jokers alone ends the calling at once, with no passes awaited, unlike the suit calls
  // above, which return 0.
  EXPECT_EQ(Apply(call), 1);
  EXPECT_EQ(call.trumpSuit, -1);
  EXPECT_EQ(t.rules.SettleTrump(), 1);
  EXPECT_EQ(t.rules.GetTrump(), -1);
  EXPECT_EQ(t.rules.IsReturnPending(), 0);
  EXPECT_EQ(t.rules.IsTributePending(), 0);
  EXPECT_EQ(t.rules.IsBuryPending(), 0);
  const int32_t status = t.rules.GetStatus();
  // With no trump the deal goes straight to play; there is no bury, even though the caller becomes
  // banker.
  EXPECT_NE(status & TABLE_STATUS_PLAY, 0);
  EXPECT_EQ(status & (TABLE_STATUS_CALL_TRUMP | TABLE_STATUS_BURY_BOTTOM |
                      TABLE_STATUS_RETURN_CARDS | TABLE_STATUS_TRIBUTE),
            0);
  // Once trump is settled no card is still on show, whoever held it.
  for (const DealCardRecord& rec : t.Deal().cards) EXPECT_NE(rec.state, CARD_STATE_PLAYED);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(t.Deal().calls[c].cardCount, 0);
  EXPECT_EQ(t.rules.GetBanker(), caller);
  EXPECT_EQ(t.rules.GetCurrentChair(), caller);
  EXPECT_EQ(t.rules.GetTurnLimit(), 25u * 1000u + 1000u);
  // No card is a trump now.
  EXPECT_EQ(t.rules.IsTrump(4, 2, -1, t.rules.GetLevel()), 0);
}

// ---- Level steps and tribute counts -----------------------------------------------------------

TEST(IndepScoring, LevelStepsAndTributeCounts) {
  // Both bounds are inclusive and count the catchers' points; tribute is the number of cards owed
  // after such a deal.
  struct Row {
    int from, to, tribute;
  };
  // With a trump; the bounds without trump follow in the second table.
  const Row withTrump[] = {{0, 0, 6},     {1, 20, 3},    {21, 40, 2},   {41, 60, 1},
                           {61, 79, 0},   {80, 99, 0},   {100, 119, 1}, {120, 139, 2},
                           {140, 159, 3}, {160, 179, 4}, {180, 199, 5}, {200, 320, 6}};
  // Without trump the bands are 25 points wide instead of 20 and the bank falls at 100 instead of
  // 80. Thus 79 points lose no bank here, and 125 points cost one tribute card instead of two.
  const Row noTrump[] = {{0, 0, 6},     {1, 25, 3},    {26, 50, 2},   {51, 75, 1},
                         {76, 99, 0},   {100, 124, 0}, {125, 149, 1}, {150, 174, 2},
                         {175, 199, 3}, {200, 224, 4}, {225, 249, 5}, {250, 400, 6}};
  CVemoRules r;
  ResultBlock result;
  std::memset(&result, 0, sizeof result);
  for (int trump : {3, -1}) {
    r.SetTrumpSuit(trump);
    const int threshold = trump < 0 ? 100 : 80;
    // Each band is probed at its ends and its middle; for 1 to 20 that means 1, 10 and 20, so a
    // bound that is off by one shows up.
    for (const Row& row : trump < 0 ? noTrump : withTrump)
      for (int c : {row.from, (row.from + row.to) / 2, row.to}) {
        SCOPED_TRACE(testing::Message() << "trump " << trump << " points " << c);
        // The points are set on the whole block while only the address of its table is passed
        // below, so the table has to stay inside a ResultBlock for the points to be found.
        result.catchersPoints = c;
        // 7 is neither 0 nor 1, so finding it afterwards proves that the flag is left untouched
        // when the banker's side holds.
        int won = 7;
        const int steps = r.GetLevelSteps(&result.table, 0, &won);
        // Holding the bank is worth one level however few points the catchers made; the margin
        // shows only in the tribute count.
        if (c < threshold) {
          EXPECT_EQ(steps, 1);
          EXPECT_EQ(won, 7);
        } else {
          EXPECT_EQ(steps, 0);
          EXPECT_EQ(won, 1);
        }
        // Read after GetLevelSteps, which works out the count from the points and leaves it in the
        // rules object.
        EXPECT_EQ(r.GetTributeCount(), row.tribute);
      }
  }
}

TEST(IndepScoring, RaisingLevelsSkipsTheJackAndWraps) {
  struct Case {
    int from, steps, to, wrap;
  };
  // Level 10, the jack, is stepped over: 9 plus 1 is 11, and 8 plus 2 goes 9, 11. After 13, the
  // ace, counting restarts at 1 with the wrap flag set, so 13 plus 2 is 2. Zero steps change
  // nothing.
  const Case cases[] = {{8, 1, 9, 0},  {9, 1, 11, 0}, {12, 1, 13, 0}, {13, 1, 1, 1}, {8, 2, 11, 0},
                        {12, 2, 1, 1}, {13, 2, 2, 1}, {1, 3, 4, 0},   {4, 0, 4, 0}};
  CVemoRules r;
  for (const Case& c : cases) {
    r.SetChairLevel(2, c.from);
    int wrap = 0;
    EXPECT_EQ(r.RaiseLevel(2, c.steps, &wrap), c.to) << c.from << " + " << c.steps;
    EXPECT_EQ(r.GetChairLevel(2), c.to);
    EXPECT_EQ(wrap != 0, c.wrap != 0) << c.from << " + " << c.steps;
  }
}

// ---- Results of whole deals -------------------------------------------------------------------

struct ResultCase {
  // Becomes the last part of the test's name, so it must be unique and use only letters, digits
  // and underscores.
  const char* name;
  int trump;
  int bankerLevel;
  int catchersPoints;
  bool held;
  // On a wrap the result reports a tribute count of 0, but the units are still worked out from
  // this number.
  int tribute;
  int bankerLevelAfter;  // 1 everywhere on a wrap
  bool wrap;
};

class IndepResult : public testing::TestWithParam<ResultCase> {
 protected:
  // A deal whose last trick the banker's partner wins, then the given catchers' points.
  void PlayDeal(const ResultCase& c) {
    // The tricks are played before any value of the case is set, so they run the same way in every
    // case. The points they brought are then overwritten below.
    DealToLastTrick(t, 2);
    for (int trick = 0; trick < 25; ++trick)
      PlaySingleTrick(t, {{0, 0}, {1, 0}, {2, BigJoker()}, {3, 0}});
    t.rules.SetTrumpSuit(c.trump);
    t.rules.SetLevel(c.bankerLevel);
    // Even chairs are the banker's side and get the level under test; the catchers stay at 4, so
    // any unwanted change to their level shows.
    for (int chair = 0; chair < 4; ++chair)
      t.rules.SetChairLevel(chair, chair % 2 == 0 ? c.bankerLevel : 4);
    t.rules.GetChairState(1)->points = c.catchersPoints / 2;
    // Takes the remainder, so odd totals survive the halving: 35 splits into 17 and 18.
    t.rules.GetChairState(3)->points = c.catchersPoints - c.catchersPoints / 2;
    t.rules.GetChairState(0)->points = 0;
    t.rules.GetChairState(2)->points = 0;
  }
  Table t{kClientRuleOptions, 41};
};

TEST_P(IndepResult, UnitsLevelsBankerAndTribute) {
  const ResultCase& c = GetParam();
  PlayDeal(c);
  ResultBlock result;
  std::memset(&result, 0, sizeof result);
  t.rules.BuildResult(&result, sizeof result, 0, 0);

  EXPECT_EQ(result.catchersPoints, c.catchersPoints);
  // The banker's partner won the last trick, so the catchers get nothing for the bottom cards.
  EXPECT_EQ(result.bottomCaught, 0);
  // Each winner gains one unit more than the tribute count and each loser pays the same: 125
  // points with trump give 2 cards, so catchers get 3 and the banker's side -3. A wrap adds 3 to
  // all four chairs, so ace_wraps gives 7 and -1.
  const int u = c.tribute + 1;
  const int extra = c.wrap ? 3 : 0;
  for (int chair = 0; chair < 4; ++chair) {
    const bool bankerSide = chair % 2 == 0;
    const int units = (bankerSide == c.held ? u : -u) + extra;
    EXPECT_EQ(result.table.units[chair], units) << "chair " << chair;
    // A wrap puts both teams back to level 1, not just the one that passed the ace.
    const int level = c.wrap ? 1 : bankerSide ? c.bankerLevelAfter : 4;
    EXPECT_EQ(result.levels[chair], level) << "chair " << chair;
    EXPECT_EQ(t.rules.GetChairLevel(chair), level) << "chair " << chair;
  }
  EXPECT_EQ(result.wrap != 0, c.wrap);
  EXPECT_EQ(result.wrapped, c.wrap ? 1 : 0);
  EXPECT_EQ(result.tributeCount, c.wrap ? 0 : c.tribute);
  // After a wrap the next banker is only checked to be a real chair, because the next deal is an
  // open one.
  if (c.wrap) {
    EXPECT_TRUE(result.nextBanker >= 0 && result.nextBanker < 4) << result.nextBanker;
  } else {
    // A held bank passes to the partner of banker 0; a lost one goes to chair 3, the chair just
    // before.
    EXPECT_EQ(result.nextBanker, c.held ? 2 : 3);
  }
  EXPECT_EQ(result.freeToLeave, 1);  // no room settings
  EXPECT_EQ(result.const5, 5);

  // The next deal: tribute only after a deal that did not wrap.
  t.rules.StartDeal();
  EXPECT_EQ(t.rules.IsOpenDeal() != 0, c.wrap);
  const bool tribute = !c.wrap && c.tribute > 0;
  EXPECT_EQ(t.rules.IsTributePending() != 0, tribute);
  const TributePlanEntry* plan = t.rules.GetTributePlan();
  if (!tribute) {
    if (!c.wrap) {
      for (int chair = 0; chair < 4; ++chair) EXPECT_EQ(plan[chair].gives, 0);
    }
    return;
  }
  // Banker 0: chair 1 gives to 0, chair 3 to 2 when there are two or more cards.
  EXPECT_EQ(plan[1].gives, 1);
  // This is the plan for banker 0 even where nextBanker is 2 or 3, since nothing here calls
  // SetBanker before StartDeal.
  EXPECT_EQ(plan[0].receives, 1);
  // The first pair takes the larger half: 3 cards split into 2 from chair 1 and 1 from chair 3.
  EXPECT_EQ(plan[1].cardCount, (c.tribute + 1) / 2);
  EXPECT_EQ(plan[3].gives, c.tribute >= 2 ? 1 : 0);
}

// The cases sit on both sides of each threshold, 79 and 80 with trump, 99 and 100 without, and
// also cover the skipped jack and the wrap at the ace.
INSTANTIATE_TEST_SUITE_P(
    Cases, IndepResult,
    testing::Values(ResultCase{"clean_sweep", 3, 4, 0, true, 6, 5, false},
                    ResultCase{"points_35", 3, 4, 35, true, 2, 5, false},
                    ResultCase{"points_60", 3, 4, 60, true, 1, 5, false},
                    ResultCase{"points_79", 3, 4, 79, true, 0, 5, false},
                    ResultCase{"points_80_take_the_bank", 3, 4, 80, false, 0, 4, false},
                    ResultCase{"points_125", 3, 4, 125, false, 2, 4, false},
                    ResultCase{"points_200", 3, 4, 200, false, 6, 4, false},
                    ResultCase{"no_trump_79_holds", -1, 4, 79, true, 0, 5, false},
                    ResultCase{"no_trump_99_holds", -1, 4, 99, true, 0, 5, false},
                    ResultCase{"no_trump_100", -1, 4, 100, false, 0, 4, false},
                    ResultCase{"no_trump_150", -1, 4, 150, false, 2, 4, false},
                    ResultCase{"ten_skips_the_jack", 3, 9, 50, true, 1, 11, false},
                    ResultCase{"ace_wraps", 3, 13, 10, true, 3, 1, true}),
    [](const testing::TestParamInfo<ResultCase>& param_info) {
      return std::string(param_info.param.name);
    });

// ---- The tribute plan -------------------------------------------------------------------------

TEST(IndepTribute, PlanForEveryBankerAndCount) {
  for (int banker = 0; banker < 4; ++banker)
    for (int count = 1; count <= 6; ++count) {
      SCOPED_TRACE(testing::Message() << "banker " << banker << " count " << count);
      CVemoRules r;
      r.CreateTableState();
      r.BuildTributePlan(count, banker);
      const TributePlanEntry* plan = r.GetTributePlan();
      for (int chair = 0; chair < 4; ++chair) {
        // The distance from the banker in chair order; adding 4 keeps it from going negative, as
        // for chair 0 and banker 3, where it is 1.
        const int rel = (chair - banker + 4) % 4;
        // Indexed by that distance. The partner in a plan is the other end of the exchange, not
        // the teammate: the banker with the next chair, and the two remaining chairs with each
        // other.
        const int partners[4] = {1, 0, 3, 2};
        const int gives = count == 1 ? rel == 1 : (rel == 1 || rel == 3);
        const int receives = count == 1 ? rel == 0 : (rel == 0 || rel == 2);
        // Both ends of a pair hold the same number, with the odd card in the banker's pair: 5
        // cards are 3 and 2.
        int cards = rel <= 1 ? (count + 1) / 2 : count / 2;
        if (count == 1) cards = rel <= 1 ? 1 : 0;
        EXPECT_EQ(plan[chair].gives, gives) << "chair " << chair;
        EXPECT_EQ(plan[chair].receives, receives) << "chair " << chair;
        // The partner is filled in for all chairs, even for the second pair when a single card
        // leaves it with nothing to exchange.
        EXPECT_EQ(plan[chair].partner, (banker + partners[rel]) % 4) << "chair " << chair;
        EXPECT_EQ(plan[chair].cardCount, cards) << "chair " << chair;
        EXPECT_EQ(plan[chair].zero16, 0);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(plan[chair].cards[k], 0);
      }
    }
}

TEST(IndepTribute, TributePhaseStartsWithTheChairBeforeTheBanker) {
  // A deal that did not wrap leaves tribute count 2; the next deal starts with tribute.
  Table t(kClientRuleOptions, 41);
  DealToLastTrick(t, 2);
  for (int trick = 0; trick < 25; ++trick)
    PlaySingleTrick(t, {{0, 0}, {1, 0}, {2, BigJoker()}, {3, 0}});
  // 30 points give two cards in the band with trump (21 to 40) and in the one without (26 to 50),
  // so the count does not depend on the trump of the finished deal.
  t.rules.GetChairState(1)->points = 30;
  t.rules.GetChairState(3)->points = 0;
  ResultBlock result;
  t.rules.BuildResult(&result, sizeof result, 0, 0);
  // Stops the test here if the count is wrong, since the phase checked below exists only when
  // tribute is owed.
  ASSERT_EQ(result.tributeCount, 2);
  t.rules.SetBanker(0);
  t.rules.StartDeal();
  ASSERT_EQ(t.rules.IsTributePending(), 1);
  t.rules.SetStartStatus();
  t.rules.SetCurrentChair(0);
  std::vector<CardId> shown;
  for (CardId c : t.Hand(0))
    if (SuitOf(c) == 1 && shown.empty()) shown.push_back(c);
  CallRecord call = MakeCall(0, shown);
  int ended = 0;
  t.rules.ApplyCall(&call, &ended);
  // One call and no counter-call would lead to the bury in a first deal; the pending tribute takes
  // its place.
  t.rules.SettleTrump();
  EXPECT_NE(t.rules.GetStatus() & TABLE_STATUS_TRIBUTE, 0);
  EXPECT_EQ(t.rules.GetStatus() & TABLE_STATUS_BURY_BOTTOM, 0);
  EXPECT_EQ(t.rules.GetBanker(), 0);  // not an open deal: the banker stays
  // With two cards owed, chairs 1 and 3 both give, and the turn begins at chair 3.
  EXPECT_EQ(t.rules.GetCurrentChair(), 3);
  EXPECT_EQ(t.rules.GetTurnLimit(), (15u + 2u) * 1000u + 1000u);
}

// ---- Choosers and checks for tribute and returns ----------------------------------------------

constexpr int kTrump = 3, kLevel = 5;

// Plain leaves out trump suit cards, level cards, jacks, fives, tens and kings, while a big joker
// still goes first. Once the plain cards run out, the highest of the others fill up the number.
TEST(IndepTribute, TributeCardsAreTheHighestPlainOnes) {
  CVemoRules r;
  r.SetTrump(kTrump, kLevel);
  struct Case {
    const char* name;
    int n;
    std::vector<CardId> hand, expected;
  };
  // From this hand the king, the jack, the trump ace and the level card must be passed over, so
  // the fourth pick is the queen of suit 2.
  const std::vector<CardId> mixed = {BigJoker(),  Card(0, 13), Card(1, 13),
                                     Card(3, 13), Card(0, 12), Card(1, 10),
                                     Card(2, 5),  Card(2, 11), Card(0, 3)};
  const Case cases[] = {
      {"joker then the later of two aces", 3, mixed, {BigJoker(), Card(1, 13), Card(0, 13)}},
      {"four plain cards", 4, mixed, {BigJoker(), Card(1, 13), Card(0, 13), Card(2, 11)}},
      {"nothing plain: the highest cards",
       2,
       {Card(1, 10), Card(0, 12), Card(3, 13), Card(2, 5), Card(0, 4)},
       {Card(1, 10), Card(2, 5)}},
      {"one plain, then the highest",
       2,
       {Card(0, 7), Card(1, 10), Card(3, 2)},
       {Card(0, 7), Card(1, 10)}},
  };
  for (const Case& c : cases) {
    const auto hand = Slots<kVemoMaxHand>(c.hand);
    // Filled with kNoCard so that slots the picker leaves alone drop out in Valid. The lists are
    // compared in order, so the order of picking counts too.
    CardId out[4] = {kNoCard, kNoCard, kNoCard, kNoCard};
    EXPECT_EQ(
        r.PickTributeCards(c.n, hand.data(), static_cast<int>(c.hand.size()), kTrump, kLevel, out),
        static_cast<int>(c.expected.size()))
        << c.name;
    EXPECT_EQ(Valid(out, 4), c.expected) << c.name;
  }
}

TEST(IndepTribute, ReturnCardsComeFromDifferentSuits) {
  CVemoRules r;
  r.SetTrump(kTrump, kLevel);
  struct Case {
    const char* name;
    int n;
    std::vector<CardId> hand;
    int plainSuits;
    std::vector<CardId> expected;
  };
  // The picker takes the lowest plain card of each suit in suit order, whatever the order in the
  // hand. With 3 wanted and two side suits, the lowest trump fills the gap and comes first;
  // plainSuits does not count the trump suit.
  const Case cases[] = {
      {"one per side suit",
       2,
       {Card(0, 1), Card(0, 2), Card(1, 7), Card(2, 11), Card(2, 8), Card(3, 1)},
       3,
       {Card(0, 1), Card(1, 7)}},
      {"three from three suits",
       3,
       {Card(0, 2), Card(0, 1), Card(1, 8), Card(2, 11), Card(1, 7), Card(3, 1)},
       3,
       {Card(0, 1), Card(1, 7), Card(2, 11)}},
      {"a trump first when the side suits run short",
       3,
       {Card(0, 1), Card(0, 2), Card(1, 7), Card(3, 1), Card(3, 2)},
       2,
       {Card(3, 1), Card(0, 1), Card(1, 7)}},
  };
  for (const Case& c : cases) {
    const auto hand = Slots<kVemoMaxHand>(c.hand);
    const int count = static_cast<int>(c.hand.size());
    EXPECT_EQ(r.CountPlainSuits(hand.data(), count, kTrump, kLevel), c.plainSuits) << c.name;
    CardId out[4] = {kNoCard, kNoCard, kNoCard, kNoCard};
    EXPECT_EQ(r.PickReturnCards(c.n, hand.data(), count, kTrump, kLevel, out), c.n) << c.name;
    EXPECT_EQ(Valid(out, 4), c.expected) << c.name;
  }
  // Without plain cards enough: the lowest cards of the hand, and their number.
  const auto hand = Slots<kVemoMaxHand>({Card(0, 4), Card(0, 9), Card(0, 10), BigJoker()});
  CardId out[4] = {kNoCard, kNoCard, kNoCard, kNoCard};
  EXPECT_EQ(r.CountPlainSuits(hand.data(), 4, kTrump, kLevel), 0);
  EXPECT_EQ(r.PickReturnCards(2, hand.data(), 4, kTrump, kLevel, out), 2);
  // Compared as sets, because only the choice matters here and not its order.
  EXPECT_EQ(AsSet(Valid(out, 4)), AsSet({Card(0, 4), Card(0, 9)}));
}

TEST(IndepReturnCards, ChoiceAnsweringACall) {
  // Trump 2 after a counter-call; the answered call showed a club six (a level card) and a joker.
  constexpr int trump = 2, level = 5;
  CallRecord call = MakeCall(0, {Card(1, 5), SmallJoker()});
  // ApplyCall is not run in this test, so the suit it would have written is set by hand.
  call.trumpSuit = 1;
  CallRecord sameSuit = MakeCall(0, {Card(2, 5), SmallJoker()});
  sameSuit.trumpSuit = 2;
  // Holds plain clubs and hearts beside cards that may not be returned, so each refusal comes from
  // the chosen cards and not from a lack of better ones.
  const std::vector<CardId> rich = {Card(1, 7), Card(1, 8),  Card(2, 2), Card(2, 3), Card(2, 12),
                                    Card(0, 2), Card(1, 12), Card(2, 5), BigJoker(), Card(2, 10)};
  const std::vector<CardId> noClubs = {Card(2, 2), Card(2, 3), Card(0, 2), Card(3, 7)};
  struct Case {
    const char* name;
    const CallRecord* call;
    const std::vector<CardId>* hand;
    std::vector<CardId> returned;
    int expected;
  };
  // As many cards must come back as were called, here two: one of the called suit and one of the
  // trump suit, in either order. If the hand has no clubs, or the call was in the trump suit
  // itself, both must be trumps. Kings, level cards, jokers and jacks are refused even when the
  // suit fits.
  const Case cases[] = {
      {"a club and a heart", &call, &rich, {Card(1, 7), Card(2, 2)}, 1},
      {"a heart and a club", &call, &rich, {Card(2, 2), Card(1, 8)}, 1},
      {"two clubs", &call, &rich, {Card(1, 7), Card(1, 8)}, 0},
      {"a club and another suit", &call, &rich, {Card(1, 7), Card(0, 2)}, 0},
      {"too few cards", &call, &rich, {Card(1, 7)}, 0},
      {"a king", &call, &rich, {Card(1, 12), Card(2, 2)}, 0},
      {"a level card", &call, &rich, {Card(1, 7), Card(2, 5)}, 0},
      {"a joker", &call, &rich, {Card(1, 7), BigJoker()}, 0},
      {"a jack", &call, &rich, {Card(1, 7), Card(2, 10)}, 0},
      {"no clubs held: two hearts", &call, &noClubs, {Card(2, 2), Card(2, 3)}, 1},
      {"no clubs held: a heart and another", &call, &noClubs, {Card(2, 2), Card(0, 2)}, 0},
      {"call in the trump suit: hearts", &sameSuit, &rich, {Card(2, 2), Card(2, 3)}, 1},
      {"call in the trump suit: a club", &sameSuit, &rich, {Card(2, 2), Card(1, 7)}, 0},
  };
  CVemoRules r;
  r.SetTrump(trump, level);
  for (const Case& c : cases) {
    ReturnCardsRecord returned;
    std::memset(&returned, 0, sizeof returned);
    // Chair 3, who called over chair 0, hands cards back to it; the answered call above therefore
    // belongs to chair 0.
    returned.chair = 3;
    returned.target = 0;
    returned.cardCount = static_cast<int32_t>(c.returned.size());
    for (int i = 0; i < 4; ++i)
      returned.cards[i] = i < static_cast<int>(c.returned.size()) ? c.returned[i] : kNoCard;
    const auto hand = Slots<kVemoMaxHand>(*c.hand);
    EXPECT_EQ(r.CheckReturnCardsChoice(&returned, c.call, hand.data(),
                                       static_cast<int>(c.hand->size()), trump, level),
              c.expected)
        << c.name;
  }
}

}  // namespace
