// The tournament room: the [Match] section of the server's ini file and the room's own state
// (who entered, who signed up, the match clock), with the records the room answers. It knows
// nothing of connections: the lobby (lobby_match.cpp) hands it its clients and sends what it
// answers.
//
//   [Match]   Id=N  Name=GBK text  FeeType=1 (silver) or 2 (tickets)  Fee=N
//             StartOffset=seconds of the match clock from the server's start to the match's
//             Rounds=N  Places=N (the qualifying places)
//             ClockScale=N (seconds of the match clock per real second; tests run it fast)
//             MinPlayers=N (fewer sign-ups at the start: the system cancels the match)
//             Rounds is the number of deals each table plays; the points of the deals rank the
//             players, and the first Places of them (at least the first) qualify.
//   [Room<id>] Match=1 (the room plays the match; the room's players enter it, not a table)
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "standin/server/server_records.h"

namespace plat {
class IniDocument;
}

namespace vemo_server {

inline constexpr size_t kMatchNameMax = 127;

struct MatchConfig {
  int32_t matchId = 1;
  std::string name;
  int32_t feeType = 1;
  int32_t fee = 0;
  int32_t startOffset = 60;
  int32_t rounds = 1;
  int32_t places = 0;
  int32_t clockScale = 1;
  int32_t minPlayers = 1;
};

// The [Match] section and the rooms whose section has Match=1, into *match and *rooms; false
// with the reason in *error. No room with Match=1: no match, whatever the section says.
bool ReadMatchConfig(const plat::IniDocument& ini, const std::vector<int32_t>& room_ids,
                     std::optional<MatchConfig>* match, std::vector<int32_t>* rooms,
                     std::string* error);

// Reply codes of entering the match.
inline constexpr uint32_t RSP_MATCH_ENTERED = 210500;
inline constexpr uint32_t RSP_MATCH_NOT_SIGNED_UP = 210521;
inline constexpr uint32_t RSP_MATCH_WASHED_OUT = 210531;
inline constexpr uint32_t RSP_MATCH_OVER = 210534;
inline constexpr uint32_t RSP_MATCH_LATE = 210540;

// The entered reply: the player's match seat (its first 260 bytes), then the match status:
// +0 seconds to the start (negative: since it), +4 the sign-up count, +8 the rank points
// still needed, and at 296 the seat's enter word.
inline constexpr size_t kMatchSeatHeadBytes = 260;
inline constexpr size_t kMatchEnteredBytes = 328;
inline constexpr size_t kMatchSeatName = 20, kMatchSeatNameBytes = 32;
inline constexpr size_t kMatchStatusSeconds = 260, kMatchStatusCount = 264,
                        kMatchStatusNextPoints = 268, kMatchEnterWord = 296;
// The sign-up count notice: +0 match id, +8 the count.
inline constexpr size_t kSignUpCountBytes = 12;
// A player's details: +0 user, +16 character, +20 name (32), +68 rank tier, +72 rank points,
// +76 points of the next tier, +80 wins, losses, draws, +116 match wins, losses, draws.
inline constexpr size_t kMatchDetailBytes = 160;
// A refused sign-up or give-up: the reason's text at +16.
inline constexpr size_t kMatchRefusalText = 16, kMatchRefusalBytes = 16 + 128;

// A table of the match (211150): a 244-byte head (+0 room, +4 match, +8 table, +12 players,
// +16 round) and a 288-byte seat for each chair (+0 user, +16 character, +20 name (32), +264 enter word).
inline constexpr size_t kMatchTableHeadBytes = 244, kMatchTableSeatBytes = 288;
inline constexpr size_t kMatchTableSeatCharacter = 16, kMatchTableSeatName = 20,
                        kMatchTableSeatEnterWord = 264;

// The ranking (211170): a 24-byte head (+0 match, +4 rows, +8 the leading rows, +12 players
// still in the match, +20 1 when the leading rows are marked) and 64-byte rows in rank order
// (+0 user, +4 points, +8 silver, +12 rank, +16 status, +20 out flag, +32 name (32)).
inline constexpr size_t kRankingHeadBytes = 24, kRankingRowBytes = 64, kRankingRowsMax = 100;
// A player's result (211191), 224 bytes: +0 match, +4 room, +12 user, +16 standing (1 qualified),
// +20 rank, +24 rank points, +28 tickets, +32 silver, +36 award id (0: none), +44 award name,
// +180 rank tier, +184 rank points, +188 the next tier's.
inline constexpr size_t kMatchResultBytes = 224, kMatchResultAwardName = 44;
// The end (211190), 40 bytes: +0 match, +4 room, +8 players.
inline constexpr size_t kMatchEndBytes = 40;
// Progress (211220): +16 image flag, +20 tables still playing, +24 places, +28 text.
inline constexpr size_t kProgressText = 28, kProgressBytes = 28 + 128;
// A board text (211243) at +24; out-full (211210) with the places at +8; the finish (211410)
// with "message|link" at +32.
inline constexpr size_t kBoardText = 24, kBoardBytes = 24 + 128;
inline constexpr size_t kOutFullBytes = 12;
inline constexpr size_t kFinishedText = 32, kFinishedBytes = 32 + 256;

// The users of a match table by chair; automatic players have ids below zero.
struct MatchTable {
  int32_t tableNo = 0;
  std::array<int32_t, kChairs> users{};
};

enum class MatchPhase { kWaiting, kStarted, kEnded };

class CMatchRoom {
 public:
  struct Answer {
    uint32_t code = 0;
    std::vector<uint8_t> data;
  };

  // now_ms: the clock's reading (steady milliseconds) at the server's start.
  CMatchRoom(int32_t room_id, const MatchConfig& config, int64_t now_ms);

  int32_t RoomId() const { return roomId_; }
  const MatchConfig& Config() const { return config_; }
  MatchPhase Phase() const { return phase_; }
  void Start() { phase_ = MatchPhase::kStarted; }
  // The match is over; entering answers so from now on.
  void End() { phase_ = MatchPhase::kEnded; }
  // Too few signed up for the match to be played.
  bool TooFewPlayers() const { return SignUpCount() < config_.minPlayers; }
  // Seconds of the match clock to the start, negative once it passed (bounded to int32).
  int32_t SecondsToStart(int64_t now_ms) const;
  // Real milliseconds until the start is due, 0 once it is.
  int64_t MsToStart(int64_t now_ms) const;
  // The match clock reads the start at now_ms.
  void MoveStartTo(int64_t now_ms);

  // What entering answers the user.
  Answer Enter(int32_t user, int32_t flags, int64_t now_ms) const;
  // Empty when done; else the reason it was refused.
  std::string SignUp(int32_t user);
  std::string GiveUp(int32_t user);
  bool IsSignedUp(int32_t user) const { return signedUp_.count(user) != 0; }
  int SignUpCount() const { return static_cast<int>(signedUp_.size()); }

  // The tables of the first round: those signed up in turn, four to a table from table 0,
  // automatic players in the last table's chairs left free.
  std::vector<MatchTable> ArrangeTables() const;
  // The tables arranged when the match started, and the one a user sits at.
  void SetTables(std::vector<MatchTable> tables) { tables_ = std::move(tables); }
  const std::vector<MatchTable>& Tables() const { return tables_; }
  const MatchTable* TableOf(int32_t user) const;
  std::vector<uint8_t> TableRecord(const MatchTable& table) const;

  // ---- The deals ----
  // A deal of the table ended with these points for its users (automatic players are not
  // ranked); the table's deal count goes up.
  void CountDeal(int32_t table_no, const std::array<int32_t, kChairs>& users,
                 const std::array<int32_t, kChairs>& points);
  int DealsPlayed(int32_t table_no) const;
  // The table has played all its deals.
  bool TableDone(int32_t table_no) const { return DealsPlayed(table_no) >= config_.rounds; }
  int TablesPlaying() const;
  int32_t PointsOf(int32_t user) const;
  // Those signed up by points, most first (ties: lower user id first).
  std::vector<int32_t> Standings() const;
  // 1-based; 0 for a user not signed up.
  int RankOf(int32_t user) const;

  std::vector<uint8_t> RankingRecord() const;
  std::vector<uint8_t> ResultRecord(int32_t user) const;
  std::vector<uint8_t> EndRecord() const;
  std::vector<uint8_t> ProgressRecord(const std::string& text) const;
  std::vector<uint8_t> OutFullRecord() const;
  static std::vector<uint8_t> BoardRecord(const std::string& text);
  std::vector<uint8_t> FinishedRecord() const;

  std::vector<uint8_t> SignUpCountRecord() const;
  std::vector<uint8_t> DetailRecord(int32_t user) const;
  static std::vector<uint8_t> RefusalRecord(const std::string& text);
  // The name the room gives a player it knows only by id.
  static std::string PlayerName(int32_t user);

  // The connections that entered the room, with their users.
  void Join(uint32_t token, int32_t user) { members_[token] = user; }
  void Leave(uint32_t token) { members_.erase(token); }
  const std::map<uint32_t, int32_t>& Members() const { return members_; }

 private:
  int32_t roomId_;
  MatchConfig config_;
  int64_t startMs_;  // the server's start
  MatchPhase phase_ = MatchPhase::kWaiting;
  std::set<int32_t> signedUp_;
  std::map<uint32_t, int32_t> members_;
  std::vector<MatchTable> tables_;
  std::map<int32_t, int32_t> points_;  // by user
  std::map<int32_t, int> deals_;       // by table number
};

}  // namespace vemo_server
