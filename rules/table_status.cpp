// Table base: table record, resets, status word, turns and timers, starting and continuing a
// game, the table-info record and the owner-supplied chair state.
#include <algorithm>
#include <cstring>

#include "net/base/ksl_util.h"
#include "rules/table_rules.h"

// ---- Table record -----------------------------------------------------------------------------

void CTableRules::SetTableRecord(const TableRecord& record) {
  // Takes over a table with its running game number, so the next StartGame counts on from it. With
  // a record at game 5, the next game is 6 and MarkFirstGame leaves the mark alone.
  tableRecord_ = record;
  gameNumber_ = record.gameNumber;
  turnTick_ = statusTick_ = Now();
  // Replaces the whole status word, so the running and owner bits drop too and CanStartGame
  // answers yes.
  SetStatus(TABLE_STATUS_RESULT);
}

void CTableRules::ClearTableRecord() { tableRecord_ = TableRecord{}; }
int CTableRules::HasTableRecord() { return tableRecord_.assigned != 0; }
int CTableRules::GetTableRecordWord() { return tableRecord_.assigned; }

// ---- Resets -----------------------------------------------------------------------------------

// The part of a reset that every reset does.
void CTableRules::ClearDealFields() {
  // StartGame makes a new id only while the first byte is zero, so this clear is what gives the
  // next game its own id.
  std::memset(gameId_, 0, sizeof gameId_);
  status_ = 0;
  statusTick_ = Now();
  currentChair_ = -1;
  // A zero think start means no turn is being timed: the next change of chair then adds no think
  // time to anyone.
  turnTick_ = thinkStartTick_ = gameStartTick_ = 0;
  turnLimit_ = 0;
  std::fill(std::begin(chairWordAfterFlags_), std::end(chairWordAfterFlags_), 0);
  std::fill(std::begin(thinkTime_), std::end(thinkTime_), 0);
  std::fill(std::begin(departed_), std::end(departed_), 0);
  std::fill(std::begin(lastActionTick_), std::end(lastActionTick_), 0);
  std::fill(std::begin(chairCounter_), std::end(chairCounter_), 0);
  // The ready bit goes with the other chair flags, so in sit-out mode the chairs have to be marked
  // ready again before the next start.
  std::fill(std::begin(chairFlags_), std::end(chairFlags_), 0);
  std::memset(agreement_, 0, sizeof agreement_);
  resultKind_ = 0;
  storedResult_.clear();
  storedResultChair_ = -1;
  storedResultWord_ = 0;
  StopCountdown();
  std::fill(std::begin(gameWords_), std::end(gameWords_), 0);
  for (PlayerRecord& copy : copiedPlayers_) copy = PlayerRecord{};
  std::fill(std::begin(autoDeltas_), std::end(autoDeltas_), 0);
}

// The per-game fields a full reset and a new series clear.
void CTableRules::ClearGameFields() {
  allChairsBit2_ = allChairsBit4_ = allChairsBit4000_ = 0;
  std::fill(std::begin(ownerFlags_), std::end(ownerFlags_), 0);
  args_ = StartGameArgs{};
  firstGameMark_ = 0;
  // With the number back at 0, IsNoGameYet holds and the next StartGame becomes game 1, which sets
  // the first-game mark.
  gameNumber_ = 0;
  banker_ = 0;
  prevResultFlags_ = 0;
  baseScore_ = 0;
  multiplier_ = 0;
  std::fill(std::begin(sitOutCounter_), std::end(sitOutCounter_), 0);
  resetTick_ = Now();
  for (SeatLook& look : seatLooks_) look = SeatLook{};
  for (std::string& name : seatNames_) name.clear();
}

// With full at 0 only the deal fields go: seats, chair words, teams, game number, banker, start
// arguments and the previous result flags carry over. ContinueGame depends on that. A full reset
// also drops the seated-player pointers without deleting the records behind them.
void CTableRules::Reset(int full) {
  if (full) {
    for (PlayerRecord*& seated : chairPlayer_) seated = nullptr;
    users_.clear();
    for (auto& users : chairUsers_) users.clear();
    std::fill(std::begin(chairOwnerData_), std::end(chairOwnerData_), nullptr);
    std::fill(std::begin(chairWordA_), std::end(chairWordA_), 0);
    std::fill(std::begin(chairWordB_), std::end(chairWordB_), 0);
    ClearGameFields();
    std::fill(std::begin(teams_), std::end(teams_), -1);
    std::fill(std::begin(entryTick_), std::end(entryTick_), 0);
  }
  ClearDealFields();
}

// Starts a new series with the same people: seats, users, chair words, teams and entry ticks stay.
// The game id is not touched either, so a non-empty one is kept by the next StartGame.
int CTableRules::ResetGame() {
  ClearGameFields();
  status_ = 0;
  statusTick_ = Now();
  currentChair_ = -1;
  turnTick_ = thinkStartTick_ = gameStartTick_ = 0;
  turnLimit_ = 0;
  resultKind_ = 0;
  std::fill(std::begin(thinkTime_), std::end(thinkTime_), 0);
  std::fill(std::begin(departed_), std::end(departed_), 0);
  std::fill(std::begin(chairFlags_), std::end(chairFlags_), 0);
  std::memset(agreement_, 0, sizeof agreement_);
  std::fill(std::begin(lastActionTick_), std::end(lastActionTick_), 0);
  storedResult_.clear();
  storedResultChair_ = -1;
  for (PlayerRecord& copy : copiedPlayers_) copy = PlayerRecord{};
  return 0;
}

// ---- Status -----------------------------------------------------------------------------------

int CTableRules::SetStatusBits(int32_t bits) {
  status_ |= bits;
  // Running wins over the shown result. Even a call that passes both bits ends with only the
  // running one set.
  if (bits & TABLE_STATUS_RUNNING) status_ &= ~TABLE_STATUS_RESULT;
  // The tick restarts even when the word does not change. IsIdle60s and the not-running case of
  // ShouldBreakOff measure from it, and TouchStatus passes 0 just to restart them.
  statusTick_ = Now();
  return status_;
}

int CTableRules::ClearStatusBits(int32_t bits) {
  status_ &= ~bits;
  statusTick_ = Now();
  return status_;
}

int CTableRules::SetStatus(int32_t value) {
  status_ = value;
  statusTick_ = Now();
  return status_;
}

int CTableRules::SetStartStatus() { return SetStatusBits(TABLE_STATUS_RUNNING); }
int CTableRules::TouchStatus() { return SetStatusBits(0); }
int CTableRules::SetStatusBit1000() { return SetStatusBits(TABLE_STATUS_OWNER_1000); }
int CTableRules::ClearStatusBit1000() { return ClearStatusBits(TABLE_STATUS_OWNER_1000); }
int CTableRules::IsResultShown() { return (status_ & TABLE_STATUS_RESULT) != 0; }
int CTableRules::CanStartGame() { return (status_ & TABLE_STATUS_RUNNING) == 0; }
int CTableRules::IsGameOver(int, int) { return (status_ & TABLE_STATUS_RUNNING) != 0; }
int CTableRules::IsNoGameYet() { return gameNumber_ == 0; }

int CTableRules::MarkFirstGame() {
  // StartGame raises the number before it calls this, so 1 means the first game is starting. The
  // mark stays set in later games until the game fields are cleared.
  if (gameNumber_ == 1) firstGameMark_ = 1;
  return firstGameMark_;
}

int CTableRules::GetFirstGameMark() { return firstGameMark_; }

// ---- Turns and timers -------------------------------------------------------------------------

int CTableRules::GetCurrentChair() { return currentChair_; }

// Begins a timed turn. The time since the last think start is charged to the chair that held the
// turn, and the clocks restart even if the same chair is named again.
int CTableRules::SetCurrentChairTimed(int chair, int seconds) {
  const uint32_t now = Now();
  if (ValidChair(currentChair_) && thinkStartTick_ != 0) {
    thinkTime_[currentChair_] += static_cast<int32_t>(Since(thinkStartTick_, now));
  }
  currentChair_ = chair;
  turnTick_ = thinkStartTick_ = now;
  if (ValidChair(chair)) lastActionTick_[chair] = now;
  // One extra second is granted on top of the given time: 15 seconds give 16000 ms. A zero or
  // negative time still leaves 1000 ms.
  turnLimit_ = static_cast<uint32_t>(std::max(seconds, 0)) * 1000u + 1000u;
  return chair;
}

int CTableRules::SetCurrentChair(int chair) {
  // Naming the chair that already has the turn changes nothing, so its clock keeps running. Unlike
  // the timed variant, this method also leaves the turn limit and the chair's last action tick as
  // they were.
  if (chair == currentChair_) return chair;
  const uint32_t now = Now();
  if (ValidChair(currentChair_) && thinkStartTick_ != 0) {
    thinkTime_[currentChair_] += static_cast<int32_t>(Since(thinkStartTick_, now));
  }
  currentChair_ = chair;
  turnTick_ = thinkStartTick_ = now;
  return chair;
}

// Postpones only GetTimedOutChair. IsTurnTimedOut and ShouldBreakOff read the think start, which
// this does not move.
void CTableRules::TouchTurnTick() { turnTick_ = Now(); }

int CTableRules::StartFromBanker() {
  SetCurrentChair(banker_);
  return currentChair_;
}

// A limit of 0, as a reset leaves it, counts as used up at once. SetCurrentChair sets no limit, so
// a real one needs SetCurrentChairTimed.
int CTableRules::IsTurnTimedOut() { return Since(thinkStartTick_, Now()) >= turnLimit_; }

int CTableRules::ShouldBreakOff() {
  const uint32_t now = Now();
  if (status_ & TABLE_STATUS_RUNNING) {
    // A running game gets twice the turn limit plus ten seconds: a limit of 16000 ms breaks off at
    // 42000 ms. The 64-bit factor keeps the doubling from wrapping.
    return Since(thinkStartTick_, now) >= 2ull * turnLimit_ + 10000u;
  }
  // Without a running game the measure is the last status change, and more than two minutes must
  // have passed.
  return Since(statusTick_, now) > 120000u;
}

int CTableRules::IsChairTimedOut(int chair) {
  if (!ValidChair(chair)) return 0;
  // An offline chair counts as timed out at once, whatever its clock says.
  if (chairFlags_[chair] & CHAIR_FLAG_OFFLINE) return 1;
  return Since(lastActionTick_[chair], Now()) > turnLimit_;
}

int CTableRules::IsChairAutoOrOffline(int chair) {
  return ValidChair(chair) && (chairFlags_[chair] & (CHAIR_FLAG_AUTO | CHAIR_FLAG_OFFLINE));
}

int CTableRules::IsChairFlag10(int chair) {
  return ValidChair(chair) && (chairFlags_[chair] & CHAIR_FLAG_10);
}

int CTableRules::SetChairBit2(int chair) {
  if (ValidChair(chair)) chairFlags_[chair] |= CHAIR_FLAG_READY;
  return chair;
}

int CTableRules::IncChairCounter(int chair) {
  return ValidChair(chair) ? ++chairCounter_[chair] : 0;
}

// Answers which chair to act on. The asking chair gets itself back unless another chair holds the
// turn and has overrun. With chair 1 on turn and 20 seconds, chair 2 gets 2 at 20000 ms and 1 at
// 20001 ms. After a reset the answer can be -1, since no chair has the turn.
int CTableRules::GetTimedOutChair(int chair, int seconds) {
  if (chair != currentChair_ &&
      Since(turnTick_, Now()) > static_cast<uint32_t>(std::max(seconds, 0)) * 1000u) {
    return currentChair_;
  }
  return chair;
}

int CTableRules::ActedWithin(int chair, int seconds) {
  // Applies only before the first game, and only if the owner switched it on through owner flag 0.
  if ((status_ & TABLE_STATUS_RUNNING) || gameNumber_ >= 1 || ownerFlags_[0] == 0) return 0;
  // An entry tick of 0 stands for no recorded entry, so it must not be compared with the clock.
  if (!ValidChair(chair) || entryTick_[chair] == 0) return 0;
  return Since(entryTick_[chair], Now()) < static_cast<uint32_t>(std::max(seconds, 0)) * 1000u;
}

int CTableRules::IsWithinSecondsOfStart(int seconds) {
  return seconds != 0 &&
         Since(gameStartTick_, Now()) < static_cast<uint32_t>(std::max(seconds, 0)) * 1000u;
}

int CTableRules::IsIdle60s() {
  return tableRecord_.idleCheck != 0 && Since(statusTick_, Now()) > 60000u;
}

int CTableRules::AllOthersAgreed(int chair) {
  if (!ValidChair(chair)) return 0;
  for (int c = 0; c < chairs_; ++c) {
    // The row is the asking chair and the column the one that answers, as SetAgreement stores
    // them. Departed chairs need not agree, so the result is 1 when the others have all left.
    if (c != chair && !departed_[c] && !agreement_[chair][c]) return 0;
  }
  return 1;
}

// ---- Countdown --------------------------------------------------------------------------------

int CTableRules::IsCountdownRunning() { return 0; }

// Returns 0 only when countdowns are disabled. Switching off also returns 1 and zeroes both
// fields.
int CTableRules::StartCountdown(int on, int seconds) {
  if (!IsCountdownEnabled()) return 0;
  countdownStart_ = on ? Now() : 0;
  countdownSeconds_ = on ? seconds : 0;
  return 1;
}

int CTableRules::GetCountdownSeconds() { return countdownSeconds_; }
int CTableRules::GetCountdownLeft(uint32_t) { return 0; }

void CTableRules::StopCountdown() {
  countdownStart_ = 0;
  countdownSeconds_ = 0;
}

// ---- Chair-word tests -------------------------------------------------------------------------

namespace {

bool AnyBit(const int32_t* words, int n, int32_t bit) {
  for (int i = 0; i < n; ++i) {
    if (words[i] & bit) return true;
  }
  return false;
}

}  // namespace

int CTableRules::IsOption1000000OrChairBit100000() {
  return (options_ & RULE_OPT_TABLE_1000000) || AnyBit(chairWordA_, chairs_, 0x100000);
}
// Reads the current words of all chairs, empty ones included. The allChairsBit4_ field is instead
// fixed at StartGame from the seated chairs, so the two can disagree.
int CTableRules::NotAllChairsBit4() { return !AllHaveBit4(chairWordA_, chairs_); }
int CTableRules::AnyChairBit400() { return AnyBit(chairWordA_, chairs_, 0x400); }
int CTableRules::AnyChairBit80000() { return AnyBit(chairWordA_, chairs_, 0x80000); }
int CTableRules::AnyChairBit200() { return AnyBit(chairWordA_, chairs_, 0x200); }
int CTableRules::AnyChairBit1000() { return AnyBit(chairWordB_, chairs_, 0x1000); }
int CTableRules::AnyChairBit40() { return AnyBit(chairWordB_, chairs_, 0x40); }
int CTableRules::AnyChairBit2() { return AnyBit(chairWordB_, chairs_, 0x2); }
int CTableRules::AnyChairFlag1() { return AnyBit(chairWordB_, chairs_, 0x1); }
int CTableRules::AnyChairFlag1Bool() { return AnyChairFlag1() ? 1 : 0; }

int CTableRules::AnyValueAbove(const TableResult* result) {
  // A limit of 0 turns the test off. Past this line the result is read without a null check, so
  // the caller must pass one.
  if (!(options_ & RULE_OPT_DEPOSIT_LIMIT) || args_.depositChangeLimit == 0) return 0;
  for (int c = 0; c < chairs_; ++c) {
    // Reaching the limit is enough: with a limit of 500, a change of 500 already counts.
    if (result->depositChanges[c] >= args_.depositChangeLimit) return 1;
  }
  return 0;
}

int CTableRules::IsSitOutMode() const {
  // One chair with the sit-out bit turns the mode on for the table, and one chair with the off bit
  // vetoes it.
  return AnyBit(chairWordB_, chairs_, CHAIR_WORD_B_SIT_OUT) &&
         !AnyBit(chairWordB_, chairs_, CHAIR_WORD_B_SIT_OUT_OFF);
}

// Both parts are needed: StartGame does not clear an older multiplier when bit 4 is missing on a
// seated chair.
int CTableRules::IsDepositPlay() const { return allChairsBit4_ && multiplier_ != 0; }

int CTableRules::GetAllChairsFlag(int bit) const {
  if (bit == 0x2) return allChairsBit2_;
  if (bit == 0x4) return allChairsBit4_;
  if (bit == 0x4000) return allChairsBit4000_;
  return 0;
}

// ---- Starting and continuing ------------------------------------------------------------------

int CTableRules::ResetChairFlagsForStart() {
  const bool sitOut = IsSitOutMode();
  for (int c = 0; c < chairs_; ++c) {
    PlayerRecord* p = chairPlayer_[c];
    if (!p) continue;
    // Cleared outside sit-out mode too, so a mark from an earlier game cannot exempt a player from
    // the start checks.
    p->sitsOut = 0;
    if (!sitOut) continue;
    if (chairFlags_[c] & CHAIR_FLAG_READY) {
      sitOutCounter_[c] = 0;
    } else {
      p->sitsOut = 1;
      // Counts games sat out in a row, because a ready start puts it back to 0.
      ++sitOutCounter_[c];
    }
  }
  return AnyBit(chairWordB_, chairs_, CHAIR_WORD_B_SIT_OUT_OFF);
}

int CTableRules::StartDeal() {
  // Overwrites whatever ContinueGame or SetBanker stored. StartFromBanker then gives this chair
  // the first turn.
  banker_ = ChooseBanker();
  return 1;
}

int CTableRules::ChooseBanker() { return GetRandom(chairs_); }
int CTableRules::ChooseNextBanker(const TableResult*, int) { return GetRandom(chairs_); }
int CTableRules::GetResultWord0(const TableResult* result, int) {
  return result ? result->kind : 0;
}
int CTableRules::GetResultWord1(const TableResult* result, int) {
  return result ? result->flags : 0;
}

// Checks the seats, records the start, checks the limits, then deals. An empty-chair refusal comes
// before any field changes. The later refusals come after the game number, start tick, base score
// and arguments are set, and these stay as set.
int CTableRules::StartGame(int* failedChair, const StartGameArgs& args) {
  auto refuse = [failedChair](int chair, int code) {
    // A code that concerns no single chair passes -1, which leaves the caller's variable
    // untouched. The pointer itself may be null.
    if (failedChair && chair >= 0) *failedChair = chair;
    return code;
  };
  if (IsSitOutMode()) {
    int ready = 0;
    for (int c = 0; c < chairs_; ++c) {
      ready += chairPlayer_[c] && (chairFlags_[c] & CHAIR_FLAG_READY);
    }
    // In sit-out mode empty chairs are allowed; only the number of seated and ready players
    // counts.
    if (ready < args.minReadyPlayers) return refuse(-1, START_EMPTY_CHAIR);
  } else {
    for (int c = 0; c < chairs_; ++c) {
      if (!chairPlayer_[c]) return refuse(c, START_EMPTY_CHAIR);
    }
  }

  ++gameNumber_;
  gameStartTick_ = Now();
  baseScore_ = GetBaseScore(args.baseScore);

  int32_t wordsA[kMaxChairs];
  int counted = 0;
  for (int c = 0; c < chairs_; ++c) {
    // Packs the words of the seated chairs together, since in sit-out mode the word of an empty
    // chair could otherwise spoil the all-chairs tests.
    if (chairPlayer_[c]) wordsA[counted++] = chairWordA_[c];
  }
  allChairsBit2_ = AllHaveBit2(wordsA, counted);
  allChairsBit4_ = AllHaveBit4(wordsA, counted);
  allChairsBit4000_ = AllHaveBit4000(wordsA, counted);

  // Kept for after the start: AnyValueAbove reads the deposit change limit from here when a result
  // arrives.
  args_ = args;
  StopCountdown();
  // Must come before the limit checks, which skip players marked as sitting out.
  ResetChairFlagsForStart();

  if (allChairsBit4_) {
    multiplier_ = GetDepositMultiplier(args.depositStake);
    if (!(options_ & RULE_OPT_NO_DEPOSIT_CHECK)) {
      for (int c = 0; c < chairs_; ++c) {
        const PlayerRecord* p = chairPlayer_[c];
        // A deposit equal to the minimum passes. The score limits below are inclusive in the same
        // way.
        if (p && !p->sitsOut && p->deposit < args.minDeposit) return refuse(c, START_LOW_DEPOSIT);
      }
    }
  }
  for (int c = 0; c < chairs_; ++c) {
    const PlayerRecord* p = chairPlayer_[c];
    if (p && !p->sitsOut && p->score < args.minScore) return refuse(c, START_LOW_SCORE);
  }
  for (int c = 0; c < chairs_; ++c) {
    const PlayerRecord* p = chairPlayer_[c];
    if (p && !p->sitsOut && p->score > args.maxScore) return refuse(c, START_HIGH_SCORE);
  }
  for (int c = 0; c < chairs_; ++c) {
    PlayerRecord* p = chairPlayer_[c];
    if (!p) continue;
    // Counted before the comparison: with a maximum of 10, a player at 10 goes to 11 and is
    // refused. Those sitting out are counted as well but not held to the limit.
    ++p->gamesTogether;
    if (!p->sitsOut && p->gamesTogether > args.maxGamesTogether) {
      return refuse(c, START_TOO_MANY_TOGETHER);
    }
  }
  if (gameNumber_ > args.maxGameNumber) return refuse(-1, START_GAME_LIMIT);

  CopyChairRecords(0);
  CreateTableState();
  BeforeDeal();
  StartDeal();
  AfterDeal();
  // Sets running and drops the shown result, so CanStartGame refuses from here on.
  SetStartStatus();
  StartFromBanker();
  ResetTeams();
  MarkFirstGame();
  if (gameId_[0] == '\0') KslMakeRandomId(gameId_, sizeof gameId_);
  return START_OK;
}

int CTableRules::ContinueGame(const TableResult* result, int extra) {
  // The banker and flags are taken from the result before the reset, because the reset empties the
  // stored result and the pointer may come from GetStoredResult. Both values survive, as Reset(0)
  // does not clear them.
  banker_ = ChooseNextBanker(result, extra);
  OnContinue(result, extra);
  GetFirstGameMark();
  prevResultFlags_ = GetResultWord1(result, extra);
  Reset(0);
  return 1;
}

// ---- Table info -------------------------------------------------------------------------------

int CTableRules::GetTableInfoSize() { return sizeof(TableInfo); }

int CTableRules::BuildTableInfo(void* out, size_t size) {
  if (!out || size < sizeof(TableInfo)) return 0;
  // Zeroed first, so flag entries past the chair count go out as 0. Copying the finished record by
  // bytes also lets the output buffer have any alignment.
  TableInfo info{};
  info.roomId = roomId_;
  info.tableId = tableId_;
  info.chairs = chairs_;
  info.baseScore = baseScore_;
  info.multiplier = multiplier_;
  for (int c = 0; c < chairs_; ++c) info.chairFlags[c] = chairFlags_[c];
  info.gameNumber = gameNumber_;
  info.resultTimeout = GetResultTimeout();
  std::memcpy(out, &info, sizeof info);
  return sizeof info;
}

int CTableRules::BuildStartBlock(void* out, size_t size, int chair, int noHand) {
  return BuildTableState(out, size, chair, noHand);
}

// ---- Owner-supplied state ---------------------------------------------------------------------

void CTableRules::SetChairWords(int chair, int32_t wordA, int32_t wordB) {
  if (!ValidChair(chair)) return;
  chairWordA_[chair] = wordA;
  chairWordB_[chair] = wordB;
}

void CTableRules::SetChairFlags(int chair, int32_t flags) {
  // Replaces the whole word, so a ready bit set by SetChairBit2 is lost unless the caller passes
  // it again.
  if (ValidChair(chair)) chairFlags_[chair] = flags;
}

int32_t CTableRules::GetChairFlags(int chair) const {
  return ValidChair(chair) ? chairFlags_[chair] : 0;
}

void CTableRules::SetChairDeparted(int chair, int departed) {
  if (ValidChair(chair)) departed_[chair] = departed;
}

int CTableRules::GetChairDeparted(int chair) const {
  return ValidChair(chair) ? departed_[chair] : 0;
}

void CTableRules::SetEntryTick(int chair, uint32_t tick) {
  if (ValidChair(chair)) entryTick_[chair] = tick;
}

void CTableRules::SetAgreement(int asker, int other, int agreed) {
  if (ValidChair(asker) && ValidChair(other)) agreement_[asker][other] = agreed;
}

void CTableRules::SetOwnerFlag(int index, int32_t value) {
  if (index >= 0 && index < 4) ownerFlags_[index] = value;
}

void CTableRules::SetGameWord(int index, int32_t value) {
  if (index >= 0 && index < 5) gameWords_[index] = value;
}

void CTableRules::SetBanker(int chair) {
  if (ValidChair(chair)) banker_ = chair;
}

// Covers finished turns only: time is added when the turn is handed on, so the turn in progress is
// not included.
int CTableRules::GetThinkTime(int chair) const { return ValidChair(chair) ? thinkTime_[chair] : 0; }

void CTableRules::SetStoredResult(const void* result, size_t size, int chair) {
  // Cleared before the input is checked, so a null or too short block leaves no stored result. For
  // the same reason the input must not point into the block already stored.
  storedResult_.clear();
  storedResultChair_ = -1;
  if (!result || size < sizeof(TableResult)) return;
  const auto* bytes = static_cast<const uint8_t*>(result);
  storedResult_.assign(bytes, bytes + size);
  // The result flags of derived layers read words past the base record: a shorter block is
  // zero-filled to this object's result size.
  const size_t full = static_cast<size_t>(std::max(GetResultSize(), 0));
  if (storedResult_.size() < full) storedResult_.resize(full, 0);
  storedResultChair_ = chair;
}

const TableResult* CTableRules::GetStoredResult() const {
  // Points into the stored bytes, so it is good only until the next SetStoredResult or reset.
  return storedResult_.empty() ? nullptr
                               : reinterpret_cast<const TableResult*>(storedResult_.data());
}
