// The bodies of a deal's requests and notifications that the rules library has no record of:
// little-endian 32-bit words, laid out as the clients read them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "rules/card_model.h"
#include "rules/vemo/vemo_blocks.h"
#include "standin/server/server_records.h"

namespace vemo_server {

// Trump fixed (222156): banker, trump, the next phase's status bits, the bottom as card
// records and the tribute plan.
struct TrumpFixedRecord {
  int32_t banker;                             // 0
  int32_t trump;                              // 4
  int32_t phase;                              // 8
  DealCardRecord bottom[kVemoBottomCards];    // 12
  TributePlanEntry tributePlan[kVemoChairs];  // 268
};
static_assert(sizeof(TrumpFixedRecord) == 412);
static_assert(offsetof(TrumpFixedRecord, tributePlan) == 268);

// Returned cards (222091): the table's whole status word after the return, which the clients
// take as theirs.
struct CardsReturnedRecord {
  int32_t chair;      // 0: the latest caller
  int32_t cards[4];   // 4
  int32_t target;     // 20
  int32_t cardCount;  // 24
  int32_t zero28;
  int32_t status;                             // 32
  TributePlanEntry tributePlan[kVemoChairs];  // 36
};
static_assert(sizeof(CardsReturnedRecord) == 180);
static_assert(offsetof(CardsReturnedRecord, status) == 32);

// Tribute (222092) and return tribute (222096) requests.
struct TributeRequest {
  RequestHead head;
  int32_t cards[4];   // 16
  int32_t cardCount;  // 32
  int32_t zero36[4];
};
static_assert(sizeof(TributeRequest) == 52);

// Tribute (222093) and return tribute (222096) notifications, with the table's whole status
// word after the hand-over.
struct TributeRecord {
  int32_t chair;      // 0: the giver
  int32_t cards[4];   // 4
  int32_t cardCount;  // 20
  int32_t zero24;
  int32_t status;                             // 28
  TributePlanEntry tributePlan[kVemoChairs];  // 32
};
static_assert(sizeof(TributeRecord) == 176);
static_assert(offsetof(TributeRecord, status) == 28);
static_assert(offsetof(TributeRecord, tributePlan) == 32);

// Play start (225166): the bottom as dealt and the buried cards, -1 for all but the banker.
struct PlayStartRecord {
  int32_t banker;                    // 0
  int32_t bottomCount;               // 4
  int32_t bottom[kVemoBottomCards];  // 8
  int32_t buried[kVemoBottomCards];  // 40
  int32_t zero72[18];
};
static_assert(sizeof(PlayStartRecord) == 144);
static_assert(offsetof(PlayStartRecord, buried) == 40);

// The reply to a refused throw (222075): the part to play instead.
inline constexpr int kMaxForcedCards = 62;
struct ForcedPartRecord {
  int32_t words0[4];
  int32_t cardCount;               // 16
  int32_t cards[kMaxForcedCards];  // 20
};
static_assert(sizeof(ForcedPartRecord) == 268);

// A play record's seconds for the next chair (word 76).
inline constexpr size_t kNextSecondsWord = (76 - offsetof(PlayRecord, words44)) / 4;

}  // namespace vemo_server
