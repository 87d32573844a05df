// Records of the trick-taking layer: hint candidates, bid and trump-call requests, the
// per-chair bid and call entries, and the longer table-info and result records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "rules/card_model.h"
#include "rules/table_records.h"

// Play types (one bit each).
inline constexpr int PLAY_SINGLE = 1;
inline constexpr int PLAY_PAIR = 2;
inline constexpr int PLAY_TRIPLE = 4;
inline constexpr int PLAY_FOUR = 8;
inline constexpr int PLAY_510K = 16;
inline constexpr int PLAY_PAIR_TRACTOR = 32;
inline constexpr int PLAY_TRIPLE_TRACTOR = 64;
inline constexpr int PLAY_MIXED = 256;
inline constexpr int PLAY_THROW_HINT = 512;

// A candidate play (also the form of plays in the game's table state and play requests).
inline constexpr int kPlayGroupCards = 64;
struct PlayGroup {
  int32_t type;
  int32_t answerTypes;
  int32_t value;
  int32_t cardCount;
  CardId cards[kPlayGroupCards];  // -1 after the last card
};
static_assert(sizeof(PlayGroup) == 272);
static_assert(offsetof(PlayGroup, cards) == 16);

inline constexpr int kHintListCapacity = 5;
struct HintList {
  PlayGroup groups[kHintListCapacity];
  int32_t count;  // candidates in use, 0..5
};
static_assert(sizeof(HintList) == 1364);
static_assert(offsetof(HintList, count) == 1360);

// Candidate kinds of CollectHints' mask.
inline constexpr int HINT_SINGLE = 0x1;
inline constexpr int HINT_PAIR = 0x2;
inline constexpr int HINT_TRIPLE = 0x4;
inline constexpr int HINT_510K = 0x10;
inline constexpr int HINT_PAIR_TRACTOR = 0x20;
inline constexpr int HINT_TRIPLE_TRACTOR = 0x40;
inline constexpr int HINT_THROW = 0x200;
inline constexpr int HINT_MASK_ONE_PLAY = 383;

// A bid as PlaceBid reads it.
struct BidRecord {
  int32_t head[3];
  int32_t chair;
  int32_t pass;  // non-zero = pass
  int32_t value;
};
static_assert(sizeof(BidRecord) == 24);
static_assert(offsetof(BidRecord, chair) == 12);

// A trump-call request.
struct TrumpCallRequest {
  int32_t head[3];
  int32_t chair;
  int32_t valueA;  // kept with the call
  int32_t suit;    // 0..3, 4 = a call with jokers
  int32_t valueB;  // decides between two joker calls
  int32_t shown;   // cards shown, 0 = pass
  int32_t final;   // final-call flag
  int32_t mark9;   // set to -1 on receipt
  int32_t mark10;  // set to -1 on receipt
  int32_t word11;
};
static_assert(sizeof(TrumpCallRequest) == 48);
static_assert(offsetof(TrumpCallRequest, chair) == 12);
static_assert(offsetof(TrumpCallRequest, final) == 32);

struct BidEntry {
  int32_t chair;
  int32_t pass;
  int32_t value;
  int32_t cleared[4];
};
static_assert(sizeof(BidEntry) == 28);

struct CallEntry {
  int32_t valueA;
  int32_t suit;
  int32_t valueB;
  int32_t shown;
  int32_t final;
  int32_t words[4];
};
static_assert(sizeof(CallEntry) == 36);

inline constexpr int kScoreHistoryGames = 30;
inline constexpr int kBottomSlots = 32;
inline constexpr int kBidEntries = 32;

struct TrickTableInfo {
  TableInfo base;
  int32_t scoreHistory[kMaxChairs][kScoreHistoryGames];
  int32_t scoreTotals[kMaxChairs];
  int32_t zero[4];
};
static_assert(sizeof(TrickTableInfo) == 1096);
static_assert(offsetof(TrickTableInfo, scoreHistory) == 88);
static_assert(offsetof(TrickTableInfo, scoreTotals) == 1048);

// The trick layer's result; the game layer's result block shares the fields from byte 464.
struct TrickResult {
  TableResult base;
  int32_t reserved432[8];
  int32_t catchersPoints;
  int32_t bottomCaught;  // the last trick went to a chair off the banker's team
  int32_t bottomMultiplier;
  int32_t bottomPoints;
  CardId bottom[kBottomSlots];
  int32_t wraps;
  int32_t levels[kMaxChairs];
  int32_t nextBanker;
  int32_t reserved648;
};
static_assert(sizeof(TrickResult) == 652);
static_assert(offsetof(TrickResult, catchersPoints) == 464);
static_assert(offsetof(TrickResult, bottomCaught) == 468);
static_assert(offsetof(TrickResult, bottomMultiplier) == 472);
static_assert(offsetof(TrickResult, bottomPoints) == 476);
static_assert(offsetof(TrickResult, bottom) == 480);
static_assert(offsetof(TrickResult, wraps) == 608);
static_assert(offsetof(TrickResult, levels) == 612);
static_assert(offsetof(TrickResult, nextBanker) == 644);

// Words of a result record past its TableResult head, by byte offset. The record must be as
// long as the object's result (GetResultSize); the game layer's block shares these offsets.
inline int32_t ReadResultWord(const TableResult* result, size_t offset) {
  int32_t v;
  std::memcpy(&v, reinterpret_cast<const uint8_t*>(result) + offset, sizeof v);
  return v;
}
inline void WriteResultWord(TableResult* result, size_t offset, int32_t v) {
  std::memcpy(reinterpret_cast<uint8_t*>(result) + offset, &v, sizeof v);
}
