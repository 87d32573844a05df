// The match's tables: made and seated at the start, each player taking the chair once ready,
// the chairs of automatic players and of those gone from the room played by the server. Each
// table plays the match's deals one after the other; after each deal those in the match hear
// the ranking, the table its board text; a table that played all its deals tells the progress,
// and the last one ends the match: the end, each player's result and the finish.
#include <string>

#include "net/base/ksl_log.h"
#include "platform/msg/message_core.h"
#include "platform/text/dbcs.h"
#include "standin/server/lobby.h"
#include "standin/server/server_codes.h"
#include "standin/server/table_deal.h"

namespace vemo_server {
namespace {

constexpr uint32_t NTF_MATCH_RANKING = 211170, NTF_MATCH_END = 211190, NTF_MATCH_RESULT = 211191,
                   NTF_MATCH_OUT_FULL = 211210, NTF_MATCH_PROGRESS = 211220,
                   NTF_MATCH_BOARD_TEXT = 211243, NTF_MATCH_FINISHED = 211410;
// Between two deals of a table; its players see the last result meanwhile.
constexpr uint32_t kDealPauseMs = 300;

}  // namespace

void CServerLobby::SeatMatchTables(CMatchRoom& room) {
  auto& tables = matchTables_[room.RoomId()];
  tables.clear();
  for (const MatchTable& arranged : room.Tables()) {
    auto table = std::make_unique<CServerTable>(room.RoomId(), arranged.tableNo);
    for (int chair = 0; chair < kChairs; ++chair) {
      const int32_t user = arranged.users[chair];
      Seat& seat = table->seat(chair);
      seat.userId = user;
      seat.automatic = user < 0;
      seat.playedForUser = playedForUsers_.count(user) != 0;
      seat.record.userId = user;
      seat.record.table = arranged.tableNo;
      seat.record.chair = chair;
      plat::CopyField(seat.record.name, sizeof seat.record.name,
                      user > 0 ? CMatchRoom::PlayerName(user) : "电脑" + std::to_string(-user));
      // A player gone from the room is not waited for.
      seat.started = seat.automatic || !TokenOfUser(user);
      if (user > 0) seated_[user] = table.get();
    }
    tables.push_back(std::move(table));
  }
  NotifyMatchPlayers(room, NTF_MATCH_PROGRESS,
                     room.ProgressRecord("比赛开始，共" + std::to_string(tables.size()) + "桌"));
}

CServerTable* CServerLobby::MatchTableOf(const CMatchRoom& room, int32_t user) {
  const MatchTable* arranged = room.TableOf(user);
  const auto it = matchTables_.find(room.RoomId());
  if (arranged == nullptr || it == matchTables_.end()) return nullptr;
  for (auto& table : it->second) {
    if (table->number() == arranged->tableNo) return table.get();
  }
  return nullptr;
}

CMatchRoom* CServerLobby::MatchOfTable(const CServerTable& table) {
  const auto tables = matchTables_.find(table.roomId());
  const auto room = matchRooms_.find(table.roomId());
  if (tables == matchTables_.end() || room == matchRooms_.end()) return nullptr;
  for (const auto& t : tables->second) {
    if (t.get() == &table) return &room->second;
  }
  return nullptr;
}

void CServerLobby::TakeMatchChair(uint32_t token, Client& client, CMatchRoom& room,
                                  CServerTable& table) {
  const int chair = table.ChairOf(client.userId);
  if (chair < 0 || client.Entered()) return;
  client.table = &table;
  client.chair = chair;
  online_[client.userId] = token;
  Seat& seat = table.seat(chair);
  seat.token = token;
  seat.started = true;
  KslLogPrintf("user %d takes chair %d of match table %d", client.userId, chair, table.number());
  if (table.AllStarted()) BeginMatchDeal(room, table);
}

void CServerLobby::BeginMatchDeal(CMatchRoom& room, CServerTable& table) {
  if (table.Playing() || room.TableDone(table.number())) return;
  const int deal = room.DealsPlayed(table.number()) + 1;
  KslLogPrintf("match table %d: deal %d of %d", table.number(), deal, room.Config().rounds);
  if (deal == room.Config().rounds && room.Config().places > 0) {
    NotifyTable(table, NTF_MATCH_OUT_FULL, room.OutFullRecord());
  }
  BeginDeal(table);
}

void CServerLobby::OnMatchDealOver(CMatchRoom& room, CServerTable& table) {
  const TableResult& result = table.deal()->lastResult().table;
  std::array<int32_t, kChairs> users{}, points{};
  for (int chair = 0; chair < kChairs; ++chair) {
    users[chair] = table.seat(chair).userId;
    points[chair] = result.scoreChanges[chair];
  }
  room.CountDeal(table.number(), users, points);
  const int played = room.DealsPlayed(table.number());
  NotifyMatchPlayers(room, NTF_MATCH_RANKING, room.RankingRecord());
  NotifyTable(table, NTF_MATCH_BOARD_TEXT,
              CMatchRoom::BoardRecord("第" + std::to_string(played) + "局结束"));
  if (!room.TableDone(table.number())) {
    // The match does not wait for its players to press start.
    for (int chair = 0; chair < kChairs; ++chair) table.seat(chair).started = true;
    ArmTimer(table, kDealPauseMs, [this, &room, &table] { BeginMatchDeal(room, table); });
    return;
  }
  KslLogPrintf("match table %d has played its %d deals; %d tables play on", table.number(), played,
               room.TablesPlaying());
  NotifyMatchPlayers(room, NTF_MATCH_PROGRESS,
                     room.ProgressRecord("第" + std::to_string(table.number() + 1) + "桌已赛完"));
  if (room.TablesPlaying() == 0) EndMatch(room);
}

void CServerLobby::EndMatch(CMatchRoom& room) {
  room.End();
  const std::vector<int32_t> standings = room.Standings();
  KslLogPrintf("the match of room %d is over: first %d with %d points", room.RoomId(),
               standings.empty() ? 0 : standings.front(),
               standings.empty() ? 0 : room.PointsOf(standings.front()));
  for (const auto& [token, user] : room.Members()) {
    if (!room.IsSignedUp(user)) continue;
    Notify(token, NTF_MATCH_END, room.EndRecord());
    Notify(token, NTF_MATCH_RESULT, room.ResultRecord(user));
    Notify(token, NTF_MATCH_FINISHED, room.FinishedRecord());
  }
}

void CServerLobby::NotifyMatchPlayers(const CMatchRoom& room, uint32_t code,
                                      std::span<const uint8_t> data) {
  for (const auto& [token, user] : room.Members()) {
    if (room.IsSignedUp(user)) Notify(token, code, data);
  }
}

void CServerLobby::LeaveMatchTable(uint32_t token, Client& client) {
  CServerTable& table = *client.table;
  online_.erase(client.userId);
  Seat& seat = table.seat(client.chair);
  if (seat.token == token) seat.token = 0;
  KslLogPrintf("user %d left match table %d; the server plays chair %d", client.userId,
               table.number(), client.chair);
  DriveDeal(table);
}

}  // namespace vemo_server
