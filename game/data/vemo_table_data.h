// CVemoTableData: the client's copy of its table: the start information the enter reply fills
// (with a flag word per chair), the server's 8108-byte table state, the last result, and the
// phase tests, waits and single-field updates the kit and the game view use.
#pragma once

#include <cstddef>
#include <cstdint>

#include "rules/table_data.h"
#include "rules/table_records.h"
#include "rules/vemo/vemo_blocks.h"

// The chair's ready mark in its flag word: it pressed start for the coming game.
inline constexpr int32_t kChairReadyFlag = 0x2;

inline constexpr const char* kBottomCountErrorText = "底牌张数错误！";

// The play-start record (225166): banker, bottom count, the bottom as dealt, the buried cards.
struct PlayStartBlock {
  int32_t banker;                    // 0
  int32_t bottomCount;               // 4
  int32_t dealt[kVemoBottomCards];   // 8
  int32_t buried[kVemoBottomCards];  // 40
};
static_assert(sizeof(PlayStartBlock) == 72);
static_assert(offsetof(PlayStartBlock, buried) == 40);

// The offline run mode's fixed waits, in seconds.
struct OfflineWaits {
  static constexpr int kAuction = 10, kCall = 20, kExchange = 15, kReturn = 20, kBottom = 30,
                       kFirstThrow = 25;
};

class CVemoTableData : public CTableData {
 public:
  static constexpr size_t kStartInfoBytes = 1096;
  static constexpr size_t kChairFlagsOffset = offsetof(TableInfo, chairFlags);
  static constexpr int kFlagChairs = kMaxChairs;

  CVemoTableData();

  // ---- The table-data interface ----
  int IsGameRunning() override { return (GetStatus() & TABLE_STATUS_RUNNING) != 0; }
  int IsAllPlayersFlag4000() override { return state_.head.allBit4000; }
  // Bit 0x2 of the chair's flag word; 0 for a chair outside 0..7.
  int IsChairActed(int chair) override;
  int GetStatus() override { return state_.head.status; }
  void SetStatus(int status) override { state_.head.status = status; }
  int GetGameNumber() override { return state_.head.gameNumber; }
  int GetMultiplier() override { return state_.head.depositMultiplier; }
  int GetBaseScore() override { return state_.head.baseScore; }
  int GetCurrentChair() override { return state_.head.currentChair; }
  int GetBanker() override { return state_.head.banker; }
  // Zeroes the table state, then the rules' reset (card slots -1 and its defaults).
  void ResetTableState() override;
  void SetCurrentChair(int chair) override { state_.head.currentChair = chair; }
  // Sets the chair's ready mark; a chair outside 0..7 is ignored.
  void MarkChairActed(int chair) override;
  // Clears the ready mark of all eight chairs, and only that: the forced-exit count and time
  // stay.
  void ClearChairActed(int chair) override;

  // ---- Blocks ----
  void* GetStartInfo() { return startInfo_; }
  TableStateBlock& GetTableState() { return state_; }
  const TableStateBlock& GetTableState() const { return state_; }
  ResultBlock& GetResultBlock() { return result_; }
  const ResultBlock& GetResultBlock() const { return result_; }
  // The chair's record; chairs outside 0..3 give chair 0's.
  ChairState& GetChairRecord(int chair);
  int32_t GetChairFlags(int chair) const;

  // ---- Calls ----
  // The card count of the strongest caller's call; 0 while there is none.
  int GetCallStrength() const;
  int GetStrongestCaller() const { return state_.deal.latestCaller; }
  // A call the server announced: kept in its chair's slot unless weaker than the one there,
  // and the strongest (with its trump) unless weaker than the strongest. A chair outside
  // 0..3 is ignored.
  void StoreTrumpCall(const CallRecord& call);

  // ---- Fields ----
  int GetTrumpSuit() const { return state_.head.trumpSuit; }
  void SetTrumpSuit(int suit) { state_.head.trumpSuit = suit; }
  int GetLevel() const { return state_.head.level; }
  void SetLevel(int level) { state_.head.level = level; }
  int GetStateWord68() const { return state_.head.const90; }
  int GetStateWord72() const { return state_.head.const3; }
  void SetBanker(int chair) { state_.head.banker = chair; }
  void SetBottomCards(const int32_t cards[kVemoBottomCards]);
  // The 144-byte tribute table from offset 32 of a reply of length bytes; a shorter one is
  // ignored.
  void SetChairRecordFromReply(const void* reply, size_t length);
  void SetChairRecord(const TributePlanEntry table[kVemoChairs]);

  // ---- Waits (seconds); the offline run mode has fixed ones ----
  int GetAuctionWait() const;
  int GetCallWait() const;
  int GetExchangeWait() const;
  int GetReturnWait() const;
  int GetBottomWait() const;
  int GetFirstThrowTime() const;

  // ---- Phases ----
  int IsAuction() const { return HasStatus(TABLE_STATUS_BIDDING); }
  int IsCallingTrump() const { return HasStatus(TABLE_STATUS_CALL_TRUMP); }
  int IsBuryingBottom() const { return HasStatus(TABLE_STATUS_BURY_BOTTOM); }
  int IsReturningCards() const { return HasStatus(TABLE_STATUS_RETURN_CARDS); }
  int IsTribute() const { return HasStatus(TABLE_STATUS_TRIBUTE); }
  int IsReturnTribute() const { return HasStatus(TABLE_STATUS_RETURN_TRIBUTE); }
  int IsPlaying() const { return HasStatus(TABLE_STATUS_PLAY); }

  // ---- Whole blocks from the server ----
  // The play start's bottom: a count other than 8 shows the box and changes nothing; else
  // the banker is set, and the bottom slots get the buried cards for the own banker chair
  // (with the dealt ones kept beside them), -1 for everyone else.
  void OnBottomCards(const PlayStartBlock& record);
  // The ready marks cleared, the block over the head of the table state, the result zeroed.
  void SetStartBlock(const StartBlock& block);
  // The status becomes TABLE_STATUS_RESULT alone.
  void SetResultBlock(const ResultBlock& block);
  void SetTableState(const TableStateBlock& block) { state_ = block; }

 private:
  int HasStatus(int bit) const { return (state_.head.status & bit) != 0 ? 1 : 0; }
  void SetChairFlags(int chair, int32_t flags);  // chair 0..7

  uint8_t startInfo_[kStartInfoBytes] = {};
  TableStateBlock state_;
  ResultBlock result_;
  int32_t reserved_ = 0;
};
