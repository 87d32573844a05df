// The next-table request of rooms that offer it: a waiting player leaves his table for the
// next one of the room that waits with a free chair, and is told his new table and its
// players. And the start information, which carries the room's idle seconds.
#include <cstring>
#include <vector>

#include "net/base/ksl_log.h"
#include "standin/server/lobby.h"
#include "standin/server/server_codes.h"

namespace vemo_server {
namespace {

constexpr size_t kTableChangedRecords = 68;  // the player records follow the head

}  // namespace

StartInfo CServerLobby::StartInfoOf(const CServerTable& table) const {
  StartInfo info = table.StartInfoFor();
  const auto rules = config_.roomRules.find(table.roomId());
  if (rules != config_.roomRules.end()) info.idleSeconds = rules->second.idleSeconds;
  return info;
}

void CServerLobby::OnNextTable(const Request& request, Client& client) {
  const RequestHead head = *ReadRecord<RequestHead>(request.body);
  if (!HeadMatches(request, client, head)) return;
  if (!IsPlayer(client)) {
    Refuse(request, RSP_FAILED, "a looker-on has no table to change");
    return;
  }
  CServerTable& from = *client.table;
  const auto rules = config_.roomRules.find(from.roomId());
  const int32_t needed = kRoomOptionNoExitRequest | kRoomOptionAutoStart;
  if (rules == config_.roomRules.end() || (rules->second.options & needed) != needed) {
    Refuse(request, RSP_FAILED, "room " + std::to_string(from.roomId()) + " has no next table");
    return;
  }
  if (from.Playing()) {
    Refuse(request, RSP_GAME_IN_PROGRESS, "the table is playing");
    return;
  }
  // The next table after this one, round the room, that waits with a free chair.
  const std::vector<std::unique_ptr<CServerTable>>& tables = rooms_[from.roomId()];
  const size_t count = tables.size();
  CServerTable* to = nullptr;
  for (size_t step = 1; step < count && to == nullptr; ++step) {
    CServerTable& t = *tables[(static_cast<size_t>(from.number()) + step) % count];
    if (!t.Playing() && t.HasFreeChair()) to = &t;
  }
  if (to == nullptr) {
    Refuse(request, RSP_FAILED, "no other table has a free chair");
    return;
  }
  int chair = 0;
  while (!to->seat(chair).Free()) ++chair;
  const NetPlayerRecord kept = from.seat(client.chair).record;
  Reply(request, RSP_SUCCESS);
  Unseat(request.token, client);
  TakeSeat(*to, chair, client.userId);
  Seat& seat = to->seat(chair);
  seat.token = request.token;
  seat.record = kept;
  seat.record.table = to->number();
  seat.record.chair = chair;
  seat.seatedAt = std::chrono::steady_clock::now();
  client.table = to;
  client.chair = chair;
  client.lookOn = false;
  KslLogPrintf("user %d moves to room %d table %d chair %d", client.userId, to->roomId(),
               to->number(), chair);

  std::vector<NetPlayerRecord> players;
  for (int c = 0; c < kChairs; ++c) {
    if (!to->seat(c).Free()) players.push_back(to->seat(c).record);
  }
  std::vector<uint8_t> body(kTableChangedRecords + players.size() * sizeof(NetPlayerRecord), 0);
  const int32_t words[] = {to->number(), chair, static_cast<int32_t>(players.size())};
  std::memcpy(body.data() + 8, words, sizeof words);
  std::memcpy(body.data() + kTableChangedRecords, players.data(),
              players.size() * sizeof(NetPlayerRecord));
  Notify(request.token, NTF_TABLE_CHANGED, body);
  NotifyTable(*to, NTF_PLAYER_SEATED, BytesOf(seat.record), request.token);
}

}  // namespace vemo_server
