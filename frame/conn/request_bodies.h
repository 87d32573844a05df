// The fixed-layout bodies of the platform's requests and the records its replies fill:
// little-endian 32-bit words and zero-terminated GBK fields; every byte not named is zero.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/records/seat_records.h"

inline constexpr size_t kMachineIdSize = 32;
inline constexpr size_t kChatTextSize = 62;    // 61 bytes and the terminator
inline constexpr size_t kExitReasonSize = 64;  // 63 bytes and the terminator
inline constexpr size_t kClientStateBodySize = 128;
inline constexpr size_t kLongEnterSize = 108 + sizeof(NetPlayerRecord);  // 244

struct CommonRequestHeader {
  int32_t userId;
  int32_t roomId;
  int32_t tableNo;
  int32_t chair;
};
static_assert(sizeof(CommonRequestHeader) == 16);

struct EnterRecord {
  int32_t userId;
  int32_t flags;  // the own player record's flags word
  int32_t gameId;
  int32_t roomId;
  int32_t tableNo;
  int32_t chair;
  char machineId[kMachineIdSize];
  int32_t lookOn;
  int32_t reserved60[3];
  int32_t enterValue;
  int32_t reserved76[3];
  int32_t roomEnterParam;
  int32_t reserved92[4];
};
static_assert(sizeof(EnterRecord) == 108);
static_assert(offsetof(EnterRecord, machineId) == 24);
static_assert(offsetof(EnterRecord, lookOn) == 56);
static_assert(offsetof(EnterRecord, enterValue) == 72);
static_assert(offsetof(EnterRecord, roomEnterParam) == 88);

// The enter request of rooms with random seating: the record and the own player record.
struct LongEnterBody {
  EnterRecord enter;
  NetPlayerRecord player;
};
static_assert(sizeof(LongEnterBody) == kLongEnterSize);

struct MatchEnterRecord {
  int32_t userId;
  int32_t flags;
  int32_t gameId;
  int32_t matchId;
  int32_t roomId;
  int32_t tableNo;
  int32_t chair;
  char machineId[kMachineIdSize];
  int32_t lookOn;
  int32_t matchRoomParam;
  int32_t roomEnterParam;
  int32_t reserved72[26];
};
static_assert(sizeof(MatchEnterRecord) == 176);
static_assert(offsetof(MatchEnterRecord, machineId) == 28);
static_assert(offsetof(MatchEnterRecord, lookOn) == 60);
static_assert(offsetof(MatchEnterRecord, roomEnterParam) == 68);

struct LeaveRecord {
  int32_t userId;  // the leaving player
  int32_t roomId;
  int32_t tableNo;
  int32_t chair;  // the leaving player's chair
  int32_t other;  // 1 when the leaving player is not the own user
  int32_t ownTableNo;
  int32_t ownChair;
  int32_t ownUserId;
  char machineId[kMachineIdSize];
  int32_t reserved64[8];
};
static_assert(sizeof(LeaveRecord) == 96);
static_assert(offsetof(LeaveRecord, machineId) == 32);

// Sent as kClientStateBodySize bytes, the rest zero.
struct ClientStateReport {
  int32_t userId;
  int32_t roomId;
  int32_t tableNo;
  int32_t chair;
  int32_t lookOn;
  int32_t failedCode;  // the notification whose handling failed
  int32_t failedValue;
  int32_t failedLength;
  uint32_t tick;
  int32_t lastCode;  // the last notification handled before it
  int32_t lastValue;
  int32_t lastLength;
  uint32_t lastTick;
  int32_t zero52;
};
static_assert(sizeof(ClientStateReport) == 56);
static_assert(offsetof(ClientStateReport, lastCode) == 36);

struct ChatBody {
  CommonRequestHeader head;
  char machineId[kMachineIdSize];
  char text[kChatTextSize];
  uint8_t reserved110[18];
};
static_assert(sizeof(ChatBody) == 128);
static_assert(offsetof(ChatBody, text) == 48);

// Calls, exit answers, hand-view answers: the header and two words.
struct HeadPairBody {
  CommonRequestHeader head;
  int32_t target;  // callee, requester or asker
  int32_t value;   // callee's chair, or 1 yes / 0 no
  int32_t reserved24[4];
};
static_assert(sizeof(HeadPairBody) == 40);

struct ExitRequestBody {
  CommonRequestHeader head;
  int32_t zero16;
  char reason[kExitReasonSize];
};
static_assert(sizeof(ExitRequestBody) == 84);
static_assert(offsetof(ExitRequestBody, reason) == 20);

struct PulseBody {
  int32_t userId;
  int32_t averageMs;
  int32_t maximumMs;
  int32_t zero12;
};
static_assert(sizeof(PulseBody) == 16);

struct MatchReadyBody {
  int32_t userId;
  int32_t matchId;
  int32_t roomId;
  int32_t roomEnterParam;
  int32_t reserved16[4];
};
static_assert(sizeof(MatchReadyBody) == 32);

struct QueryPlayerBody {
  int32_t roomId;
  int32_t userId;
  int32_t targetUserId;
  int32_t reserved12[5];
};
static_assert(sizeof(QueryPlayerBody) == 32);

// Signing up for a tournament and giving up.
struct MatchEntryBody {
  int32_t userId;
  int32_t gameId;
  int32_t roomId;
  int32_t reserved12[11];
};
static_assert(sizeof(MatchEntryBody) == 56);

// The safe-box balance and key queries.
struct SafeBoxQueryBody {
  int32_t userId;
  int32_t gameId;
  int32_t zero8;
  char machineId[kMachineIdSize];
  int32_t reserved44[8];
};
static_assert(sizeof(SafeBoxQueryBody) == 76);
static_assert(offsetof(SafeBoxQueryBody, machineId) == 12);

// Taking silver out of the safe box and saving into it.
struct SafeBoxTransferBody {
  int32_t userId;
  int32_t gameId;
  int32_t roomId;
  int32_t tableNo;
  int32_t chair;
  int32_t amount;
  int32_t answer;  // the protection answer of a take
  int32_t reserved28[5];
  char machineId[kMachineIdSize];
  int32_t silver;  // the own seat's silver
  int32_t saving;  // 1 for a save
  int32_t reserved88[6];
};
static_assert(sizeof(SafeBoxTransferBody) == 112);
static_assert(offsetof(SafeBoxTransferBody, machineId) == 48);
static_assert(offsetof(SafeBoxTransferBody, silver) == 80);
static_assert(offsetof(SafeBoxTransferBody, saving) == 84);

// What the safe-box replies fill; the safe-box dialogs read them.
struct SafeBoxRecord {
  int32_t words[8];
};
static_assert(sizeof(SafeBoxRecord) == 32);

struct SafeBoxKeyRecord {
  int32_t word0;
  int32_t challenge;
  int32_t words8[4];
};
static_assert(sizeof(SafeBoxKeyRecord) == 24);
