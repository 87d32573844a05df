// A looker-on asks the player of the chair he watches to show the hand: the ask goes to that
// player, the answer (to an ask, or given from the player's list unasked) to that looker-on, and
// an allowed looker-on alone gets the hand, again after each play of that chair, until the deal
// ends or the player forbids it again. No one else ever sees a held card.

#include <algorithm>
#include <cstring>

#include "net/base/ksl_log.h"
#include "standin/server/lobby.h"
#include "standin/server/server_codes.h"
#include "standin/server/table_deal.h"

namespace vemo_server {
namespace {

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
  if (IsAnonymousRoom(table.roomId())) {
    Refuse(request, RSP_FAILED, "an anonymous room shows no hands");
    return;
  }
  if (!DealRuns(table)) {
    Refuse(request, RSP_FAILED, "no deal runs at the table");
    return;
  }
  if (answer.value != 0 && answer.value != 1) {
    Refuse(request, RSP_FAILED, "answer " + std::to_string(answer.value));
    return;
  }
  // The player answers an ask, or allows or forbids a looker-on of his chair on his own.
  const auto lookOn = std::find_if(table.lookOns().begin(), table.lookOns().end(),
                                   [&](const LookOn& l) { return l.userId == answer.target; });
  if (lookOn == table.lookOns().end() || lookOn->chair != client.chair) {
    Refuse(request, RSP_FAILED,
           "user " + std::to_string(answer.target) + " does not watch chair " +
               std::to_string(client.chair));
    return;
  }
  const bool allow = answer.value != 0;
  std::vector<ViewGrant>& grants = table.viewGrants();
  std::erase_if(grants, [&](const ViewGrant& g) { return g.askerId == answer.target; });
  if (allow) grants.push_back(ViewGrant{answer.target, lookOn->token, client.chair, true});
  KslLogPrintf("user %d %s user %d to see the hand of chair %d", client.userId,
               allow ? "allows" : "forbids", answer.target, client.chair);
  Reply(request, RSP_SUCCESS);
  // The looker-on alone hears it, in the answer's own 40 bytes; the player shows it himself.
  Notify(lookOn->token, NTF_VIEW_CARDS_ANSWER, request.body.first(sizeof(HeadPairRecord)));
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
