// The deals of one playing table, apart from the wire: it checks each chair's request against
// the rules object, applies it with the shared server-side steps, and hands every notification
// to a sink, which sends it to the table's audience (built per recipient where cards are
// hidden). The automatic player of a chair and the server's time-out make their choices here
// too, so every chair's move goes through the same checks.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "rules/vemo/auto_player.h"
#include "rules/vemo/vemo_rules.h"
#include "standin/server/auction_records.h"
#include "standin/server/deal_records.h"

namespace vemo_server {

// Where a deal's notifications go. build answers the body for one recipient: a chair, or a
// looker-on of a chair.
class IDealSink {
 public:
  using BodyFor = std::function<std::vector<uint8_t>(int chair, bool lookOn)>;
  virtual ~IDealSink() = default;
  virtual void Send(uint32_t code, const BodyFor& build) = 0;
  // To the chair's player alone; a sink without single recipients drops it.
  virtual void SendTo(int /*chair*/, uint32_t /*code*/, std::vector<uint8_t> /*body*/) {}
};

// What a request gets: RSP_SUCCESS, or the refusal with its reason for the log; a refused
// throw carries the forced part.
struct DealVerdict {
  uint32_t code = 0;
  std::string why;
  std::vector<uint8_t> data;

  bool Accepted() const;
};

// kAuction and kAuctionTrump: an auction table's bids and its banker's trump call.
enum class DealPhase {
  kNone,
  kAuction,
  kAuctionTrump,
  kCalls,
  kReturns,
  kTribute,
  kReturnTribute,
  kBury,
  kPlay,
  kOver
};

class CTableDeal {
 public:
  // auction: the deals open with bids (table_auction.cpp) in place of the calls.
  CTableDeal(CVemoRules& rules, IDealSink& sink, bool auction = false);

  // Starts the next deal: the first one of the game, or the one after the last result. Sends
  // each audience member its start block. False when the rules refuse to start.
  bool Start();

  DealPhase Phase() const;
  bool Over() const { return Phase() == DealPhase::kOver; }
  // Bit per chair that must act now.
  uint32_t Actors() const;
  // The seconds the current phase gives the chairs that must act.
  int PhaseWaitSeconds() const;

  DealVerdict Call(int chair, const CallRecord& call);
  DealVerdict ReturnCards(int chair, const ReturnCardsRecord& returned);
  DealVerdict Exchange(int chair, const TributeRequest& request, bool returnTribute);
  DealVerdict Bury(int chair, const BuryRecord& bury);
  DealVerdict Play(int chair, const PlayRecord& play);
  DealVerdict Bid(int chair, const BidRequest& bid);
  DealVerdict TrumpCard(int chair, const TrumpCardRequest& call);
  bool auction() const { return auction_; }
  // The highest bid of the auction so far, 0 before the first.
  int32_t highestBid() const { return highest_; }

  // The chair's own choice in this phase (the automatic player's, and the time-out's default):
  // false when the chair has nothing to do now.
  bool ActFor(int chair);
  // The phase's default choice when the chair's time ran out: a pass in the calls, else the
  // automatic player's choice.
  bool DefaultFor(int chair);

  // Why the last refused move was refused.
  const std::string& lastRefusal() const { return lastRefusal_; }
  const ResultBlock& lastResult() const { return lastResult_; }
  int deals() const { return deals_; }

 private:
  DealVerdict Refused(std::string why);
  // byRules: the rules' check of the choice applies (to a client's cards; the automatic
  // player's fallback, when the hand has no such choice, is taken as it is).
  DealVerdict Return(int chair, const ReturnCardsRecord& returned, bool byRules);
  void Broadcast(uint32_t code, std::span<const uint8_t> body);
  // An exchange phase that nobody has (left) to act in gives way to the next one.
  void SkipFinishedPhases();
  // The status word cut to the bits of the phase that follows the calls: what the trump-fixed
  // notice carries (the exchange notices carry the whole word).
  int32_t NextPhaseBits() const;
  void SendTrumpFixed();
  void SendPlayStart(const CardId* dealtBottom, const CardId* buried);
  void AfterExchange(int chair, bool returnTribute, const VemoTributeCards& move);
  // The cards are 1..max distinct ids held by the chair, none listed in `excluded` (64 slots).
  std::optional<std::string> CheckHeld(int chair, const CardId* cards, int count,
                                       const int32_t* excluded = nullptr) const;
  void FinishDeal();
  // ---- The auction (table_auction.cpp) ----
  void StartAuction();
  void EndAuction(int winner);
  // The trump of the card's suit, called by the chair (-1: the server); the bury follows.
  void FixTrump(CardId card, int caller);
  // The spade level card, which the server calls for a banker who does not.
  CardId SystemTrumpCard() const;
  bool ActInAuction(int chair);

  CVemoRules& rules_;
  IDealSink& sink_;
  bool started_ = false;
  bool over_ = false;
  int deals_ = 0;
  uint32_t exchanged_ = 0;  // chairs that gave in this exchange phase
  int forcedChair_ = -1;    // a refused throw's chair, which must play the forced part next
  std::vector<CardId> forced_;
  std::string lastRefusal_;
  ResultBlock lastResult_{};
  const bool auction_;
  int lastBanker_ = -1;
  int firstBidder_ = 0;
  uint32_t passed_ = 0;  // chairs that passed in this auction
  int32_t highest_ = 0;
  int highestChair_ = -1;
};

}  // namespace vemo_server
