// The records of an auction table's bids and trump call: little-endian 32-bit words, laid out
// as the card-table kit reads them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "standin/server/server_records.h"

namespace vemo_server {

inline constexpr int32_t kBidLowest = 100;
inline constexpr int32_t kBidHighest = 300;
inline constexpr int32_t kBidStep = 10;

// A bid (222050): kind 0 a bid of value, 1 a pass.
struct BidRequest {
  RequestHead head;
  int32_t kind;   // 16
  int32_t value;  // 20
};
static_assert(sizeof(BidRequest) == 24);

// A bid made (222150).
struct BidRecord {
  int32_t userId;  // 0: the bidder's
  int32_t zero4[2];
  int32_t chair;  // 12: the bidder
  int32_t pass;   // 16
  int32_t value;  // 20: the bid, or the highest so far on a pass
};
static_assert(sizeof(BidRecord) == 24);

// The auction ended (222151): the winner is the banker and the chair to call.
struct BidEndRecord {
  int32_t banker;        // 0
  int32_t currentChair;  // 4
  int32_t status;        // 8
  int32_t value;         // 12: the winning bid
};
static_assert(sizeof(BidEndRecord) == 16);

// The banker's trump card (222055): a level card with its suit and value, one card shown.
struct TrumpCardRequest {
  RequestHead head;
  int32_t card;        // 16
  int32_t suit;        // 20
  int32_t value;       // 24
  int32_t count;       // 28
  int32_t secondCard;  // 32: -1
  int32_t zero36[3];
};
static_assert(sizeof(TrumpCardRequest) == 48);

// The trump fixed at an auction table (222156): calling chair -1 when the server called.
struct AuctionTrumpRecord {
  int32_t banker;  // 0
  int32_t caller;  // 4
  int32_t card;    // 8
};
static_assert(sizeof(AuctionTrumpRecord) == 12);

}  // namespace vemo_server
