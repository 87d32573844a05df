// Trick layer: teams around the banker, result units, level steps and raises, the next
// banker, and the series tests.
#include <gtest/gtest.h>

#include "platform/time/clock.h"
#include "rules/tests/support/trick_test_rules.h"

namespace {

using namespace rulestest;

// Initialising with braces gives the fields not passed in a defined value, where a plain
// declaration could leave them indeterminate; the units and levels in the record depend on that.
TrickResult ResultWith(int catchersPoints, int wraps = 0, int nextBanker = 0) {
  TrickResult r{};
  r.catchersPoints = catchersPoints;
  r.wraps = wraps;
  r.nextBanker = nextBanker;
  return r;
}

TEST(RulesTeams, PartnersAndTeams) {
  TestTrickRules r;
  r.banker_ = 1;
  EXPECT_EQ(r.GetPartnerChair(1), 3);
  EXPECT_EQ(r.GetPartnerChair(2), 0);
  EXPECT_EQ(r.AssignTeams(), 2);
  EXPECT_EQ(r.IsSameTeam(1, 3), 1);
  EXPECT_EQ(r.IsSameTeam(0, 2), 1);
  EXPECT_EQ(r.IsSameTeam(0, 1), 0);
  // Chair 9 is outside a table of four and has to give 0 instead of matching some team by
  // accident.
  EXPECT_EQ(r.IsSameTeam(0, 9), 0);
  r.currentChair_ = 2;
  EXPECT_EQ(r.IsCurrentOutsideBankerTeam(), 1);
  // With -1 there is no current chair, and the answer is 0 even though -1 is not on the banker's
  // team either.
  r.currentChair_ = -1;
  EXPECT_EQ(r.IsCurrentOutsideBankerTeam(), 0);

  // Under this option the banker plays alone: its partner chair is itself, and the three others
  // form team 1 against its team 0.
  TestTrickRules alone(RULE_OPT_CALL_TRUMP);
  alone.banker_ = 2;
  EXPECT_EQ(alone.GetPartnerChair(2), 2);
  EXPECT_EQ(alone.GetPartnerChair(0), 1);
  EXPECT_EQ(alone.GetPartnerChair(1), 0);
  alone.AssignTeams();
  EXPECT_EQ(alone.GetTeam(2), 0);
  for (int c : {0, 1, 3}) EXPECT_EQ(alone.GetTeam(c), 1) << c;
}

TEST(RulesUnits, ByCatchersPoints) {
  // The banker's side gets the missing points divided by 10, rounded up: 35 points lack 45, so 5
  // steps, and 79 lack 1, so 1 step. Zero points earn one step more, 9 instead of 8. The catchers
  // round down from 80: 95 gives 1 step and 89 gives 0. Their units are steps plus one, so winning
  // with exactly 80 still costs the banker 1 unit while raising nobody.
  struct Row {
    int points, steps, catchersWon, bankerUnits;
  };
  // Catch score 80, 10 points a step.
  const Row rows[] = {{0, 9, 0, 9},    {5, 8, 0, 8},     {35, 5, 0, 5},  {40, 4, 0, 4},
                      {79, 1, 0, 1},   {80, 0, 1, -1},   {89, 0, 1, -1}, {95, 1, 1, -2},
                      {120, 4, 1, -5}, {200, 12, 1, -13}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.points);
    TestTrickRules r;
    r.banker_ = 0;
    r.AssignTeams();
    TrickResult result = ResultWith(row.points);
    int won = 0;
    // The points lie outside base, so the pointer passed must belong to a complete TrickResult; a
    // bare base record would not do.
    EXPECT_EQ(r.GetLevelSteps(&result.base, 0, &won), row.steps);
    EXPECT_EQ(won, row.catchersWon);
    int32_t units[8] = {};
    EXPECT_EQ(r.ComputeScores(&result.base, 0, 0, units), 0);
    EXPECT_EQ(units[0], row.bankerUnits);
    EXPECT_EQ(units[2], row.bankerUnits);
    EXPECT_EQ(units[1], -row.bankerUnits);
    EXPECT_EQ(units[3], -row.bankerUnits);
  }
}

TEST(RulesUnits, DepartureMovesAPartnersLossToTheDeparted) {
  TestTrickRules r;
  r.banker_ = 0;
  r.AssignTeams();
  // Chairs 1 and 3 would lose 6 each, (80 - 20) / 10. The departed chair 1 pays both shares, so
  // the units still add up to zero: 6 + 6 - 12.
  r.SetChairDeparted(1, 1);
  TrickResult result = ResultWith(20);  // banker's side holds: catchers lose 6
  result.base.kind = RESULT_KIND_DEPARTURE;
  int32_t units[8] = {};
  r.ComputeScores(&result.base, 0, 0, units);
  EXPECT_EQ(units[1], -12);  // its partner's loss moved to it
  EXPECT_EQ(units[3], 0);
  EXPECT_EQ(units[0], 6);
  EXPECT_EQ(units[2], 6);
}

TEST(RulesLevels, RaiseWrapsAtTheTop) {
  // Levels run from 1 to 13 and then start again at 1. From 12, 15 steps reach 1 after two steps
  // and come round to 1 again after 13 more, hence two wraps.
  struct Case {
    int options, from, steps, to, wraps;
  };
  const Case cases[] = {
      {0, 5, 3, 8, 0},
      {0, 13, 2, 2, 1},
      {RULE_OPT_RANDOM_BANKER, 13, 2, 1, 1},  // the raise stops at the wrap
      {0, 12, 15, 1, 2},
      {0, 4, 0, 4, 0},
  };
  for (const Case& c : cases) {
    TestTrickRules r(c.options);
    r.SetChairLevel(2, c.from);
    int wraps = 0;
    EXPECT_EQ(r.RaiseLevel(2, c.steps, &wraps), c.to) << c.from << "+" << c.steps;
    EXPECT_EQ(wraps, c.wraps);
  }
}

TEST(RulesLevels, AdvanceRaisesTheWinningSide) {
  TestTrickRules r(0);
  r.banker_ = 1;
  r.AssignTeams();
  for (int c = 0; c < 4; ++c) r.SetChairLevel(c, 12);
  // 55 points lack 25, which rounds up to 3 steps, and 12 + 3 passes 13 and ends at 2.
  TrickResult held = ResultWith(55);  // 3 steps for the banker's side
  int won = 0, wraps = 0;
  EXPECT_EQ(r.AdvanceLevels(&held.base, 0, &won, &wraps), 2);  // chairs 1 and 3 both wrap
  EXPECT_EQ(won, 0);
  EXPECT_EQ(r.GetChairLevel(1), 2);
  EXPECT_EQ(r.GetChairLevel(3), 2);
  EXPECT_EQ(r.GetChairLevel(0), 12);

  // The second call works on the levels the first one left: chair 0 goes from 12 by 2 steps to 1,
  // while chair 1 stays at 2.
  TrickResult caught = ResultWith(105);  // 2 steps for the catchers
  won = 0;
  wraps = 0;
  EXPECT_EQ(r.AdvanceLevels(&caught.base, 0, &won, &wraps), 2);
  EXPECT_EQ(won, 1);
  EXPECT_EQ(r.GetChairLevel(0), 1);
  EXPECT_EQ(r.GetChairLevel(1), 2);
}

TEST(RulesNextBanker, ByOutcomeAndOptions) {
  TestTrickRules r(0);
  r.banker_ = 2;
  r.AssignTeams();
  TrickResult result = ResultWith(0);
  EXPECT_EQ(r.ChooseNextBankerChair(&result.base, 0, 0), 0);  // the banker's partner
  // Next means counting down: from banker 2 to 1 here, and from banker 3 to 2 below.
  EXPECT_EQ(r.ChooseNextBankerChair(&result.base, 0, 1), 1);  // the next chair off the team
  result.wraps = 1;
  EXPECT_EQ(r.ChooseNextBankerChair(&result.base, 0, 0), 0);  // no random option

  TestTrickRules random(RULE_OPT_RANDOM_BANKER);
  random.banker_ = 2;
  random.AssignTeams();
  // A seeded source makes the 200 draws repeatable, so the check that each chair turns up cannot
  // fail now and then.
  SeededRandomSource seeded(1);
  ScopedRandomSource use(seeded);
  int seen[4] = {};
  for (int i = 0; i < 200; ++i) {
    const int chair = random.ChooseNextBankerChair(&result.base, 0, 0);
    ASSERT_GE(chair, 0);
    ASSERT_LT(chair, 4);
    ++seen[chair];
  }
  for (int c = 0; c < 4; ++c) EXPECT_GT(seen[c], 0) << c;
  // The draw needs both the option and a wrap; without the wrap the partner takes the bank as
  // usual.
  result.wraps = 0;
  EXPECT_EQ(random.ChooseNextBankerChair(&result.base, 0, 0), 0);

  TestTrickRules alone(RULE_OPT_CALL_TRUMP);
  alone.banker_ = 3;
  alone.AssignTeams();
  EXPECT_EQ(alone.ChooseNextBankerChair(&result.base, 0, 0), 3);  // keeps the bank
  EXPECT_EQ(alone.ChooseNextBankerChair(&result.base, 0, 1), 2);
}

TEST(RulesSeries, FlagsAndTests) {
  TestTrickRules r(RULE_OPT_RANDOM_BANKER);
  TrickResult result = ResultWith(0, 1, 2);
  EXPECT_EQ(r.GetResultFlagB(&result.base), 2);
  EXPECT_EQ(r.GetResultFlagA(&result.base), 0);
  result.wraps = 0;
  EXPECT_EQ(r.GetResultFlagB(&result.base), 0);
  // Flag A looks at the next banker's chair, here 2: level 9 is below the target 10 and sets it,
  // level 11 is above and does not.
  r.targetLevel_ = 10;
  r.firstGameMark_ = 1;
  r.SetChairLevel(2, 9);
  EXPECT_EQ(r.GetResultFlagA(&result.base), 1);
  r.SetChairLevel(2, 11);
  EXPECT_EQ(r.GetResultFlagA(&result.base), 0);

  r.targetLevel_ = 0;
  EXPECT_EQ(r.CanStartGame(), 1);
  r.SetStatus(TABLE_STATUS_RUNNING);
  EXPECT_EQ(r.CanStartGame(), 0);
  EXPECT_EQ(r.IsGameOver(0, 0), 1);
  r.SetStatus(0);
  EXPECT_EQ(r.IsGameOver(0, 0), 0);
  EXPECT_EQ(r.IsGameOver(0, 3), 1);  // the game count reached
  // The series ends when the level equals the target. Level 6 with target 5 allows a start again.
  r.targetLevel_ = 5;
  r.level_ = 5;
  EXPECT_EQ(r.CanStartGame(), 0);
  EXPECT_EQ(r.IsGameOver(0, 0), 1);
  r.level_ = 6;
  EXPECT_EQ(r.CanStartGame(), 1);
}

TEST(RulesSeries, InitialTrumpAndLevels) {
  TestTrickRules r;
  EXPECT_EQ(r.GetInitialTrump(), 3);
  r.gameNumber_ = 2;
  r.level_ = 6;
  EXPECT_EQ(r.GetInitialLevel(), 6);
  r.gameNumber_ = 1;
  EXPECT_EQ(r.GetInitialLevel(), 1);
  // Chair 5 is beyond the four players, which shows that InitLevels resets more chairs than are
  // seated.
  r.SetChairLevel(5, 9);
  EXPECT_EQ(r.InitLevels(), 1);
  EXPECT_EQ(r.GetChairLevel(5), 1);
}

}  // namespace
