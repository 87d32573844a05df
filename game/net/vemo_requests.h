// The bodies of the game's own requests: little-endian 32-bit words, zero-filled, each
// starting with the request head of the own seat. The trump call is the rules' CallRecord and
// the returned cards their ReturnCardsRecord.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/conn/request_bodies.h"
#include "rules/vemo/vemo_blocks.h"

struct TableStateRequest {
  CommonRequestHeader head;
  int32_t zero16[4];
};
static_assert(sizeof(TableStateRequest) == 32);

static_assert(offsetof(CallRecord, pass) == 24);
static_assert(offsetof(CallRecord, trumpSuit) == 28);

// Tribute (222092) and return tribute (222096).
struct TributeRequest {
  CommonRequestHeader head;
  int32_t cards[4];   // 16
  int32_t cardCount;  // 32
  int32_t zero36[4];
};
static_assert(sizeof(TributeRequest) == 52);
static_assert(offsetof(TributeRequest, cardCount) == 32);

// The lottery draw (19840347): the own user's name from byte 40, always zero-terminated.
inline constexpr size_t kLotteryNameSize = 84;
struct LotteryDrawRequest {
  CommonRequestHeader head;
  int32_t zero16[6];
  char userName[kLotteryNameSize];  // 40
};
static_assert(sizeof(LotteryDrawRequest) == 124);
static_assert(offsetof(LotteryDrawRequest, userName) == 40);

// The reply to a refused throw (222075): the part to play instead.
inline constexpr int kMaxForcedCards = 62;
struct ForcedPlayReply {
  int32_t words0[4];
  int32_t cardCount;               // 16
  int32_t cards[kMaxForcedCards];  // 20
};
static_assert(sizeof(ForcedPlayReply) == 268);
static_assert(offsetof(ForcedPlayReply, cards) == 20);

// The most cards a hand holds: the table view's buffer for a forced play.
inline constexpr int kForcedPlayBufferCards = kVemoMaxHand;
