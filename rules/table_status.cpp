// Table base: table record, resets, status word, turns and timers, starting and continuing a
// game, the table-info record and the owner-supplied chair state.
#include <algorithm>
#include <cstring>

#include "net/base/ksl_util.h"
#include "rules/table_rules.h"

// ---- Table record -----------------------------------------------------------------------------

void CTableRules::SetTableRecord(const TableRecord& record) {
  m_tableRecord = record;
  m_gameNumber = record.gameNumber;
  m_turnTick = m_statusTick = Now();
  SetStatus(TABLE_STATUS_RESULT);
}

void CTableRules::ClearTableRecord() { m_tableRecord = TableRecord{}; }
int CTableRules::HasTableRecord() { return m_tableRecord.assigned != 0; }
int CTableRules::GetTableRecordWord() { return m_tableRecord.assigned; }

// ---- Resets -----------------------------------------------------------------------------------

// The part of a reset that every reset does.
void CTableRules::ClearDealFields() {
  std::memset(m_gameId, 0, sizeof m_gameId);
  m_status = 0;
  m_statusTick = Now();
  m_currentChair = -1;
  m_turnTick = m_thinkStartTick = m_gameStartTick = 0;
  m_turnLimit = 0;
  std::fill(std::begin(m_chairWordAfterFlags), std::end(m_chairWordAfterFlags), 0);
  std::fill(std::begin(m_thinkTime), std::end(m_thinkTime), 0);
  std::fill(std::begin(m_departed), std::end(m_departed), 0);
  std::fill(std::begin(m_lastActionTick), std::end(m_lastActionTick), 0);
  std::fill(std::begin(m_chairCounter), std::end(m_chairCounter), 0);
  std::fill(std::begin(m_chairFlags), std::end(m_chairFlags), 0);
  std::memset(m_agreement, 0, sizeof m_agreement);
  m_resultKind = 0;
  m_storedResult.clear();
  m_storedResultChair = -1;
  m_storedResultWord = 0;
  StopCountdown();
  std::fill(std::begin(m_gameWords), std::end(m_gameWords), 0);
  for (PlayerRecord& copy : m_copiedPlayers) copy = PlayerRecord{};
  std::fill(std::begin(m_autoDeltas), std::end(m_autoDeltas), 0);
}

// The per-game fields a full reset and a new series clear.
void CTableRules::ClearGameFields() {
  m_allChairsBit2 = m_allChairsBit4 = m_allChairsBit4000 = 0;
  std::fill(std::begin(m_ownerFlags), std::end(m_ownerFlags), 0);
  m_args = StartGameArgs{};
  m_firstGameMark = 0;
  m_gameNumber = 0;
  m_banker = 0;
  m_prevResultFlags = 0;
  m_baseScore = 0;
  m_multiplier = 0;
  std::fill(std::begin(m_sitOutCounter), std::end(m_sitOutCounter), 0);
  m_resetTick = Now();
  for (SeatLook& look : m_seatLooks) look = SeatLook{};
  for (std::string& name : m_seatNames) name.clear();
}

void CTableRules::Reset(int full) {
  if (full) {
    for (PlayerRecord*& seated : m_chairPlayer) seated = nullptr;
    m_users.clear();
    for (auto& users : m_chairUsers) users.clear();
    std::fill(std::begin(m_chairOwnerData), std::end(m_chairOwnerData), nullptr);
    std::fill(std::begin(m_chairWordA), std::end(m_chairWordA), 0);
    std::fill(std::begin(m_chairWordB), std::end(m_chairWordB), 0);
    ClearGameFields();
    std::fill(std::begin(m_teams), std::end(m_teams), -1);
    std::fill(std::begin(m_entryTick), std::end(m_entryTick), 0);
  }
  ClearDealFields();
}

int CTableRules::ResetGame() {
  ClearGameFields();
  m_status = 0;
  m_statusTick = Now();
  m_currentChair = -1;
  m_turnTick = m_thinkStartTick = m_gameStartTick = 0;
  m_turnLimit = 0;
  m_resultKind = 0;
  std::fill(std::begin(m_thinkTime), std::end(m_thinkTime), 0);
  std::fill(std::begin(m_departed), std::end(m_departed), 0);
  std::fill(std::begin(m_chairFlags), std::end(m_chairFlags), 0);
  std::memset(m_agreement, 0, sizeof m_agreement);
  std::fill(std::begin(m_lastActionTick), std::end(m_lastActionTick), 0);
  m_storedResult.clear();
  m_storedResultChair = -1;
  for (PlayerRecord& copy : m_copiedPlayers) copy = PlayerRecord{};
  return 0;
}

// ---- Status -----------------------------------------------------------------------------------

int CTableRules::SetStatusBits(int32_t bits) {
  m_status |= bits;
  if (bits & TABLE_STATUS_RUNNING) m_status &= ~TABLE_STATUS_RESULT;
  m_statusTick = Now();
  return m_status;
}

int CTableRules::ClearStatusBits(int32_t bits) {
  m_status &= ~bits;
  m_statusTick = Now();
  return m_status;
}

int CTableRules::SetStatus(int32_t value) {
  m_status = value;
  m_statusTick = Now();
  return m_status;
}

int CTableRules::SetStartStatus() { return SetStatusBits(TABLE_STATUS_RUNNING); }
int CTableRules::TouchStatus() { return SetStatusBits(0); }
int CTableRules::SetStatusBit1000() { return SetStatusBits(TABLE_STATUS_OWNER_1000); }
int CTableRules::ClearStatusBit1000() { return ClearStatusBits(TABLE_STATUS_OWNER_1000); }
int CTableRules::IsResultShown() { return (m_status & TABLE_STATUS_RESULT) != 0; }
int CTableRules::CanStartGame() { return (m_status & TABLE_STATUS_RUNNING) == 0; }
int CTableRules::IsGameOver(int, int) { return (m_status & TABLE_STATUS_RUNNING) != 0; }
int CTableRules::IsNoGameYet() { return m_gameNumber == 0; }

int CTableRules::MarkFirstGame() {
  if (m_gameNumber == 1) m_firstGameMark = 1;
  return m_firstGameMark;
}

int CTableRules::GetFirstGameMark() { return m_firstGameMark; }

// ---- Turns and timers -------------------------------------------------------------------------

int CTableRules::GetCurrentChair() { return m_currentChair; }

int CTableRules::SetCurrentChairTimed(int chair, int seconds) {
  const uint32_t now = Now();
  if (ValidChair(m_currentChair) && m_thinkStartTick != 0) {
    m_thinkTime[m_currentChair] += static_cast<int32_t>(Since(m_thinkStartTick, now));
  }
  m_currentChair = chair;
  m_turnTick = m_thinkStartTick = now;
  if (ValidChair(chair)) m_lastActionTick[chair] = now;
  m_turnLimit = static_cast<uint32_t>(std::max(seconds, 0)) * 1000u + 1000u;
  return chair;
}

int CTableRules::SetCurrentChair(int chair) {
  if (chair == m_currentChair) return chair;
  const uint32_t now = Now();
  if (ValidChair(m_currentChair) && m_thinkStartTick != 0) {
    m_thinkTime[m_currentChair] += static_cast<int32_t>(Since(m_thinkStartTick, now));
  }
  m_currentChair = chair;
  m_turnTick = m_thinkStartTick = now;
  return chair;
}

void CTableRules::TouchTurnTick() { m_turnTick = Now(); }

int CTableRules::StartFromBanker() {
  SetCurrentChair(m_banker);
  return m_currentChair;
}

int CTableRules::IsTurnTimedOut() { return Since(m_thinkStartTick, Now()) >= m_turnLimit; }

int CTableRules::ShouldBreakOff() {
  const uint32_t now = Now();
  if (m_status & TABLE_STATUS_RUNNING) {
    return Since(m_thinkStartTick, now) >= 2ull * m_turnLimit + 10000u;
  }
  return Since(m_statusTick, now) > 120000u;
}

int CTableRules::IsChairTimedOut(int chair) {
  if (!ValidChair(chair)) return 0;
  if (m_chairFlags[chair] & CHAIR_FLAG_OFFLINE) return 1;
  return Since(m_lastActionTick[chair], Now()) > m_turnLimit;
}

int CTableRules::IsChairAutoOrOffline(int chair) {
  return ValidChair(chair) && (m_chairFlags[chair] & (CHAIR_FLAG_AUTO | CHAIR_FLAG_OFFLINE));
}

int CTableRules::IsChairFlag10(int chair) {
  return ValidChair(chair) && (m_chairFlags[chair] & CHAIR_FLAG_10);
}

int CTableRules::SetChairBit2(int chair) {
  if (ValidChair(chair)) m_chairFlags[chair] |= CHAIR_FLAG_READY;
  return chair;
}

int CTableRules::IncChairCounter(int chair) {
  return ValidChair(chair) ? ++m_chairCounter[chair] : 0;
}

int CTableRules::GetTimedOutChair(int chair, int seconds) {
  if (chair != m_currentChair &&
      Since(m_turnTick, Now()) > static_cast<uint32_t>(std::max(seconds, 0)) * 1000u) {
    return m_currentChair;
  }
  return chair;
}

int CTableRules::ActedWithin(int chair, int seconds) {
  if ((m_status & TABLE_STATUS_RUNNING) || m_gameNumber >= 1 || m_ownerFlags[0] == 0) return 0;
  if (!ValidChair(chair) || m_entryTick[chair] == 0) return 0;
  return Since(m_entryTick[chair], Now()) < static_cast<uint32_t>(std::max(seconds, 0)) * 1000u;
}

int CTableRules::IsWithinSecondsOfStart(int seconds) {
  return seconds != 0 &&
         Since(m_gameStartTick, Now()) < static_cast<uint32_t>(std::max(seconds, 0)) * 1000u;
}

int CTableRules::IsIdle60s() {
  return m_tableRecord.idleCheck != 0 && Since(m_statusTick, Now()) > 60000u;
}

int CTableRules::AllOthersAgreed(int chair) {
  if (!ValidChair(chair)) return 0;
  for (int c = 0; c < m_chairs; ++c) {
    if (c != chair && !m_departed[c] && !m_agreement[chair][c]) return 0;
  }
  return 1;
}

// ---- Countdown --------------------------------------------------------------------------------

int CTableRules::IsCountdownRunning() { return 0; }

int CTableRules::StartCountdown(int on, int seconds) {
  if (!IsCountdownEnabled()) return 0;
  m_countdownStart = on ? Now() : 0;
  m_countdownSeconds = on ? seconds : 0;
  return 1;
}

int CTableRules::GetCountdownSeconds() { return m_countdownSeconds; }
int CTableRules::GetCountdownLeft(uint32_t) { return 0; }

void CTableRules::StopCountdown() {
  m_countdownStart = 0;
  m_countdownSeconds = 0;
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
  return (m_options & RULE_OPT_TABLE_1000000) || AnyBit(m_chairWordA, m_chairs, 0x100000);
}
int CTableRules::NotAllChairsBit4() { return !AllHaveBit4(m_chairWordA, m_chairs); }
int CTableRules::AnyChairBit400() { return AnyBit(m_chairWordA, m_chairs, 0x400); }
int CTableRules::AnyChairBit80000() { return AnyBit(m_chairWordA, m_chairs, 0x80000); }
int CTableRules::AnyChairBit200() { return AnyBit(m_chairWordA, m_chairs, 0x200); }
int CTableRules::AnyChairBit1000() { return AnyBit(m_chairWordB, m_chairs, 0x1000); }
int CTableRules::AnyChairBit40() { return AnyBit(m_chairWordB, m_chairs, 0x40); }
int CTableRules::AnyChairBit2() { return AnyBit(m_chairWordB, m_chairs, 0x2); }
int CTableRules::AnyChairFlag1() { return AnyBit(m_chairWordB, m_chairs, 0x1); }
int CTableRules::AnyChairFlag1Bool() { return AnyChairFlag1() ? 1 : 0; }

int CTableRules::AnyValueAbove(const TableResult* result) {
  if (!(m_options & RULE_OPT_DEPOSIT_LIMIT) || m_args.depositChangeLimit == 0) return 0;
  for (int c = 0; c < m_chairs; ++c) {
    if (result->depositChanges[c] >= m_args.depositChangeLimit) return 1;
  }
  return 0;
}

int CTableRules::IsSitOutMode() const {
  return AnyBit(m_chairWordB, m_chairs, CHAIR_WORD_B_SIT_OUT) &&
         !AnyBit(m_chairWordB, m_chairs, CHAIR_WORD_B_SIT_OUT_OFF);
}

int CTableRules::IsDepositPlay() const { return m_allChairsBit4 && m_multiplier != 0; }

int CTableRules::GetAllChairsFlag(int bit) const {
  if (bit == 0x2) return m_allChairsBit2;
  if (bit == 0x4) return m_allChairsBit4;
  if (bit == 0x4000) return m_allChairsBit4000;
  return 0;
}

// ---- Starting and continuing ------------------------------------------------------------------

int CTableRules::ResetChairFlagsForStart() {
  const bool sitOut = IsSitOutMode();
  for (int c = 0; c < m_chairs; ++c) {
    PlayerRecord* p = m_chairPlayer[c];
    if (!p) continue;
    p->sitsOut = 0;
    if (!sitOut) continue;
    if (m_chairFlags[c] & CHAIR_FLAG_READY) {
      m_sitOutCounter[c] = 0;
    } else {
      p->sitsOut = 1;
      ++m_sitOutCounter[c];
    }
  }
  return AnyBit(m_chairWordB, m_chairs, CHAIR_WORD_B_SIT_OUT_OFF);
}

int CTableRules::StartDeal() {
  m_banker = ChooseBanker();
  return 1;
}

int CTableRules::ChooseBanker() { return GetRandom(m_chairs); }
int CTableRules::ChooseNextBanker(const TableResult*, int) { return GetRandom(m_chairs); }
int CTableRules::GetResultWord0(const TableResult* result, int) { return result ? result->kind : 0; }
int CTableRules::GetResultWord1(const TableResult* result, int) { return result ? result->flags : 0; }

int CTableRules::StartGame(int* failedChair, const StartGameArgs& args) {
  auto refuse = [failedChair](int chair, int code) {
    if (failedChair && chair >= 0) *failedChair = chair;
    return code;
  };
  if (IsSitOutMode()) {
    int ready = 0;
    for (int c = 0; c < m_chairs; ++c) {
      ready += m_chairPlayer[c] && (m_chairFlags[c] & CHAIR_FLAG_READY);
    }
    if (ready < args.minReadyPlayers) return refuse(-1, START_EMPTY_CHAIR);
  } else {
    for (int c = 0; c < m_chairs; ++c) {
      if (!m_chairPlayer[c]) return refuse(c, START_EMPTY_CHAIR);
    }
  }

  ++m_gameNumber;
  m_gameStartTick = Now();
  m_baseScore = GetBaseScore(args.baseScore);

  int32_t wordsA[kMaxChairs];
  int counted = 0;
  for (int c = 0; c < m_chairs; ++c) {
    if (m_chairPlayer[c]) wordsA[counted++] = m_chairWordA[c];
  }
  m_allChairsBit2 = AllHaveBit2(wordsA, counted);
  m_allChairsBit4 = AllHaveBit4(wordsA, counted);
  m_allChairsBit4000 = AllHaveBit4000(wordsA, counted);

  m_args = args;
  StopCountdown();
  ResetChairFlagsForStart();

  if (m_allChairsBit4) {
    m_multiplier = GetDepositMultiplier(args.depositStake);
    if (!(m_options & RULE_OPT_NO_DEPOSIT_CHECK)) {
      for (int c = 0; c < m_chairs; ++c) {
        const PlayerRecord* p = m_chairPlayer[c];
        if (p && !p->sitsOut && p->deposit < args.minDeposit) return refuse(c, START_LOW_DEPOSIT);
      }
    }
  }
  for (int c = 0; c < m_chairs; ++c) {
    const PlayerRecord* p = m_chairPlayer[c];
    if (p && !p->sitsOut && p->score < args.minScore) return refuse(c, START_LOW_SCORE);
  }
  for (int c = 0; c < m_chairs; ++c) {
    const PlayerRecord* p = m_chairPlayer[c];
    if (p && !p->sitsOut && p->score > args.maxScore) return refuse(c, START_HIGH_SCORE);
  }
  for (int c = 0; c < m_chairs; ++c) {
    PlayerRecord* p = m_chairPlayer[c];
    if (!p) continue;
    ++p->gamesTogether;
    if (!p->sitsOut && p->gamesTogether > args.maxGamesTogether) {
      return refuse(c, START_TOO_MANY_TOGETHER);
    }
  }
  if (m_gameNumber > args.maxGameNumber) return refuse(-1, START_GAME_LIMIT);

  CopyChairRecords(0);
  CreateTableState();
  BeforeDeal();
  StartDeal();
  AfterDeal();
  SetStartStatus();
  StartFromBanker();
  ResetTeams();
  MarkFirstGame();
  if (m_gameId[0] == '\0') KslMakeRandomId(m_gameId, sizeof m_gameId);
  return START_OK;
}

int CTableRules::ContinueGame(const TableResult* result, int extra) {
  m_banker = ChooseNextBanker(result, extra);
  OnContinue(result, extra);
  GetFirstGameMark();
  m_prevResultFlags = GetResultWord1(result, extra);
  Reset(0);
  return 1;
}

// ---- Table info -------------------------------------------------------------------------------

int CTableRules::GetTableInfoSize() { return sizeof(TableInfo); }

int CTableRules::BuildTableInfo(void* out, size_t size) {
  if (!out || size < sizeof(TableInfo)) return 0;
  TableInfo info{};
  info.roomId = m_roomId;
  info.tableId = m_tableId;
  info.chairs = m_chairs;
  info.baseScore = m_baseScore;
  info.multiplier = m_multiplier;
  for (int c = 0; c < m_chairs; ++c) info.chairFlags[c] = m_chairFlags[c];
  info.gameNumber = m_gameNumber;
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
  m_chairWordA[chair] = wordA;
  m_chairWordB[chair] = wordB;
}

void CTableRules::SetChairFlags(int chair, int32_t flags) {
  if (ValidChair(chair)) m_chairFlags[chair] = flags;
}

int32_t CTableRules::GetChairFlags(int chair) const { return ValidChair(chair) ? m_chairFlags[chair] : 0; }

void CTableRules::SetChairDeparted(int chair, int departed) {
  if (ValidChair(chair)) m_departed[chair] = departed;
}

int CTableRules::GetChairDeparted(int chair) const { return ValidChair(chair) ? m_departed[chair] : 0; }

void CTableRules::SetEntryTick(int chair, uint32_t tick) {
  if (ValidChair(chair)) m_entryTick[chair] = tick;
}

void CTableRules::SetAgreement(int asker, int other, int agreed) {
  if (ValidChair(asker) && ValidChair(other)) m_agreement[asker][other] = agreed;
}

void CTableRules::SetOwnerFlag(int index, int32_t value) {
  if (index >= 0 && index < 4) m_ownerFlags[index] = value;
}

void CTableRules::SetGameWord(int index, int32_t value) {
  if (index >= 0 && index < 5) m_gameWords[index] = value;
}

void CTableRules::SetBanker(int chair) {
  if (ValidChair(chair)) m_banker = chair;
}

int CTableRules::GetThinkTime(int chair) const { return ValidChair(chair) ? m_thinkTime[chair] : 0; }

void CTableRules::SetStoredResult(const void* result, size_t size, int chair) {
  m_storedResult.clear();
  m_storedResultChair = -1;
  if (!result || size < sizeof(TableResult)) return;
  const auto* bytes = static_cast<const uint8_t*>(result);
  m_storedResult.assign(bytes, bytes + size);
  // The result flags of derived layers read words past the base record: a shorter block is
  // zero-filled to this object's result size.
  const size_t full = static_cast<size_t>(std::max(GetResultSize(), 0));
  if (m_storedResult.size() < full) m_storedResult.resize(full, 0);
  m_storedResultChair = chair;
}

const TableResult* CTableRules::GetStoredResult() const {
  return m_storedResult.empty() ? nullptr
                                : reinterpret_cast<const TableResult*>(m_storedResult.data());
}
