// The application's room, seat, spectator and match records: fixed layouts of little-endian
// 32-bit words and zero-terminated GBK fields, as the hall, the server and replay files hold
// them. Texts go in and out only through plat::CopyField and plat::FieldText.
#pragma once

#include <cstddef>
#include <cstdint>

// GameResultRecord writes its per-seat array lengths as a plain 8, so changing this constant alone
// does not resize them.
inline constexpr int kSeatCount = 8;
inline constexpr int kLookOnCount = 64;
inline constexpr int kMatchSeatCount = 8;
inline constexpr int kRankRowCount = 100;

// A player record of the hall: a seat, a spectator (+148 = 1, +144 the chair watched), or the
// player whose details the hall sends.
struct SeatRecord {
  int32_t userId;  // 0: empty
  int32_t flags;   // SEATFLAG_
  int32_t status;  // SEAT_STATUS_DROPPED: left out of random tables
  int32_t reserved12[2];
  char name[32];
  char secondName[16];
  int32_t sex;  // 0 male, 1 female
  int32_t value;
  int32_t characterId;
  int32_t silver;
  int32_t level;
  // Of the three mapping tables only the replay one fills this field.
  char levelName[16];
  int32_t score;
  // No mapping table has a row for this word, so CopyMappedFields never changes it. The same holds
  // for lookOn and viewFlag.
  int32_t minutes;
  int32_t brokenGames;
  int32_t netSpeed;
  int32_t wins;
  int32_t losses;
  int32_t draws;
  int32_t games;
  int32_t seconds;
  int32_t tableNo;
  int32_t chair;
  int32_t lookOn;
  int32_t reserved152[3];
  int32_t viewFlag;
  int32_t reserved168[38];
};
// ParseTableData copies raw bytes straight over this struct, so each field must stay at its
// offset. A new field has to take its room from a reserved array, as one placed at +168 would cut
// reserved168 from 38 words to 37.
static_assert(sizeof(SeatRecord) == 320);
static_assert(offsetof(SeatRecord, name) == 20);
static_assert(offsetof(SeatRecord, secondName) == 52);
static_assert(offsetof(SeatRecord, sex) == 68);
static_assert(offsetof(SeatRecord, characterId) == 76);
static_assert(offsetof(SeatRecord, levelName) == 88);
static_assert(offsetof(SeatRecord, score) == 104);
static_assert(offsetof(SeatRecord, seconds) == 136);
static_assert(offsetof(SeatRecord, chair) == 144);
static_assert(offsetof(SeatRecord, lookOn) == 148);
static_assert(offsetof(SeatRecord, viewFlag) == 164);
using LookOnRecord = SeatRecord;

// The flags are bits and can be combined: a member who is also an admin has 0x1001 set.
inline constexpr int32_t SEATFLAG_MEMBER = 0x1;
inline constexpr int32_t SEATFLAG_ADMIN = 0x1000;
// A value of the status word rather than a single bit: 12 has two bits set, so testing it as a
// mask would also match 4 or 8.
inline constexpr int32_t SEAT_STATUS_DROPPED = 12;

// The server's and the replays' compact player record.
struct NetPlayerRecord {
  // The order differs from SeatRecord (chair is at +16 here and at +144 there), so the two are
  // converted through kNetPlayerFields and never by a block copy.
  int32_t userId;
  int32_t flags;
  int32_t status;
  int32_t tableNo;
  int32_t chair;
  int32_t sex;
  int32_t value;
  int32_t netSpeed;
  int32_t characterId;
  char name[32];
  char secondName[16];
  int32_t silver;
  int32_t level;
  int32_t score;
  int32_t brokenGames;
  int32_t wins;
  int32_t losses;
  int32_t draws;
  int32_t games;
  int32_t seconds;
  int32_t reserved120[4];
};
static_assert(sizeof(NetPlayerRecord) == 136);
static_assert(offsetof(NetPlayerRecord, name) == 36);
static_assert(offsetof(NetPlayerRecord, secondName) == 68);
static_assert(offsetof(NetPlayerRecord, silver) == 84);
static_assert(offsetof(NetPlayerRecord, seconds) == 116);

// Both enter data parsers read this block first. In match data it is only the front of a longer
// room part, whose remaining 128 bytes are skipped.
struct HallRoomInfo {
  int32_t roomId;
  int32_t reserved4[2];
  int32_t areaId;
  int32_t roomType;  // ROOMTYPE_
  char serverName[64];
  char webHost[64];
  char notifyHost[64];
  char roomName[64];
  int32_t reserved276[3];
  int32_t notifyInterval;  // seconds, match rooms
  int32_t roomOptions;     // ROOMOPT_
  int32_t matchRoomParam;
  int32_t reserved300;
  int32_t roomEnterParam;
  int32_t roomFeatures;  // ROOMFEAT_
  int32_t reserved312[2];
  // ParseTableData accepts any nonzero value and then requires all 360 bytes to be present;
  // ParseMatchData does not look at it.
  int32_t hasNameList;  // nonzero: the table data ends in the 360-byte '|' list
  int32_t reserved324[30];
};
static_assert(sizeof(HallRoomInfo) == 444);
static_assert(offsetof(HallRoomInfo, areaId) == 12);
static_assert(offsetof(HallRoomInfo, serverName) == 20);
static_assert(offsetof(HallRoomInfo, webHost) == 84);
static_assert(offsetof(HallRoomInfo, notifyHost) == 148);
static_assert(offsetof(HallRoomInfo, roomName) == 212);
static_assert(offsetof(HallRoomInfo, notifyInterval) == 288);
static_assert(offsetof(HallRoomInfo, roomEnterParam) == 304);
static_assert(offsetof(HallRoomInfo, roomFeatures) == 308);
static_assert(offsetof(HallRoomInfo, hasNameList) == 320);

// Each constant is one bit, and its prefix names the word it belongs to, so a ROOMOPT_ bit means
// nothing in roomType. Random seating with automatic start is 0x40 | 0x80 = 0xC0 in roomOptions.
inline constexpr int32_t ROOMTYPE_SILVER = 0x4;
inline constexpr int32_t ROOMTYPE_NO_LEAVE = 0x4000;
inline constexpr int32_t ROOMOPT_NO_EXIT_REQUEST = 0x2;
inline constexpr int32_t ROOMOPT_ANONYMOUS = 0x8;
inline constexpr int32_t ROOMOPT_RANDOM = 0x40;
inline constexpr int32_t ROOMOPT_AUTO_START = 0x80;
inline constexpr int32_t ROOMOPT_LIVE_SEATING = 0x1000;
inline constexpr int32_t ROOMOPT_SAFEBOX = 0x1000000;
inline constexpr int32_t ROOMFEAT_REPLAY_RECORD = 0x20000;
inline constexpr int32_t ROOMFEAT_CARD_COUNTER = 0x40000;

// The two counts size what follows in the table data: first the players, then the spectators, 320
// bytes each. With 3 players and 2 spectators the data needs 444 + 176 + 5 * 320 = 2220 bytes, or
// 2580 with the name list.
struct HallTableInfo {
  int32_t tableNo;
  int32_t reserved4;
  int32_t playerCount;
  int32_t lookOnCount;
  int32_t reserved16[40];
};
static_assert(sizeof(HallTableInfo) == 176);

// The last part of the match data, after the own seat record; its 1480 bytes must be there in full
// or ParseMatchData returns nothing.
struct MatchInfo {
  int32_t reserved0[18];
  char matchName[128];
  char awardUrlBase[256];
  int32_t reserved456[256];
};
static_assert(sizeof(MatchInfo) == 1480);
static_assert(offsetof(MatchInfo, matchName) == 72);
static_assert(offsetof(MatchInfo, awardUrlBase) == 200);

struct MatchTableHeader {
  int32_t roomId;
  int32_t matchId;
  int32_t tableNo;
  int32_t playerCount;
  int32_t reserved16[25];
  // The 25 reserved words before this hold it at 16 + 100 = 116.
  int32_t replayWords[7];  // +116 to +140, carried into match replays
  char replayText1[16];
  char replayText2[16];
  int32_t reserved176[17];
};
static_assert(sizeof(MatchTableHeader) == 244);
static_assert(offsetof(MatchTableHeader, replayWords) == 116);
static_assert(offsetof(MatchTableHeader, replayText1) == 144);
static_assert(offsetof(MatchTableHeader, replayText2) == 160);
inline constexpr int kMatchRecordFlagWord = 6;  // replayWords[6] is +140

// kMatchSeatFields follows a moved field through offsetof, but MakeMatchPlayerDetail copies by
// literal offsets. A change of layout here must be carried into its table by hand.
struct MatchSeatRecord {
  int32_t userId;
  int32_t flags;
  int32_t sex;
  int32_t value;
  int32_t characterId;
  char name[32];
  char secondName[16];
  int32_t reserved68[5];
  int32_t rankTierFlag;
  int32_t reserved92;
  int32_t rankTier;
  // Becomes rankPoints in MatchPlayerDetail.
  int32_t word100;
  // Not all of these words are idle: MakeMatchPlayerDetail copies the second to the sixth, +108 to
  // +124, as games won, lost and drawn and two carried words.
  int32_t reserved104[20];
  // Starts a run of eight words, up to brokenGames, that MakeMatchPlayerDetail copies as one
  // 32-byte block; their order must hold, since wins at +196 has to land on matchWins at +116.
  int32_t sortKey;
  int32_t rankValue;
  int32_t silver;
  int32_t wins;
  int32_t losses;
  int32_t draws;
  int32_t games;
  int32_t brokenGames;
  int32_t seconds;
  int32_t reserved220[11];
  // Becomes rankTarget in MatchPlayerDetail.
  int32_t enterWord;
  int32_t reserved268[5];
};
static_assert(sizeof(MatchSeatRecord) == 288);
static_assert(offsetof(MatchSeatRecord, name) == 20);
static_assert(offsetof(MatchSeatRecord, rankTierFlag) == 88);
static_assert(offsetof(MatchSeatRecord, rankTier) == 96);
static_assert(offsetof(MatchSeatRecord, sortKey) == 184);
static_assert(offsetof(MatchSeatRecord, silver) == 192);
static_assert(offsetof(MatchSeatRecord, brokenGames) == 212);
static_assert(offsetof(MatchSeatRecord, seconds) == 216);
static_assert(offsetof(MatchSeatRecord, enterWord) == 264);

struct GameResultRecord {
  int32_t reserved0[2];
  int32_t playerCount;  // match mode
  int32_t reserved12[21];
  int32_t oldScore[8];
  int32_t oldSilver[8];
  int32_t scoreChange[8];
  int32_t silverChange[8];
  int32_t reserved224[8];
  int32_t newLevel[8];
  // Entry i starts at 288 + 16 * i, so entry 3 is at +336; each holds up to 15 bytes of text and
  // its zero.
  char levelName[8][16];
  int32_t reserved416;
  // A mask of 0x5 has bits 0 and 2 set and leaves chairs 0 and 2 alone.
  int32_t keepMask;  // bit i: chair i stays as it is
  int32_t reserved424[2];
};
static_assert(sizeof(GameResultRecord) == 432);
static_assert(offsetof(GameResultRecord, oldScore) == 96);
static_assert(offsetof(GameResultRecord, oldSilver) == 128);
static_assert(offsetof(GameResultRecord, scoreChange) == 160);
static_assert(offsetof(GameResultRecord, silverChange) == 192);
static_assert(offsetof(GameResultRecord, newLevel) == 256);
static_assert(offsetof(GameResultRecord, levelName) == 288);
static_assert(offsetof(GameResultRecord, keepMask) == 420);

struct MatchRankHead {
  int32_t word0;
  int32_t rowCount;
  int32_t leadingRows;
  int32_t playersLeft;
  int32_t word16;
  int32_t leadingFlag;
};
static_assert(sizeof(MatchRankHead) == 24);

struct MatchRankRow {
  int32_t userId;
  int32_t score;
  int32_t silver;
  int32_t sortKey;  // the rank
  int32_t status;
  int32_t outFlag;
  // Keeps the name at +32, after eight words, and the row at 64 bytes.
  int32_t reserved24[2];
  char name[32];
};
static_assert(sizeof(MatchRankRow) == 64);
static_assert(offsetof(MatchRankRow, name) == 32);

inline constexpr size_t kMatchStatusSize = 68;
