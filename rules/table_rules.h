// The table-rules base every card game's rules derive from: players and lookers-on, chairs,
// teams and seat names; the table status, turns, timers and the start of a game; settlement
// with fees, loss limits and result records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "net/base/ksl_lock.h"
#include "rules/card_model.h"
#include "rules/rules_support.h"
#include "rules/table_data.h"
#include "rules/table_records.h"

// Table status bits of the base layers (the phase bits belong to the trick and game layers).
inline constexpr int32_t TABLE_STATUS_RUNNING = 0x1;
inline constexpr int32_t TABLE_STATUS_RESULT = 0x2;
inline constexpr int32_t TABLE_STATUS_BIDDING = 0x10;
inline constexpr int32_t TABLE_STATUS_CALL_TRUMP = 0x20;
inline constexpr int32_t TABLE_STATUS_BURY_BOTTOM = 0x40;
inline constexpr int32_t TABLE_STATUS_CALL_SUB = 0x80;
inline constexpr int32_t TABLE_STATUS_PLAY = 0x100;
inline constexpr int32_t TABLE_STATUS_TRICK_OPEN = 0x200;
inline constexpr int32_t TABLE_STATUS_OWNER_1000 = 0x1000;
inline constexpr int32_t TABLE_STATUS_RETURN_CARDS = 0x2000;
inline constexpr int32_t TABLE_STATUS_TRIBUTE = 0x10000000;
inline constexpr int32_t TABLE_STATUS_RETURN_TRIBUTE = 0x20000000;

// Chair flags (set mostly by the owner).
inline constexpr int32_t CHAIR_FLAG_CONFIRMED = 0x1;
inline constexpr int32_t CHAIR_FLAG_READY = 0x2;
inline constexpr int32_t CHAIR_FLAG_PASSED = 0x4;  // passed in trump calling
inline constexpr int32_t CHAIR_FLAG_OFFLINE = 0x8;
inline constexpr int32_t CHAIR_FLAG_10 = 0x10;
inline constexpr int32_t CHAIR_FLAG_AUTO = 0x20;

// Chair word bits read by the rules.
inline constexpr int32_t CHAIR_WORD_A_DEPOSIT = 0x4;  // deposit play
inline constexpr int32_t CHAIR_WORD_B_NO_TITLES = 0x1;
inline constexpr int32_t CHAIR_WORD_B_SIT_OUT_OFF = 0x2;
inline constexpr int32_t CHAIR_WORD_B_SIT_OUT = 0x1000;

// Rule-option bits read by the table base.
inline constexpr int32_t RULE_OPT_NO_DEPOSIT_CHECK = 0x400000;
inline constexpr int32_t RULE_OPT_TABLE_1000000 = 0x1000000;
inline constexpr int32_t RULE_OPT_DEPOSIT_LIMIT = 0x2000000;
inline constexpr int32_t RULE_OPT_LOSS_TO_OWN_DEPOSIT = 0x4000000;

// Refusal codes of StartGame.
inline constexpr int START_OK = 1;
inline constexpr int START_EMPTY_CHAIR = -10010;
inline constexpr int START_LOW_DEPOSIT = -10001;
inline constexpr int START_LOW_SCORE = -10100;
inline constexpr int START_HIGH_SCORE = -10200;
inline constexpr int START_TOO_MANY_TOGETHER = -10300;
inline constexpr int START_GAME_LIMIT = -10400;

// Deposit modes (StartGameArgs::depositMode).
inline constexpr int DEPOSIT_MODE_CAP = 0;
inline constexpr int DEPOSIT_MODE_FIXED_FEE_WINNERS = 1;
inline constexpr int DEPOSIT_MODE_FEE_PER_100 = 6;
inline constexpr int DEPOSIT_MODE_FIXED_FEE_ALL = 7;
inline constexpr int DEPOSIT_MODE_FEE_PER_10000_MIN = 8;
inline constexpr int DEPOSIT_MODE_FEE_PER_10000_EACH = 9;

// The arguments of StartGame after the out chair (the numbers are the argument positions).
struct StartGameArgs {
  int32_t depositStake = 0;              // 2: argument of GetDepositMultiplier
  int32_t minDeposit = 0;                // 3
  int32_t feePer100 = 0;                 // 4: mode 6
  int32_t lossCap = 0;                   // 5: per game, 0 = none
  int32_t lossFeePercent = 0;            // 6
  int32_t depositChangeLimit = 0;        // 7: AnyValueAbove
  int32_t depositMode = 0;               // 8
  int32_t fixedFee = 0;                  // 9: modes 1 and 7
  int32_t multiplierCap = 0;             // 10: 0 = none
  int32_t elapsedCap = 0;                // 11: GetElapsedTime, <= 0 means 60000
  int32_t baseScore = 0;                 // 12: given to GetBaseScore
  int32_t minScore = INT32_MIN;          // 13
  int32_t maxScore = INT32_MAX;          // 14
  int32_t maxGamesTogether = INT32_MAX;  // 15
  int32_t maxGameNumber = INT32_MAX;     // 16
  int32_t minReadyPlayers = 0;           // 17: sit-out mode
  int32_t feePer10000 = 0;               // 18: modes 8 and 9
  int32_t feeMinValue = 0;               // 19: modes 8 and 9
};

class CTableRules {
 public:
  CTableRules(int roomId, int tableId, int levelFactor, int chairs, int options, int tableWord,
              int ignored = 0);
  virtual ~CTableRules();
  CTableRules(const CTableRules&) = delete;
  CTableRules& operator=(const CTableRules&) = delete;

  // ---- Table record and resets ----
  virtual void SetTableRecord(const TableRecord& record);
  virtual void ClearTableRecord();
  virtual int HasTableRecord();
  virtual void Reset(int full);
  virtual void ResetChair(int chair);
  virtual int ResetGame();
  virtual void ResetAll();

  // ---- Players and lookers-on (the owner guards the maps with GetUserLock) ----
  // Seats the player at record->chair; -1 when the table is full, the chair is occupied or
  // outside the table (the record then stays with the caller). Returns the player count.
  virtual int AddPlayer(std::unique_ptr<PlayerRecord>& record);
  // Enters a looker-on (record->lookOn set by the caller) and attaches it to its chair.
  // -1 when the chair is outside the table (the record stays with the caller).
  virtual int AddVisitor(std::unique_ptr<PlayerRecord>& record);
  // -1 when unknown; else the chair. The record is destroyed unless keep receives it.
  virtual int RemovePlayer(int32_t userId, std::unique_ptr<PlayerRecord>* keep = nullptr);
  virtual void RemoveUserFromChair(int32_t userId, int chair);
  virtual void RemoveUser(int32_t userId, bool destroy);
  virtual int IsPlayer(int32_t userId);
  virtual int IsVisitor(int32_t userId);
  virtual int IsTableFull();
  virtual int IsTableEmpty();
  virtual int IsTableReady();
  virtual int IsValidChair(int chair);
  virtual int GetPlayerCount();
  virtual PlayerRecord* FindPlayer(int32_t userId);
  virtual PlayerRecord* FindVisitor(int32_t userId);
  PlayerRecord* GetChairPlayer(int chair);  // none for an empty or invalid chair
  bool IsUserAtChair(int32_t userId, int chair);
  CKslLock& GetUserLock() { return userLock_; }

  // ---- Start sequence hooks ----
  virtual int StartDeal();  // banker = ChooseBanker()
  virtual int AfterDeal() { return 1; }
  virtual void CreateTableState() {}
  virtual void BeforeDeal() {}
  virtual int StartGame(int* failedChair, const StartGameArgs& args);
  virtual int ContinueGame(const TableResult* result, int extra);
  virtual int OnContinue(const TableResult* /*result*/, int /*extra*/) { return 0; }

  // ---- Records (each builder answers the bytes written, 0 when size is too small) ----
  virtual int GetTableInfoSize();
  virtual int BuildTableInfo(void* out, size_t size);
  virtual int GetTableStateSize() { return 0; }
  virtual int BuildTableState(void* /*out*/, size_t /*size*/, int /*chair*/, int /*lookOn*/) {
    return 0;
  }
  virtual int GetStartBlockSize() { return 0; }
  virtual int BuildStartBlock(void* out, size_t size, int chair, int noHand);
  virtual int GetResultSize();
  // Builds the result into out (GetResultSize() bytes, head laid out as TableResult).
  virtual int BuildResult(void* out, size_t size, int a, int b);
  virtual int GetResultFlagA(const TableResult* /*result*/) { return 0; }
  virtual int GetResultFlagB(const TableResult* /*result*/) { return 0; }
  virtual int CanStartGame();

  // ---- Teams ----
  virtual int CountTeams();
  virtual int CountInTeam(int team);
  virtual int CountNotInTeam(int team);
  virtual int NextChairInTeam(int chair, int team);
  virtual int NextChairNotInTeam(int chair, int team);
  virtual int ResetTeams();
  virtual int IsSameTeam(int a, int b);
  virtual int MarkFirstGame();
  virtual int GetFirstGameMark();

  // ---- Turns ----
  virtual int GetCurrentChair();
  virtual int SetCurrentChairTimed(int chair, int seconds);
  virtual int SetCurrentChair(int chair);
  virtual void TouchTurnTick();
  virtual int GetNextChair(int chair);
  virtual int GetPrevChair(int chair);
  virtual int StartFromBanker();
  virtual int ChooseBanker();
  virtual int ChooseNextBanker(const TableResult* result, int extra);
  virtual int GetResultWord0(const TableResult* result, int extra);
  virtual int GetResultWord1(const TableResult* result, int extra);

  // ---- Status ----
  virtual int SetStatusBits(int32_t bits);
  virtual int ClearStatusBits(int32_t bits);
  virtual int SetStatus(int32_t value);
  virtual int SetStartStatus();
  virtual int TouchStatus();
  virtual int SetStatusBit1000();
  virtual int ClearStatusBit1000();
  int32_t GetStatus() const { return status_; }

  // ---- Settlement ----
  virtual int ComputeScores(TableResult* /*result*/, int /*a*/, int /*b*/, int32_t* /*units*/) {
    return 0;
  }
  virtual int IsNextBankerOnBankerTeam(const TableResult* result, int a, int chair);
  virtual void SetResultKind(int ignored, int flag);
  virtual void SetResultKindDraw(int ignored);
  virtual int GetTableRecordWord();
  virtual int GetBaseScore(int given);
  virtual int GetDepositMultiplier(int stake);
  virtual int GetLevelByScore(int score);
  virtual void FillLevels(const int32_t* scores, const int32_t* changes, int32_t* out);
  virtual int GetBaseByLevel(const int32_t* values, int ignored);
  virtual int GetBaseByScore(const int32_t* values, int x);
  virtual void FillLevelTitles(TableResult* result, int ignored, const LevelTitleMap* titles);
  virtual int SetResultBaseScore(TableResult* result, int a, int b);
  virtual int SumChairValues(const int32_t* values);
  virtual int SettleDeposits(const int32_t* deposits, int32_t* changes);
  virtual int ChargeFees(int32_t* changes, int32_t* fees);
  virtual int ChargeFeesByMode(const int32_t* deposits, int32_t* remaining, int ignored,
                               int32_t* fees);
  virtual int GetFeeRate() { return 5; }
  virtual int CheckNonPositiveSum(int32_t* changes, int32_t* fees, int total);
  virtual int ApplyResultToPlayers(const TableResult* result, int a);
  virtual void ClearResultValues(TableResult* result);
  virtual void FillResultRows(const TableResult* result, int ignored, ResultRow* rows,
                              int rowCapacity);
  virtual int GetElapsedTime(int* seconds, int* minutes);
  virtual int ScaleResultScores(TableResult* result, int a, int32_t* scoreChanges,
                                int32_t* depositChanges);
  virtual void FillPlayerValues(TableResult* result, int a);
  virtual int IsGameOver(int ignored, int games);
  virtual int ActedWithin(int chair, int seconds);
  virtual int GetTimedOutChair(int chair, int seconds);
  virtual int GetTeamRelation(int a, int b, int x);
  virtual int Negate(int x) { return -x; }
  // -1 without a player; else the clamped change, feeOut the fee on a loss.
  virtual int ClampDeposit(int chair, int units, int* feeOut);
  virtual int ShareOut(int ignored, int chair, int fromChair, int amount);
  virtual int AllOthersAgreed(int chair);
  virtual int CollectReadyChairs(ReadyChairsList* out, const LevelTitleMap* titles);

  // ---- Chair-word and flag tests ----
  virtual int IsOption1000000OrChairBit100000();
  virtual int NotAllChairsBit4();
  virtual int AnyValueAbove(const TableResult* result);
  virtual int AnyChairBit400();
  virtual int AnyChairBit80000();
  virtual int AnyChairBit200();
  virtual int IsResultShown();
  virtual int IsIdle60s();
  virtual int AnyChairFlag1();
  virtual int HasPlayers();
  virtual int IsTurnTimedOut();
  virtual int ShouldBreakOff();
  virtual int IsChairAutoOrOffline(int chair);
  virtual int IsChairFlag10(int chair);
  virtual int IsChairTimedOut(int chair);
  virtual int IncChairCounter(int chair);
  virtual int AnyChairFlag1Bool();
  virtual int IsNoGameYet();

  // ---- Results ----
  virtual int FinishGame(void* result, size_t size, int a, int b, int clear,
                         const LevelTitleMap* titles);
  virtual void FillResultHeader(const TableResult* result, int b, int value,
                                ResultRowsHeader* header, ResultRow* rows, int rowCapacity);
  virtual void AddTotals(const ResultRow* rows, int count);
  // list: a stored-result list (ResultRowsHeader + rows) of size bytes.
  virtual int ApplyStoredResult(const void* list, size_t size, const LevelTitleMap* titles);
  virtual int GetPlayerWordB(int32_t userId);
  virtual int IsWithinSecondsOfStart(int seconds);
  virtual int SetChairBit2(int chair);

  // ---- Countdown (gated off: IsCountdownEnabled answers 0) ----
  virtual int IsCountdownEnabled() { return 0; }
  virtual int IsCountdownRunning();
  virtual int StartCountdown(int on, int seconds);
  virtual int GetCountdownSeconds();
  virtual int CountActivePlayers();
  virtual int GetCountdownLeft(uint32_t now);
  virtual void StopCountdown();
  virtual int ResetChairFlagsForStart();

  // ---- Chair results and rows ----
  virtual void GetChairDeltas(int chair, int* a, int* b, int* c);
  virtual int BuildChairResult(ChairResultRecord* out, int ignored, int chair, int clear,
                               const LevelTitleMap* titles);
  virtual void BuildChairResultRow(const ChairResultRecord* record, int count, int value,
                                   ResultRowsHeader* header, ResultRow* row);
  virtual void AddChairTotal(const ResultRow* row);
  virtual int BuildResultRows(const TableResult* result, int b, int value, ResultRowsHeader* header,
                              ResultRow* rows, int rowCapacity);
  // Rows only for the players taking part, packed; returns their number.
  virtual int FillResultRows2(const TableResult* result, int ignored, ResultRow* rows,
                              int rowCapacity);
  virtual void MarkMissingChairs(TableResult* result);
  virtual int ClampNonNegative(int value, int* change);
  virtual int ChargeFee(int deposit, int* change, int* fee);
  virtual int ChargeFeeByMode(int deposit, int* remaining, int ignored, int* fee);
  virtual int CheckNonPositivePair(int* change, int* fee);
  virtual int AnyChairBit40();
  virtual int AnyChairBit2();
  virtual int AnyChairBit1000();
  virtual void CopyChairRecords(int all);

  // ---- Automatic adjustment (gated off: IsAutoAdjustEnabled answers 0) ----
  virtual int IsAutoAdjustEnabled() { return 0; }
  virtual void FillAutoValues(int32_t* changes);
  virtual int RandomAutoAction(int x);
  virtual int CollectAutoValues(const int32_t* users, int32_t* deltas);
  virtual int GetResultTimeout() { return 120; }

  // ---- Anonymous seats and seat names ----
  virtual int AnonymiseSeatList(int viewer, SeatList* list);
  virtual int FillAnonymousSeat(int viewer, AnonSeatRecord* seat);
  virtual int FillAnonymousSeatForViewer(int viewer, AnonSeatRecord* seat);
  virtual void StoreSeatLooks(int viewer, const SeatList* list);
  virtual void StoreSeatNames(const SeatList* list);
  virtual std::string GetChairName(int chair);  // GBK
  // The name slot filled by StoreSeatNames; "" when none.
  std::string GetStoredSeatName(int slot) const;

  // ---- Owner-supplied state ----
  void SetChairWords(int chair, int32_t wordA, int32_t wordB);
  void SetChairFlags(int chair, int32_t flags);
  int32_t GetChairFlags(int chair) const;
  void SetChairDeparted(int chair, int departed);
  int GetChairDeparted(int chair) const;
  void SetEntryTick(int chair, uint32_t tick);
  void SetAgreement(int asker, int other, int agreed);
  void SetOwnerFlag(int index, int32_t value);  // index 0..3
  void SetGameWord(int index, int32_t value);   // index 0..4
  // The stored result that ApplyStoredResult completes (size >= sizeof(TableResult); kept
  // zero-padded to GetResultSize() bytes).
  void SetStoredResult(const void* result, size_t size, int chair);
  bool HasStoredResult() const { return !storedResult_.empty(); }
  const TableResult* GetStoredResult() const;

  // ---- Plain accessors ----
  int GetRoomId() const { return roomId_; }
  int GetTableId() const { return tableId_; }
  int GetChairCount() const { return chairs_; }
  int GetOptions() const { return options_; }
  int GetGameNumber() const { return gameNumber_; }
  int GetBanker() const { return banker_; }
  void SetBanker(int chair);
  int GetTeam(int chair) const;
  void SetTeam(int chair, int team);
  int GetThinkTime(int chair) const;
  uint32_t GetTurnLimit() const { return turnLimit_; }
  int GetResultKind() const { return resultKind_; }
  void SetResultKindWord(int kind) { resultKind_ = kind; }
  const char* GetGameId() const { return gameId_; }
  int GetPreviousResultFlags() const { return prevResultFlags_; }
  const StartGameArgs& GetStartArgs() const { return args_; }
  int GetBaseScoreValue() const { return baseScore_; }
  int GetMultiplier() const { return multiplier_; }
  int IsDepositPlay() const;
  // The last BuildResult voided a settlement that would have created money.
  bool WasSettlementVoided() const { return settlementVoided_; }
  int IsSitOutMode() const;
  int GetAllChairsFlag(int bit) const;  // bit 0x2, 0x4 or 0x4000 of every counted word A

  // One step of the table (a request and what it sets off): while a StepTime lives, the clock
  // is read once and every reading of the step answers that time.
  class StepTime {
   public:
    explicit StepTime(const CTableRules& rules) : rules_(rules) { ++rules_.stepDepth_; }
    ~StepTime() {
      if (--rules_.stepDepth_ == 0) rules_.stepTimeRead_ = false;
    }
    StepTime(const StepTime&) = delete;
    StepTime& operator=(const StepTime&) = delete;

   private:
    const CTableRules& rules_;
  };

 protected:
  struct SeatLook {
    int32_t appearanceBit;
    int32_t appearanceIndex;
    int32_t furtherValue;
  };

  // The clock in milliseconds. While a StepTime lives, the clock is read once and every Now()
  // of the step answers that time.
  uint32_t Now() const;
  static uint32_t Since(uint32_t tick, uint32_t now) { return now - tick; }
  bool ValidChair(int chair) const { return chair >= 0 && chair < chairs_; }
  bool IsSeated(int chair) const;                 // a player and not sitting out
  const PlayerRecord* ValuesOf(int chair) const;  // copied record in sit-out mode, else live
  void ClearGameFields();
  void ClearDealFields();
  int FirstChairWithoutFlag(int32_t flag) const;

  // Construction
  int roomId_;
  int tableId_;
  int levelFactor_;
  int chairs_;
  int options_;
  int tableWord_;

  TableRecord tableRecord_{};

  // Users: user id -> record (players and lookers-on); chair maps hold attached user ids.
  CKslLock userLock_;
  std::unordered_map<int32_t, std::unique_ptr<PlayerRecord>> users_;
  std::unordered_set<int32_t> chairUsers_[kMaxChairs];
  PlayerRecord* chairPlayer_[kMaxChairs] = {};
  void* chairOwnerData_[kMaxChairs] = {};
  int32_t chairWordA_[kMaxChairs] = {};
  int32_t chairWordB_[kMaxChairs] = {};

  // Per game
  int32_t allChairsBit2_ = 0;
  int32_t allChairsBit4_ = 0;
  int32_t allChairsBit4000_ = 0;
  int32_t ownerFlags_[4] = {};
  StartGameArgs args_{};
  int32_t autoDeltas_[kMaxChairs] = {};
  int32_t firstGameMark_ = 0;
  int32_t gameNumber_ = 0;
  int32_t banker_ = 0;
  int32_t teams_[kMaxChairs];
  int32_t prevResultFlags_ = 0;
  uint32_t entryTick_[kMaxChairs] = {};
  char gameId_[32] = {};
  int32_t status_ = 0;
  uint32_t statusTick_ = 0;
  mutable int stepDepth_ = 0;  // StepTime scopes open
  mutable bool stepTimeRead_ = false;
  mutable uint32_t stepTime_ = 0;
  int32_t currentChair_ = -1;
  uint32_t turnTick_ = 0;
  uint32_t thinkStartTick_ = 0;
  uint32_t gameStartTick_ = 0;
  int32_t thinkTime_[kMaxChairs] = {};
  int32_t departed_[kMaxChairs] = {};
  uint32_t lastActionTick_[kMaxChairs] = {};
  int32_t chairCounter_[kMaxChairs] = {};
  int32_t chairFlags_[kMaxChairs] = {};
  int32_t chairWordAfterFlags_[kMaxChairs] = {};  // cleared per game; read by the game layer
  int32_t agreement_[kMaxChairs][kMaxChairs] = {};
  int32_t baseScore_ = 0;
  int32_t multiplier_ = 0;
  int32_t resultKind_ = 0;
  uint32_t turnLimit_ = 0;
  uint32_t resetTick_ = 0;
  uint32_t countdownStart_ = 0;
  int32_t countdownSeconds_ = 0;
  int32_t gameWords_[5] = {};
  int32_t sitOutCounter_[kMaxChairs] = {};
  PlayerRecord copiedPlayers_[kMaxChairs] = {};
  std::vector<uint8_t> storedResult_;
  int32_t storedResultChair_ = -1;
  int32_t storedResultWord_ = 0;
  bool settlementVoided_ = false;

  // Seat stores, allocated on first use and kept until destruction.
  std::vector<SeatLook> seatLooks_;  // chairs x chairs, [viewer][seat chair]
  std::vector<std::string> seatNames_;
};
