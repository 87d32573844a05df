// Table base: status word, turns and timers on a fake clock, the start checks with their
// refusal codes, the start sequence and the table-info record.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "platform/time/clock.h"
#include "rules/table_rules.h"

namespace {

// Records which start hooks ran, in order.
class RecordingTable : public CTableRules {
 public:
  // The fourth argument is the number of chairs; the start tests depend on it being 4 when they
  // fill chairs 0 to 3.
  RecordingTable() : CTableRules(5, 9, 1, 4, 0, 0) {}
  std::string order;
  // This hook, BeforeDeal and AfterDeal replace the base versions without calling them, so the
  // start tests see the order of the hooks and not their work.
  void CreateTableState() override { order += "C"; }
  void BeforeDeal() override { order += "B"; }
  int StartDeal() override {
    // The letter is added before the base call, so a hook reached from inside the base StartDeal
    // would show up after the D.
    order += "D";
    return CTableRules::StartDeal();
  }
  int AfterDeal() override {
    order += "A";
    return 1;
  }
  using CTableRules::chairWordB_;
};

class RulesTableStart : public ::testing::Test {
 protected:
  void Seat(int chair, int score = 500, int deposit = 1000) {
    auto p = std::make_unique<PlayerRecord>();
    p->userId = 100 + chair;
    p->chair = chair;
    p->score = score;
    p->deposit = deposit;
    // AddPlayer gets the unique_ptr itself as an lvalue, so p must not be used after this call;
    // later access goes through GetChairPlayer.
    table.AddPlayer(p);
  }
  void SeatAll() {
    for (int c = 0; c < 4; ++c) Seat(c);
  }
  // Declared before the table so that the fake clock exists when the table is constructed and is
  // destroyed after it. The table is never handed the clock.
  plat::FakeClock clock{10000};
  RecordingTable table;
};

TEST_F(RulesTableStart, EmptyChairIsRefusedWithItsChair) {
  Seat(0);
  Seat(1);
  Seat(3);
  int failed = -1;
  EXPECT_EQ(table.StartGame(&failed, StartGameArgs{}), START_EMPTY_CHAIR);
  EXPECT_EQ(failed, 2);
  EXPECT_EQ(table.GetGameNumber(), 0);  // refused before the game number moves
  EXPECT_EQ(table.order, "");
}

// Each case changes one chair and sets one limit, so the code and the chair reported can come from
// that check alone.
TEST_F(RulesTableStart, RefusalCodesNameTheFailingChair) {
  struct Case {
    const char* name;
    int chair;           // chair whose player is changed
    int score, deposit;  // its values
    int gamesTogether;
    StartGameArgs args;
    int code, failedChair;
  };
  StartGameArgs deposits;
  deposits.minDeposit = 500;
  StartGameArgs minScore;
  minScore.minScore = 100;
  StartGameArgs maxScore;
  maxScore.maxScore = 900;
  StartGameArgs together;
  together.maxGamesTogether = 3;
  StartGameArgs games;
  // A limit of 0 refuses even the first start. The whole table is refused, not one player, so this
  // case expects failed to remain -1.
  games.maxGameNumber = 0;
  // The values sit just past their limits: deposit 499 under 500, score 99 under 100, score 901
  // over 900. The together count is already refused when it equals its limit, 3 of 3.
  const Case cases[] = {
      {"deposit", 2, 500, 499, 0, deposits, START_LOW_DEPOSIT, 2},
      {"low score", 1, 99, 1000, 0, minScore, START_LOW_SCORE, 1},
      {"high score", 3, 901, 1000, 0, maxScore, START_HIGH_SCORE, 3},
      {"together", 1, 500, 1000, 3, together, START_TOO_MANY_TOGETHER, 1},
      {"game limit", 0, 500, 1000, 0, games, START_GAME_LIMIT, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new table per case, because even a refused start raises the game number and may raise the
    // together counts; a shared table would not read 1 below.
    RecordingTable fresh;
    for (int chair = 0; chair < 4; ++chair) {
      auto p = std::make_unique<PlayerRecord>();
      p->userId = 100 + chair;
      p->chair = chair;
      p->score = chair == c.chair ? c.score : 500;
      p->deposit = chair == c.chair ? c.deposit : 1000;
      p->gamesTogether = chair == c.chair ? c.gamesTogether : 0;
      fresh.AddPlayer(p);
      // All chairs get the deposit word in all cases, although only the deposit case sets a
      // minimum.
      fresh.SetChairWords(chair, CHAIR_WORD_A_DEPOSIT, 0);
    }
    int failed = -1;
    EXPECT_EQ(fresh.StartGame(&failed, c.args), c.code);
    EXPECT_EQ(failed, c.failedChair);
    // What a refused start leaves: the game number raised, no deal, not running.
    EXPECT_EQ(fresh.GetGameNumber(), 1);
    EXPECT_EQ(fresh.order, "");
    EXPECT_EQ(fresh.GetStatus() & TABLE_STATUS_RUNNING, 0);
  }
}

TEST_F(RulesTableStart, RefusedTogetherCountStopsCountingLaterChairs) {
  SeatAll();
  table.GetChairPlayer(1)->gamesTogether = 5;
  StartGameArgs args;
  args.maxGamesTogether = 5;
  int failed = -1;
  EXPECT_EQ(table.StartGame(&failed, args), START_TOO_MANY_TOGETHER);
  EXPECT_EQ(failed, 1);
  // Counting and checking happen in one pass and are not undone on refusal. Chair 0 goes from 0 to
  // 1, chair 1 from 5 to 6, which is over the limit of 5, and the pass ends before chair 2.
  EXPECT_EQ(table.GetChairPlayer(0)->gamesTogether, 1);
  EXPECT_EQ(table.GetChairPlayer(1)->gamesTogether, 6);
  EXPECT_EQ(table.GetChairPlayer(2)->gamesTogether, 0);
}

TEST_F(RulesTableStart, SitOutModeNeedsEnoughReadyPlayers) {
  SeatAll();
  for (int c = 0; c < 4; ++c) table.SetChairWords(c, 0, CHAIR_WORD_B_SIT_OUT);
  table.SetChairFlags(0, CHAIR_FLAG_READY);
  table.SetChairFlags(2, CHAIR_FLAG_READY);
  StartGameArgs args;
  args.minReadyPlayers = 3;
  int failed = -1;
  // Two chairs are ready and three are needed. The code is the one for an empty chair, but failed
  // stays -1 because the shortage belongs to no single chair.
  EXPECT_EQ(table.StartGame(&failed, args), START_EMPTY_CHAIR);
  EXPECT_EQ(failed, -1);
  // The same table starts as soon as the requirement matches the two ready chairs, so the refusal
  // above left nothing that blocks a retry.
  args.minReadyPlayers = 2;
  EXPECT_EQ(table.StartGame(&failed, args), START_OK);
  // Unready chairs sit this game out.
  EXPECT_EQ(table.GetChairPlayer(1)->sitsOut, 1);
  EXPECT_EQ(table.GetChairPlayer(0)->sitsOut, 0);
}

TEST_F(RulesTableStart, StartSequence) {
  SeatAll();
  SeededRandomSource seeded(3);
  // The seeded source is declared first and so outlives the scope object that refers to it.
  ScopedRandomSource use(seeded);
  int failed = -1;
  StartGameArgs args;
  args.baseScore = 40;
  EXPECT_EQ(table.StartGame(&failed, args), START_OK);
  // The table state is created first, then come the step before the deal, the deal itself and the
  // step after it.
  EXPECT_EQ(table.order, "CBDA");
  EXPECT_EQ(table.GetStatus(), TABLE_STATUS_RUNNING);
  EXPECT_EQ(table.GetCurrentChair(), table.GetBanker());
  EXPECT_EQ(table.GetTeam(3), 3);  // teams reset to the chair numbers
  EXPECT_EQ(table.GetFirstGameMark(), 1);
  EXPECT_EQ(table.GetBaseScoreValue(), 40);
  EXPECT_EQ(std::strlen(table.GetGameId()), 30u);
  // Copied into a string because the getter may point into the table's own buffer; with a bare
  // pointer the comparison after the second start could compare that buffer with itself.
  const std::string id = table.GetGameId();
  // The id stays for the next start in the same series.
  table.SetStatus(0);
  // The second start raises the number from 1 to 2, while the first-game mark and the id remain
  // those of the first start.
  EXPECT_EQ(table.StartGame(&failed, args), START_OK);
  EXPECT_EQ(table.GetGameNumber(), 2);
  EXPECT_EQ(table.GetFirstGameMark(), 1);
  EXPECT_EQ(table.GetGameId(), id);
}

TEST_F(RulesTableStart, BaseScoreFromLevelsOrTableRecord) {
  SeatAll();
  table.GetChairPlayer(2)->score = 95;  // smallest score -> level 3 -> base value 4
  int failed = -1;
  table.StartGame(&failed, StartGameArgs{});
  EXPECT_EQ(table.GetBaseScoreValue(), 4);
  TableRecord record{};
  record.assigned = 1;
  record.baseScore = 77;
  record.gameNumber = 5;
  table.SetTableRecord(record);
  // The start above had moved the number to 1; the record overwrites it rather than adding to it.
  EXPECT_EQ(table.GetGameNumber(), 5);
  EXPECT_EQ(table.GetStatus(), TABLE_STATUS_RESULT);
  EXPECT_EQ(table.IsTableReady(), 1);
  // An argument of 0 means that the table's value is used, here 77 from the record. A nonzero
  // argument comes back unchanged, so 12 gives 12.
  EXPECT_EQ(table.GetBaseScore(0), 77);
  EXPECT_EQ(table.GetBaseScore(12), 12);
}

TEST(RulesTableStatus, BitsAndTicks) {
  plat::FakeClock clock(1);
  CTableRules table(1, 2, 1, 4, 0, 0);
  table.SetStatus(TABLE_STATUS_RESULT | 0x40);
  clock.Advance(30);
  // Setting the running bit also drops the result bit, while the unrelated 0x40 survives.
  EXPECT_EQ(table.SetStatusBits(TABLE_STATUS_RUNNING), TABLE_STATUS_RUNNING | 0x40);
  EXPECT_EQ(table.ClearStatusBits(0x40), TABLE_STATUS_RUNNING);
  EXPECT_EQ(table.SetStatusBit1000(), TABLE_STATUS_RUNNING | 0x1000);
  EXPECT_EQ(table.ClearStatusBit1000(), TABLE_STATUS_RUNNING);
  EXPECT_EQ(table.CanStartGame(), 0);
  EXPECT_EQ(table.IsGameOver(0, 0), 1);
  // SetStatus replaces the whole word, so the running bit that blocked CanStartGame is gone.
  table.SetStatus(TABLE_STATUS_RESULT);
  EXPECT_EQ(table.IsResultShown(), 1);
  EXPECT_EQ(table.CanStartGame(), 1);
}

TEST(RulesTableTurns, TimedTurnLimitAndThinkTime) {
  plat::FakeClock clock(50000);
  CTableRules table(1, 2, 1, 4, 0, 0);
  EXPECT_EQ(table.SetCurrentChairTimed(1, 20), 1);
  // The limit is kept in milliseconds with one second added to the time asked for: 20 s gives
  // 20000 + 1000.
  EXPECT_EQ(table.GetTurnLimit(), 21000u);
  clock.Advance(20999);
  EXPECT_EQ(table.IsTurnTimedOut(), 0);
  EXPECT_EQ(table.IsChairTimedOut(1), 0);
  clock.Advance(1);
  // The turn check fires on reaching the limit, so 21000 ms is enough here, whereas the chair
  // check needs 21001.
  EXPECT_EQ(table.IsTurnTimedOut(), 1);
  EXPECT_EQ(table.IsChairTimedOut(1), 0);  // strictly more than the limit
  clock.Advance(1);
  EXPECT_EQ(table.IsChairTimedOut(1), 1);
  table.SetCurrentChair(2);
  // Think time is charged to the chair that loses the turn, at the moment the turn moves: 20999 +
  // 1 + 1 ms for chair 1.
  EXPECT_EQ(table.GetThinkTime(1), 21001);
  table.SetCurrentChair(2);  // already current: nothing moves
  clock.Advance(500);
  table.SetCurrentChair(3);
  EXPECT_EQ(table.GetThinkTime(2), 500);
  table.SetChairFlags(0, CHAIR_FLAG_OFFLINE);
  // An offline chair counts as timed out at once, even though chair 0 never held the turn.
  EXPECT_EQ(table.IsChairTimedOut(0), 1);
  EXPECT_EQ(table.IsChairAutoOrOffline(0), 1);
}

// Makes Now and the StepTime guard public so that a test can open steps itself and read the tick
// the table would use.
class SteppedTable : public CTableRules {
 public:
  SteppedTable() : CTableRules(1, 2, 1, 4, 0, 0) {}
  using CTableRules::Now;
  using CTableRules::StepTime;
};

// Inside a step (nested or not) the clock is read once, at the first tick asked for; the next
// step reads it again.
TEST(RulesTableTurns, AStepReadsTheClockOnce) {
  plat::FakeClock clock(1000);
  SteppedTable table;
  {
    // Opening a step does not read the clock. It moves from 1000 to 1001 before the first Now, and
    // 1001 is the tick that is held.
    const SteppedTable::StepTime step(table);
    clock.Advance(1);
    EXPECT_EQ(table.Now(), 1001u);
    clock.Advance(40);
    {
      // The inner step shares the tick of the outer one, and closing it must not end the outer
      // step: the clock stands at 1041 afterwards, but Now still gives 1001.
      const SteppedTable::StepTime inner(table);
      EXPECT_EQ(table.Now(), 1001u);
    }
    table.SetCurrentChairTimed(1, 20);
    EXPECT_EQ(table.Now(), 1001u);
  }
  // With the outer step closed the held tick is dropped and the real 1001 + 40 shows.
  EXPECT_EQ(table.Now(), 1041u);
  {
    const SteppedTable::StepTime step(table);
    clock.Advance(9);
    EXPECT_EQ(table.Now(), 1050u);
    clock.Advance(9);
    EXPECT_EQ(table.Now(), 1050u);
  }
  EXPECT_EQ(table.Now(), 1059u);
}

TEST(RulesTableTurns, StallAndIdleLimits) {
  plat::FakeClock clock(1000);
  CTableRules table(1, 2, 1, 4, 0, 0);
  table.SetStatus(0);
  // A table that is not running is broken off strictly after 120000 ms, so the exact value is not
  // enough.
  clock.Advance(120000);
  EXPECT_EQ(table.ShouldBreakOff(), 0);
  clock.Advance(1);
  EXPECT_EQ(table.ShouldBreakOff(), 1);

  table.SetStatusBits(TABLE_STATUS_RUNNING);
  table.SetCurrentChairTimed(0, 9);  // limit 10 s: stalls after 30 s
  // A running table stalls at three times the turn limit, 3 x 10000 ms. This comparison includes
  // the limit itself, unlike the one for the idle table above.
  clock.Advance(29999);
  EXPECT_EQ(table.ShouldBreakOff(), 0);
  clock.Advance(1);
  EXPECT_EQ(table.ShouldBreakOff(), 1);

  EXPECT_EQ(table.GetTimedOutChair(2, 10), 0);  // 30 s since the turn began
  EXPECT_EQ(table.GetTimedOutChair(0, 10), 0);
  // After 30 s a limit of 40 s has not run out, so the first argument is returned as the fallback;
  // with 10 s the answer was the current chair, 0.
  EXPECT_EQ(table.GetTimedOutChair(2, 40), 2);

  TableRecord record{};
  record.idleCheck = 1;
  table.SetTableRecord(record);
  // Setting the record restarts the idle count: 30 s had already passed since the turn began, yet
  // another 60000 ms is still not idle and 60001 is.
  clock.Advance(60000);
  EXPECT_EQ(table.IsIdle60s(), 0);
  clock.Advance(1);
  EXPECT_EQ(table.IsIdle60s(), 1);
}

TEST(RulesTableTurns, AgreementAndEntryTicks) {
  plat::FakeClock clock(1000);
  CTableRules table(1, 2, 1, 4, 0, 0);
  EXPECT_EQ(table.AllOthersAgreed(0), 0);
  table.SetAgreement(0, 1, 1);
  table.SetAgreement(0, 2, 1);
  // A departed chair no longer has to agree, so chairs 1 and 2 are enough for chair 0.
  table.SetChairDeparted(3, 1);
  EXPECT_EQ(table.AllOthersAgreed(0), 1);
  // Chair 9 is outside the table and gets 0 instead of an out-of-range read.
  EXPECT_EQ(table.AllOthersAgreed(9), 0);

  table.SetEntryTick(1, 1000);
  clock.Advance(4000);
  EXPECT_EQ(table.ActedWithin(1, 5), 0);  // the owner's flag is clear
  table.SetOwnerFlag(0, 1);
  EXPECT_EQ(table.ActedWithin(1, 5), 1);
  // The entry is 5000 - 1000 = 4000 ms old, and the window is exclusive: 4000 is under 5 s but not
  // under 4 s.
  EXPECT_EQ(table.ActedWithin(1, 4), 0);
  EXPECT_EQ(table.ActedWithin(2, 5), 0);  // no entry tick
}

TEST(RulesTableReset, FullAndPartial) {
  plat::FakeClock clock(1);
  CTableRules table(1, 2, 1, 4, 0, 0);
  auto p = std::make_unique<PlayerRecord>();
  p->userId = 1;
  p->chair = 0;
  table.AddPlayer(p);
  table.SetChairWords(0, 0x4, 0);
  table.SetChairFlags(0, CHAIR_FLAG_AUTO);
  table.SetCurrentChairTimed(0, 5);
  table.SetStatus(TABLE_STATUS_RUNNING);
  // An argument of 0 clears the chair flags, the turn with its limit and the status, as between
  // two games with the same players.
  table.Reset(0);
  EXPECT_EQ(table.GetPlayerCount(), 1);  // players stay
  EXPECT_EQ(table.GetChairFlags(0), 0);
  EXPECT_EQ(table.GetCurrentChair(), -1);
  EXPECT_EQ(table.GetStatus(), 0);
  EXPECT_EQ(table.GetTurnLimit(), 0u);
  // An argument of 1 also removes the players, so chair lookups give null and the teams go back to
  // -1.
  table.Reset(1);
  EXPECT_EQ(table.GetPlayerCount(), 0);
  EXPECT_EQ(table.GetChairPlayer(0), nullptr);
  EXPECT_EQ(table.GetTeam(0), -1);
}

TEST(RulesTableRecords, TableInfoLayout) {
  CTableRules table(17, 23, 1, 4, 0, 0);
  table.SetChairFlags(0, 0x3);
  table.SetChairFlags(3, 0x20);
  uint8_t buffer[100];
  // The filler makes untouched bytes recognisable, both after the refused call and behind the end
  // of the record.
  std::memset(buffer, 0xEE, sizeof buffer);
  // The record needs 88 bytes. With 87 nothing is written at all, not even a partial record.
  EXPECT_EQ(table.BuildTableInfo(buffer, 87), 0);
  EXPECT_EQ(buffer[0], 0xEE);
  EXPECT_EQ(table.BuildTableInfo(buffer, sizeof buffer), 88);
  // Reads a field through memcpy, since the byte buffer has no guaranteed alignment for an
  // int32_t.
  auto word = [&](int offset) {
    int32_t v;
    std::memcpy(&v, buffer + offset, 4);
    return v;
  };
  EXPECT_EQ(word(0), 17);
  EXPECT_EQ(word(4), 23);
  EXPECT_EQ(word(8), 4);
  EXPECT_EQ(word(20), 3);
  // Chair flags start at offset 20 with 4 bytes per chair, so chair 3 is at 20 + 3 * 4 = 32. Slots
  // beyond the chair count are written as 0.
  EXPECT_EQ(word(32), 0x20);
  EXPECT_EQ(word(36), 0);  // chair 4 does not exist
  EXPECT_EQ(word(56), 120);
  EXPECT_EQ(word(84), 0);
  EXPECT_EQ(buffer[88], 0xEE);
}

TEST(RulesTableContinue, NextBankerAndPreviousFlags) {
  plat::FakeClock clock(1);
  CTableRules table(1, 2, 1, 4, 0, 0);
  SeededRandomSource seeded(11);
  ScopedRandomSource use(seeded);
  table.SetStatus(TABLE_STATUS_RUNNING);
  TableResult result{};
  result.flags = 0x2;
  EXPECT_EQ(table.ContinueGame(&result, 0), 1);
  EXPECT_EQ(table.GetPreviousResultFlags(), 0x2);
  EXPECT_EQ(table.GetStatus(), 0);  // the deal was reset
  // Just the range is checked, so the test does not depend on which chair the seeded source
  // yields.
  EXPECT_GE(table.GetBanker(), 0);
  EXPECT_LT(table.GetBanker(), 4);
}

}  // namespace
