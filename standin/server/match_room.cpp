/*
 * Reads the settings of a tournament from the ini file, then keeps its clock, sign-ups, tables and
 * points and packs them into fixed-size byte records. The sign-up set is the base of the rest:
 * tables are filled from it, points are counted only for its members, and the standings sort it.
 * Every record starts as a zeroed buffer filled at fixed offsets, so a field left unwritten reads
 * as 0. The caller moves the phase on, stores the arranged tables with SetTables and reports each
 * finished deal to CountDeal; ranks and tables still playing are worked out afresh from those
 * counts on each call.
 */
#include "standin/server/match_room.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "platform/ini/ini_document.h"

namespace vemo_server {
namespace {

// Copies the value in the host's byte order, with no bounds check: the caller's buffer must reach
// at least to at + 4.
void PutWord(std::vector<uint8_t>& b, size_t at, int32_t value) {
  std::memcpy(b.data() + at, &value, sizeof value);
}

// The text cut to the field (the last byte stays 0), never inside a two-byte character.
void PutText(std::vector<uint8_t>& b, size_t at, size_t field, const std::string& text) {
  size_t n = 0;
  while (n < text.size()) {
    // A byte from 0x81 up counts as the first of a two-byte character. In a 32-byte field 31 bytes
    // are usable, so fifteen such characters (30 bytes) fit and a sixteenth is dropped whole; a
    // lone first byte at the end of the text is dropped too. The closing 0 is the buffer's own, as
    // nothing is written after the text.
    const size_t step = static_cast<unsigned char>(text[n]) >= 0x81 ? 2 : 1;
    if (n + step > field - 1 || n + step > text.size()) break;
    n += step;
  }
  std::memcpy(b.data() + at, text.data(), n);
}

}  // namespace

bool ReadMatchConfig(const plat::IniDocument& ini, const std::vector<int32_t>& room_ids,
                     std::optional<MatchConfig>* match, std::vector<int32_t>* rooms,
                     std::string* error) {
  rooms->clear();
  for (int32_t id : room_ids) {
    if (ini.Get("Room" + std::to_string(id), "Match").value_or("") == "1") rooms->push_back(id);
  }
  // Returns before the [Match] section is read, so bad values there cannot fail a server that has
  // no match room.
  if (rooms->empty()) {
    match->reset();
    return true;
  }
  MatchConfig config;
  // Each key with its target and inclusive range. The lower bound of 1 for ClockScale matters
  // beyond input checking: MsToStart and MoveStartTo divide by it.
  const struct {
    const char* key;
    int32_t* out;
    long lo, hi;
  } numbers[] = {{"Id", &config.matchId, 1, 0x7FFFFFFF},
                 {"FeeType", &config.feeType, 1, 2},
                 {"Fee", &config.fee, 0, 0x7FFFFFFF},
                 {"StartOffset", &config.startOffset, 0, 0x7FFFFFFF},
                 {"Rounds", &config.rounds, 1, 100},
                 {"Places", &config.places, 0, 10000},
                 {"ClockScale", &config.clockScale, 1, 100000},
                 {"MinPlayers", &config.minPlayers, 1, 10000}};
  for (const auto& n : numbers) {
    const std::string text = ini.Get("Match", n.key).value_or("");
    // A missing or empty key keeps the default from MatchConfig.
    if (text.empty()) continue;
    long value = 0;
    const char* end = text.data() + text.size();
    const auto [at, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be the number: "60s" stops before the end and is refused, as is a value
    // too large for long. On failure *match is left untouched, though *rooms is already filled.
    if (ec != std::errc() || at != end || value < n.lo || value > n.hi) {
      *error = std::string("[Match] ") + n.key + "=" + text + " is not a number in " +
               std::to_string(n.lo) + ".." + std::to_string(n.hi);
      return false;
    }
    *n.out = static_cast<int32_t>(value);
  }
  config.name = ini.Get("Match", "Name").value_or("");
  if (config.name.size() > kMatchNameMax) {
    *error = "[Match] Name is longer than " + std::to_string(kMatchNameMax) + " bytes";
    return false;
  }
  *match = config;
  return true;
}

CMatchRoom::CMatchRoom(int32_t room_id, const MatchConfig& config, int64_t now_ms)
    : roomId_(room_id), config_(config), startMs_(now_ms) {}

// Real milliseconds are scaled to match seconds. With StartOffset 60 and ClockScale 10, 3000 ms
// after the start of the clock 30 match seconds have passed and 30 remain.
int32_t CMatchRoom::SecondsToStart(int64_t now_ms) const {
  const int64_t elapsed = std::max<int64_t>(now_ms - startMs_, 0) * config_.clockScale / 1000;
  return static_cast<int32_t>(
      std::clamp<int64_t>(int64_t{config_.startOffset} - elapsed, INT32_MIN, INT32_MAX));
}

// The same clock turned back into real time: StartOffset 60 at ClockScale 10 is due 6000 ms after
// startMs_.
int64_t CMatchRoom::MsToStart(int64_t now_ms) const {
  const int64_t due = startMs_ + int64_t{config_.startOffset} * 1000 / config_.clockScale;
  return std::max<int64_t>(due - now_ms, 0);
}

// Shifts the clock's origin back by the whole offset, using the same division as MsToStart, so
// that MsToStart(now_ms) gives exactly 0 afterwards.
void CMatchRoom::MoveStartTo(int64_t now_ms) {
  startMs_ = now_ms - int64_t{config_.startOffset} * 1000 / config_.clockScale;
}

// The order of the checks picks the answer: an ended match refuses everyone, while a started one
// refuses only those who did not sign up. A signed-up player may still enter late and then gets a
// negative number of seconds. Nothing is recorded here; Join does that.
CMatchRoom::Answer CMatchRoom::Enter(int32_t user, int32_t flags, int64_t now_ms) const {
  if (phase_ == MatchPhase::kEnded) return {RSP_MATCH_OVER, {}};
  if (!IsSignedUp(user)) {
    if (phase_ == MatchPhase::kStarted) return {RSP_MATCH_LATE, {}};
    return {RSP_MATCH_NOT_SIGNED_UP, {}};
  }
  Answer answer{RSP_MATCH_ENTERED, std::vector<uint8_t>(kMatchEnteredBytes, 0)};
  std::vector<uint8_t>& b = answer.data;
  PutWord(b, 0, user);
  PutWord(b, 4, flags);
  PutText(b, kMatchSeatName, kMatchSeatNameBytes, PlayerName(user));
  PutWord(b, kMatchStatusSeconds, SecondsToStart(now_ms));
  PutWord(b, kMatchStatusCount, SignUpCount());
  PutWord(b, kMatchStatusNextPoints, 100);
  PutWord(b, kMatchEnterWord, 1);
  return answer;
}

std::string CMatchRoom::SignUp(int32_t user) {
  if (phase_ != MatchPhase::kWaiting) return "比赛已经开始，报名已截止。";
  // The set refuses a duplicate, and the second member of insert's result tells so.
  if (!signedUp_.insert(user).second) return "您已经报名了。";
  return "";
}

std::string CMatchRoom::GiveUp(int32_t user) {
  // Sign-ups are frozen once the match starts, since the standings, ranks and player counts are
  // all taken from this set.
  if (phase_ != MatchPhase::kWaiting) return "比赛已经开始，不能退赛。";
  if (signedUp_.erase(user) == 0) return "您还没有报名。";
  return "";
}

std::vector<MatchTable> CMatchRoom::ArrangeTables() const {
  std::vector<MatchTable> tables;
  // Starting at a full table makes the first user open table 0, and with no sign-ups no table is
  // made. The set gives users in ascending id order: with five, the first four fill table 0, and
  // the fifth gets chair 0 of table 1 beside -2, -3 and -4.
  int chair = kChairs;
  for (int32_t user : signedUp_) {
    if (chair == kChairs) {
      tables.push_back({static_cast<int32_t>(tables.size()), {}});
      chair = 0;
    }
    tables.back().users[chair++] = user;
  }
  // The same ids the tables give their automatic players.
  for (; !tables.empty() && chair < kChairs; ++chair) tables.back().users[chair] = -(chair + 1);
  return tables;
}

// The pointer leads into tables_, so it does not outlive the next SetTables. Automatic ids repeat
// from table to table, so look up only real users.
const MatchTable* CMatchRoom::TableOf(int32_t user) const {
  for (const MatchTable& table : tables_) {
    if (std::find(table.users.begin(), table.users.end(), user) != table.users.end()) return &table;
  }
  return nullptr;
}

std::vector<uint8_t> CMatchRoom::TableRecord(const MatchTable& table) const {
  std::vector<uint8_t> b(kMatchTableHeadBytes + kChairs * kMatchTableSeatBytes, 0);
  PutWord(b, 0, roomId_);
  PutWord(b, 4, config_.matchId);
  PutWord(b, 8, table.tableNo);
  PutWord(b, 12, kChairs);
  PutWord(b, 16, 1);  // the first round
  for (int chair = 0; chair < kChairs; ++chair) {
    const int32_t user = table.users[chair];
    // Seats follow the head back to back: chair 2 starts at 244 + 2 * 288 = 820.
    const size_t at = kMatchTableHeadBytes + chair * kMatchTableSeatBytes;
    PutWord(b, at, user);
    // Ids above zero are real players; an automatic player takes its chair number as character and
    // its id without the sign in its name.
    PutWord(b, at + kMatchTableSeatCharacter, user > 0 ? user % 8 : chair);
    PutText(b, at + kMatchTableSeatName, 32,
            user > 0 ? PlayerName(user) : "电脑" + std::to_string(-user));
    PutWord(b, at + kMatchTableSeatEnterWord, 1);
  }
  return b;
}

void CMatchRoom::CountDeal(int32_t table_no, const std::array<int32_t, kChairs>& users,
                           const std::array<int32_t, kChairs>& points) {
  // The deal counts for the table whoever sits there, as TableDone compares this count with the
  // configured rounds. A first deal starts from the 0 that the map inserts.
  ++deals_[table_no];
  for (int chair = 0; chair < kChairs; ++chair) {
    if (IsSignedUp(users[chair])) points_[users[chair]] += points[chair];
  }
}

int CMatchRoom::DealsPlayed(int32_t table_no) const {
  const auto it = deals_.find(table_no);
  return it != deals_.end() ? it->second : 0;
}

// Counts the arranged tables still short of their rounds, so it is 0 before SetTables.
int CMatchRoom::TablesPlaying() const {
  return static_cast<int>(
      std::count_if(tables_.begin(), tables_.end(),
                    [this](const MatchTable& t) { return !TableDone(t.tableNo); }));
}

int32_t CMatchRoom::PointsOf(int32_t user) const {
  const auto it = points_.find(user);
  return it != points_.end() ? it->second : 0;
}

std::vector<int32_t> CMatchRoom::Standings() const {
  std::vector<int32_t> users(signedUp_.begin(), signedUp_.end());
  // The set hands the users over by ascending id and a stable sort keeps that order among equals:
  // users 7, 8 and 9 with 30, 50 and 50 points come out as 8, 9, 7.
  std::stable_sort(users.begin(), users.end(),
                   [this](int32_t a, int32_t b) { return PointsOf(a) > PointsOf(b); });
  return users;
}

int CMatchRoom::RankOf(int32_t user) const {
  const std::vector<int32_t> standings = Standings();
  const auto it = std::find(standings.begin(), standings.end(), user);
  return it != standings.end() ? static_cast<int>(it - standings.begin()) + 1 : 0;
}

std::vector<uint8_t> CMatchRoom::RankingRecord() const {
  const std::vector<int32_t> standings = Standings();
  // Players past the row limit are left out of this record, but RankOf still ranks them.
  const size_t rows = std::min(standings.size(), kRankingRowsMax);
  std::vector<uint8_t> b(kRankingHeadBytes + rows * kRankingRowBytes, 0);
  PutWord(b, 0, config_.matchId);
  PutWord(b, 4, static_cast<int32_t>(rows));
  // Never more leading rows than rows sent.
  PutWord(b, 8, std::min(config_.places, static_cast<int32_t>(rows)));
  PutWord(b, 12, phase_ == MatchPhase::kEnded ? 0 : SignUpCount());
  PutWord(b, 20, config_.places > 0 ? 1 : 0);
  for (size_t i = 0; i < rows; ++i) {
    const size_t at = kRankingHeadBytes + i * kRankingRowBytes;
    PutWord(b, at, standings[i]);
    PutWord(b, at + 4, PointsOf(standings[i]));
    PutWord(b, at + 12, static_cast<int32_t>(i) + 1);
    PutText(b, at + 32, 32, PlayerName(standings[i]));
  }
  return b;
}

std::vector<uint8_t> CMatchRoom::ResultRecord(int32_t user) const {
  std::vector<uint8_t> b(kMatchResultBytes, 0);
  const int rank = RankOf(user);
  const int players = SignUpCount();
  PutWord(b, 0, config_.matchId);
  PutWord(b, 4, roomId_);
  PutWord(b, 12, user);
  // With Places=0 the winner still counts as qualified. Rank 0, a user who did not sign up, never
  // does.
  PutWord(b, 16, rank > 0 && rank <= std::max(config_.places, 1) ? 1 : 0);
  PutWord(b, 20, rank);
  // Falls by 10 for each rank: among 8 players the first gets 80 and the last 10. The silver below
  // follows the same rule with 100, giving 800 and 100.
  const int32_t gained = rank > 0 ? 10 * (players - rank + 1) : 0;
  PutWord(b, 24, gained);
  PutWord(b, 28, rank == 1 ? 10 : 0);
  PutWord(b, 32, rank > 0 ? 100 * (players - rank + 1) : 0);
  if (rank == 1) {
    PutWord(b, 36, 1);
    // The award name may run only up to offset 180, where the rank tier is written.
    PutText(b, kMatchResultAwardName, 180 - kMatchResultAwardName, "冠军奖杯");
  }
  PutWord(b, 180, 1);
  PutWord(b, 184, gained);
  PutWord(b, 188, 100);
  return b;
}

std::vector<uint8_t> CMatchRoom::EndRecord() const {
  std::vector<uint8_t> b(kMatchEndBytes, 0);
  PutWord(b, 0, config_.matchId);
  PutWord(b, 4, roomId_);
  PutWord(b, 8, SignUpCount());
  return b;
}

// The number of tables is taken at the time of the call, so count a finished deal first if the
// notice is to reflect it.
std::vector<uint8_t> CMatchRoom::ProgressRecord(const std::string& text) const {
  std::vector<uint8_t> b(kProgressBytes, 0);
  PutWord(b, 0, config_.matchId);
  PutWord(b, 20, TablesPlaying());
  PutWord(b, 24, config_.places);
  PutText(b, kProgressText, kProgressBytes - kProgressText, text);
  return b;
}

std::vector<uint8_t> CMatchRoom::OutFullRecord() const {
  std::vector<uint8_t> b(kOutFullBytes, 0);
  PutWord(b, 0, config_.matchId);
  PutWord(b, 8, config_.places);
  return b;
}

std::vector<uint8_t> CMatchRoom::BoardRecord(const std::string& text) {
  std::vector<uint8_t> b(kBoardBytes, 0);
  PutText(b, kBoardText, kBoardBytes - kBoardText, text);
  return b;
}

std::vector<uint8_t> CMatchRoom::FinishedRecord() const {
  std::vector<uint8_t> b(kFinishedBytes, 0);
  PutWord(b, 0, config_.matchId);
  PutText(b, kFinishedText, kFinishedBytes - kFinishedText,
          "比赛结束，感谢您的参与！|http://127.0.0.1/match?id=" + std::to_string(config_.matchId));
  return b;
}

std::vector<uint8_t> CMatchRoom::SignUpCountRecord() const {
  std::vector<uint8_t> b(kSignUpCountBytes, 0);
  PutWord(b, 0, config_.matchId);
  PutWord(b, 8, SignUpCount());
  return b;
}

// The win, loss and draw counts stay 0, as the room keeps no such record.
std::vector<uint8_t> CMatchRoom::DetailRecord(int32_t user) const {
  std::vector<uint8_t> b(kMatchDetailBytes, 0);
  PutWord(b, 0, user);
  PutWord(b, 16, user % 8);  // a character of the skin's eight
  PutText(b, 20, 32, PlayerName(user));
  PutWord(b, 68, 1);    // the first rank tier
  PutWord(b, 72, 0);    // its points
  PutWord(b, 76, 100);  // and the next tier's
  return b;
}

std::vector<uint8_t> CMatchRoom::RefusalRecord(const std::string& text) {
  std::vector<uint8_t> b(kMatchRefusalBytes, 0);
  PutText(b, kMatchRefusalText, kMatchRefusalBytes - kMatchRefusalText, text);
  return b;
}

// Built from the id alone, so a player has the same name in the entry, table, ranking and detail
// records.
std::string CMatchRoom::PlayerName(int32_t user) { return "选手" + std::to_string(user); }

}  // namespace vemo_server
