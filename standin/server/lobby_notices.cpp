// The loopback control's table notices: a player's silver moved through the safe box, and a
// member's amulet fired. Both go to everyone at the player's table.
#include "net/base/ksl_log.h"
#include "standin/server/chat_records.h"
#include "standin/server/lobby.h"
#include "standin/server/server_codes.h"
#include "standin/server/server_records.h"

namespace vemo_server {

// Follows the user to his connection's token through online_ and from there to the client. An
// empty return means done; otherwise the text says why nothing was sent.
std::string CServerLobby::NotifySilverChange(const ControlCommand& command) {
  const auto online = online_.find(command.userId);
  if (online == online_.end()) return "user " + std::to_string(command.userId) + " is not on line";
  const Client& client = clients_[online->second];
  // ChairOf finds players only, so someone looking on counts as not seated.
  const int chair = client.Entered() ? client.table->ChairOf(command.userId) : -1;
  if (chair < 0) return "user " + std::to_string(command.userId) + " is not seated";
  const std::vector<int32_t>& v = command.values;  // kind, amount, silver, base
  // The seat's record is updated before the notice, so later seat notices, the player list and the
  // room's silver limits work with the new amount.
  client.table->seat(chair).record.silver = v[2];
  NotifyTable(*client.table, NTF_SILVER_CHANGED,
              SilverChange(command.userId, chair, v[0], v[1], v[2], v[3]));
  KslLogPrintf("control: silver of user %d is %d (kind %d, %d)", command.userId, v[2], v[0], v[1]);
  return {};
}

// Finds the player as NotifySilverChange does, but changes no record: the points are only
// announced to the table.
std::string CServerLobby::NotifyAmulet(const ControlCommand& command) {
  const auto online = online_.find(command.userId);
  if (online == online_.end()) return "user " + std::to_string(command.userId) + " is not on line";
  const Client& client = clients_[online->second];
  const int chair = client.Entered() ? client.table->ChairOf(command.userId) : -1;
  if (chair < 0) return "user " + std::to_string(command.userId) + " is not seated";
  // Both lists have eight places indexed by chair. Those past the table's chairs stay zero, and
  // only the firing player's chair gets points.
  int32_t users[8] = {}, points[8] = {};
  for (int c = 0; c < kChairs; ++c) users[c] = client.table->seat(c).userId;
  points[chair] = command.values[0];
  NotifyTable(*client.table, NTF_AMULET, AmuletRecord(users, points));
  KslLogPrintf("control: the amulet of user %d gives %d points", command.userId, command.values[0]);
  return {};
}

}  // namespace vemo_server
