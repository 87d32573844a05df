// Table base: fees by deposit mode, loss limits, settlement, the result record and its rows.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <numeric>
#include <vector>

#include "platform/time/clock.h"
#include "rules/table_rules.h"

namespace {

// A table whose units and scaling the test sets, with deposit play switched on directly.
class SettleTable : public CTableRules {
 public:
  // Room 7 and table 8 come back in the result rows, where they are checked. The table id also
  // matters to the deposit multiplier, so that test passes 25 instead.
  explicit SettleTable(int options = 0, int tableId = 8)
      : CTableRules(7, tableId, 1, 4, options, 0) {}

  int32_t units[kMaxChairs] = {};
  int ComputeScores(TableResult*, int, int, int32_t* out) override {
    // Adds to the caller's array instead of overwriting it, so whatever the base has already put
    // there stays in the sum.
    for (int c = 0; c < chairs_; ++c) out[c] += units[c];
    return 0;
  }
  int ScaleResultScores(TableResult* r, int, int32_t* scores, int32_t* deposits) override {
    for (int c = 0; c < chairs_; ++c) {
      scores[c] = units[c] * r->baseScore;
      // Without a multiplier the deposit array is left as it was passed in. With one, 3 units at
      // multiplier 10 move 30 silver.
      if (r->multiplier) deposits[c] = units[c] * r->multiplier;
    }
    return 0;
  }

  // The vector needs an entry for each chair, because it is indexed up to chairs_. User ids follow
  // the chair as 10 + c, which the row tests rely on when they expect 11 for chair 1.
  void SeatWithDeposits(const std::vector<int>& deposits, int score = 1000) {
    for (int c = 0; c < chairs_; ++c) {
      auto p = std::make_unique<PlayerRecord>();
      p->userId = 10 + c;
      p->chair = c;
      p->score = score;
      p->deposit = deposits[c];
      p->levelIndex = 2;
      AddPlayer(p);
      SetChairWords(c, CHAIR_WORD_A_DEPOSIT, 0);
    }
  }
  void DepositPlay(int multiplier, int mode) {
    allChairsBit4_ = 1;
    multiplier_ = multiplier;
    // A base of 1 makes score changes equal to the units, so a test can tell them from deposit
    // changes, which use the multiplier.
    baseScore_ = 1;
    args_.depositMode = mode;
  }
  using CTableRules::allChairsBit2_;
  using CTableRules::args_;
};

std::vector<int32_t> V(const int32_t* a, int n = 4) { return std::vector<int32_t>(a, a + n); }

TEST(RulesFees, PerHundredWon) {
  SettleTable t;
  t.args_.depositMode = DEPOSIT_MODE_FEE_PER_100;
  t.args_.feePer100 = 3;
  struct Row {
    int win, fee;
  };
  // The lower rows take 3 for each full 100: 250 gives 6 and 10001 gives 300. The rows for 50000
  // and 200000 come out at 5 per 100 instead. A win of exactly 100 is still free, and losses pay
  // nothing.
  const Row rows[] = {{100, 0},        {250, 6},     {20000, 600}, {50000, 2500},
                      {200000, 10000}, {10001, 300}, {-500, 0},    {0, 0}};
  for (const Row& r : rows) {
    int32_t changes[4] = {r.win, 0, 0, 0};
    // The -7 fill shows that a fee of 0 is really written and not just left over.
    int32_t fees[4] = {-7, -7, -7, -7};
    EXPECT_EQ(t.ChargeFees(changes, fees), r.fee) << r.win;
    EXPECT_EQ(fees[0], r.fee) << r.win;
    EXPECT_EQ(changes[0], r.win - r.fee) << r.win;
  }
}

TEST(RulesFees, FixedFeeWithShortfallFromWinners) {
  SettleTable t;
  t.SeatWithDeposits({0, 40, 100, 10});
  t.args_.depositMode = DEPOSIT_MODE_FIXED_FEE_WINNERS;
  t.args_.fixedFee = 50;
  int32_t changes[4] = {100, -30, -100, 30};
  int32_t fees[4] = {};
  // Each pays min(change + deposit, 50): 50, 10, 0, 40; the 100 short is taken from the
  // positive changes in chair order (chair 0 has 50 left).
  EXPECT_EQ(t.ChargeFees(changes, fees), 150);
  // The chairs' own payments come to 100 of the 200 due. Chair 0 adds its remaining 50 and no
  // other change is positive, so the last 50 is never collected and the total stays at 150.
  EXPECT_EQ(V(fees), (std::vector<int32_t>{100, 10, 0, 40}));
  EXPECT_EQ(V(changes), (std::vector<int32_t>{0, -40, -100, -10}));
}

TEST(RulesFees, ByDepositModes) {
  struct Case {
    int mode, fixedFee, per10000, minValue;
    std::vector<int32_t> fees;
  };
  const std::vector<int> deposits = {4000, 2500, 10000, 1500};
  // A fixed fee is cut to what the chair holds, so 2500 pays 2500 of 3000. The MIN mode works out
  // one fee from the smallest deposit for everybody, while EACH rates the chairs separately and
  // rounds up: 2500 x 25 / 10000 = 6.25 gives 7, and 1500, below the minimum of 2000, pays
  // nothing.
  const Case cases[] = {
      {DEPOSIT_MODE_FIXED_FEE_ALL, 3000, 0, 0, {3000, 2500, 3000, 1500}},
      {DEPOSIT_MODE_FEE_PER_10000_MIN, 0, 25, 1000, {4, 4, 4, 4}},  // ceil(1500 x 25 / 10000)
      {DEPOSIT_MODE_FEE_PER_10000_MIN, 0, 25, 2000, {0, 0, 0, 0}},  // smallest below 2000
      {DEPOSIT_MODE_FEE_PER_10000_EACH, 0, 25, 2000, {10, 7, 25, 0}},
      {DEPOSIT_MODE_FEE_PER_100, 0, 25, 0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    SettleTable t;
    t.SeatWithDeposits(deposits);
    t.args_.depositMode = c.mode;
    t.args_.fixedFee = c.fixedFee;
    t.args_.feePer10000 = c.per10000;
    t.args_.feeMinValue = c.minValue;
    const int32_t in[4] = {4000, 2500, 10000, 1500};
    int32_t remaining[4], fees[4];
    const int total = t.ChargeFeesByMode(in, remaining, 0, fees);
    EXPECT_EQ(V(fees), c.fees);
    EXPECT_EQ(total, std::accumulate(c.fees.begin(), c.fees.end(), 0));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(remaining[i], in[i] - fees[i]);
  }
}

TEST(RulesLossLimits, CapIsTheSmallestDeposit) {
  SettleTable t;
  const int32_t deposits[4] = {300, 5000, 800, 0};
  int32_t changes[4] = {-500, 1000, -500, 0};
  EXPECT_EQ(t.SettleDeposits(deposits, changes), 0);
  // The cap is 300 from chair 0; the empty deposit of chair 3 does not count as the smallest.
  // Chair 2 could pay its 500 but also loses just 300, and the winner comes down to the 600 that
  // is really paid.
  EXPECT_EQ(V(changes), (std::vector<int32_t>{-300, 600, -300, 0}));
}

TEST(RulesLossLimits, OwnDepositOption) {
  SettleTable t(RULE_OPT_LOSS_TO_OWN_DEPOSIT);
  const int32_t deposits[4] = {300, 5000, 800, 100};
  int32_t changes[4] = {-500, 1200, -500, -200};
  EXPECT_EQ(t.SettleDeposits(deposits, changes), 0);
  // Each loser is now held to its own deposit: 300, the full 500, and 100. The winner gets their
  // sum, 900, in place of 1200.
  EXPECT_EQ(V(changes), (std::vector<int32_t>{-300, 900, -500, -100}));
}

TEST(RulesLossLimits, WinnersSharesAddUpExactly) {
  SettleTable t;
  const int32_t deposits[4] = {1, 50, 50, 50};
  // One loser of 3 who can pay 1: the excess 2 is split over three equal winners.
  int32_t changes[4] = {-3, 1, 1, 1};
  EXPECT_EQ(t.SettleDeposits(deposits, changes), 0);
  EXPECT_EQ(changes[0], -1);
  // A single silver cannot be split three ways, so the test fixes the sum and the sign but not who
  // receives it.
  EXPECT_EQ(changes[1] + changes[2] + changes[3], 1);
  for (int c = 1; c < 4; ++c) EXPECT_GE(changes[c], 0);
  // Unequal weights: 7 taken from weights 5 and 2 -> 5 and 2 exactly.
  const int32_t d2[4] = {3, 100, 100, 100};
  int32_t c2[4] = {-10, 5, 2, 3};
  t.SettleDeposits(d2, c2);
  EXPECT_EQ(c2[0], -3);
  // Chair 0 can pay 3 of its 10, so the wins of 5, 2 and 3 must shrink to 3 in total.
  EXPECT_EQ(c2[1] + c2[2] + c2[3], 3);
}

TEST(RulesLossLimits, NoLoserGoesBelowZero) {
  SettleTable t;
  const int32_t deposits[4] = {0, 400, 900, 900};
  int32_t changes[4] = {-200, -200, 200, 200};
  t.SettleDeposits(deposits, changes);
  EXPECT_EQ(changes[0], 0);  // holds nothing, pays nothing
  // If the empty deposit of chair 0 set the cap, this loss would be cut to 0 too. Chair 1 pays in
  // full, and the winners share those 200.
  EXPECT_EQ(changes[1], -200);
  EXPECT_EQ(changes[2] + changes[3], 200);
}

TEST(RulesMultiplier, StakeTimesBaseCappedByDepositMode) {
  // Smallest deposit 500 -> 4; table id 25 -> x 3 (x 1 when every word A has bit 0x2).
  struct Case {
    int mode, cap, allBit2, multiplier;
  } const cases[] = {
      {DEPOSIT_MODE_CAP, 0, 0, 36},
      {DEPOSIT_MODE_CAP, 20, 0, 20},
      {DEPOSIT_MODE_CAP, 50, 0, 36},
      {DEPOSIT_MODE_FIXED_FEE_WINNERS, 20, 0, 20},
      {DEPOSIT_MODE_FEE_PER_100, 20, 0, 36},         // no cap in this mode
      {DEPOSIT_MODE_FIXED_FEE_ALL, 20, 0, 20},       // every deposit reaches the cap
      {DEPOSIT_MODE_FEE_PER_10000_MIN, 600, 0, 36},  // the smallest deposit does not
      {DEPOSIT_MODE_CAP, 0, 1, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode * 1000 + c.cap);
    SettleTable t(0, 25);
    t.SeatWithDeposits({500, 900, 2500, 4000});
    t.args_.depositMode = c.mode;
    t.args_.multiplierCap = c.cap;
    t.allChairsBit2_ = c.allBit2;
    // Stake 3 x 4 x 3 gives 36, and a cap of 20 lowers it while a cap of 50 has no effect. A cap
    // of 0 means no cap. With allBit2 the table factor is 1, so 3 x 4 = 12.
    EXPECT_EQ(t.GetDepositMultiplier(3), c.multiplier);
  }
}

TEST(RulesLossLimits, ClampByDepositThenLossCapWithTheLossFee) {
  struct Case {
    int units, lossCap, change, fee;
  } const cases[] = {
      {-50, 0, -300, 15},    // the whole deposit, 5 percent of it
      {-50, 200, -200, 10},  // the loss cap below the deposit
      {-10, 200, -100, 5},   // within both
      {7, 200, 70, 0},       // a win pays no loss fee
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units * 1000 + c.lossCap);
    SettleTable t;
    t.SeatWithDeposits({300, 300, 300, 300});
    t.DepositPlay(10, DEPOSIT_MODE_CAP);
    t.args_.lossCap = c.lossCap;
    t.args_.lossFeePercent = 5;
    int fee = -7;
    // At multiplier 10, -50 units ask for -500; the deposit of 300 limits that first, then a loss
    // cap of 200. The fee is 5 percent of the limited loss, so it is 10 and not 25.
    EXPECT_EQ(t.ClampDeposit(1, c.units, &fee), c.change);
    EXPECT_EQ(fee, c.fee);
  }
  SettleTable empty;
  int fee = -7;
  // Nobody sits at chair 1, which is reported as -1. The fee is still written, so the caller does
  // not read an old value.
  EXPECT_EQ(empty.ClampDeposit(1, -5, &fee), -1);
  EXPECT_EQ(fee, 0);
}

TEST(RulesSettlement, DepositChangeLimitNeedsTheOptionAndALimit) {
  TableResult r{};
  r.depositChanges[1] = 100;
  SettleTable limited(RULE_OPT_DEPOSIT_LIMIT);
  limited.args_.depositChangeLimit = 100;
  // Reaching the limit is enough: a change of 100 trips a limit of 100 but not one of 101.
  EXPECT_EQ(limited.AnyValueAbove(&r), 1);
  limited.args_.depositChangeLimit = 101;
  EXPECT_EQ(limited.AnyValueAbove(&r), 0);
  limited.args_.depositChangeLimit = 0;
  // A limit of 0 means no limit; taken as a number it would flag this change.
  EXPECT_EQ(limited.AnyValueAbove(&r), 0);
  SettleTable plain;
  plain.args_.depositChangeLimit = 100;
  EXPECT_EQ(plain.AnyValueAbove(&r), 0);
}

TEST(RulesSettlement, MoneyCreatingSettlementIsVoided) {
  SettleTable t;
  int32_t changes[4] = {100, -40, 0, 0};
  int32_t fees[4] = {5, 0, 0, 0};
  // 100 - 40 plus the fee of 5 leaves 65 that nobody paid, so both arrays are zeroed for all
  // chairs, including the genuine loss of 40.
  EXPECT_EQ(t.CheckNonPositiveSum(changes, fees, 5), 0);
  EXPECT_EQ(V(changes), (std::vector<int32_t>(4, 0)));
  EXPECT_EQ(V(fees), (std::vector<int32_t>(4, 0)));
  int32_t balanced[4] = {95, -100, 0, 0};
  int32_t f2[4] = {5, 0, 0, 0};
  // 95 - 100 + 5 is exactly 0, which passes: the fee is part of what the loser paid.
  EXPECT_EQ(t.CheckNonPositiveSum(balanced, f2, 5), 1);
  EXPECT_EQ(balanced[0], 95);

  int change = 10, fee = 2;
  EXPECT_EQ(t.CheckNonPositivePair(&change, &fee), 0);
  EXPECT_EQ(change, 0);
  EXPECT_EQ(fee, 0);
}

TEST(RulesSettlement, ConservesSilverOverRandomResults) {
  plat::FakeClock clock(1);
  SeededRandomSource rng(2024);
  const int modes[] = {0, 1, 6, 7, 8, 9, 3};
  for (int round = 0; round < 400; ++round) {
    // Alternates the two loss rules, the shared cap and each loser's own deposit, so that both
    // meet the randomly chosen fee modes.
    SettleTable t((round % 2) ? RULE_OPT_LOSS_TO_OWN_DEPOSIT : 0);
    std::vector<int> deposits(4);
    // About a quarter of the deposits are 0, which brings in losers who cannot pay at all. The
    // fixed seed lets a failing round be repeated.
    for (int& d : deposits) d = DrawBelow(rng, 4) == 0 ? 0 : DrawBelow(rng, 20000);
    t.SeatWithDeposits(deposits);
    t.DepositPlay(1 + DrawBelow(rng, 500), modes[DrawBelow(rng, 7)]);
    t.args_.feePer100 = DrawBelow(rng, 6);
    t.args_.fixedFee = DrawBelow(rng, 300);
    t.args_.feePer10000 = DrawBelow(rng, 400);
    t.args_.feeMinValue = DrawBelow(rng, 5000);
    int sum = 0;
    for (int c = 0; c < 3; ++c) {
      t.units[c] = DrawBelow(rng, 21) - 10;
      sum += t.units[c];
    }
    t.units[3] = -sum;  // units balance
    std::vector<uint8_t> buffer(sizeof(TableResult));
    ASSERT_EQ(t.BuildResult(buffer.data(), buffer.size(), 0, 0), 1);
    TableResult r;
    // The result is built in a plain byte buffer; copying it into a TableResult avoids reading the
    // record through a misaligned pointer.
    std::memcpy(&r, buffer.data(), sizeof r);
    int64_t moved = 0;
    for (int c = 0; c < 4; ++c) {
      SCOPED_TRACE(round);
      // Fees count as silver that has moved, so wins, losses and fees must cancel out. A loser's
      // payment ends up either with a winner or in a fee.
      moved += r.depositChanges[c] + r.fees[c];
      EXPECT_GE(r.fees[c], 0);
      EXPECT_GE(r.depositsBefore[c] + r.depositChanges[c], 0);
    }
    EXPECT_EQ(moved, 0) << "round " << round << " mode " << t.args_.depositMode;
  }
}

TEST(RulesResultRecord, LayoutAndApplication) {
  plat::FakeClock clock(1);
  SettleTable t;
  t.SeatWithDeposits({1000, 1000, 1000, 1000}, 95);
  t.DepositPlay(10, DEPOSIT_MODE_CAP);
  t.SetBanker(2);
  t.units[0] = 3;
  t.units[1] = -3;
  t.SetResultKind(0, 1);
  // Eight extra bytes of 0xCC follow the record; the first of them is checked at the end to show
  // that writing stops at the record's size.
  std::vector<uint8_t> buffer(sizeof(TableResult) + 8, 0xCC);
  EXPECT_EQ(t.BuildResult(buffer.data(), sizeof(TableResult) - 1, 0, 0), 0);
  EXPECT_EQ(t.FinishGame(buffer.data(), sizeof(TableResult), 0, 0, 0, nullptr), 1);
  // Reads by byte offset and not by field name, so a field that moves within the record fails the
  // test even if the code still compiles.
  auto word = [&](int offset) {
    int32_t v;
    std::memcpy(&v, buffer.data() + offset, 4);
    return v;
  };
  EXPECT_EQ(word(0), RESULT_KIND_FLAGGED);
  EXPECT_EQ(word(8), 4);
  EXPECT_EQ(word(16), 2);
  EXPECT_EQ(word(56), 3);  // units
  EXPECT_EQ(word(60), -3);
  EXPECT_EQ(word(96), 95);   // score before
  EXPECT_EQ(word(160), 3);   // score change = units x base 1
  EXPECT_EQ(word(192), 30);  // deposit change = units x multiplier
  EXPECT_EQ(word(196), -30);
  EXPECT_EQ(word(256), 3);  // 95 + 3 = 98 -> level 3
  EXPECT_EQ(word(420), 0);  // every chair plays
  EXPECT_EQ(buffer[sizeof(TableResult)], 0xCC);
  // FinishGame also carries the result over to the seated records: 95 + 3 = 98 for chair 0 and
  // 1000 - 30 = 970 for chair 1.
  EXPECT_EQ(t.GetChairPlayer(0)->score, 98);
  EXPECT_EQ(t.GetChairPlayer(1)->deposit, 970);
}

TEST(RulesResultRecord, ClearLeavesPlayersUnchanged) {
  plat::FakeClock clock(1);
  SettleTable t;
  t.SeatWithDeposits({500, 500, 500, 500}, 300);
  t.DepositPlay(10, DEPOSIT_MODE_CAP);
  t.units[0] = 5;
  t.units[2] = -5;
  std::vector<uint8_t> buffer(sizeof(TableResult));
  // The fifth argument, 1, asks for a cleared result. Without it the 5 units at multiplier 10
  // would move 50 silver between chairs 0 and 2.
  EXPECT_EQ(t.FinishGame(buffer.data(), buffer.size(), 0, 0, 1, nullptr), 1);
  TableResult r;
  std::memcpy(&r, buffer.data(), sizeof r);
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(t.GetChairPlayer(c)->score, 300);
    EXPECT_EQ(t.GetChairPlayer(c)->deposit, 500);
    EXPECT_EQ(r.scoreChanges[c], 0);
    EXPECT_EQ(r.depositChanges[c], 0);
    // The level stays at the levelIndex given at seating. It is not worked out again from the
    // score, which at 300 would give more than 2.
    EXPECT_EQ(r.levelsAfter[c], 2);
  }
}

TEST(RulesResultRecord, MissingChairsAndTitles) {
  plat::FakeClock clock(1);
  SettleTable t;
  for (int c : {0, 2}) {
    auto p = std::make_unique<PlayerRecord>();
    p->userId = c + 1;
    p->chair = c;
    p->score = c == 2 ? 250 : 0;
    p->sitsOut = c == 2;
    t.AddPlayer(p);
  }
  LevelTitleMap titles;
  LevelTitle title{1, {}};
  std::strcpy(title.title, "一二三四五六七八九十");  // 20 bytes: cut to 14 in a 16-byte field
  titles[5] = title;
  t.units[2] = 0;
  std::vector<uint8_t> buffer(sizeof(TableResult));
  t.FinishGame(buffer.data(), buffer.size(), 0, 0, 0, &titles);
  TableResult r;
  std::memcpy(&r, buffer.data(), sizeof r);
  EXPECT_EQ(r.missingChairs, 0b1110);  // chair 1 and 3 empty, chair 2 sits out
  // Sitting out does not stop the level and title from being filled in: a score of 250 makes level
  // 5, the key the title was stored under.
  EXPECT_EQ(r.levelsAfter[2], 5);
  EXPECT_EQ(std::string(r.titles[2]), std::string(title.title, 14));
}

TEST(RulesResultRows, HeaderRowsAndChairResult) {
  plat::FakeClock clock(1000);
  SettleTable t;
  t.SeatWithDeposits({500, 500, 500, 500}, 300);
  int failed = -1;
  t.StartGame(&failed, StartGameArgs{});
  t.units[1] = 2;
  t.units[3] = -2;
  // Has to come after StartGame, which fixes the start tick: 125000 ms then read as 125 seconds,
  // or 2 whole minutes.
  clock.Advance(125000);
  std::vector<uint8_t> buffer(sizeof(TableResult));
  t.BuildResult(buffer.data(), buffer.size(), 0, 0);
  TableResult r;
  std::memcpy(&r, buffer.data(), sizeof r);

  ResultRowsHeader header{};
  ResultRow rows[8] = {};
  t.FillResultHeader(&r, 0, 66, &header, rows, 8);
  EXPECT_EQ(header.rowCount, 4);
  EXPECT_EQ(header.roomId, 7);
  EXPECT_EQ(header.value, 66);
  EXPECT_EQ(header.flagsLow, 0);  // every word A has the deposit bit
  EXPECT_EQ(rows[1].userId, 11);
  EXPECT_EQ(rows[1].tableId, 8);
  EXPECT_EQ(rows[1].seconds, 125);
  EXPECT_EQ(rows[1].minutes, 2);
  // The sign of the units decides the outcome: chair 1 with 2 has won, chair 3 with -2 has lost,
  // and chair 0 with 0 has drawn.
  EXPECT_EQ(rows[1].won, 1);
  EXPECT_EQ(rows[3].lost, 1);
  EXPECT_EQ(rows[0].drawn, 1);
  EXPECT_EQ(rows[1].one, 1);
  EXPECT_EQ(rows[1].scoreChange, r.scoreChanges[1]);

  ResultRow packed[2] = {};
  ResultRowsHeader h2{};
  EXPECT_EQ(t.BuildResultRows(&r, 0, 5, &h2, packed, 2), 2);  // bounded by the caller's rows
  // The header still announces all four rows although two were written, so a caller with a short
  // array must go by the return value.
  EXPECT_EQ(h2.rowCount, 4);
  EXPECT_EQ(packed[1].chair, 1);

  // Adds the rows to the seated players' running totals, so the 125 seconds of this game become
  // play time.
  t.AddTotals(rows, 4);
  EXPECT_EQ(t.GetChairPlayer(1)->playTime, 125);

  ChairResultRecord chair{};
  // Chair 9 is outside the table and gives 0; the next call fills the same record for chair 2.
  EXPECT_EQ(t.BuildChairResult(&chair, 0, 9, 0, nullptr), 0);
  EXPECT_EQ(t.BuildChairResult(&chair, 0, 2, 0, nullptr), 1);
  EXPECT_EQ(chair.userId, 12);
  EXPECT_EQ(chair.gameNumber, 1);
  EXPECT_EQ(chair.depositChange, 0);
  ResultRow row{};
  ResultRowsHeader h3{};
  t.BuildChairResultRow(&chair, 1, 3, &h3, &row);
  EXPECT_EQ(h3.rowCount, 1);
  EXPECT_EQ(h3.flagsHigh & 0x1, 0x1);
  EXPECT_EQ(h3.flagsLow & 0x1, 0x1);
  // Chair 2 has no units, yet its single row counts as lost here, unlike the drawn row that chair
  // 0 received in the full list.
  EXPECT_EQ(row.lost, 1);
  EXPECT_EQ(row.seconds, 125);
}

TEST(RulesResultRows, StoredResultIsCompletedFromRows) {
  plat::FakeClock clock(1);
  SettleTable t;
  t.SeatWithDeposits({500, 500, 500, 500}, 300);
  std::vector<uint8_t> list(sizeof(ResultRowsHeader) + 4 * sizeof(ResultRow), 0);
  EXPECT_EQ(t.ApplyStoredResult(list.data(), list.size(), nullptr), 0);  // nothing stored
  TableResult stored{};
  t.SetStoredResult(&stored, sizeof stored, 1);
  ResultRowsHeader header{};
  header.rowCount = 4;
  std::memcpy(list.data(), &header, sizeof header);
  for (int c = 0; c < 4; ++c) {
    ResultRow row{};
    row.scoreBefore = 300;
    row.scoreChange = c == 0 ? 50 : 0;
    // Rows follow the header directly, one per chair, so row c starts at the header size plus c
    // row sizes.
    std::memcpy(list.data() + sizeof header + c * sizeof row, &row, sizeof row);
  }
  // The size must cover the header and all the rows it announces; a single missing byte refuses
  // the list.
  EXPECT_EQ(t.ApplyStoredResult(list.data(), list.size() - 1, nullptr), 0);  // short list
  EXPECT_EQ(t.ApplyStoredResult(list.data(), list.size(), nullptr), 1);
  EXPECT_EQ(t.GetChairPlayer(0)->score, 350);
  // The stored record began as all zeros, so this level was worked out while the rows were
  // applied, from 300 + 50 = 350.
  EXPECT_EQ(t.GetStoredResult()->levelsAfter[0], 5);
}

}  // namespace
