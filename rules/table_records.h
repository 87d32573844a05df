// Fixed-layout records of the table rules: the server's table record, the table-info record,
// the result record, result rows and headers, ready-chair lists, anonymous seats, and the
// in-memory player record the table's owner hands in.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int kMaxChairs = 8;
inline constexpr int kTitleFieldSize = 16;      // result titles: 15 bytes of text + terminator
inline constexpr int kLongTitleFieldSize = 32;  // ready-chair titles
inline constexpr int kSeatNameSize = 32;

// The table as the server describes it (stored unchanged).
struct TableRecord {
  int32_t word0;
  int32_t assigned;  // non-zero: a table is assigned
  int32_t reserved8[28];
  int32_t gameNumber;
  int32_t baseScore;  // base by level while a record is present
  int32_t reserved128[2];
  int32_t idleCheck;  // enables the 60-second idle test
  int32_t reserved140[26];
};
static_assert(sizeof(TableRecord) == 244);
static_assert(offsetof(TableRecord, assigned) == 4);
static_assert(offsetof(TableRecord, gameNumber) == 120);
static_assert(offsetof(TableRecord, baseScore) == 124);
static_assert(offsetof(TableRecord, idleCheck) == 136);

struct TableInfo {
  int32_t roomId;
  int32_t tableId;
  int32_t chairs;
  int32_t baseScore;
  int32_t multiplier;
  int32_t chairFlags[kMaxChairs];
  int32_t gameNumber;
  int32_t resultTimeout;
  int32_t reserved[7];
};
static_assert(sizeof(TableInfo) == 88);
static_assert(offsetof(TableInfo, chairFlags) == 20);
static_assert(offsetof(TableInfo, gameNumber) == 52);
static_assert(offsetof(TableInfo, resultTimeout) == 56);

// Result kinds.
inline constexpr int RESULT_KIND_DEPARTURE = 1;
inline constexpr int RESULT_KIND_DRAW = 2;
inline constexpr int RESULT_KIND_PLAIN = 4;
inline constexpr int RESULT_KIND_FLAGGED = 8;

struct TableResult {
  int32_t kind;
  int32_t flags;
  int32_t chairs;
  int32_t gameNumber;
  int32_t banker;
  int32_t teams[kMaxChairs];
  int32_t nextBankerOnBankerTeam;
  int32_t units[kMaxChairs];
  int32_t baseScore;
  int32_t multiplier;
  int32_t scoresBefore[kMaxChairs];
  int32_t depositsBefore[kMaxChairs];
  int32_t scoreChanges[kMaxChairs];
  int32_t depositChanges[kMaxChairs];
  int32_t fees[kMaxChairs];
  int32_t levelsAfter[kMaxChairs];
  char titles[kMaxChairs][kTitleFieldSize];
  int32_t multiplierAtEnd;
  int32_t missingChairs;  // bit per chair without a player or sitting out
  int32_t reserved[2];
};
static_assert(sizeof(TableResult) == 432);
static_assert(offsetof(TableResult, teams) == 20);
static_assert(offsetof(TableResult, nextBankerOnBankerTeam) == 52);
static_assert(offsetof(TableResult, units) == 56);
static_assert(offsetof(TableResult, baseScore) == 88);
static_assert(offsetof(TableResult, scoresBefore) == 96);
static_assert(offsetof(TableResult, depositsBefore) == 128);
static_assert(offsetof(TableResult, scoreChanges) == 160);
static_assert(offsetof(TableResult, depositChanges) == 192);
static_assert(offsetof(TableResult, fees) == 224);
static_assert(offsetof(TableResult, levelsAfter) == 256);
static_assert(offsetof(TableResult, titles) == 288);
static_assert(offsetof(TableResult, multiplierAtEnd) == 416);
static_assert(offsetof(TableResult, missingChairs) == 420);

struct ResultRow {
  int32_t userId;
  int32_t roomId;
  int32_t tableId;
  int32_t chair;
  int32_t value;
  int32_t baseScore;
  int32_t multiplier;
  int32_t scoreBefore;
  int32_t depositBefore;
  int32_t seconds;
  int32_t minutes;
  int32_t one;
  int32_t zero;
  int32_t won;
  int32_t lost;
  int32_t drawn;
  int32_t scoreChange;
  int32_t depositChange;
  int32_t levelAfter;
  char title[kTitleFieldSize];
  int32_t fee;
  int32_t reserved[5];
};
static_assert(sizeof(ResultRow) == 116);
static_assert(offsetof(ResultRow, seconds) == 36);
static_assert(offsetof(ResultRow, won) == 52);
static_assert(offsetof(ResultRow, scoreChange) == 64);
static_assert(offsetof(ResultRow, title) == 76);
static_assert(offsetof(ResultRow, fee) == 92);

// Header of a list of result rows; a stored list is this header followed by the rows.
struct ResultRowsHeader {
  int32_t rowCount;
  int32_t roomId;
  int32_t value;
  int32_t word3;
  uint8_t flagsLow;   // 0x1: see the builders
  uint8_t flagsHigh;  // 0x1, 0x2: see the builders
  uint8_t flagsPad[2];
  int32_t word5;
  uint32_t resetTick;
  int32_t reserved[2];
};
static_assert(sizeof(ResultRowsHeader) == 36);
static_assert(offsetof(ResultRowsHeader, flagsLow) == 16);
static_assert(offsetof(ResultRowsHeader, resetTick) == 24);

// One chair leaving or settling alone.
struct ChairResultRecord {
  int32_t userId;
  int32_t chair;
  int32_t gameNumber;
  int32_t zero;
  int32_t baseScore;
  int32_t multiplier;
  int32_t score;
  int32_t deposit;
  int32_t scoreChange;
  int32_t depositChange;
  int32_t fee;
  int32_t levelIndex;
  char title[kTitleFieldSize];
};
static_assert(sizeof(ChairResultRecord) == 64);
static_assert(offsetof(ChairResultRecord, title) == 48);

struct ReadyChairEntry {
  int32_t userId;
  int32_t chair;
  int32_t score;
  int32_t deposit;
  int32_t levelIndex;
  char title[kLongTitleFieldSize];
};
static_assert(sizeof(ReadyChairEntry) == 52);

struct ReadyChairsList {
  int32_t count;
  int32_t reserved[4];
  ReadyChairEntry entries[kMaxChairs];
};
static_assert(offsetof(ReadyChairsList, entries) == 20);

// A seat as shown to other players (anonymised).
struct AnonSeatRecord {
  int32_t word0;
  int32_t member;
  int32_t word2;
  int32_t word3;
  int32_t chair;
  int32_t appearanceBit;
  int32_t appearanceIndex;  // 0..106
  int32_t value;            // 10..100
  int32_t furtherValue;     // 0..186
  char name[kSeatNameSize];
  int32_t cleared68[4];
  int32_t thousand;
  int32_t levelIndex;
  int32_t hundred;
  int32_t cleared96[6];
  int32_t extra[4];
};
static_assert(sizeof(AnonSeatRecord) == 136);
static_assert(offsetof(AnonSeatRecord, chair) == 16);
static_assert(offsetof(AnonSeatRecord, name) == 36);
static_assert(offsetof(AnonSeatRecord, thousand) == 84);
static_assert(offsetof(AnonSeatRecord, cleared96) == 96);

inline constexpr int kSeatListMaxSeats = kMaxChairs;
struct SeatList {
  int32_t word0;
  int32_t word1;
  int32_t seatCount;
  int32_t present[13];
  AnonSeatRecord seats[kSeatListMaxSeats];
};
static_assert(offsetof(SeatList, seatCount) == 8);
static_assert(offsetof(SeatList, present) == 12);
static_assert(offsetof(SeatList, seats) == 64);

// A player or looker-on as the table's owner describes it (in memory only).
struct PlayerRecord {
  int32_t word0 = 0;
  int32_t userId = 0;
  int32_t flags = 0;
  int32_t chair = -1;
  int32_t lookOn = 0;   // non-zero: a looker-on
  int32_t sitsOut = 0;  // sits this game out
  int32_t score = 0;
  int32_t deposit = 0;
  int32_t levelIndex = 0;
  int32_t playTime = 0;  // total seconds played
  int32_t gamesTogether = 0;
  int32_t seedA = 0;
  int32_t seedB = 0;
};
