// What the server is started with: its ini file, then the arguments that override it.
//
//   vemo-server [--ini FILE] [--port N] [--key HEX32] [--commands]
//
// --commands reads control lines on standard input (server_control.h).
//
// The ini file (default "vemo-server.ini" in the program folder; only a named one must exist):
//   [Server]  Port=N   Key=32 hex digits (the 16-byte connection key the clients hold too)
//             VersionMajor=N  VersionMinor=N   (what the version check answers)
//   [Rooms]   Ids=1,2,...  Tables=N  LeaveWait=seconds a player stays before leaving
//             Anonymous=1,2,... (rooms whose players stay unknown: nobody is shown a hand)
//   [Game]    AutoFill=1 (automatic players take the free chairs when a player starts)
//             AutoFillWait=seconds (they sit only once the first start waited that long)
//             ThinkMs=N (the automatic players' think time)
//             GraceSeconds=N (past a phase's wait: the server makes the chair's default choice)
//             Seed=N (reproducible deals: table t of room r shuffles with N + r * 1000 + t;
//             0: shuffled from the system's random source)
//   [Room<id>] AdvertUrl=the advert page a player who entered a table of the room is sent
//             SystemMessage=a text he is sent then (both GBK, at most kRoomTextMax bytes)
//             Type=N  Options=N  (the room's words, as the hall's launch record has them)
//             Auction=1 (the tables bid for the bank, whose banker plays alone)
//             (type bit 0x4000: a player may not leave the room's running games)
//             IdleSeconds=N (what the start information tells a waiting player)
//             EnterText=a system chat line he is sent then (GBK markup; the server ends the line)
//             MinSilver=N  MaxSilver=N (the silver a player needs at least and carries at most
//             to start, and keeps within through the safe box; 0: no limit)
//   [Users]   Silver=N (the silver every player carries to his seat when his enter request
//             brings no player record, as outside random rooms it never does)
//   [SafeBox] Balance=N (every user's box when first asked for)  Password=N (the protection
//             password; none: withdrawals need no answer)  GiftKeep=N (the silver a player
//             given it on entering must keep at the table)  DailyLimit=N (the most a user takes
//             into the game in a day; 0: no limit)  LockSeconds=N (withdrawals refused after
//             three wrong answers in a row)  Challenge=N (every key query's challenge, for
//             reproducible runs; none: random)
//   [Match], [Room<id>] Match=1: the tournament room (match_room.h)
// Port and key have no defaults: without them the server does not start.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "standin/server/match_room.h"

namespace vemo_server {

inline constexpr int kMaxRooms = 64;
inline constexpr int kMaxTablesPerRoom = 500;
inline constexpr size_t kKeyBytes = 16;
inline constexpr size_t kRoomTextMax = 1000;

// The texts of a room's section.
struct RoomTexts {
  std::string advertUrl;
  std::string systemMessage;
  std::string enterText;
};

// The room's words of its section. Options with bits 1 and 7 offer the next-table request.
struct RoomRules {
  int32_t type = 0;
  int32_t options = 0;
  int32_t idleSeconds = 0;
  int32_t minSilver = 0;  // 0: none
  int32_t maxSilver = 0;  // 0: none
  int32_t auction = 0;    // nonzero: the tables open with bids (table_auction.cpp)
};
inline constexpr int32_t kRoomOptionNoExitRequest = 0x2;
inline constexpr int32_t kRoomOptionAutoStart = 0x80;
// Room type bit: a player may not leave the room's running games.
inline constexpr int32_t kRoomTypeNoLeaveWhilePlaying = 0x4000;

// The safe boxes' rules (safe_box.h); the answer to a challenge is
// (challenge + password) mod 100 000 000.
struct SafeBoxSettings {
  int32_t balance = 0;
  std::optional<int32_t> password;
  int32_t giftKeep = 0;
  int32_t dailyLimit = 0;
  int32_t lockSeconds = 300;
  std::optional<int32_t> challenge;
};

struct ServerConfig {
  uint16_t port = 0;  // 0: a free port, printed at start
  std::vector<uint8_t> key;
  int32_t versionMajor = 1;
  int32_t versionMinor = 0;
  std::vector<int32_t> roomIds{1};
  int tablesPerRoom = 50;
  int leaveWaitSeconds = 0;
  bool autoFill = false;
  // With autoFill: the seconds from a table's first start to the automatic players taking the
  // chairs still free, so that others can still enter; 0: at once.
  int autoFillWaitSeconds = 0;
  int thinkMs = 0;
  // The time-out backstop: a chair that has not acted within the phase's wait and this grace
  // gets its default choice (below the client's own 8 s watchdog).
  int graceSeconds = 5;
  int64_t seed = 0;
  std::map<int32_t, RoomTexts> roomTexts;  // rooms whose section has any
  std::map<int32_t, RoomRules> roomRules;  // rooms whose section has any of the words
  std::vector<int32_t> anonymousRooms;
  SafeBoxSettings safeBox;
  // The tournament and the rooms that play it.
  std::optional<MatchConfig> match;
  std::vector<int32_t> matchRooms;
  int32_t seatSilver = 0;  // [Users] Silver
  // The loopback control's lines come on standard input (--commands).
  bool commands = false;
};

inline constexpr const char* kDefaultIniFile = "vemo-server.ini";

// The configuration, or nothing with the reason in *error.
std::optional<ServerConfig> LoadServerConfig(int argc, const char* const* argv, std::string* error);
std::string ServerUsage(const char* program);

// 32 hex digits as 16 bytes; nothing for any other text.
std::optional<std::vector<uint8_t>> ParseKey(const std::string& hex);

}  // namespace vemo_server
