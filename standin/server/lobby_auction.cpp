// The bids and the banker's trump call of an auction room's tables.

#include <cstring>

#include "standin/server/lobby.h"
#include "standin/server/server_codes.h"
#include "standin/server/table_deal.h"

namespace vemo_server {

// Passes the bids and trump calls of auction rooms on to the deal of the sender's table. Both
// handlers get that deal from AuctionDealOf, which refuses any other room and then applies the
// checks of DealOf, so on null they just return. The move itself runs inside Answer. A room with
// no entry in roomRules counts as no auction room.
bool CServerLobby::AuctionRoom(int32_t roomId) const {
  const auto rules = config_.roomRules.find(roomId);
  return rules != config_.roomRules.end() && rules->second.auction != 0;
}

CTableDeal* CServerLobby::AuctionDealOf(const Request& request, const Client& client) {
  if (!AuctionRoom(client.table->roomId())) {
    Refuse(request, RSP_UNSUPPORTED, "not offered outside auction rooms");
    return nullptr;
  }
  return DealOf(request, client);
}

void CServerLobby::OnBid(const Request& request, Client& client) {
  CTableDeal* deal = AuctionDealOf(request, client);
  if (!deal) return;
  BidRequest bid{};
  std::memcpy(&bid, request.body.data(), sizeof bid);
  Answer(request, [&] { return deal->Bid(client.chair, bid); });
}

void CServerLobby::OnTrumpCard(const Request& request, Client& client) {
  CTableDeal* deal = AuctionDealOf(request, client);
  if (!deal) return;
  TrumpCardRequest call{};
  std::memcpy(&call, request.body.data(), sizeof call);
  Answer(request, [&] { return deal->TrumpCard(client.chair, call); });
}

}  // namespace vemo_server
