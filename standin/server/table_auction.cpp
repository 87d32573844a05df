// An auction table's opening: the chairs bid points for the bank in turn, the highest bidder
// becomes the banker alone and calls the trump with one of its level cards (the server calls
// the spade level card for a banker who does not); the bury and the play follow as at other
// tables.

#include <cstring>

#include "rules/vemo/deal_steps.h"
#include "standin/server/server_codes.h"
#include "standin/server/table_deal.h"

namespace vemo_server {
namespace {

DealVerdict Accept() { return {RSP_SUCCESS, {}, {}}; }

template <typename T>
std::vector<uint8_t> Bytes(const T& record) {
  std::vector<uint8_t> bytes(sizeof(T));
  std::memcpy(bytes.data(), &record, sizeof(T));
  return bytes;
}

}  // namespace

void CTableDeal::StartAuction() {
  firstBidder_ = (lastBanker_ + 1) % kVemoChairs;
  passed_ = 0;
  highest_ = 0;
  highestChair_ = -1;
  rules_.SetStatus(TABLE_STATUS_RUNNING | TABLE_STATUS_BIDDING);
  rules_.SetCurrentChairTimed(firstBidder_, rules_.GetTableState()->head.callWait);
}

DealVerdict CTableDeal::Bid(int chair, const BidRequest& request) {
  if (Phase() != DealPhase::kAuction) return Refused("no bids now");
  if (chair != rules_.GetCurrentChair()) return Refused("not this chair's bid");
  const bool pass = request.kind == 1;
  if (!pass) {
    if (request.kind != 0) return Refused("bid kind " + std::to_string(request.kind));
    const int32_t value = request.value;
    if (value < kBidLowest || value > kBidHighest) {
      return Refused("bid " + std::to_string(value) + " outside " + std::to_string(kBidLowest) +
                     ".." + std::to_string(kBidHighest));
    }
    if (value % kBidStep != 0) return Refused("bid " + std::to_string(value) + " off the steps");
    if (value <= highest_) {
      return Refused("bid " + std::to_string(value) + " not above " + std::to_string(highest_));
    }
  }
  BidRecord record{};
  const PlayerRecord* player = rules_.GetChairPlayer(chair);
  record.userId = player ? player->userId : 0;
  record.chair = chair;
  record.pass = pass ? 1 : 0;
  if (pass) {
    passed_ |= 1u << chair;
    record.value = highest_;
  } else {
    highest_ = request.value;
    highestChair_ = chair;
    record.value = highest_;
  }
  Broadcast(NTF_BID, Bytes(record));
  const uint32_t all = (1u << kVemoChairs) - 1;
  if (passed_ == all) {
    // Nobody bid: the first bidder takes the bank at the lowest bid.
    highest_ = kBidLowest;
    EndAuction(firstBidder_);
  } else if (highestChair_ >= 0 && (passed_ | (1u << highestChair_)) == all) {
    EndAuction(highestChair_);
  } else {
    int next = chair;
    do {
      next = (next + 1) % kVemoChairs;
    } while (passed_ & (1u << next));
    rules_.SetCurrentChairTimed(next, rules_.GetTableState()->head.callWait);
  }
  return Accept();
}

void CTableDeal::EndAuction(int winner) {
  lastBanker_ = winner;
  rules_.SetBanker(winner);
  rules_.SetStatus(TABLE_STATUS_RUNNING | TABLE_STATUS_CALL_TRUMP);
  rules_.SetCurrentChairTimed(winner, rules_.GetTableState()->head.callWait);
  BidEndRecord record{};
  record.banker = winner;
  record.currentChair = winner;
  record.status = rules_.GetStatus();
  record.value = highest_;
  Broadcast(NTF_BID_END, Bytes(record));
}

DealVerdict CTableDeal::TrumpCard(int chair, const TrumpCardRequest& request) {
  if (Phase() != DealPhase::kAuctionTrump) return Refused("no trump call now");
  if (chair != rules_.GetBanker()) return Refused("only the banker calls the trump");
  const CardId card = request.card;
  if (auto why = CheckHeld(chair, &card, 1)) return Refused(*why);
  const int suit = rules_.GetCardSuit(card);
  const int value = rules_.GetCardValue(card);
  if (!rules_.IsLevelCard(suit, value, rules_.GetCurrentLevel())) {
    return Refused("card " + std::to_string(card) + " is no level card");
  }
  if (request.suit != suit || request.value != value) {
    return Refused("suit " + std::to_string(request.suit) + " value " +
                   std::to_string(request.value) + " are not those of card " +
                   std::to_string(card));
  }
  if (request.count != 1 || request.secondCard != -1) return Refused("a call of one card only");
  FixTrump(card, chair);
  return Accept();
}

CardId CTableDeal::SystemTrumpCard() const {
  for (CardId card = 0; card < kVemoCardCount; ++card) {
    if (rules_.GetCardSuit(card) == SUIT_SPADES &&
        rules_.IsLevelCard(SUIT_SPADES, rules_.GetCardValue(card), rules_.GetCurrentLevel())) {
      return card;
    }
  }
  return kNoCard;
}

void CTableDeal::FixTrump(CardId card, int caller) {
  const int banker = rules_.GetBanker();
  rules_.SetTrump(rules_.GetCardSuit(card), rules_.GetCurrentLevel());
  rules_.SetStatus(TABLE_STATUS_RUNNING);
  VemoEnterBuryPhase(rules_);
  // The banker sees the bottom it takes in its table state first.
  std::vector<uint8_t> state(kTableStateSize);
  rules_.BuildTableState(state.data(), state.size(), banker, 0);
  sink_.SendTo(banker, NTF_TABLE_STATE, std::move(state));
  Broadcast(NTF_TRUMP_FIXED, Bytes(AuctionTrumpRecord{banker, caller, card}));
}

bool CTableDeal::ActInAuction(int chair) {
  if (Phase() == DealPhase::kAuction) {
    // An automatic player opens the auction at the lowest bid and passes on any bid.
    BidRequest bid{};
    if (highestChair_ < 0) {
      bid.value = kBidLowest;
    } else {
      bid.kind = 1;
    }
    return Bid(chair, bid).Accepted();
  }
  // An automatic banker calls with its first level card, else leaves the call to the server.
  CardId hand[kVemoMaxHand];
  const int held = rules_.GetHandCards(chair, hand);
  for (int i = 0; i < held; ++i) {
    const int suit = rules_.GetCardSuit(hand[i]);
    const int value = rules_.GetCardValue(hand[i]);
    if (!rules_.IsLevelCard(suit, value, rules_.GetCurrentLevel())) continue;
    TrumpCardRequest call{};
    call.card = hand[i];
    call.suit = suit;
    call.value = value;
    call.count = 1;
    call.secondCard = -1;
    return TrumpCard(chair, call).Accepted();
  }
  FixTrump(SystemTrumpCard(), -1);
  return true;
}

}  // namespace vemo_server
