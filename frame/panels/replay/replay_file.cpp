/*
 * Builds a replay in memory, packs it into file bytes, reads such bytes back and forms the paths
 * around them. A stream is one byte vector: header, table record, seat records, timed records and
 * an optional state record at the end. Parts are found by position, so Begin comes first and the
 * others are appended in that order. The two replay kinds differ in their structs, and a
 * ReplayLayout of sizes and offsets lets the rest of the code treat them alike. Only the part
 * behind the header is compressed, and reading accepts a stream only after CheckReplayStream has
 * walked it.
 */
#include "frame/panels/replay/replay_file.h"

#include <cstdio>
#include <cstring>

#include "engine/core/mem/compress.h"
#include "frame/records/record_mapping.h"
#include "platform/text/dbcs.h"
#include "platform/time/clock.h"

namespace {

constexpr size_t kDeflateMaxRatio = 1032;

// The values are positional and must follow the member order of ReplayLayout: three sizes, then
// offsets into the header, and last an offset into the table record.
constexpr ReplayLayout kOrdinaryLayout = {
    sizeof(ReplayHeader),
    sizeof(ReplayTableRecord),
    sizeof(ReplaySeatRecord),
    offsetof(ReplayHeader, recordCount),
    offsetof(ReplayHeader, totalMs),
    offsetof(ReplayHeader, stateOffset),
    offsetof(ReplayHeader, bodyLength),
    offsetof(ReplayHeader, userId),
    offsetof(ReplayHeader, chair),
    offsetof(ReplayHeader, saveDate),
    offsetof(ReplayTableRecord, chairCount),
};
constexpr ReplayLayout kMatchLayout = {
    sizeof(MatchReplayHeader),
    sizeof(MatchReplayTableRecord),
    sizeof(MatchReplaySeatRecord),
    offsetof(MatchReplayHeader, recordCount),
    offsetof(MatchReplayHeader, totalMs),
    offsetof(MatchReplayHeader, stateOffset),
    offsetof(MatchReplayHeader, bodyLength),
    offsetof(MatchReplayHeader, userId),
    offsetof(MatchReplayHeader, chair),
    offsetof(MatchReplayHeader, saveDate),
    offsetof(MatchReplayTableRecord, playerCount),
};

// The copy length comes from the replay side, so the matching seat field must be at least that
// large. Offsets and sizes have to fit 16 bits.
#define MPAIR(match_field, replay_field)                                      \
  FieldPair {                                                                 \
    static_cast<uint16_t>(offsetof(MatchSeatRecord, match_field)),            \
        static_cast<uint16_t>(offsetof(MatchReplaySeatRecord, replay_field)), \
        static_cast<uint16_t>(sizeof(MatchReplaySeatRecord::replay_field))    \
  }
// MatchSeatRecord (the "seat" side of the table) <-> MatchReplaySeatRecord.
constexpr FieldPair kMatchReplayFields[] = {
    MPAIR(userId, userId),
    MPAIR(flags, flags),
    MPAIR(sex, sex),
    MPAIR(value, value),
    MPAIR(characterId, characterId),
    MPAIR(name, name),
    MPAIR(secondName, secondName),
    MPAIR(rankTier, rankTier),
    MPAIR(word100, word100),
    MPAIR(enterWord, enterWord),
    MPAIR(sortKey, sortKey),
    MPAIR(rankValue, rankValue),
    MPAIR(silver, silver),
    MPAIR(wins, wins),
    MPAIR(losses, losses),
    MPAIR(draws, draws),
    MPAIR(games, games),
    MPAIR(brokenGames, brokenGames),
};
#undef MPAIR

// The short name inside its field equals the expected one exactly.
bool NameMatches(const char* field, size_t size, std::string_view expected) {
  const std::string_view text = plat::FieldText(field, size);
  // A text that fills the whole field has no terminator and is refused even if its characters
  // agree. A field holding "abc" does not match "ab".
  return text.size() < size && text == expected;
}

}  // namespace

const ReplayLayout& LayoutOf(ReplayKind kind) {
  return kind == ReplayKind::kMatch ? kMatchLayout : kOrdinaryLayout;
}

MatchReplaySeatRecord PackMatchReplaySeat(const MatchSeatRecord& seat) {
  MatchReplaySeatRecord record = {};
  // One field table serves both directions, so the mapping call gets writable pointers; the copy
  // keeps the caller's const seat out of it.
  MatchSeatRecord copy = seat;
  CopyMappedFields(kMatchReplayFields, CopyDirection::kFromSeat, &copy, &record);
  return record;
}

// Overwrites only the fields listed in the table; whatever else the seat holds stays as it was.
void UnpackMatchReplaySeat(const MatchReplaySeatRecord& record, MatchSeatRecord* seat) {
  MatchReplaySeatRecord copy = record;
  CopyMappedFields(kMatchReplayFields, CopyDirection::kToSeat, seat, &copy);
}

ReplaySeatRecord PackReplaySeat(const SeatRecord& seat) {
  ReplaySeatRecord record = {};
  SeatRecord copy = seat;
  CopyMappedFields(kReplaySeatFields, CopyDirection::kFromSeat, &copy, &record);
  return record;
}

ReplayClock LocalReplayClock() {
  const plat::LocalTime t = plat::GetLocalTime();
  return {t.year, t.month, t.day, t.hour, t.minute, t.second};
}

// ---- The stream ---------------------------------------------------------------------------

int32_t ReplayStream::Word(size_t offset) const {
  int32_t value = 0;
  // Subtracting after the first test avoids the wrap that offset + 4 could have. In a 10-byte
  // stream offset 6 is the last that can be read; offset 7 gives 0.
  if (offset <= bytes_.size() && bytes_.size() - offset >= sizeof value) {
    std::memcpy(&value, bytes_.data() + offset, sizeof value);
  }
  return value;
}

void ReplayStream::SetWord(size_t offset, int32_t value) {
  // A word that does not fit is dropped; the vector is never grown here.
  if (offset <= bytes_.size() && bytes_.size() - offset >= sizeof value) {
    std::memcpy(bytes_.data() + offset, &value, sizeof value);
  }
}

void ReplayStream::Begin(ReplayKind kind, const ReplayIdentity& who, const ReplayClock& start) {
  kind_ = kind;
  // Drops any earlier stream and zeroes the header, so the record count and total time start at 0.
  // kind_ must be set first, because Layout() depends on it.
  bytes_.assign(Layout().headerSize, 0);
  if (kind == ReplayKind::kMatch) {
    MatchReplayHeader h = {};
    std::memcpy(h.magic, kReplayMagic, sizeof h.magic);
    plat::CopyField(h.shortName, sizeof h.shortName, who.shortName);
    h.versionMajor = who.versionMajor;
    h.versionMinor = who.versionMinor;
    // Marks the state record as absent until AppendStateRecord stores a real offset;
    // CheckReplayStream accepts this value without a range test.
    h.stateOffset = kNoStateRecord;
    h.userId = who.userId;
    h.chair = who.chair;
    plat::CopyField(h.matchName, sizeof h.matchName, who.matchName);
    h.startDate = start.DateWord();
    h.startTime = start.TimeWord();
    h.matchId = who.matchId;
    std::memcpy(bytes_.data(), &h, sizeof h);
  } else {
    ReplayHeader h = {};
    std::memcpy(h.magic, kReplayMagic, sizeof h.magic);
    plat::CopyField(h.shortName, sizeof h.shortName, who.shortName);
    h.gameId = who.gameId;
    h.versionMajor = who.versionMajor;
    h.versionMinor = who.versionMinor;
    h.stateOffset = kNoStateRecord;
    h.userId = who.userId;
    h.chair = who.chair;
    h.startDate = start.DateWord();
    h.startTime = start.TimeWord();
    std::memcpy(bytes_.data(), &h, sizeof h);
  }
}

// Adds bytes without touching the header counts, which suits the table and seat records. Growing
// the vector can move it, so pointers from TableRecord, SeatRecordAt, StateRecord and RecordAt end
// here, and data must not point into the stream itself.
void ReplayStream::AppendRaw(const void* data, size_t length) {
  if (length == 0) return;
  const auto* p = static_cast<const uint8_t*>(data);
  bytes_.insert(bytes_.end(), p, p + length);
}

void ReplayStream::AppendRecord(int32_t time_ms, int32_t code, const void* data, size_t length) {
  // An empty vector means Begin has not run, so there is no header to count in.
  if (bytes_.empty()) return;
  const ReplayRecordHead head = {time_ms, code, static_cast<int32_t>(length)};
  AppendRaw(&head, sizeof head);
  AppendRaw(data, length);
  SetWord(Layout().recordCountAt, RecordCount() + 1);
  // The total is the time of the latest record, not a sum: records at 500 and 1200 ms leave a
  // count of 2 and a total of 1200.
  SetWord(Layout().totalMsAt, time_ms);
}

void ReplayStream::AppendStateRecord(const void* data, size_t length) {
  if (bytes_.empty()) return;
  // The offset is taken before the append, so it names the first state byte. The state runs to the
  // end of the stream, so nothing may be appended after it.
  SetWord(Layout().stateOffsetAt, static_cast<int32_t>(bytes_.size()));
  AppendRaw(data, length);
}

// Changes only header words and leaves the stream uncompressed, so it can be called again for a
// later save. An empty result means there was no header or the compression failed.
std::vector<uint8_t> ReplayStream::BuildFile(const ReplayClock& save) {
  const ReplayLayout& layout = Layout();
  if (bytes_.size() < layout.headerSize) return {};
  SetWord(layout.saveDateAt, save.DateWord());
  // Relies on the save time lying directly behind the 4-byte save date in both headers.
  SetWord(layout.saveDateAt + 4, save.TimeWord());
  const size_t body_length = bytes_.size() - layout.headerSize;
  // This is the length before compression, which the reader needs to size its buffer. It must be
  // set before the header is copied into the file.
  SetWord(layout.bodyLengthAt, static_cast<int32_t>(body_length));
  size_t packed_length = 0;
  auto packed = CompressData(&packed_length, bytes_.data() + layout.headerSize, body_length);
  if (packed == nullptr) return {};
  std::vector<uint8_t> file(bytes_.begin(), bytes_.begin() + layout.headerSize);
  file.insert(file.end(), packed.get(), packed.get() + packed_length);
  return file;
}

size_t ReplayStream::StreamStart() const {
  const ReplayLayout& layout = Layout();
  const int32_t seats = SeatCount();
  // A count out of range is taken as 0, which keeps the offset small; CheckReplayStream tests the
  // count itself and refuses such a stream.
  const size_t count = seats > 0 && seats <= kMaxReplaySeats ? static_cast<size_t>(seats) : 0;
  return layout.headerSize + layout.tableSize + count * layout.seatSize;
}

const uint8_t* ReplayStream::TableRecord() const {
  const ReplayLayout& layout = Layout();
  if (bytes_.size() < layout.headerSize + layout.tableSize) return nullptr;
  return bytes_.data() + layout.headerSize;
}

const uint8_t* ReplayStream::SeatRecordAt(int index) const {
  const ReplayLayout& layout = Layout();
  const int32_t seats = SeatCount();
  // Null past the last seat lets a caller count up from 0 until it gets null. The test for a
  // negative index must precede the unsigned multiplication.
  if (index < 0 || index >= seats || seats > kMaxReplaySeats) return nullptr;
  const size_t at = layout.headerSize + layout.tableSize + index * layout.seatSize;
  if (bytes_.size() < at + layout.seatSize) return nullptr;
  return bytes_.data() + at;
}

const uint8_t* ReplayStream::StateRecord(size_t* length) const {
  *length = 0;
  const int32_t at = Word(Layout().stateOffsetAt);
  // An offset equal to the stream size is allowed and gives a state of length 0 with a pointer
  // that is not null.
  if (bytes_.empty() || at < 0 || static_cast<size_t>(at) < StreamStart() ||
      static_cast<size_t>(at) > bytes_.size()) {
    return nullptr;
  }
  *length = bytes_.size() - at;
  return bytes_.data() + at;
}

size_t ReplayStream::RecordsEnd() const {
  size_t length = 0;
  const uint8_t* state = StateRecord(&length);
  // Timed records stop where the state record begins, or at the end of the bytes if there is none.
  return state != nullptr ? static_cast<size_t>(state - bytes_.data()) : bytes_.size();
}

std::optional<ReplayRecordView> ReplayStream::RecordAt(size_t offset) const {
  const size_t end = RecordsEnd();
  // The test against end comes before the subtraction, which would wrap for a larger offset.
  // Exactly at the end no head fits, so a walk over the records stops with nullopt.
  if (offset < StreamStart() || offset > end || end - offset < sizeof(ReplayRecordHead)) {
    return std::nullopt;
  }
  ReplayRecordHead head;
  std::memcpy(&head, bytes_.data() + offset, sizeof head);
  const size_t data_at = offset + sizeof head;
  // A negative length has to be caught before the cast, which would turn it into a huge number.
  // The returned view points into the stream and does not own its data.
  if (head.length < 0 || static_cast<size_t>(head.length) > end - data_at) return std::nullopt;
  return ReplayRecordView{head.timeMs, head.code, bytes_.data() + data_at,
                          static_cast<size_t>(head.length)};
}

// ---- Reading ------------------------------------------------------------------------------

const char* RefusalText(ReplayRefusal refusal) {
  switch (refusal) {
    case ReplayRefusal::kNone:
      return "accepted";
    case ReplayRefusal::kTooShort:
      return "shorter than its header";
    case ReplayRefusal::kNotReplay:
      return "not a replay file";
    case ReplayRefusal::kWrongGame:
      return "another game's replay";
    case ReplayRefusal::kBodyLength:
      return "body length out of range";
    case ReplayRefusal::kBodyDamaged:
      return "body does not uncompress to its length";
    case ReplayRefusal::kSeats:
      return "bad seat count";
    case ReplayRefusal::kStateOffset:
      return "state record outside the stream";
    case ReplayRefusal::kRecords:
      return "records do not match the header";
  }
  // Reached only by a value outside the cases above.
  return "refused";
}

ReplayRefusal CheckReplayStream(const ReplayStream& view) {
  const std::vector<uint8_t>& bytes = view.Bytes();
  const ReplayLayout& layout = view.Layout();
  // The seat count lies in the table record, so that record must be complete before the count
  // means anything.
  if (bytes.size() < layout.headerSize + layout.tableSize) return ReplayRefusal::kSeats;
  const int32_t seats = view.SeatCount();
  if (seats < 0 || seats > kMaxReplaySeats || bytes.size() < view.StreamStart()) {
    return ReplayRefusal::kSeats;
  }
  const int32_t state = view.Word(layout.stateOffsetAt);
  if (state != kNoStateRecord && (state < 0 || static_cast<size_t>(state) < view.StreamStart() ||
                                  static_cast<size_t>(state) > bytes.size())) {
    return ReplayRefusal::kStateOffset;
  }
  const int32_t count = view.RecordCount();
  if (count < 0) return ReplayRefusal::kRecords;
  size_t at = view.StreamStart();
  // A huge count in the header cannot keep this loop going: RecordAt fails as soon as the bytes
  // run out. Times need only be 0 or more; neither their order nor the header's total is compared.
  for (int32_t i = 0; i < count; ++i) {
    const auto record = view.RecordAt(at);
    if (!record || record->timeMs < 0) return ReplayRefusal::kRecords;
    at += sizeof(ReplayRecordHead) + record->length;
  }
  // The counted records must end exactly where the state record or the stream ends, so leftover
  // bytes are refused too.
  return at == view.RecordsEnd() ? ReplayRefusal::kNone : ReplayRefusal::kRecords;
}

ReplayReadResult ReadReplayFile(ReplayKind kind, const void* data, size_t length,
                                std::string_view short_name, int32_t major, int32_t minor) {
  ReplayReadResult result;
  result.stream = ReplayStream(kind);
  const ReplayLayout& layout = LayoutOf(kind);
  const auto* bytes = static_cast<const uint8_t*>(data);
  // Moves result out, so every use must be returned at once. Versions already read from the header
  // go along with the refusal.
  auto refuse = [&result](ReplayRefusal why) {
    result.refusal = why;
    return std::move(result);
  };
  if (data == nullptr || length < layout.headerSize) return refuse(ReplayRefusal::kTooShort);

  std::vector<uint8_t> header(bytes, bytes + layout.headerSize);
  const char* name_field = nullptr;
  size_t name_size = 0;
  if (kind == ReplayKind::kMatch) {
    MatchReplayHeader h;
    std::memcpy(&h, bytes, sizeof h);
    if (std::memcmp(h.magic, kReplayMagic, sizeof h.magic) != 0) {
      return refuse(ReplayRefusal::kNotReplay);
    }
    // Points into the caller's bytes rather than into h, which is gone after this block while the
    // name is compared below it.
    name_field = reinterpret_cast<const char*>(bytes + offsetof(MatchReplayHeader, shortName));
    name_size = sizeof h.shortName;
    result.fileMajor = h.versionMajor;
    result.fileMinor = h.versionMinor;
  } else {
    ReplayHeader h;
    std::memcpy(&h, bytes, sizeof h);
    if (std::memcmp(h.magic, kReplayMagic, sizeof h.magic) != 0) {
      return refuse(ReplayRefusal::kNotReplay);
    }
    name_field = reinterpret_cast<const char*>(bytes + offsetof(ReplayHeader, shortName));
    name_size = sizeof h.shortName;
    result.fileMajor = h.versionMajor;
    result.fileMinor = h.versionMinor;
  }
  if (!NameMatches(name_field, name_size, short_name)) return refuse(ReplayRefusal::kWrongGame);

  ReplayStream head_view;
  // A stream holding just the header lets Word read the shared fields by layout, before any body
  // exists.
  head_view.Assign(kind, header);
  const int32_t body_length = head_view.Word(layout.bodyLengthAt);
  // The signed comparison also refuses negative lengths before the cast on the next line.
  if (body_length < static_cast<int32_t>(layout.tableSize) ||
      static_cast<size_t>(body_length) > kMaxUncompressedLength) {
    return refuse(ReplayRefusal::kBodyLength);
  }
  // Deflate packs at most 1032 bytes into one: a longer body cannot come out of these bytes,
  // and nothing is allocated for it.
  if (static_cast<size_t>(body_length) / kDeflateMaxRatio > length - layout.headerSize) {
    return refuse(ReplayRefusal::kBodyDamaged);
  }
  std::vector<uint8_t> stream(layout.headerSize + static_cast<size_t>(body_length));
  std::memcpy(stream.data(), bytes, layout.headerSize);
  if (!UncompressInto(stream.data() + layout.headerSize, static_cast<size_t>(body_length),
                      bytes + layout.headerSize, length - layout.headerSize)) {
    return refuse(ReplayRefusal::kBodyDamaged);
  }
  result.stream.Assign(kind, std::move(stream));
  if (const ReplayRefusal why = CheckReplayStream(result.stream); why != ReplayRefusal::kNone) {
    // A refused result carries no half-checked stream.
    result.stream.Clear();
    return refuse(why);
  }
  // Another version is reported but not refused; the decision is the caller's.
  result.versionDiffers = result.fileMajor != major || result.fileMinor != minor;
  result.userId = head_view.Word(layout.userIdAt);
  result.chair = head_view.Word(layout.chairAt);
  return result;
}

// ---- Paths --------------------------------------------------------------------------------

std::string SafeFileNamePart(std::string_view name) {
  std::string out(name);
  for (size_t i = 0; i < out.size(); ++i) {
    const auto b = static_cast<unsigned char>(out[i]);
    // A lead byte as the very last byte has no trail byte to skip and goes through the tests
    // below, which leave it unchanged.
    if (plat::IsDbcsLead(b) && i + 1 < out.size()) {
      ++i;  // the trail byte may look like '\\' or ':'
      continue;
    }
    // Looks back in name, not in out, because the dot before may already be '_'. So "a..b" becomes
    // "a__b", while "v1.2" keeps its dot.
    const bool dots =
        b == '.' && ((i + 1 < out.size() && out[i + 1] == '.') || (i > 0 && name[i - 1] == '.'));
    if (b < 0x20 || b == 0x7F || b == '/' || b == '\\' || b == ':' || dots) out[i] = '_';
  }
  return out;
}

// The root is joined as it stands and must end with a separator. With root "game\", user 12 and
// the name "Chess", ReplayFolder gives "game\replays\12\Chess\".
std::string ReplayRootFolder(std::string_view root) { return std::string(root) + "replays\\"; }

std::string ReplayFolder(std::string_view root, int user_id, std::string_view display_name) {
  return ReplayRootFolder(root) + std::to_string(user_id) + "\\" + SafeFileNamePart(display_name) +
         "\\";
}

std::string ReplayFileName(std::string_view name, const ReplayClock& save) {
  char stamp[96];
  // Numbers are not padded, so 9:05:07 gives "9时5分7秒" and names do not sort by time. Six 32-bit
  // numbers of up to 11 characters and the fixed text, at 3 bytes per Chinese character, need at
  // most 92 bytes with the terminator.
  std::snprintf(stamp, sizeof stamp, "_%d年%d月%d日%d时%d分%d秒.vrrep", save.year, save.month,
                save.day, save.hour, save.minute, save.second);
  return SafeFileNamePart(name) + stamp;
}

std::string ReplayUserNamePath(std::string_view root, int user_id) {
  return ReplayRootFolder(root) + std::to_string(user_id) + "\\user.text";
}

// Cleans the display name the same way as ReplayFolder, so folder and icon share one spelling; the
// icon does not depend on the user.
std::string ReplayIconPath(std::string_view root, std::string_view display_name) {
  return ReplayRootFolder(root) + "skins\\ico_" + SafeFileNamePart(display_name) + ".pps";
}
