// The control's autoplay: the server plays a user's chair as it plays its automatic players',
// while the user stays on line and hears every notification of the table.
#include "net/base/ksl_log.h"
#include "standin/server/lobby.h"

namespace vemo_server {

std::string CServerLobby::PlayForUser(int32_t user_id) {
  playedForUsers_.insert(user_id);
  KslLogPrintf("control: the server plays the chair of user %d", user_id);
  const auto held = seated_.find(user_id);
  if (held == seated_.end()) return {};
  CServerTable* table = FindTable(held->second->roomId(), held->second->number());
  if (table == nullptr) return {};
  for (int chair = 0; chair < kChairs; ++chair) {
    if (table->seat(chair).userId == user_id) table->seat(chair).playedForUser = true;
  }
  if (table->Playing()) DriveDeal(*table);
  return {};
}

}  // namespace vemo_server
