// The card table's requests and their bodies: little-endian 32-bit words, zero-filled, each
// starting with the request head of the own seat (user, room, table, chair) but the table
// message, which names room and sender itself. The play record is the rules' PlayRecord.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/conn/request_bodies.h"
#include "rules/vemo/vemo_blocks.h"

// Codes above this one are the card table's: shorter time-out, failure log.
inline constexpr uint32_t kCardRequestCodeFloor = 220000;
inline constexpr int kCardRequestTimeoutS = 5;

inline constexpr uint32_t REQ_BID = 222050;
inline constexpr uint32_t REQ_TRUMP_CARD = 222055;
inline constexpr uint32_t REQ_CARDS_222060 = 222060;
inline constexpr uint32_t REQ_CARDS_222065 = 222065;
inline constexpr uint32_t REQ_PLAY_CARDS = 222070;
inline constexpr uint32_t REQ_TABLE_MESSAGE = 229510;
inline constexpr uint32_t REQ_VIEW_CARDS_ASK = 229550;

inline constexpr uint32_t NTF_CARDS_PLAYED = 222170;
inline constexpr uint32_t NTF_THROW_FORCED = 222175;
inline constexpr uint32_t NTF_TABLE_MESSAGE = 229500;
inline constexpr uint32_t NTF_VIEW_CARDS_ASK = 229550;
inline constexpr uint32_t NTF_VIEW_CARDS_ANSWER = 229570;
inline constexpr uint32_t NTF_VIEWED_CARDS = 229580;

// What the card requests answer when they could not be made.
inline constexpr uint32_t RSP_SEND_FAILED = 10100;
inline constexpr uint32_t RSP_THROW_FAILED = 222075;

// A request that failed on this side (timed out, not connected, not sent) rather than one the
// server refused.
bool IsLocalFailure(uint32_t reply_code);

// The codes of table messages: a numbering of their own, which meets the engine's object
// message numbers, so they never travel as those.
enum class TableMessageCode : int32_t {
  kPlayerBack = 19840324,  // 4 bytes: the chair of the player who is back
  kBackOnline = 19840325,
  kTimeout = 19840327,
  kAutoPlayOn = 19840329,   // 4 bytes: the sender's chair
  kAutoPlayOff = 19840330,  // 4 bytes: the sender's chair
  kShowHand = 19840341,     // a viewed-hand record
};

struct BidRequestRecord {
  CommonRequestHeader head;
  int32_t kind;  // 0: a bid of value; 1: a pass
  int32_t value;
  int32_t zero24[4];
};
static_assert(sizeof(BidRequestRecord) == 40);
static_assert(offsetof(BidRequestRecord, kind) == 16);

struct TrumpCardRecord {
  CommonRequestHeader head;
  int32_t card;
  int32_t suit;  // of the second card, or of the card without one
  int32_t value;
  int32_t count;       // 1 when one card is shown
  int32_t secondCard;  // -1: none
  int32_t zero36[3];
};
static_assert(sizeof(TrumpCardRecord) == 48);
static_assert(offsetof(TrumpCardRecord, secondCard) == 32);

inline constexpr int kMaxRecordCards = 64;

// Sent with count x 4 + 32 bytes.
struct Cards222060Record {
  CommonRequestHeader head;
  int32_t count;
  int32_t zero20[3];
  int32_t cards[kMaxRecordCards];
};
static_assert(offsetof(Cards222060Record, count) == 16);
static_assert(offsetof(Cards222060Record, cards) == 32);

// Sent with count x 4 + 64 bytes.
struct Cards222065Record {
  CommonRequestHeader head;
  int32_t words16[7];
  int32_t count;
  int32_t zero48[4];
  int32_t cards[kMaxRecordCards];
};
static_assert(offsetof(Cards222065Record, count) == 44);
static_assert(offsetof(Cards222065Record, cards) == 64);

// The play: sent with count x 4 + 112 bytes, count 1..64.
static_assert(offsetof(PlayRecord, nextChair) == 28);
static_assert(offsetof(PlayRecord, words44) + 32 == 76);  // the next chair's seconds
static_assert(offsetof(PlayRecord, play.type) == 96);
static_assert(offsetof(PlayRecord, play.cards) == 112);
static_assert(sizeof(PlayRecord) == 112 + 4 * kMaxRecordCards);

// The table message's head; the payload follows it.
struct TableMessageRecord {
  int32_t roomId;
  int32_t senderId;
  int32_t code;
  int32_t zero12;
  int32_t length;
};
static_assert(sizeof(TableMessageRecord) == 20);
static_assert(offsetof(TableMessageRecord, length) == 16);

struct ViewCardsAskRecord {
  CommonRequestHeader head;
  int32_t zero16[4];
};
static_assert(sizeof(ViewCardsAskRecord) == 32);

// The answer, and the table's notice of it.
struct ViewCardsAnswerRecord {
  CommonRequestHeader head;
  int32_t askerId;
  int32_t allow;  // 1 allow, 0 refuse
  int32_t zero24[4];
};
static_assert(sizeof(ViewCardsAnswerRecord) == 40);
static_assert(offsetof(ViewCardsAnswerRecord, allow) == 20);

// The client-state report keeps the platform's record; a failed table message gives its code.
static_assert(offsetof(ClientStateReport, failedValue) == 24);
static_assert(kClientStateBodySize == 128);
