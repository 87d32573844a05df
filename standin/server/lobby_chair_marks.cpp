// The chairs' marks the table state carries (auto-play 0x10, off line 0x8) and what the
// server does with the table messages it reads: a client's time-out and its return on line.
// Between deals the tables hear when their boards change.

#include "net/base/ksl_log.h"
#include "rules/table_rules.h"
#include "rules/vemo/vemo_rules.h"
#include "standin/server/lobby.h"
#include "standin/server/server_codes.h"
#include "standin/server/table_deal.h"

namespace vemo_server {

void CServerLobby::MarkChair(CServerTable& table, int chair, int32_t flag, bool on) {
  CVemoRules* rules = table.rules();
  if (rules == nullptr || chair < 0 || chair >= kChairs) return;
  const int32_t flags = rules->GetChairFlags(chair);
  rules->SetChairFlags(chair, on ? flags | flag : flags & ~flag);
}

void CServerLobby::ActOnTableMessage(CServerTable& table, const Client& client, int32_t code) {
  if (client.lookOn) return;
  switch (code) {
    case TMSG_AUTOPLAY_ON:
    case TMSG_AUTOPLAY_OFF:
      MarkChair(table, client.chair, CHAIR_FLAG_10, code == TMSG_AUTOPLAY_ON);
      return;
    case TMSG_TIMEOUT:
      TimeOutFrom(table, client.chair);
      return;
    case TMSG_BACK_ONLINE: {
      CVemoRules* rules = table.rules();
      if (rules == nullptr || (rules->GetChairFlags(client.chair) & CHAIR_FLAG_OFFLINE) == 0) {
        return;
      }
      MarkChair(table, client.chair, CHAIR_FLAG_OFFLINE, false);
      const int32_t chair = client.chair;
      SendTableMessage(table, client.userId, TMSG_PLAYER_BACK,
                       {reinterpret_cast<const uint8_t*>(&chair), sizeof chair});
      return;
    }
    default:
      return;
  }
}

void CServerLobby::TimeOutFrom(CServerTable& table, int chair) {
  CTableDeal* deal = table.deal();
  KslLogPrintf("room %d table %d: chair %d reports its clock ran out", table.roomId(),
               table.number(), chair);
  if (!table.Playing() || deal == nullptr || deal->Over()) return;
  // Only the chair whose move is awaited, only once its wait has run out, only once a wait.
  if ((deal->Actors() & (1u << chair)) == 0 || table.timeoutTaken() ||
      std::chrono::steady_clock::now() < table.waitEnds()) {
    return;
  }
  table.timeoutTaken() = true;
  KslLogPrintf("room %d table %d: the server chooses for chair %d at once", table.roomId(),
               table.number(), chair);
  deal->DefaultFor(chair);
  DriveDeal(table);
}

void CServerLobby::RefreshBoardsBetweenDeals(CServerTable& table) {
  if (table.Playing() || table.rules() == nullptr) return;
  NotifyTable(table, NTF_BOARDS_REFRESH, {});
}

}  // namespace vemo_server
