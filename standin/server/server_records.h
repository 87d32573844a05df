// The fixed-layout bodies the server reads and writes: little-endian 32-bit words and GBK fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

namespace vemo_server {

inline constexpr int kChairs = 4;        // players of a table
inline constexpr int kMaxLookOns = 64;   // lookers-on of a table
inline constexpr size_t kChatText = 62;  // 61 bytes and the zero
inline constexpr size_t kMaxTableMessagePayload = 1024;

// The head of most requests; the server fills it from the connection's seat when it relays.
struct RequestHead {
  int32_t userId;  // 0
  int32_t roomId;  // 4
  int32_t table;   // 8
  int32_t chair;   // 12
};
static_assert(sizeof(RequestHead) == 16);

struct EnterRecord {
  int32_t userId;      // 0
  int32_t flags;       // 4
  int32_t gameId;      // 8
  int32_t roomId;      // 12
  int32_t table;       // 16
  int32_t chair;       // 20
  char machineId[32];  // 24
  int32_t lookOn;      // 56
  int32_t words60[3];  // 60
  int32_t enterValue;  // 72
  int32_t words76[3];  // 76
  int32_t enterParam;  // 88
  int32_t words92[4];  // 92
};
static_assert(sizeof(EnterRecord) == 108);
static_assert(offsetof(EnterRecord, lookOn) == 56);
static_assert(offsetof(EnterRecord, enterParam) == 88);

// The compact player record of notifications and of the long enter request.
struct NetPlayerRecord {
  int32_t userId;       // 0
  int32_t flags;        // 4
  int32_t status;       // 8
  int32_t table;        // 12
  int32_t chair;        // 16
  int32_t sex;          // 20
  int32_t value;        // 24
  int32_t netSpeed;     // 28
  int32_t characterId;  // 32
  char name[32];        // 36
  char secondName[16];  // 68
  int32_t silver;       // 84
  int32_t level;        // 88
  int32_t score;        // 92
  int32_t brokenGames;  // 96
  int32_t wins;         // 100
  int32_t losses;       // 104
  int32_t draws;        // 108
  int32_t games;        // 112
  int32_t playSeconds;  // 116
  int32_t words120[4];  // 120
};
static_assert(sizeof(NetPlayerRecord) == 136);
static_assert(offsetof(NetPlayerRecord, name) == 36);
static_assert(offsetof(NetPlayerRecord, silver) == 84);
static_assert(offsetof(NetPlayerRecord, playSeconds) == 116);

inline constexpr size_t kLongEnterSize = sizeof(EnterRecord) + sizeof(NetPlayerRecord);

// The enter reply of a waiting table.
struct StartInfo {
  int32_t words0[5];
  int32_t chairFlags[8];  // 20: bit 0x2 = the chair has pressed start
  int32_t word52;
  int32_t idleSeconds;  // 56
  uint8_t rest[1096 - 60];
};
static_assert(sizeof(StartInfo) == 1096);
static_assert(offsetof(StartInfo, chairFlags) == 20);
static_assert(offsetof(StartInfo, idleSeconds) == 56);
inline constexpr int32_t kChairStarted = 0x2;

struct VersionReply {
  int32_t major;
  int32_t minor;
  int32_t words8[5];
};
static_assert(sizeof(VersionReply) == 28);

struct PulseRecord {
  int32_t userId;
  int32_t averageMs;
  int32_t maximumMs;
  int32_t zero;
};
static_assert(sizeof(PulseRecord) == 16);

struct ChatBody {
  RequestHead head;
  char machineId[32];    // 16
  char text[kChatText];  // 48
  uint8_t rest[128 - 48 - kChatText];
};
static_assert(sizeof(ChatBody) == 128);
static_assert(offsetof(ChatBody, text) == 48);

// Call player, exit answer: the head and two words.
struct HeadPairRecord {
  RequestHead head;
  int32_t target;  // 16: callee's or requester's user id
  int32_t value;   // 20: callee's chair, or 1 agree / 0 refuse
  int32_t words24[4];
};
static_assert(sizeof(HeadPairRecord) == 40);

struct ExitRequestRecord {
  RequestHead head;
  int32_t zero16;
  char reason[64];  // 20
};
static_assert(sizeof(ExitRequestRecord) == 84);

struct LeaveRecord {
  int32_t userId;  // 0: the leaving player
  int32_t roomId;
  int32_t table;
  int32_t chair;    // 12: the leaving player's chair
  int32_t other;    // 16: 1 when the leaving player is not the sender
  int32_t table20;  // 20
  int32_t ownChair;
  int32_t ownUserId;
  char machineId[32];  // 32
  uint8_t rest[32];
};
static_assert(sizeof(LeaveRecord) == 96);

// Player left (211010) and game aborted (211000) share one 36-byte layout here.
struct PlayerLeftRecord {
  int32_t userId;  // 0
  int32_t chair;   // 4
  int32_t forced;  // 8 (game aborted)
  int32_t words12[2];
  int32_t scoreChange;   // 20 (game aborted)
  int32_t silverChange;  // 24 (game aborted)
  int32_t table;         // 28
  int32_t agreed;        // 32: the others agreed to the leaver's exit
};
static_assert(sizeof(PlayerLeftRecord) == 36);
static_assert(offsetof(PlayerLeftRecord, table) == 28);

struct TableMessageHead {
  int32_t roomId;    // 0
  int32_t senderId;  // 4
  int32_t code;      // 8
  int32_t zero12;
  int32_t length;  // 16: payload bytes that follow
};
static_assert(sizeof(TableMessageHead) == 20);

// The safe-box balance and key queries: +0 user id, +4 game id, +8 0, +12 machine id.
inline constexpr size_t kSafeBoxQuerySize = 76;
inline constexpr size_t kSafeBoxRecordSize = 32;     // the balance reply: +0 user, +4 balance
inline constexpr size_t kSafeBoxChallengeSize = 24;  // the key reply: +0 user, +4 challenge

// A withdrawal or a deposit.
struct SafeBoxTransfer {
  int32_t userId;      // 0
  int32_t gameId;      // 4
  int32_t roomId;      // 8
  int32_t table;       // 12
  int32_t chair;       // 16
  int32_t amount;      // 20
  int32_t answer;      // 24: the protection answer of a withdrawal
  int32_t words28[5];  // 28
  char machineId[32];  // 48
  int32_t silver;      // 80: the silver the client thinks it carries
  int32_t save;        // 84: 1 for a deposit
  int32_t words88[6];  // 88
};
static_assert(sizeof(SafeBoxTransfer) == 112);
static_assert(offsetof(SafeBoxTransfer, machineId) == 48);
static_assert(offsetof(SafeBoxTransfer, silver) == 80);

// The record at the front of body when it holds one, else nothing; longer bodies are read too.
template <typename T>
std::optional<T> ReadRecord(std::span<const uint8_t> body) {
  if (body.size() < sizeof(T)) return std::nullopt;
  T record;
  std::memcpy(&record, body.data(), sizeof(T));
  return record;
}

template <typename T>
std::span<const uint8_t> BytesOf(const T& record) {
  return {reinterpret_cast<const uint8_t*>(&record), sizeof(T)};
}

}  // namespace vemo_server
