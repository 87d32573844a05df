// Replay files (".vrrep"): a header, then one zlib stream of the body (the table record, one
// seat record per chair or player, the notification records, and an optional state block).
// Two variants: ordinary tables and tournament tables. In memory a replay is its stream: the
// header followed by the uncompressed body.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/records/replay_records.h"
#include "frame/records/seat_records.h"

inline constexpr char kReplayMagic[] = "VrRep";
inline constexpr int32_t kNoStateRecord = -1;
inline constexpr int kMaxReplaySeats = 8;

struct ReplayHeader {
  char magic[6];  // "VrRep" and its zero
  char shortName[10];
  int32_t gameId;
  int32_t versionMajor;
  int32_t versionMinor;
  int32_t reserved28[6];
  int32_t recordCount;
  int32_t totalMs;      // time of the last record
  int32_t stateOffset;  // from the start of the header; kNoStateRecord
  int32_t bodyLength;   // uncompressed
  int32_t userId;
  int32_t chair;
  int32_t startDate;  // YYYYMMDD
  int32_t startTime;  // HHMMSS
  int32_t saveDate;
  int32_t saveTime;
  int32_t reserved92[4];
};
static_assert(sizeof(ReplayHeader) == 108);
static_assert(offsetof(ReplayHeader, shortName) == 6);
static_assert(offsetof(ReplayHeader, recordCount) == 52);
static_assert(offsetof(ReplayHeader, totalMs) == 56);
static_assert(offsetof(ReplayHeader, stateOffset) == 60);
static_assert(offsetof(ReplayHeader, bodyLength) == 64);
static_assert(offsetof(ReplayHeader, userId) == 68);
static_assert(offsetof(ReplayHeader, startDate) == 76);
static_assert(offsetof(ReplayHeader, saveTime) == 88);

struct MatchReplayHeader {
  char magic[5];  // "VrRep" without its zero
  char shortName[11];
  int32_t versionMajor;
  int32_t versionMinor;
  int32_t reserved24[6];
  int32_t recordCount;
  int32_t totalMs;
  int32_t stateOffset;
  int32_t bodyLength;
  int32_t userId;
  int32_t chair;
  char matchName[64];
  int32_t startDate;
  int32_t startTime;
  int32_t saveDate;
  int32_t saveTime;
  int32_t matchId;
  int32_t reserved156[4];
};
static_assert(sizeof(MatchReplayHeader) == 172);
static_assert(offsetof(MatchReplayHeader, shortName) == 5);
static_assert(offsetof(MatchReplayHeader, recordCount) == 48);
static_assert(offsetof(MatchReplayHeader, totalMs) == 52);
static_assert(offsetof(MatchReplayHeader, stateOffset) == 56);
static_assert(offsetof(MatchReplayHeader, bodyLength) == 60);
static_assert(offsetof(MatchReplayHeader, chair) == 68);
static_assert(offsetof(MatchReplayHeader, matchName) == 72);
static_assert(offsetof(MatchReplayHeader, startDate) == 136);
static_assert(offsetof(MatchReplayHeader, matchId) == 152);

struct MatchReplayTableRecord {
  int32_t roomId;
  int32_t matchId;
  int32_t tableNo;
  int32_t playerCount;  // seat records that follow
  int32_t words[7];     // the match table header's +116 to +140
  char text1[16];       // its +144
  char text2[16];       // its +160
  int32_t reserved76[44];
};
static_assert(sizeof(MatchReplayTableRecord) == 252);
static_assert(offsetof(MatchReplayTableRecord, words) == 16);
static_assert(offsetof(MatchReplayTableRecord, text1) == 44);
static_assert(offsetof(MatchReplayTableRecord, text2) == 60);

struct MatchReplaySeatRecord {
  int32_t userId;
  int32_t flags;
  int32_t sex;
  int32_t value;
  int32_t characterId;
  char name[32];
  char secondName[16];
  int32_t rankTier;
  int32_t word100;
  int32_t enterWord;
  int32_t reserved80;
  int32_t sortKey;
  int32_t rankValue;
  int32_t silver;
  int32_t wins;
  int32_t losses;
  int32_t draws;
  int32_t games;
  int32_t brokenGames;
  int32_t reserved116[16];
};
static_assert(sizeof(MatchReplaySeatRecord) == 180);
static_assert(offsetof(MatchReplaySeatRecord, name) == 20);
static_assert(offsetof(MatchReplaySeatRecord, rankTier) == 68);
static_assert(offsetof(MatchReplaySeatRecord, sortKey) == 84);
static_assert(offsetof(MatchReplaySeatRecord, brokenGames) == 112);

struct ReplayRecordHead {
  int32_t timeMs;  // since recording began
  int32_t code;
  int32_t length;  // of the data that follows
};
static_assert(sizeof(ReplayRecordHead) == 12);

enum class ReplayKind { kOrdinary, kMatch };

// Where a variant keeps its fields.
struct ReplayLayout {
  size_t headerSize;
  size_t tableSize;
  size_t seatSize;
  size_t recordCountAt;
  size_t totalMsAt;
  size_t stateOffsetAt;
  size_t bodyLengthAt;
  size_t userIdAt;
  size_t chairAt;
  size_t saveDateAt;   // the save time follows
  size_t seatCountAt;  // in the table record
};
const ReplayLayout& LayoutOf(ReplayKind kind);

// A seat record from the application's record, and back (fields the record lacks keep theirs).
MatchReplaySeatRecord PackMatchReplaySeat(const MatchSeatRecord& seat);
void UnpackMatchReplaySeat(const MatchReplaySeatRecord& record, MatchSeatRecord* seat);
ReplaySeatRecord PackReplaySeat(const SeatRecord& seat);

// Local calendar time, as the file's date and time words hold it.
struct ReplayClock {
  int year, month, day, hour, minute, second;
  int32_t DateWord() const { return year * 10000 + month * 100 + day; }
  int32_t TimeWord() const { return hour * 10000 + minute * 100 + second; }
};
ReplayClock LocalReplayClock();

// Who recorded, for the header.
struct ReplayIdentity {
  std::string shortName;
  int32_t gameId = 0;
  int32_t versionMajor = 0;
  int32_t versionMinor = 0;
  int32_t userId = 0;
  int32_t chair = 0;
  std::string matchName;  // tournament files
  int32_t matchId = 0;
};

// One notification record inside a stream.
struct ReplayRecordView {
  int32_t timeMs;
  int32_t code;
  const uint8_t* data;
  size_t length;
};

// A replay's header and uncompressed body. Built by the recorder or by ReadReplayFile; its
// accessors never read past the bytes.
class ReplayStream {
 public:
  explicit ReplayStream(ReplayKind kind = ReplayKind::kOrdinary) : kind_(kind) {}

  ReplayKind Kind() const { return kind_; }
  const ReplayLayout& Layout() const { return LayoutOf(kind_); }
  bool Empty() const { return bytes_.empty(); }
  void Clear() { bytes_.clear(); }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

  // Writing: the header; the table and seat records as given; the notification records with
  // their times (the header's count and last time follow); at most one state block.
  void Begin(ReplayKind kind, const ReplayIdentity& who, const ReplayClock& start);
  void AppendRaw(const void* data, size_t length);
  void AppendRecord(int32_t time_ms, int32_t code, const void* data, size_t length);
  void AppendStateRecord(const void* data, size_t length);
  // The file's bytes: the header with the save time and the body length, then the compressed
  // body; empty when compression fails.
  std::vector<uint8_t> BuildFile(const ReplayClock& save);

  int32_t Word(size_t offset) const;  // 0 outside the bytes
  void SetWord(size_t offset, int32_t value);
  int32_t RecordCount() const { return Word(Layout().recordCountAt); }
  int32_t TotalMs() const { return Word(Layout().totalMsAt); }
  int32_t SeatCount() const { return Word(Layout().headerSize + Layout().seatCountAt); }
  // Offset of the first notification record.
  size_t StreamStart() const;
  // The table record and seat record i; null when outside the bytes or the seat count.
  const uint8_t* TableRecord() const;
  const uint8_t* SeatRecordAt(int index) const;
  // The state block, null (and *length 0) when the header names none.
  const uint8_t* StateRecord(size_t* length) const;
  // The record whose head starts at offset, when head and data lie inside the records' part.
  std::optional<ReplayRecordView> RecordAt(size_t offset) const;
  // Where the notification records end: the state block or the end of the bytes.
  size_t RecordsEnd() const;

  // The reader's: the bytes as read, to be checked by CheckReplayStream.
  void Assign(ReplayKind kind, std::vector<uint8_t> bytes) {
    kind_ = kind;
    bytes_ = std::move(bytes);
  }

 private:
  ReplayKind kind_;
  std::vector<uint8_t> bytes_;
};

// Why a file was refused.
enum class ReplayRefusal {
  kNone,
  kTooShort,     // shorter than its header
  kNotReplay,    // no magic
  kWrongGame,    // another game's short name
  kBodyLength,   // body length out of range
  kBodyDamaged,  // does not uncompress to the body length
  kSeats,        // table record missing, or more seats than fit
  kStateOffset,  // state block outside the stream
  kRecords,      // a record runs past the stream, or the count does not match the records
};
const char* RefusalText(ReplayRefusal refusal);

// The checks of a whole stream (header + body): seat count, state offset, and the walk over
// exactly the header's count of records (none before time 0), which must end where the
// records' part ends.
ReplayRefusal CheckReplayStream(const ReplayStream& stream);

struct ReplayReadResult {
  ReplayRefusal refusal = ReplayRefusal::kNone;
  bool versionDiffers = false;
  int32_t fileMajor = 0;
  int32_t fileMinor = 0;
  int32_t userId = 0;
  int32_t chair = 0;
  ReplayStream stream;
};

// Reads a whole file of the variant. Nothing outside the result is touched; on a refusal
// the stream stays empty.
ReplayReadResult ReadReplayFile(ReplayKind kind, const void* data, size_t length,
                                std::string_view short_name, int32_t major, int32_t minor);

// ---- Paths (GBK, '\\'); root ends with a separator ----

// A name part with path separators, "..", ':' and control bytes replaced by '_' (bytes of
// two-byte characters are left alone).
std::string SafeFileNamePart(std::string_view name);
// "<root>replays\<user id>\<display name>\"
std::string ReplayFolder(std::string_view root, int user_id, std::string_view display_name);
// "<name>_<y>年<m>月<d>日<h>时<m>分<s>秒.vrrep"
std::string ReplayFileName(std::string_view name, const ReplayClock& save);
// "<root>replays\<user id>\user.text"
std::string ReplayUserNamePath(std::string_view root, int user_id);
// "<root>replays\skins\ico_<display name>.pps"
std::string ReplayIconPath(std::string_view root, std::string_view display_name);
// Where the file chooser starts: "<root>replays\"
std::string ReplayRootFolder(std::string_view root);
