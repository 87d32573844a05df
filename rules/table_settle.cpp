// Table base: bases and multipliers, loss limits, fees by deposit mode, and the result
// record with its rows.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/text/dbcs.h"
#include "rules/table_rules.h"

namespace {

// Mode 6: fee on a win of b.
int FeeOnWin(int b, int feePer100, int feeRate) {
  if (b <= 100) return 0;
  // Integer division drops the part hundred, so 199 is charged like 100 would be; 64 bits leave
  // room for the multiplications below.
  int64_t fee = static_cast<int64_t>(feePer100) * (b / 100);
  if (b > 100000) {
    fee *= 5;
  } else if (b > 10000) {
    // Between 10001 and 100000 the factor climbs in steps from 1 to 5, so it meets the flat 5 used
    // above 100000.
    fee *= static_cast<int64_t>(std::ceil(static_cast<double>(b) * 0.00005));
  }
  return static_cast<int>(std::min<int64_t>(fee, static_cast<int64_t>(feeRate) * (b / 100)));
}

// Modes 8 and 9: ceil(base x per10000 x 0.0001), at most what the deposit holds.
int FeePer10000(int base, int per10000, int deposit) {
  const double product = static_cast<double>(base) * per10000 * 0.0001;
  const int fee = static_cast<int>(std::ceil(product));
  // The inner max keeps the upper bound at 0 or more, because std::clamp needs its low bound not
  // to exceed its high one.
  return std::clamp(fee, 0, std::max(deposit, 0));
}

}  // namespace

// An occupied chair whose player sits this game out does not count as seated.
bool CTableRules::IsSeated(int chair) const {
  return ValidChair(chair) && chairPlayer_[chair] && !chairPlayer_[chair]->sitsOut;
}

// Gives the record that settlement reads. In sit-out mode that is the copy made by
// CopyChairRecords, not the live record. A player who sits out still gets a non-null result; only
// an invalid or empty chair gives null.
const PlayerRecord* CTableRules::ValuesOf(int chair) const {
  if (!ValidChair(chair) || !chairPlayer_[chair]) return nullptr;
  return IsSitOutMode() ? &copiedPlayers_[chair] : chairPlayer_[chair];
}

int CTableRules::FirstChairWithoutFlag(int32_t flag) const {
  for (int c = 0; c < chairs_; ++c) {
    if (!(chairFlags_[c] & flag)) return c;
  }
  // 0 also comes back when no chair lacks the flag, so the result alone does not tell that case
  // from chair 0.
  return 0;
}

// ---- Bases and multipliers --------------------------------------------------------------------

int CTableRules::GetBaseScore(int given) {
  if (given > 0) return given;
  int32_t scores[kMaxChairs] = {};
  for (int c = 0; c < chairs_; ++c) scores[c] = chairPlayer_[c] ? chairPlayer_[c]->score : 0;
  return GetBaseByLevel(scores, 0);
}

int CTableRules::GetBaseByLevel(const int32_t* values, int) {
  // A table record fixes the base whatever the scores are; the levels matter only without one.
  if (HasTableRecord()) return tableRecord_.baseScore;
  return GetValueByMinLevel(values, 0, chairs_, levelFactor_);
}

int CTableRules::GetBaseByScore(const int32_t* values, int x) {
  return GetBaseByMinScore(values, x, chairs_);
}

// Multiplies the stake by the base found from the live deposits, then applies the cap in a way
// that depends on the deposit mode. A cap of 0 means no cap.
int CTableRules::GetDepositMultiplier(int stake) {
  int32_t deposits[kMaxChairs] = {};
  int smallest = 0;
  for (int c = 0; c < chairs_; ++c) {
    deposits[c] = chairPlayer_[c] ? chairPlayer_[c]->deposit : 0;
    // Zero deposits, which include empty chairs, are skipped so that they cannot become the
    // minimum.
    if (deposits[c] > 0 && (smallest == 0 || deposits[c] < smallest)) smallest = deposits[c];
  }
  const int m = stake * GetBaseByScore(deposits, allChairsBit2_ ? 0 : tableId_);
  const int cap = args_.multiplierCap;
  switch (args_.depositMode) {
    case 0:
    case 1:
      // Here the cap is an upper bound on the product itself.
      return cap && m > cap ? cap : m;
    case 7:
    case 8:
    case 9:
      // Here the cap replaces the product once the poorest positive deposit reaches it. With cap
      // 1000 and smallest deposit 1500, a product of 200 becomes 1000; with smallest deposit 800,
      // a product of 5000 stays.
      return cap && smallest >= cap ? cap : m;
    default:
      return m;
  }
}

// Reads the live deposits, so when FinishGame calls it after applying the result, the multiplier
// reflects the deposits as they stand after the game.
int CTableRules::SetResultBaseScore(TableResult* result, int, int) {
  result->multiplierAtEnd = GetDepositMultiplier(args_.depositStake);
  return 1;
}

// The :: is needed because the member's name hides the free function of the same name.
int CTableRules::GetLevelByScore(int score) { return ::GetLevelByScore(score, levelFactor_); }

// Levels come from the score after the game, so scoreChanges must be final before this runs.
void CTableRules::FillLevels(const int32_t* scores, const int32_t* changes, int32_t* out) {
  for (int c = 0; c < chairs_; ++c) out[c] = GetLevelByScore(scores[c] + changes[c]);
}

void CTableRules::FillLevelTitles(TableResult* result, int, const LevelTitleMap* titles) {
  // With that flag on a chair, titles keep their earlier content, which is all zeros after
  // BuildResult.
  if (AnyChairFlag1()) return;
  for (int c = 0; c < chairs_; ++c) {
    FindLevelTitle(titles, result->levelsAfter[c], result->titles[c], sizeof result->titles[c]);
  }
}

int CTableRules::SumChairValues(const int32_t* values) { return SumArray(values, chairs_); }

// ---- Loss limits and fees ---------------------------------------------------------------------

int CTableRules::SettleDeposits(const int32_t* deposits, int32_t* changes) {
  int32_t weight[kMaxChairs] = {};
  int64_t positive = 0;
  for (int c = 0; c < chairs_; ++c) {
    // Weights are saved before anything changes, since the split must follow the original wins.
    weight[c] = changes[c] > 0 ? changes[c] : 0;
    positive += weight[c];
  }
  int limit = 0;  // smallest positive deposit at the table
  for (int c = 0; c < chairs_; ++c) {
    if (deposits[c] > 0 && (limit == 0 || deposits[c] < limit)) limit = deposits[c];
  }
  const bool ownDeposit = (options_ & RULE_OPT_LOSS_TO_OWN_DEPOSIT) != 0;
  int64_t excess = 0;
  for (int c = 0; c < chairs_; ++c) {
    if (changes[c] >= 0) continue;
    // Nobody pays more than the deposit it holds.
    const int own = std::max(static_cast<int>(deposits[c]), 0);
    // Without the option, the smallest positive deposit limits every loser, even one holding more;
    // with it, only the loser's own deposit counts.
    const int cap = ownDeposit ? own : std::min(limit, own);
    // Widening before the negation avoids overflow for the lowest int32 value.
    if (-static_cast<int64_t>(changes[c]) > cap) {
      excess += -static_cast<int64_t>(changes[c]) - cap;
      changes[c] = -cap;
    }
  }
  if (excess > 0 && positive > 0) {
    // Largest-remainder split of the excess over the winners by their weights.
    int64_t share[kMaxChairs] = {};
    // Rounding down leaves some units over. In the example the shares are 133 and 66 with
    // remainders 100 and 200, so the last unit goes to the second winner.
    int64_t remainder[kMaxChairs] = {};
    int64_t taken = 0;
    for (int c = 0; c < chairs_; ++c) {
      share[c] = excess * weight[c] / positive;
      remainder[c] = excess * weight[c] % positive;
      taken += share[c];
    }
    for (int64_t left = excess - taken; left > 0; --left) {
      int best = -1;
      for (int c = 0; c < chairs_; ++c) {
        // Equal remainders go to the lower chair, because the comparison is strict. A winner whose
        // share already equals its win is passed over.
        if (weight[c] > 0 && share[c] < weight[c] && (best < 0 || remainder[c] > remainder[best])) {
          best = c;
        }
      }
      if (best < 0) break;
      ++share[best];
      // Below any real remainder, so the other eligible winners get their extra unit before this
      // one is picked again.
      remainder[best] = -1;
    }
    for (int c = 0; c < chairs_; ++c) {
      // The min matters when the excess is larger than the total won: a winner can fall to 0 but
      // not turn into a loser.
      changes[c] -= static_cast<int32_t>(std::min<int64_t>(share[c], weight[c]));
    }
  }
  return SumChairValues(changes);
}

// Takes fees out of changes that SettleDeposits has already limited, and returns the total. In
// modes other than these two it charges nothing and leaves the fees array as it was.
int CTableRules::ChargeFees(int32_t* changes, int32_t* fees) {
  int total = 0;
  if (args_.depositMode == DEPOSIT_MODE_FEE_PER_100) {
    for (int c = 0; c < chairs_; ++c) {
      fees[c] = changes[c] > 0 ? FeeOnWin(changes[c], args_.feePer100, GetFeeRate()) : 0;
      changes[c] -= fees[c];
      total += fees[c];
    }
  } else if (args_.depositMode == DEPOSIT_MODE_FIXED_FEE_WINNERS) {
    int64_t shortfall = 0;
    for (int c = 0; c < chairs_; ++c) {
      fees[c] = 0;
      if (!IsSeated(c)) continue;  // a chair sitting this game out owes no fee
      // Cannot be null here, because IsSeated has already required a valid, occupied chair.
      const PlayerRecord* p = ValuesOf(c);
      // The fee is paid from what the chair holds after the game, so a loser with some deposit
      // left pays too.
      const int held = changes[c] + p->deposit;
      fees[c] = std::clamp(held, 0, std::max(args_.fixedFee, 0));
      // With a fixed fee of 10, a chair left with 4 pays 4 and adds 6 to the shortfall.
      shortfall += args_.fixedFee - fees[c];
      changes[c] -= fees[c];
      total += fees[c];
    }
    // Winners cover the shortfall in chair order, the first one paying as much as its remaining
    // win allows before the next is asked. Whatever the wins cannot cover stays uncollected.
    for (int c = 0; c < chairs_ && shortfall > 0; ++c) {
      if (changes[c] <= 0) continue;
      const int take = static_cast<int>(std::min<int64_t>(shortfall, changes[c]));
      changes[c] -= take;
      fees[c] += take;
      total += take;
      shortfall -= take;
    }
  }
  return total;
}

// Charges fees on the deposits before any win or loss is settled, and hands back what is left in
// remaining, which then serves as the loss limit.
int CTableRules::ChargeFeesByMode(const int32_t* deposits, int32_t* remaining, int, int32_t* fees) {
  int total = 0;
  int smallest = 0;
  for (int c = 0; c < chairs_; ++c) {
    const PlayerRecord* p = ValuesOf(c);
    // A record with userId 0 does not set the minimum, yet the loop below can still charge it.
    if (p && p->userId != 0 && deposits[c] > 0 && (smallest == 0 || deposits[c] < smallest)) {
      smallest = deposits[c];
    }
  }
  for (int c = 0; c < chairs_; ++c) {
    remaining[c] = deposits[c];
    fees[c] = 0;
    if (!ValuesOf(c)) continue;
    const int deposit = deposits[c];
    int fee = 0;
    switch (args_.depositMode) {
      case DEPOSIT_MODE_FIXED_FEE_ALL:
        fee = std::clamp(args_.fixedFee, 0, std::max(deposit, 0));
        break;
      case DEPOSIT_MODE_FEE_PER_10000_MIN:
        // All chairs with a positive deposit are charged on the same smallest deposit, and nobody
        // pays if that one is below feeMinValue.
        if (smallest > 0 && deposit > 0 && smallest >= args_.feeMinValue) {
          fee = FeePer10000(smallest, args_.feePer10000, deposit);
        }
        break;
      case DEPOSIT_MODE_FEE_PER_10000_EACH:
        // Each chair is judged and charged on its own deposit, so some may pay while others do
        // not.
        if (deposit >= args_.feeMinValue) fee = FeePer10000(deposit, args_.feePer10000, deposit);
        break;
      default:
        break;
    }
    fees[c] = fee;
    remaining[c] = deposit - fee;
    total += fee;
  }
  return total;
}

// Guards against a settlement that creates money: fees were already taken out of the changes, so
// adding them back must give 0 or less. Changes summing to -5 with fees of 5 pass. A positive sum
// wipes both arrays and returns 0.
int CTableRules::CheckNonPositiveSum(int32_t* changes, int32_t* fees, int total) {
  if (static_cast<int64_t>(total) + SumChairValues(changes) <= 0) return 1;
  std::fill(changes, changes + chairs_, 0);
  std::fill(fees, fees + chairs_, 0);
  return 0;
}

// Turns units into an amount with the table multiplier. Gains pass through unchanged; losses stop
// at the deposit and then at lossCap, if one is set. Returns -1 when the chair has no player.
int CTableRules::ClampDeposit(int chair, int units, int* feeOut) {
  if (feeOut) *feeOut = 0;
  const PlayerRecord* p = GetChairPlayer(chair);
  if (!p) return -1;
  int64_t x = static_cast<int64_t>(units) * multiplier_;
  if (x < 0) {
    x = std::max<int64_t>(x, -std::max(p->deposit, 0));
    if (args_.lossCap > 0) x = std::max<int64_t>(x, -args_.lossCap);
    // x is negative here, so dividing by -100 makes the fee positive: -500 at 5 percent gives 25.
    // The fee is only reported and is not taken off the returned amount.
    if (feeOut) *feeOut = static_cast<int>(x * args_.lossFeePercent / -100);
  }
  return static_cast<int>(x);
}

// Limits a loss to the value at hand: 30 with a change of -50 becomes -30. The return is 0 when
// the change was cut and 1 when it was left alone.
int CTableRules::ClampNonNegative(int value, int* change) {
  if (value + *change < 0) {
    *change = -value;
    return 0;
  }
  return 1;
}

// One-chair counterpart of ChargeFees. With no other chairs in view, an unpaid part of the fixed
// fee is not passed on to winners.
int CTableRules::ChargeFee(int deposit, int* change, int* fee) {
  *fee = 0;
  if (args_.depositMode == DEPOSIT_MODE_FEE_PER_100 && *change > 0) {
    *fee = FeeOnWin(*change, args_.feePer100, GetFeeRate());
  } else if (args_.depositMode == DEPOSIT_MODE_FIXED_FEE_WINNERS) {
    *fee = std::clamp(*change + deposit, 0, std::max(args_.fixedFee, 0));
  }
  *change -= *fee;
  return *fee;
}

int CTableRules::ChargeFeeByMode(int deposit, int* remaining, int, int* fee) {
  *fee = 0;
  switch (args_.depositMode) {
    case DEPOSIT_MODE_FIXED_FEE_ALL:
      *fee = std::clamp(args_.fixedFee, 0, std::max(deposit, 0));
      break;
    case DEPOSIT_MODE_FEE_PER_10000_MIN:
    // The smallest-deposit mode has just this one deposit to go by, so both modes are computed
    // alike.
    case DEPOSIT_MODE_FEE_PER_10000_EACH:
      if (deposit > 0 && deposit >= args_.feeMinValue) {
        *fee = FeePer10000(deposit, args_.feePer10000, deposit);
      }
      break;
    default:
      break;
  }
  *remaining = deposit - *fee;
  return *fee;
}

// The one-chair form of CheckNonPositiveSum: a change and fee that together exceed 0 are both
// dropped.
int CTableRules::CheckNonPositivePair(int* change, int* fee) {
  if (static_cast<int64_t>(*change) + *fee <= 0) return 1;
  *change = 0;
  *fee = 0;
  return 0;
}

// ---- Result record ----------------------------------------------------------------------------

int CTableRules::GetResultSize() { return sizeof(TableResult); }

// Records the state before the game through ValuesOf, so in sit-out mode the figures come from the
// copies.
void CTableRules::FillPlayerValues(TableResult* result, int) {
  for (int c = 0; c < chairs_; ++c) {
    const PlayerRecord* p = ValuesOf(c);
    result->scoresBefore[c] = p ? p->score : 0;
    result->depositsBefore[c] = p ? p->deposit : 0;
  }
}

// Leaves both change arrays alone. BuildResult calls it before the deposits are settled, so any
// scaling done at this point would still pass through the loss limits.
int CTableRules::ScaleResultScores(TableResult*, int, int32_t*, int32_t*) { return 0; }

void CTableRules::MarkMissingChairs(TableResult* result) {
  int32_t mask = 0;
  for (int c = 0; c < chairs_; ++c) {
    // Bit c stands for chair c: with chairs 1 and 3 missing the mask is 10. Sitting out counts as
    // missing.
    if (!IsSeated(c)) mask |= 1 << c;
  }
  result->missingChairs = mask;
}

int CTableRules::IsNextBankerOnBankerTeam(const TableResult* result, int, int chair) {
  if (!ValidChair(chair)) return 0;
  const int bankerTeam = GetTeam(banker_);
  // The departure bit is tested first and reverses the answer: the chair must then share the
  // banker's team, while in a plain or flagged result it must be on another team. A draw falls
  // through to 0.
  if (result->kind & RESULT_KIND_DEPARTURE) return teams_[chair] == bankerTeam;
  if (result->kind & (RESULT_KIND_PLAIN | RESULT_KIND_FLAGGED)) return teams_[chair] != bankerTeam;
  return 0;
}

// Only stores the kind; it has to be called before BuildResult, which copies it into the record.
void CTableRules::SetResultKind(int, int flag) {
  resultKind_ = flag ? RESULT_KIND_FLAGGED : RESULT_KIND_PLAIN;
}

void CTableRules::SetResultKindDraw(int) { resultKind_ = RESULT_KIND_DRAW; }

// Fills the record without touching the players. Scores come first, then fees and loss limits on
// the deposits, then the levels. Returns 0 without writing if the buffer is missing or too small.
int CTableRules::BuildResult(void* out, size_t size, int a, int b) {
  if (!out || size < sizeof(TableResult)) return 0;
  auto* result = static_cast<TableResult*>(out);
  // Later steps rely on the zeros: flags are only OR-ed in, and some deposit modes never write the
  // fees.
  std::memset(result, 0, sizeof *result);
  result->kind = resultKind_;
  result->chairs = chairs_;
  result->gameNumber = gameNumber_;
  result->banker = banker_;
  for (int c = 0; c < kMaxChairs; ++c) result->teams[c] = teams_[c];
  result->baseScore = baseScore_;
  result->multiplier = multiplier_;

  FillPlayerValues(result, a);
  ComputeScores(result, a, b, result->units);
  // Must follow the assignment of kind, which this call reads.
  result->nextBankerOnBankerTeam = IsNextBankerOnBankerTeam(result, a, b);
  ScaleResultScores(result, a, result->scoreChanges, result->depositChanges);

  settlementVoided_ = false;
  if (IsDepositPlay()) {
    int fees = 0;
    const int mode = args_.depositMode;
    if (mode == DEPOSIT_MODE_FIXED_FEE_ALL || mode == DEPOSIT_MODE_FEE_PER_10000_MIN ||
        mode == DEPOSIT_MODE_FEE_PER_10000_EACH) {
      int32_t remaining[kMaxChairs] = {};
      // These fees come off first, so losses are limited by what remains. A deposit of 100 with a
      // fee of 10 can lose 90, and the final change of -100 still fits the deposit.
      fees = ChargeFeesByMode(result->depositsBefore, remaining, 0, result->fees);
      SettleDeposits(remaining, result->depositChanges);
      for (int c = 0; c < chairs_; ++c) result->depositChanges[c] -= result->fees[c];
    } else {
      // In the other modes the order is reversed, because the fee depends on the settled changes.
      SettleDeposits(result->depositsBefore, result->depositChanges);
      fees = ChargeFees(result->depositChanges, result->fees);
    }
    // The check clears changes and fees itself; the member remembers that this happened.
    settlementVoided_ = !CheckNonPositiveSum(result->depositChanges, result->fees, fees);
  }

  FillLevels(result->scoresBefore, result->scoreChanges, result->levelsAfter);
  result->flags |= GetResultFlagA(result);
  result->flags |= GetResultFlagB(result);
  MarkMissingChairs(result);
  return 1;
}

// Values are set from the recorded starting amounts rather than added to the live ones, so
// applying the same record twice gives the same players.
int CTableRules::ApplyResultToPlayers(const TableResult* result, int) {
  const bool deposits = IsDepositPlay();
  for (int c = 0; c < chairs_; ++c) {
    if (!IsSeated(c)) continue;
    PlayerRecord* p = chairPlayer_[c];
    p->score = result->scoresBefore[c] + result->scoreChanges[c];
    p->levelIndex = result->levelsAfter[c];
    // A deposit never goes below 0, whatever the record says.
    if (deposits) p->deposit = std::max(result->depositsBefore[c] + result->depositChanges[c], 0);
  }
  return 1;
}

// Makes the record agree with players who are left unchanged: no score or deposit change, and the
// level they already have.
void CTableRules::ClearResultValues(TableResult* result) {
  for (int c = 0; c < chairs_; ++c) {
    if (!chairPlayer_[c]) continue;
    result->scoreChanges[c] = 0;
    result->depositChanges[c] = 0;
    result->levelsAfter[c] = chairPlayer_[c]->levelIndex;
  }
}

// Builds the result, then either applies it to the players or, with clear set, blanks the changes
// and leaves the players alone.
int CTableRules::FinishGame(void* result, size_t size, int a, int b, int clear,
                            const LevelTitleMap* titles) {
  if (!BuildResult(result, size, a, b)) return 0;
  auto* r = static_cast<TableResult*>(result);
  if (clear) {
    ClearResultValues(r);
  } else {
    ApplyResultToPlayers(r, a);
  }
  // Has to wait for the branch above, since clearing replaces levelsAfter.
  FillLevelTitles(r, 0, titles);
  SetResultBaseScore(r, a, b);
  return 1;
}

int CTableRules::GetElapsedTime(int* seconds, int* minutes) {
  // The default is written back into args_, so it stays in force for later calls.
  if (args_.elapsedCap <= 0) args_.elapsedCap = 60000;
  return ElapsedSince(gameStartTick_, seconds, minutes, args_.elapsedCap);
}

// ---- Rows -------------------------------------------------------------------------------------

namespace {

void FillRowFromResult(ResultRow& row, const TableResult* result, int chair, int userId,
                       int tableId, int seconds, int minutes) {
  row.userId = userId;
  row.tableId = tableId;
  row.chair = chair;
  row.baseScore = result->baseScore;
  row.multiplier = result->multiplier;
  row.scoreBefore = result->scoresBefore[chair];
  row.depositBefore = result->depositsBefore[chair];
  row.seconds = seconds;
  row.minutes = minutes;
  row.one = 1;
  row.zero = 0;
  // Exactly one of won, lost and drawn is set, judged by the score change and not by the deposit
  // change.
  row.won = result->scoreChanges[chair] > 0;
  row.lost = result->scoreChanges[chair] < 0;
  row.drawn = result->scoreChanges[chair] == 0;
  row.scoreChange = result->scoreChanges[chair];
  row.depositChange = result->depositChanges[chair];
  row.levelAfter = result->levelsAfter[chair];
  // The size is that of the row's field, so the title in TableResult must be at least as long; the
  // line below guarantees termination.
  std::memcpy(row.title, result->titles[chair], sizeof row.title);
  row.title[sizeof row.title - 1] = '\0';
  row.fee = result->fees[chair];
}

}  // namespace

// The row index equals the chair number. Rows of empty chairs are not written, so the caller has
// to prepare them.
void CTableRules::FillResultRows(const TableResult* result, int, ResultRow* rows, int rowCapacity) {
  int seconds = 0, minutes = 0;
  GetElapsedTime(&seconds, &minutes);
  for (int c = 0; c < chairs_ && c < rowCapacity; ++c) {
    if (!chairPlayer_[c]) continue;
    FillRowFromResult(rows[c], result, c, chairPlayer_[c]->userId, tableId_, seconds, minutes);
  }
}

int CTableRules::FillResultRows2(const TableResult* result, int, ResultRow* rows, int rowCapacity) {
  int seconds = 0, minutes = 0;
  GetElapsedTime(&seconds, &minutes);
  int count = 0;
  for (int c = 0; c < chairs_ && count < rowCapacity; ++c) {
    if (!IsSeated(c)) continue;
    FillRowFromResult(rows[count++], result, c, chairPlayer_[c]->userId, tableId_, seconds,
                      minutes);
  }
  return count;
}

// Produces the layout with one row per chair, including room for empty ones, which
// ApplyStoredResult expects.
void CTableRules::FillResultHeader(const TableResult* result, int, int value,
                                   ResultRowsHeader* header, ResultRow* rows, int rowCapacity) {
  header->rowCount = chairs_;
  header->roomId = roomId_;
  header->value = value;
  header->resetTick = resetTick_;
  // Flag bits are only added here, so the caller must hand in a header with its flags already
  // initialised.
  if (NotAllChairsBit4()) header->flagsLow |= 0x1;
  if (AnyValueAbove(result)) header->flagsHigh |= 0x2;
  for (int c = 0; c < chairs_ && c < rowCapacity; ++c) {
    rows[c].roomId = roomId_;
    rows[c].value = value;
  }
  FillResultRows(result, 0, rows, rowCapacity);
}

// The packed counterpart of FillResultHeader, covering only seated chairs.
int CTableRules::BuildResultRows(const TableResult* result, int, int value,
                                 ResultRowsHeader* header, ResultRow* rows, int rowCapacity) {
  int32_t wordsA[kMaxChairs];
  int taking = 0;
  for (int c = 0; c < chairs_; ++c) {
    // Only the first taking entries are ever filled, and only those are passed on to AllHaveBit4.
    if (IsSeated(c)) wordsA[taking++] = chairWordA_[c];
  }
  header->rowCount = taking;
  header->roomId = roomId_;
  header->value = value;
  header->resetTick = resetTick_;
  if (AllHaveBit4(wordsA, taking)) header->flagsLow |= 0x1;
  if (gameWords_[0]) header->flagsHigh |= 0x2;
  const int count = FillResultRows2(result, 0, rows, rowCapacity);
  for (int i = 0; i < count; ++i) {
    rows[i].roomId = roomId_;
    rows[i].value = value;
  }
  return count;
}

// Supplies zero for all three values, so a single-chair settlement starts from no win or loss and
// can only be lowered by a fee.
void CTableRules::GetChairDeltas(int, int* a, int* b, int* c) {
  *a = 0;
  *b = 0;
  *c = 0;
}

// Settles one chair on its own, with the same order of fee and limit as BuildResult, and updates
// the player unless clear is set. Returns 0 for a chair without a player.
int CTableRules::BuildChairResult(ChairResultRecord* out, int, int chair, int clear,
                                  const LevelTitleMap* titles) {
  PlayerRecord* p = GetChairPlayer(chair);
  if (!p) return 0;
  std::memset(out, 0, sizeof *out);
  out->userId = p->userId;
  out->chair = chair;
  out->gameNumber = gameNumber_;
  out->baseScore = baseScore_;
  out->multiplier = multiplier_;
  out->score = p->score;
  out->deposit = p->deposit;

  int scoreDelta = 0, change = 0, extra = 0;
  GetChairDeltas(chair, &scoreDelta, &change, &extra);
  int fee = 0;
  const int mode = args_.depositMode;
  if (mode == DEPOSIT_MODE_FIXED_FEE_ALL || mode == DEPOSIT_MODE_FEE_PER_10000_MIN ||
      mode == DEPOSIT_MODE_FEE_PER_10000_EACH) {
    int remaining = p->deposit;
    ChargeFeeByMode(p->deposit, &remaining, 0, &fee);
    // The loss is limited by the deposit after the fee, so that loss and fee together stay within
    // the deposit.
    ClampNonNegative(remaining, &change);
    change -= fee;
  } else {
    ClampNonNegative(p->deposit, &change);
    ChargeFee(p->deposit, &change, &fee);
  }
  // With a change of 0 and a fee of 10, the change is now -10; the two add up to 0, so the fee
  // stands.
  CheckNonPositivePair(&change, &fee);
  out->scoreChange = 0;
  out->depositChange = change;
  out->fee = fee;
  out->levelIndex = GetLevelByScore(p->score + out->scoreChange);
  if (clear) {
    out->scoreChange = 0;
    out->depositChange = 0;
    out->levelIndex = p->levelIndex;
  } else {
    p->score += out->scoreChange;
    p->levelIndex = out->levelIndex;
    if (IsDepositPlay()) p->deposit = std::max(p->deposit + out->depositChange, 0);
  }
  // Looked up last so that the title matches the level finally kept in the record.
  if (!AnyChairFlag1()) FindLevelTitle(titles, out->levelIndex, out->title, sizeof out->title);
  return 1;
}

void CTableRules::BuildChairResultRow(const ChairResultRecord* record, int, int value,
                                      ResultRowsHeader* header, ResultRow* row) {
  header->rowCount = 1;
  header->roomId = roomId_;
  header->value = value;
  header->resetTick = resetTick_;
  for (int c = 0; c < chairs_; ++c) {
    // One chair with this bit is enough to set the flag.
    if (chairWordA_[c] & CHAIR_WORD_A_DEPOSIT) header->flagsLow |= 0x1;
  }
  header->flagsHigh |= 0x1;
  int seconds = 0, minutes = 0;
  GetElapsedTime(&seconds, &minutes);
  std::memset(row, 0, sizeof *row);
  row->userId = record->userId;
  row->roomId = roomId_;
  row->tableId = tableId_;
  row->chair = record->chair;
  row->value = value;
  row->baseScore = record->baseScore;
  row->multiplier = record->multiplier;
  row->scoreBefore = record->score;
  row->depositBefore = record->deposit;
  row->seconds = seconds;
  row->minutes = minutes;
  row->one = 1;
  // A row from a single-chair result counts as a loss whatever the score change; the memset leaves
  // won and drawn at 0.
  row->lost = 1;
  row->scoreChange = record->scoreChange;
  row->depositChange = record->depositChange;
  row->levelAfter = record->levelIndex;
  std::memcpy(row->title, record->title, sizeof row->title);
  row->title[sizeof row->title - 1] = '\0';
  row->fee = record->fee;
}

void CTableRules::AddChairTotal(const ResultRow* row) {
  auto it = users_.find(row->userId);
  // Rows of users not in the map are skipped, so rows left zeroed add nothing unless a user 0
  // exists.
  if (it != users_.end()) it->second->playTime += row->seconds;
}

void CTableRules::AddTotals(const ResultRow* rows, int count) {
  for (int i = 0; i < count; ++i) AddChairTotal(&rows[i]);
}

// Loads a list of rows into the kept result and applies it to the players. It needs a stored
// result already in place and a list with exactly one row per chair.
int CTableRules::ApplyStoredResult(const void* list, size_t size, const LevelTitleMap* titles) {
  if (storedResult_.empty() || !list || size < sizeof(ResultRowsHeader)) return 0;
  ResultRowsHeader header;
  std::memcpy(&header, list, sizeof header);
  // The size is checked against chairs_ after the count has been matched, so the loop below stays
  // inside the list.
  if (header.rowCount != chairs_ ||
      size < sizeof(ResultRowsHeader) + static_cast<size_t>(chairs_) * sizeof(ResultRow)) {
    return 0;
  }
  auto* stored = reinterpret_cast<TableResult*>(storedResult_.data());
  const auto* bytes = static_cast<const uint8_t*>(list) + sizeof(ResultRowsHeader);
  for (int c = 0; c < chairs_; ++c) {
    ResultRow row;
    // Copying into a local row avoids any demand on the alignment of the incoming bytes. Row c is
    // taken for chair c; its chair field is not consulted.
    std::memcpy(&row, bytes + c * sizeof(ResultRow), sizeof row);
    stored->scoresBefore[c] = row.scoreBefore;
    stored->depositsBefore[c] = row.depositBefore;
    stored->scoreChanges[c] = row.scoreChange;
    stored->depositChanges[c] = row.depositChange;
    stored->levelsAfter[c] = row.levelAfter;
    stored->fees[c] = row.fee;
  }
  // Players receive the levels carried in the rows; the record's own levels are worked out again
  // below.
  ApplyResultToPlayers(stored, 0);
  stored->flags |= GetResultFlagA(stored);
  stored->flags |= GetResultFlagB(stored);
  SetResultBaseScore(stored, 0, 0);
  // Must come before the titles, which are looked up from levelsAfter.
  FillLevels(stored->scoresBefore, stored->scoreChanges, stored->levelsAfter);
  FillLevelTitles(stored, 0, titles);
  return 1;
}

// Refreshes the copies that ValuesOf returns in sit-out mode. Unless all is set, a player sitting
// out keeps the earlier copy, so its values stay as they were when last copied.
void CTableRules::CopyChairRecords(int all) {
  if (!IsSitOutMode()) return;
  for (int c = 0; c < chairs_; ++c) {
    const PlayerRecord* p = chairPlayer_[c];
    if (p && (all || !p->sitsOut)) copiedPlayers_[c] = *p;
  }
}

// ---- Automatic adjustment (gated off) ---------------------------------------------------------

void CTableRules::FillAutoValues(int32_t*) {}
int CTableRules::RandomAutoAction(int x) { return x; }
int CTableRules::CollectAutoValues(const int32_t*, int32_t*) { return 0; }
