// The players' records as the server keeps them: a deal's result moves the seats' scores and
// levels, and the table hears the list of every seat's score, silver and level. (The seat
// notices carry the same words, so nobody is sent the list on entering.)
#include <cstring>

#include "net/base/ksl_log.h"
#include "platform/text/dbcs.h"
#include "rules/table_records.h"
#include "standin/server/lobby.h"
#include "standin/server/server_codes.h"

namespace vemo_server {
namespace {

// One seat of the list; the list is a 20-byte head with the count at +0, then the entries.
struct PlayerInfoEntry {
  int32_t userId;      // 0
  int32_t word4;       // 4
  int32_t score;       // 8
  int32_t silver;      // 12
  int32_t level;       // 16
  char levelName[16];  // 20: at most 15 bytes
  int32_t words36[4];
};
static_assert(sizeof(PlayerInfoEntry) == 52);
static_assert(offsetof(PlayerInfoEntry, levelName) == 20);
constexpr size_t kPlayerInfoHead = 20;

std::vector<uint8_t> PlayerInfoList(const CServerTable& table) {
  std::vector<PlayerInfoEntry> entries;
  for (int chair = 0; chair < kChairs; ++chair) {
    const Seat& seat = table.seat(chair);
    if (seat.Free()) continue;
    PlayerInfoEntry entry{};
    entry.userId = seat.userId;
    entry.score = seat.record.score;
    entry.silver = seat.record.silver;
    entry.level = seat.record.level;
    plat::CopyField(entry.levelName, sizeof entry.levelName, seat.levelName);
    entries.push_back(entry);
  }
  std::vector<uint8_t> body(kPlayerInfoHead + entries.size() * sizeof(PlayerInfoEntry), 0);
  const int32_t count = static_cast<int32_t>(entries.size());
  std::memcpy(body.data(), &count, sizeof count);
  if (!entries.empty()) {
    std::memcpy(body.data() + kPlayerInfoHead, entries.data(),
                entries.size() * sizeof(PlayerInfoEntry));
  }
  return body;
}

}  // namespace

void CServerLobby::SendPlayerInfo(const CServerTable& table, uint32_t token) {
  const std::vector<uint8_t> list = PlayerInfoList(table);
  if (token != 0) {
    Notify(token, NTF_PLAYER_INFO_LIST, list);
  } else {
    NotifyTable(table, NTF_PLAYER_INFO_LIST, list);
  }
}

void CServerLobby::ApplyResult(CServerTable& table, const TableResult& result) {
  for (int chair = 0; chair < kChairs; ++chair) {
    Seat& seat = table.seat(chair);
    if (seat.Free()) continue;
    seat.record.score = result.scoresBefore[chair] + result.scoreChanges[chair];
    seat.record.level = result.levelsAfter[chair];
    seat.levelName = plat::FieldText(result.titles[chair], sizeof result.titles[chair]);
  }
  KslLogPrintf("room %d table %d: scores %d %d %d %d after the result", table.roomId(),
               table.number(), table.seat(0).record.score, table.seat(1).record.score,
               table.seat(2).record.score, table.seat(3).record.score);
  SendPlayerInfo(table, 0);
}

}  // namespace vemo_server
