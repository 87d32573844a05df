// The application's seats, spectators and match records: lookups by user id and chair, and
// the loaders of hall, server and replay data.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/entity/entity.h"
#include "frame/app/platform_app.h"
#include "frame/gameframe/game_frame.h"
#include "frame/records/enter_data.h"
#include "frame/records/record_mapping.h"
#include "frame/records/replay_records.h"
#include "frame/ui_messages.h"
#include "net/base/ksl_log.h"
#include "platform/text/dbcs.h"

namespace {

// Size of one entry in the player names block. Entries lie in chair order, so the name of chair 3
// starts at byte 156.
constexpr size_t kNameEntrySize = 52;

// Guards the index into seats_. It also refuses -1, which stands for no chair.
bool ValidChair(int chair) { return chair >= 0 && chair < kSeatCount; }

// Sums of outside words wrap as the 32-bit fields they land in.
int32_t WrapAdd(int32_t a, int32_t b) {
  // Signed overflow is undefined in C++, so the addition is done unsigned: 2147483647 + 1 gives
  // -2147483648.
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// Copies the value out instead of casting the pointer, since records start at offsets that need
// not suit the alignment of T. There is no bounds check here: callers establish the length first,
// through Holds or CountHolds. T must be trivially copyable.
template <typename T>
T RecordAt(const void* data, size_t offset) {
  T value;
  std::memcpy(&value, static_cast<const uint8_t*>(data) + offset, sizeof value);
  return value;
}
int32_t WordAt(const void* data, size_t offset) { return RecordAt<int32_t>(data, offset); }

// True when length holds need bytes; otherwise the refusal is logged.
bool Holds(const char* what, const void* data, size_t length, size_t need) {
  if (data != nullptr && length >= need) return true;
  KslLogPrintf("%s: %zu bytes, %zu needed; not applied", what, length, need);
  return false;
}

// True when count records of size bytes from offset lie inside the data (offset is held
// already); a negative count or one beyond the bytes is logged.
bool CountHolds(const char* what, int count, size_t length, size_t offset, size_t size) {
  // The product is taken in 64 bits, so a huge count cannot wrap to a small size. length - offset
  // is unsigned and would wrap if offset were larger, which is why callers run Holds for the fixed
  // part first.
  if (count >= 0 && static_cast<uint64_t>(count) * size <= length - offset) return true;
  KslLogPrintf("%s: %zu bytes do not hold %d records; not applied", what, length, count);
  return false;
}

template <size_t N>
void CopyText(char (&dst)[N], const char* src, size_t src_size) {
  plat::CopyField(dst, N, plat::FieldText(src, src_size));
}

// Gives the name alone, or with a second name in brackets: "Ann" and "Lee" become "Ann[Lee]".
std::string FullName(const SeatRecord& seat) {
  std::string name(plat::FieldText(seat.name, sizeof seat.name));
  const std::string_view second = plat::FieldText(seat.secondName, sizeof seat.secondName);
  if (!second.empty()) name += "[" + std::string(second) + "]";
  return name;
}

}  // namespace

// ---- Lookups -----------------------------------------------------------------------------

SeatRecord* CPlatformApp::FindUser(int user_id) {
  // Id 0 marks an empty slot, so without this check a search for 0 would return the first free
  // seat. Seats are searched before spectators, and a user with both records gets the seat. The
  // pointer leads into the member arrays, so a later load or ClearSeats changes what it shows.
  if (user_id == 0) return nullptr;
  for (SeatRecord& seat : seats_) {
    if (seat.userId == user_id) return &seat;
  }
  for (LookOnRecord& look : lookOns_) {
    if (look.userId == user_id) return &look;
  }
  return nullptr;
}

MatchSeatRecord* CPlatformApp::FindMatchPlayer(int user_id) {
  // Empty match seats carry id 0 too and must not count as a hit.
  if (user_id == 0) return nullptr;
  for (MatchSeatRecord& seat : matchSeats_) {
    if (seat.userId == user_id) return &seat;
  }
  return nullptr;
}

int CPlatformApp::GetSeatUserID(int chair) const {
  return ValidChair(chair) ? seats_[chair].userId : 0;
}

int CPlatformApp::GetUserChair(int user_id) {
  const SeatRecord* record = FindUser(user_id);
  // The chair comes from the record, not from its place in the array; for a spectator it is the
  // chair field of the spectator record. -1 means the user is unknown.
  return record != nullptr ? record->chair : -1;
}

std::string CPlatformApp::GetSeatName(int chair) const {
  if (!ValidChair(chair)) return "";
  return std::string(plat::FieldText(seats_[chair].name, sizeof seats_[chair].name));
}

std::string CPlatformApp::GetSeatFullName(int chair) const {
  return ValidChair(chair) ? FullName(seats_[chair]) : "";
}

std::string CPlatformApp::GetUserName(int user_id) {
  const SeatRecord* record = FindUser(user_id);
  return record != nullptr ? std::string(plat::FieldText(record->name, sizeof record->name)) : "";
}

std::string CPlatformApp::GetUserFullName(int user_id) {
  const SeatRecord* record = FindUser(user_id);
  return record != nullptr ? FullName(*record) : "";
}

int CPlatformApp::IsSeatedUser(int user_id) const {
  if (user_id == 0) return 0;
  for (const SeatRecord& seat : seats_) {
    if (seat.userId == user_id) return 1;
  }
  return 0;
}

int CPlatformApp::IsLookOnUser(int user_id) const {
  // A seat outranks a spectator record: a user who has both is not reported as a spectator.
  if (user_id == 0 || IsSeatedUser(user_id)) return 0;
  for (const LookOnRecord& look : lookOns_) {
    if (look.userId == user_id) return 1;
  }
  return 0;
}

int CPlatformApp::IsAdminUser(int user_id) const {
  if (user_id == 0) return 0;
  // The spectator record's flags when the user has both.
  for (const LookOnRecord& look : lookOns_) {
    // The first match decides. A spectator record without the admin flag answers 0 even if the
    // same user's seat has the flag, which is the reverse of the order in FindUser.
    if (look.userId == user_id) return (look.flags & SEATFLAG_ADMIN) != 0;
  }
  for (const SeatRecord& seat : seats_) {
    if (seat.userId == user_id) return (seat.flags & SEATFLAG_ADMIN) != 0;
  }
  return 0;
}

int CPlatformApp::IsMemberUser(int user_id) {
  const SeatRecord* record = FindUser(user_id);
  return record != nullptr && (record->flags & SEATFLAG_MEMBER) != 0;
}

int CPlatformApp::GetUserViewFlag(int user_id) {
  const SeatRecord* record = FindUser(user_id);
  return record != nullptr ? record->viewFlag : 0;
}

int CPlatformApp::GetRankTier(int chair) {
  if (!IsMatchMode() || chair < 0 || chair >= kMatchSeatCount) return -1;
  const MatchSeatRecord& seat = matchSeats_[chair];
  // rankTierFlag tells whether a tier is present, so a real tier 0 stays distinct from -1, the
  // answer for no tier, no match mode or a chair out of range.
  return seat.rankTierFlag != 0 ? seat.rankTier : -1;
}

std::string CPlatformApp::GetServerName() const {
  // Returns a copy, so the text stays valid when a later load replaces room_.
  return std::string(plat::FieldText(room_.serverName, sizeof room_.serverName));
}
std::string CPlatformApp::GetRoomName() const {
  return std::string(plat::FieldText(room_.roomName, sizeof room_.roomName));
}
std::string CPlatformApp::GetNotifyHost() const {
  return std::string(plat::FieldText(room_.notifyHost, sizeof room_.notifyHost));
}
std::string CPlatformApp::GetRoomWebHost() const {
  return std::string(plat::FieldText(room_.webHost, sizeof room_.webHost));
}
std::string CPlatformApp::GetMatchName() const {
  return std::string(plat::FieldText(matchInfo_.matchName, sizeof matchInfo_.matchName));
}
std::string CPlatformApp::GetMatchAwardUrl() const {
  return std::string(plat::FieldText(matchInfo_.awardUrlBase, sizeof matchInfo_.awardUrlBase));
}

// The strings come from the bar-separated name list in LoadEnterData, keyed by position from 0.
// UnpackPlayerRecord uses them as level names; an unknown index gives an empty string.
std::string CPlatformApp::GetExtraString(int index) const {
  const auto found = extraStrings_.find(index);
  return found != extraStrings_.end() ? found->second : "";
}

// Zeroed records have userId 0, which the lookups and loaders take as an empty seat. Loaders call
// this before filling, so that no player of the previous table remains.
void CPlatformApp::ClearSeats() { std::memset(seats_, 0, sizeof seats_); }

// ---- Hall data ---------------------------------------------------------------------------

bool CPlatformApp::LoadEnterData(const void* data, size_t length) {
  // Nothing is changed until parsing succeeds. After that the new table is in place whatever the
  // result: false can also mean that the own user was not found, or was found with another chair
  // or spectator state than the launch data says.
  const std::optional<TableData> parsed = ParseTableData(data, length);
  if (!parsed) {
    KslLogPrintf("enter data: %zu bytes do not hold the parts they announce", length);
    return false;
  }
  // The table data is the whole table: no seat or spectator of an earlier one stays.
  room_ = parsed->room;
  table_ = parsed->table;
  ClearSeats();
  std::memset(lookOns_, 0, sizeof lookOns_);
  // In a random room, unless its options say otherwise, players marked as dropped are left out.
  // The launch chair is exempt, so the own user can come back to a seat with that status.
  const bool drop_left = IsRandomRoom() && !IsRoomOptionNoExitRequest();
  for (const SeatRecord& player : parsed->players) {
    if (!ValidChair(player.chair)) continue;
    if (drop_left && player.status == SEAT_STATUS_DROPPED && player.chair != launch_.chair) {
      continue;
    }
    seats_[player.chair] = player;
  }
  // Records of one chair fill one seat: the count is of the seats filled.
  int kept = 0;
  for (const SeatRecord& seat : seats_) kept += seat.userId != 0 ? 1 : 0;
  // Replaces the announced count, which may include skipped records. With three records, two of
  // them for chair 1, two seats are filled and the count is 2.
  table_.playerCount = kept;
  tableNo_ = table_.tableNo;
  // Spectators beyond the array are cut off, and lookOnCount is set to the number stored, not the
  // number sent.
  const size_t looks = std::min<size_t>(parsed->lookOns.size(), kLookOnCount);
  for (size_t i = 0; i < looks; ++i) lookOns_[i] = parsed->lookOns[i];
  table_.lookOnCount = static_cast<int32_t>(looks);
  if (parsed->nameList) {
    // SplitByBar needs a writable buffer, hence the copy. The pieces point into it, so they are
    // copied into extraStrings_ while it is alive. At most 60 pieces are taken, and the first
    // empty one ends the list.
    std::string list = *parsed->nameList;
    std::vector<char*> pieces(60);
    const int count = SplitByBar(list.data(), pieces.data(), 60, nullptr);
    for (int i = 0; i < count && pieces[i][0] != '\0'; ++i) extraStrings_[i] = pieces[i];
  }
  // The own user is looked for among the seats first, then among the spectators. The first record
  // with the launch id settles the result; the id 0 test keeps empty slots from matching an unset
  // launch id.
  for (const SeatRecord& seat : seats_) {
    if (seat.userId != launch_.userId || seat.userId == 0) continue;
    return seat.lookOn == launch_.lookOn && seat.chair == launch_.chair;
  }
  for (const LookOnRecord& look : lookOns_) {
    if (look.userId != launch_.userId || look.userId == 0) continue;
    return look.lookOn == launch_.lookOn && look.chair == launch_.chair;
  }
  return false;
}

bool CPlatformApp::LoadMatchEnterData(const void* data, size_t length) {
  const std::optional<MatchData> parsed = ParseMatchData(data, length);
  if (!parsed) {
    KslLogPrintf("match data: %zu bytes, %zu needed", length, kMatchDataSize);
    return false;
  }
  room_ = parsed->room;
  table_ = parsed->table;
  // Match data brings just the own player, who takes seat 0; chairNo_ is set to 0 below to agree
  // with that.
  seats_[0] = parsed->own;
  matchInfo_ = parsed->match;
  // The counts come from outside and are forced into the array sizes, so later loops over them
  // stay inside: -1 becomes 0.
  table_.playerCount = std::clamp(table_.playerCount, 0, kSeatCount);
  table_.lookOnCount = std::clamp(table_.lookOnCount, 0, kLookOnCount);
  tableNo_ = table_.tableNo;
  chairNo_ = 0;
  return true;
}

bool CPlatformApp::AddLookOn(const LookOnRecord& record) {
  for (LookOnRecord& look : lookOns_) {
    // Takes the first free slot. The count grows only when a record is stored; with all slots in
    // use the result is false and nothing changes.
    if (look.userId != 0) continue;
    look = record;
    ++table_.lookOnCount;
    return true;
  }
  return false;
}

// ---- Conversions -------------------------------------------------------------------------

void CPlatformApp::PackPlayerRecord(NetPlayerRecord* out, const SeatRecord& seat) {
  *out = NetPlayerRecord{};
  // CopyMappedFields serves both directions through one signature and takes both sides as writable
  // pointers, seat first. The const source is therefore copied, here and in the conversions below.
  SeatRecord copy = seat;
  CopyMappedFields(kNetPlayerFields, CopyDirection::kFromSeat, &copy, out);
}

void CPlatformApp::UnpackPlayerRecord(SeatRecord* out, const NetPlayerRecord& player) {
  *out = SeatRecord{};
  NetPlayerRecord copy = player;
  CopyMappedFields(kNetPlayerFields, CopyDirection::kToSeat, out, &copy);
  // The wire record carries the level as a number; its name is looked up in the strings loaded
  // with the enter data, and is empty if there is none for that level.
  plat::CopyField(out->levelName, sizeof out->levelName, GetExtraString(player.level));
  // Whole minutes, with the rest cut off: 119 seconds give 1.
  out->minutes = player.seconds / 60;
}

void CPlatformApp::CopyMatchSeatToSeat(SeatRecord* out, const MatchSeatRecord& m, int chair,
                                       int table) {
  *out = SeatRecord{};
  // Besides filling the seat, this moves the application's own chair and table when the record
  // belongs to the own user. Callers that copy a whole table rely on that to set chairNo_.
  MatchSeatRecord copy = m;
  CopyMappedFields(kMatchSeatFields, CopyDirection::kToSeat, out, &copy);
  out->tableNo = table;
  out->chair = chair;
  // The id 0 test keeps an empty match seat from being taken for the own one while the own id is
  // still 0.
  if (m.userId != 0 && m.userId == GetUserID()) {
    chairNo_ = chair;
    tableNo_ = table;
  }
}

// ---- Server data -------------------------------------------------------------------------

bool CPlatformApp::LoadTablePlayers(const void* data, size_t length) {
  // Layout: table number at 4, count at 8, then 13 ids of 4 bytes from 12, which end at 64 where
  // the player records begin.
  constexpr size_t kIds = 12, kRecords = 64;
  constexpr int kMaxIds = 13;
  if (!Holds("random table start", data, length, kRecords)) return false;
  const int count = WordAt(data, 8);
  if (!CountHolds("random table start", count, length, kRecords, sizeof(NetPlayerRecord))) {
    return false;
  }
  // The own chair is the position of the own id in the list. Positions 8 to 12 can be found but
  // have no seat, so the check below refuses them along with -1.
  int own = -1;
  for (int i = 0; i < std::min(count, kMaxIds); ++i) {
    if (WordAt(data, kIds + 4 * i) == GetUserID()) {
      own = i;
      break;
    }
  }
  // Only the first 8 ids have a seat; a list without the own user leaves the table as it is.
  if (!ValidChair(own)) {
    KslLogPrintf("random table start: the own user has no seat in the list; not applied");
    return false;
  }
  const int players = std::min(count, kSeatCount);
  // A full pass over the chairs before anything is written: a bad record found at the end would
  // otherwise leave a half-replaced table.
  for (int i = 0; i < players; ++i) {
    const auto player = RecordAt<NetPlayerRecord>(data, kRecords + i * sizeof(NetPlayerRecord));
    if (!ValidChair(player.chair)) {
      KslLogPrintf("random table start: chair %d of record %d; not applied", player.chair, i);
      return false;
    }
  }
  chairNo_ = own;
  tableNo_ = table_.tableNo = WordAt(data, 4);
  table_.playerCount = players;
  ClearSeats();
  for (int i = 0; i < players; ++i) {
    UnpackPlayerRecord(&seats_[i],
                       RecordAt<NetPlayerRecord>(data, kRecords + i * sizeof(NetPlayerRecord)));
  }
  return true;
}

bool CPlatformApp::LoadOtherPlayers(const void* data, size_t length) {
  constexpr size_t kRecords = 60;
  if (!Holds("running table players", data, length, kRecords)) return false;
  // Here a count out of range is clamped, not refused: 20 becomes 8, and the data then has to hold
  // only 8 records.
  const int players = std::clamp(WordAt(data, 8), 0, kSeatCount);
  if (!Holds("running table players", data, length, kRecords + players * sizeof(NetPlayerRecord))) {
    return false;
  }
  for (int i = 0; i < players; ++i) {
    const auto player = RecordAt<NetPlayerRecord>(data, kRecords + i * sizeof(NetPlayerRecord));
    // Seats are not cleared first, since this adds the others to a table that already has the own
    // player. A record with the own chair is skipped.
    if (player.chair != chairNo_) UnpackPlayerRecord(&seats_[i], player);
  }
  return true;
}

bool CPlatformApp::ApplyTableAssignment(const void* data, size_t length) {
  constexpr size_t kRecords = 68;
  if (!Holds("table changed", data, length, kRecords)) return false;
  // Layout: new table number at 8, own chair at 12, count at 16, records from 68. The data must
  // hold the full announced count, though no more records than there are seats are used.
  const int count = WordAt(data, 16);
  if (!CountHolds("table changed", count, length, kRecords, sizeof(NetPlayerRecord))) {
    return false;
  }
  const int own = WordAt(data, 12);
  const int players = std::min(count, kSeatCount);
  // The own chair and the chair of each record to be used are checked before the first write, so a
  // refused message leaves the old table whole. The loop ends at the first bad chair.
  bool chairs_valid = ValidChair(own);
  for (int i = 0; i < players && chairs_valid; ++i) {
    chairs_valid =
        ValidChair(RecordAt<NetPlayerRecord>(data, kRecords + i * sizeof(NetPlayerRecord)).chair);
  }
  if (!chairs_valid) {
    KslLogPrintf("table changed: a chair outside the seats; not applied");
    return false;
  }
  chairNo_ = own;
  tableNo_ = table_.tableNo = WordAt(data, 8);
  table_.playerCount = players;
  ClearSeats();
  for (int i = 0; i < players; ++i) {
    const auto player = RecordAt<NetPlayerRecord>(data, kRecords + i * sizeof(NetPlayerRecord));
    // The record's own chair picks the seat, so records may come in any order; of two with the
    // same chair the later one stays.
    UnpackPlayerRecord(&seats_[player.chair], player);
  }
  return true;
}

bool CPlatformApp::SetMatchTable(const void* data, size_t length) {
  if (!Holds("match table", data, length, sizeof(MatchTableHeader))) return false;
  const auto header = RecordAt<MatchTableHeader>(data, 0);
  if (!CountHolds("match table", header.playerCount, length, sizeof(MatchTableHeader),
                  sizeof(MatchSeatRecord))) {
    return false;
  }
  const int players = std::min(header.playerCount, kMatchSeatCount);
  // Must be stored before ApplyMatchTableHeader, which reads the member. The raw player count
  // stays in matchTable_, while the loops here use the capped one.
  matchTable_ = header;
  std::memset(matchSeats_, 0, sizeof matchSeats_);
  for (int i = 0; i < players; ++i) {
    matchSeats_[i] =
        RecordAt<MatchSeatRecord>(data, sizeof(MatchTableHeader) + i * sizeof(MatchSeatRecord));
  }
  ApplyMatchTableHeader();
  ClearSeats();
  for (int i = 0; i < players; ++i) {
    // Mirrors the match seats into the ordinary seats, so lookups by user or chair also work in a
    // match. It also sets chairNo_ to the index of the own record.
    CopyMatchSeatToSeat(&seats_[i], matchSeats_[i], i, matchTable_.tableNo);
  }
  return true;
}

void CPlatformApp::ApplyMatchTableHeader() {
  room_.roomId = matchTable_.roomId;
  matchId_ = matchTable_.matchId;
  tableNo_ = table_.tableNo = matchTable_.tableNo;
  // Clamped again because the stored header still has the count as it was sent.
  table_.playerCount = std::clamp(matchTable_.playerCount, 0, kMatchSeatCount);
}

// Takes over table and room values only. Seats are left alone; UnpackReplaySeat converts them one
// record at a time.
bool CPlatformApp::SetTableFromReplay(const void* data, size_t length) {
  if (!Holds("replay table", data, length, sizeof(ReplayTableRecord))) return false;
  const auto record = RecordAt<ReplayTableRecord>(data, 0);
  room_.roomId = record.roomId;
  tableNo_ = table_.tableNo = record.tableNo;
  table_.playerCount = std::clamp(record.chairCount, 0, kSeatCount);
  room_.roomType = record.roomType;
  room_.roomOptions = record.roomOptions;
  return true;
}

bool CPlatformApp::UnpackReplaySeat(SeatRecord* out, const void* data, size_t length) {
  if (!Holds("replay seat", data, length, sizeof(ReplaySeatRecord))) return false;
  // The output is reset only after the size check, so a refused record leaves the caller's seat as
  // it was.
  auto record = RecordAt<ReplaySeatRecord>(data, 0);
  *out = SeatRecord{};
  CopyMappedFields(kReplaySeatFields, CopyDirection::kToSeat, out, &record);
  return true;
}

// Match results go to the match seats, other results to the ordinary seats with level and tallies.
// Records come first, then the score history, then the refreshes, so that views are told after the
// new values are in place.
void CPlatformApp::ApplyGameResult(const GameResultRecord& result) {
  lastResult_ = result;
  if (IsMatchMode()) {
    const int players = std::clamp(result.playerCount, 0, kMatchSeatCount);
    for (int i = 0; i < players; ++i) {
      matchSeats_[i].rankValue = WrapAdd(result.oldScore[i], result.scoreChange[i]);
      matchSeats_[i].silver = WrapAdd(result.oldSilver[i], result.silverChange[i]);
    }
  } else {
    const int chairs = std::min(GetChairCount(), kSeatCount);
    for (int i = 0; i < chairs; ++i) {
      SeatRecord& seat = seats_[i];
      // Bit i of keepMask leaves chair i untouched. The shift binds tighter than the and: a mask
      // of 5, binary 101, keeps chairs 0 and 2.
      if (seat.userId == 0 || (result.keepMask >> i & 1) != 0) continue;
      seat.level = result.newLevel[i];
      CopyText(seat.levelName, result.levelName[i], sizeof result.levelName[i]);
      // Score and silver are rebuilt from the old value in the result, not from the seat, so a
      // stale seat is corrected: 1000 and -50 give 950 whatever it showed. The games and win
      // tallies below are counted up from the seat itself.
      seat.score = WrapAdd(result.oldScore[i], result.scoreChange[i]);
      seat.silver = WrapAdd(result.oldSilver[i], result.silverChange[i]);
      seat.games = WrapAdd(seat.games, 1);
      const int change = IsSilverRoom() ? result.silverChange[i] : result.scoreChange[i];
      // The conditional yields a reference to one of three counters, so a single increment serves
      // all. In a silver room the silver change decides: +20 is a win even if the score fell, and
      // 0 is a draw.
      int32_t& tally = change > 0 ? seat.wins : change < 0 ? seat.losses : seat.draws;
      tally = WrapAdd(tally, 1);
    }
  }
  AddScoreHistory(IsSilverRoom() ? result.silverChange : result.scoreChange);
  RefreshScorePage();
  RefreshUserList();
  ClearLookOnPermissions();
  if (CGameFrame* frame = GetGameFrame()) frame->RefreshPlayerDetail();
}

bool CPlatformApp::ApplyPlayerPenalty(const void* data, size_t length) {
  if (!Holds("player result", data, length, 64)) return false;
  const int chair = WordAt(data, 4);
  // An empty chair is refused as well, so no values land in a seat without a player.
  if (!ValidChair(chair) || seats_[chair].userId == 0) return false;
  SeatRecord& seat = seats_[chair];
  seat.level = WordAt(data, 44);
  plat::CopyField(seat.levelName, sizeof seat.levelName,
                  plat::FieldText(static_cast<const char*>(data) + 48, 16));
  // Old value plus change: score from 32 and 24, silver from 36 and 28. The game is then counted
  // as a loss whatever the sign of the change.
  seat.score = WrapAdd(WordAt(data, 32), WordAt(data, 24));
  seat.silver = WrapAdd(WordAt(data, 36), WordAt(data, 28));
  seat.losses = WrapAdd(seat.losses, 1);
  seat.games = WrapAdd(seat.games, 1);
  RefreshUserList();
  if (CGameFrame* frame = GetGameFrame()) frame->RefreshPlayerDetail();
  return true;
}

bool CPlatformApp::UpdatePlayerSilver(const void* data, size_t length) {
  if (!Holds("silver changed", data, length, 20)) return false;
  const int chair = WordAt(data, 4);
  // A zero word at 8 means nothing is applied. The chair must be occupied in seats_ even in match
  // mode, where the value is then stored in the match seat.
  if (WordAt(data, 8) == 0 || !ValidChair(chair) || seats_[chair].userId == 0) return false;
  // This is the new amount itself, not a change to add.
  const int silver = WordAt(data, 16);
  if (IsMatchMode()) {
    matchSeats_[chair].silver = silver;
  } else {
    seats_[chair].silver = silver;
  }
  RefreshUserList();
  if (CGameFrame* frame = GetGameFrame()) {
    frame->RefreshPlayerDetail();
    frame->OnSilverChanged(data, length);
  }
  return true;
}

bool CPlatformApp::UpdatePlayerNames(const void* data, size_t length) {
  const int chairs = std::min(GetChairCount(), kSeatCount);
  if (!Holds("player names", data, length, chairs * kNameEntrySize)) return false;
  const char* entries = static_cast<const char*>(data);
  for (int i = 0; i < chairs; ++i) {
    // An empty seat is skipped but still has its 52 bytes in the block, so the offset goes by
    // chair and not by the number of names stored.
    if (seats_[i].userId == 0) continue;
    plat::CopyField(seats_[i].name, sizeof seats_[i].name,
                    plat::FieldText(entries + i * kNameEntrySize, kNameEntrySize));
  }
  if (CGameFrame* frame = GetGameFrame()) frame->OnPlayerNames(data, length);
  return true;
}

bool CPlatformApp::LoadMatchRanking(const void* data, size_t length) {
  if (!Holds("match ranking", data, length, sizeof(MatchRankHead))) return false;
  MatchRankHead head = RecordAt<MatchRankHead>(data, 0);
  if (!CountHolds("match ranking", head.rowCount, length, sizeof head, sizeof(MatchRankRow))) {
    return false;
  }
  const int rows = std::min(head.rowCount, kRankRowCount);
  // Lowered before the head is stored, so rankHead_.rowCount does not exceed the rows kept in
  // rankRows_.
  head.rowCount = rows;
  rankHead_ = head;
  for (int i = 0; i < rows; ++i) {
    rankRows_[i] = RecordAt<MatchRankRow>(data, sizeof head + i * sizeof(MatchRankRow));
    // Rows of players at the own match table also update their seats. Others appear in the ranking
    // only.
    if (MatchSeatRecord* seat = FindMatchPlayer(rankRows_[i].userId)) {
      seat->rankValue = rankRows_[i].score;
      seat->silver = rankRows_[i].silver;
      seat->sortKey = rankRows_[i].sortKey;
    }
  }
  SortMatchRanking();
  return true;
}

void CPlatformApp::SortMatchRanking() {
  const int rows = std::clamp(rankHead_.rowCount, 0, kRankRowCount);
  // An empty ranking ends here, so the views get no message either.
  if (rows == 0) return;
  std::vector<int64_t> keys(rows);
  for (int i = 0; i < rows; ++i) {
    // The keys are 64-bit to leave room for the offsets. Lower sorts first: an own key of 50
    // becomes -9999950, a leading row's 5 becomes -999995, and a plain 3 stays 3, so they end up
    // in that order.
    int64_t key = rankRows_[i].sortKey;
    if (rankRows_[i].userId == GetUserID()) {
      key -= 10000000;
    } else if (rankHead_.leadingFlag != 0 && i < rankHead_.leadingRows) {
      key -= 1000000;
    }
    keys[i] = key;
  }
  // Keys and rows are swapped together, or the keys would no longer belong to their rows. Equal
  // keys may change order: 2, 2, 1 swaps the first 2 behind the second.
  for (int a = 0; a + 1 < rows; ++a) {
    for (int b = a + 1; b < rows; ++b) {
      if (keys[b] < keys[a]) {
        std::swap(keys[a], keys[b]);
        std::swap(rankRows_[a], rankRows_[b]);
      }
    }
  }
  CEntity* panel = GetSubSystem();
  CEntity* view = GetMainGameView();
  for (CEntity* target : {panel, view}) {
    if (target != nullptr)
      target->OnMessage(MakeObjectMessage(target->GetId(), UIMSG_TABLE_MATCH_LIST));
  }
}

// ---- Score history and refreshes ---------------------------------------------------------

void CPlatformApp::ResetScoreHistory() {
  // The three belong together: scoreCount_ picks the ring slot and the totals must match what was
  // added since the reset.
  std::memset(scoreRing_, 0, sizeof scoreRing_);
  std::memset(scoreTotal_, 0, sizeof scoreTotal_);
  scoreCount_ = 0;
}

int CPlatformApp::AddScoreHistory(const int32_t values[kSeatCount]) {
  for (int i = 0; i < kSeatCount; ++i) {
    // The ring keeps the last 30 games per chair: game 31 has count 30 and overwrites slot 0. The
    // totals still include games that have left the ring. The count rises after the loop, so all
    // chairs write to the same slot.
    scoreRing_[i][scoreCount_ % 30] = values[i];
    scoreTotal_[i] += values[i];  // 64-bit: no overflow from 32-bit values
  }
  return ++scoreCount_;
}

void CPlatformApp::RefreshScorePage() {
  SendToSubSystemChild("AdvertBar", UIMSG_ADVERT_REFRESH_SCORES, 0, 0);
}

void CPlatformApp::RefreshUserList() {
  SendToSubSystemChild("UserListBar", UIMSG_USERLIST_REFRESH, 0, 0);
}

void CPlatformApp::ClearLookOnPermissions() {
  // Goes to the same child as RefreshUserList; the message id alone tells the two requests apart.
  SendToSubSystemChild("UserListBar", UIMSG_USERLIST_CLEAR_LOOKON, 0, 0);
}
