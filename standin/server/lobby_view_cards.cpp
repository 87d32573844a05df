// A looker-on asks the player of the chair he watches to show the hand: the ask goes to that
// player, the answer to the whole table, and an allowed looker-on alone gets the hand, again
// after each play of that chair, until the deal ends. No one else ever sees a held card.

#include <algorithm>
#include <cstring>

#include "net/base/ksl_log.h"
#include "standin/server/lobby.h"
#include "standin/server/server_codes.h"
#include "standin/server/table_deal.h"

namespace vemo_server {
namespace {

// The watched player's answer as the table sees it.
struct ViewAnswerNotice {
  RequestHead head;  // the answering player
  int32_t askerId;   // 16
  int32_t allow;     // 20
  int32_t words24[4];
};
static_assert(sizeof(ViewAnswerNotice) == 40);

bool DealRuns(CServerTable& table) {
  return table.Playing() && table.deal() != nullptr && !table.deal()->Over();
}

}  // namespace

bool CServerLobby::IsAnonymousRoom(int32_t roomId) const {
  return std::find(config_.anonymousRooms.begin(), config_.anonymousRooms.end(), roomId) !=
         config_.anonymousRooms.end();
}

void CServerLobby::OnViewCardsAsk(const Request& request, Client& client) {
  const RequestHead head = *ReadRecord<RequestHead>(request.body);
  if (!HeadMatches(request, client, head)) return;
  CServerTable& table = *client.table;
  if (!client.lookOn) {
    Refuse(request, RSP_FAILED, "only a looker-on asks to see a hand");
    return;
  }
  if (IsAnonymousRoom(table.roomId())) {
    Refuse(request, RSP_FAILED, "an anonymous room shows no hands");
    return;
  }
  if (!DealRuns(table)) {
    Refuse(request, RSP_FAILED, "no deal runs at the table");
    return;
  }
  const Seat& seat = table.seat(client.chair);
  if (seat.automatic || !seat.Online()) {
    Refuse(request, RSP_FAILED, "nobody answers for chair " + std::to_string(client.chair));
    return;
  }
  std::vector<ViewGrant>& grants = table.viewGrants();
  std::erase_if(grants, [&](const ViewGrant& g) { return g.askerId == client.userId; });
  grants.push_back(ViewGrant{client.userId, request.token, client.chair, false});
  Reply(request, RSP_SUCCESS);
  const RequestHead asker = HeadOf(client);
  Notify(seat.token, NTF_VIEW_CARDS_ASK, BytesOf(asker));
}

void CServerLobby::OnViewCardsAnswer(const Request& request, Client& client) {
  const HeadPairRecord answer = *ReadRecord<HeadPairRecord>(request.body);
  if (!HeadMatches(request, client, answer.head)) return;
  CServerTable& table = *client.table;
  if (!IsPlayer(client)) {
    Refuse(request, RSP_FAILED, "a looker-on does not answer for a hand");
    return;
  }
  if (!DealRuns(table)) {
    Refuse(request, RSP_FAILED, "no deal runs at the table");
    return;
  }
  std::vector<ViewGrant>& grants = table.viewGrants();
  const auto grant = std::find_if(grants.begin(), grants.end(), [&](const ViewGrant& g) {
    return g.askerId == answer.target && !g.allowed;
  });
  if (grant == grants.end()) {
    Refuse(request, RSP_FAILED, "no ask of user " + std::to_string(answer.target) + " waits");
    return;
  }
  if (grant->chair != client.chair) {
    Refuse(request, RSP_FAILED,
           "user " + std::to_string(answer.target) + " asked chair " +
               std::to_string(grant->chair) + ", not " + std::to_string(client.chair));
    return;
  }
  const bool allow = answer.value != 0;
  if (allow) {
    grant->allowed = true;
  } else {
    grants.erase(grant);
  }
  Reply(request, RSP_SUCCESS);
  ViewAnswerNotice notice{};
  notice.head = HeadOf(client);
  notice.askerId = answer.target;
  notice.allow = allow ? 1 : 0;
  NotifyTable(table, NTF_VIEW_CARDS_ANSWER, BytesOf(notice));
  if (allow) SendViewedCards(table, client.chair);
}

void CServerLobby::SendViewedCards(CServerTable& table, int chair) {
  if (!table.rules() || chair < 0 || chair >= kChairs) return;
  CardId hand[kVemoMaxHand];
  const int count = std::clamp(table.rules()->GetHandCards(chair, hand), 0, kVemoMaxHand);
  // +0 the chair's user, +4 the chair, +8 the count, +12 the ids.
  std::vector<uint8_t> body(12 + 4 * static_cast<size_t>(count));
  const int32_t words[3] = {table.seat(chair).userId, chair, count};
  std::memcpy(body.data(), words, sizeof words);
  std::memcpy(body.data() + sizeof words, hand, 4 * static_cast<size_t>(count));
  for (const ViewGrant& g : table.viewGrants()) {
    if (!g.allowed || g.chair != chair) continue;
    if (holding_) {
      held_.push_back({g.token, NTF_VIEWED_CARDS, body});
    } else {
      Notify(g.token, NTF_VIEWED_CARDS, body);
    }
  }
}

}  // namespace vemo_server
