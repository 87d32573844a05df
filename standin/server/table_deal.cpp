/*
 * Runs one table's deals as a state machine whose phase is read from the rules object's status
 * word, not stored here. A request is tested for phase, chair and cards, copied into a clean
 * record, applied through the rules, and then announced through the sink; a refusal returns before
 * anything is applied. Finished or empty exchange phases are skipped before the notice is built,
 * so the status it carries belongs to the phase that really comes next. The automatic choices at
 * the end submit ordinary requests to the same methods. Cards are hidden per recipient while a
 * notice is built, with -1 standing for a card not shown.
 */
#include "standin/server/table_deal.h"

#include <algorithm>
#include <optional>
#include <cstring>

#include "rules/vemo/deal_steps.h"
#include "standin/server/server_codes.h"

namespace vemo_server {
namespace {

// The phases that can follow the calls. NextPhaseBits masks the status word with this, so the
// running bit and the call bits do not reach the trump-fixed notice.
constexpr int32_t kPhaseBits = TABLE_STATUS_RETURN_CARDS | TABLE_STATUS_TRIBUTE |
                               TABLE_STATUS_RETURN_TRIBUTE | TABLE_STATUS_BURY_BOTTOM |
                               TABLE_STATUS_PLAY;

DealVerdict Accept() { return {RSP_SUCCESS, {}, {}}; }

// Copies the record's memory as it lies, so T must be trivially copyable and its layout is the
// layout of the message body.
template <typename T>
std::vector<uint8_t> Bytes(const T& record) {
  std::vector<uint8_t> bytes(sizeof(T));
  std::memcpy(bytes.data(), &record, sizeof(T));
  return bytes;
}

}  // namespace

// A throw answered with RSP_THROW_FAILED counts as not accepted, although it changes forcedChair_
// and forced_; ActFor therefore looks at the code itself.
bool DealVerdict::Accepted() const { return code == RSP_SUCCESS; }

DealVerdict CTableDeal::Refused(std::string why) {
  // Copied first, because the next line moves the string away.
  lastRefusal_ = why;
  return {RSP_FAILED, std::move(why), {}};
}

// Both references are kept, so the rules object and the sink must outlive the deal.
CTableDeal::CTableDeal(CVemoRules& rules, IDealSink& sink, bool auction)
    : rules_(rules), sink_(sink), auction_(auction) {}

bool CTableDeal::Start() {
  // From the second deal on, the rules take over the table of the last result before they start
  // again; on the first deal there is no result to continue from.
  if (started_) rules_.ContinueGame(&lastResult_.table, 0);
  StartGameArgs args;
  args.baseScore = 1;
  int failed = -1;
  // A refused start leaves over_ and the other members as they were, and sends nothing.
  if (rules_.StartGame(&failed, args) != START_OK) return false;
  started_ = true;
  over_ = false;
  exchanged_ = 0;
  forcedChair_ = -1;
  forced_.clear();
  // Opened before the start blocks are built, so that they show the table with its auction already
  // begun.
  if (auction_) StartAuction();
  sink_.Send(NTF_GAME_START, [this](int chair, bool lookOn) {
    std::vector<uint8_t> block(kStartBlockSize);
    rules_.BuildStartBlock(block.data(), block.size(), chair, lookOn ? 1 : 0);
    return block;
  });
  return true;
}

// The order of the tests matters. TABLE_STATUS_CALL_TRUMP serves two phases: with auction_ set it
// gives kAuctionTrump, otherwise kCalls. over_ comes first because it is this object's own flag
// and overrides whatever the status word still says.
DealPhase CTableDeal::Phase() const {
  if (over_) return DealPhase::kOver;
  const int32_t status = rules_.GetStatus();
  if (!started_ || !(status & TABLE_STATUS_RUNNING)) return DealPhase::kNone;
  if (auction_ && (status & TABLE_STATUS_BIDDING)) return DealPhase::kAuction;
  if (auction_ && (status & TABLE_STATUS_CALL_TRUMP)) return DealPhase::kAuctionTrump;
  if (status & TABLE_STATUS_CALL_TRUMP) return DealPhase::kCalls;
  if (status & TABLE_STATUS_RETURN_CARDS) return DealPhase::kReturns;
  if (status & TABLE_STATUS_TRIBUTE) return DealPhase::kTribute;
  if (status & TABLE_STATUS_RETURN_TRIBUTE) return DealPhase::kReturnTribute;
  if (status & TABLE_STATUS_BURY_BOTTOM) return DealPhase::kBury;
  if (status & TABLE_STATUS_PLAY) return DealPhase::kPlay;
  return DealPhase::kNone;
}

uint32_t CTableDeal::Actors() const {
  CVemoRules& rules = rules_;
  switch (Phase()) {
    case DealPhase::kAuction:
    case DealPhase::kCalls:
    case DealPhase::kPlay:
      return 1u << rules.GetCurrentChair();
    case DealPhase::kReturns:
      // The answer to shown cards comes from the chair that called last, not from the current
      // chair.
      return 1u << rules.GetDealState()->latestCaller;
    case DealPhase::kAuctionTrump:
    case DealPhase::kBury:
      return 1u << rules.GetBanker();
    case DealPhase::kTribute:
    case DealPhase::kReturnTribute: {
      int chairs[2];
      const int n = VemoExchangeOrder(rules, Phase() == DealPhase::kTribute, chairs);
      uint32_t bits = 0;
      for (int i = 0; i < n; ++i) bits |= 1u << chairs[i];
      // Chairs that have already given drop out. If chairs 1 and 3 exchange, bits is 2 + 8 = 10;
      // once chair 1 has given, exchanged_ is 2 and only 8, chair 3, remains. Zero tells
      // SkipFinishedPhases that the phase is done.
      return bits & ~exchanged_;
    }
    default:
      return 0;
  }
}

// Read after the state has moved on, the result is the time of the next chair to act, which is how
// Play uses it. Phases without actors give 0.
int CTableDeal::PhaseWaitSeconds() const {
  const StartBlock& head = rules_.GetTableState()->head;
  switch (Phase()) {
    case DealPhase::kAuction:
    case DealPhase::kAuctionTrump:
    case DealPhase::kCalls:
      return head.callWait;
    case DealPhase::kReturns:
      return head.returnWait;
    case DealPhase::kTribute:
    case DealPhase::kReturnTribute:
      return head.tributeWait;
    case DealPhase::kBury:
      return head.bottomWait;
    case DealPhase::kPlay:
      // A lead has the first-throw time, as the clients' clocks give it; a follow the other.
      return rules_.GetDealState()->trickPlayCount == 0 ? head.firstThrowTime
                                                        : rules_.GetRoomSettings().otherThrowTime;
    default:
      return 0;
  }
}

// Loops because one finished phase can lead straight into another with nobody to act, for example
// a tribute phase without givers followed by an equally empty return. It stops at the first phase
// that waits for a chair, and relies on each helper to change the status.
void CTableDeal::SkipFinishedPhases() {
  for (;;) {
    const DealPhase phase = Phase();
    if (phase == DealPhase::kReturns && !VemoReturnsPending(rules_)) {
      VemoEndReturns(rules_);
    } else if (phase == DealPhase::kTribute && Actors() == 0) {
      VemoBeginReturnTribute(rules_);
    } else if (phase == DealPhase::kReturnTribute && Actors() == 0) {
      VemoEnterBuryPhase(rules_);
    } else {
      return;
    }
    // Every phase starts with nobody marked as having given. Otherwise a chair that gave tribute
    // would be masked out of Actors in the return phase.
    exchanged_ = 0;
  }
}

int32_t CTableDeal::NextPhaseBits() const { return rules_.GetStatus() & kPhaseBits; }

void CTableDeal::Broadcast(uint32_t code, std::span<const uint8_t> body) {
  const std::vector<uint8_t> bytes(body.begin(), body.end());
  // The lambda holds a reference to the local bytes, so a sink must call the builder before Send
  // returns. The same holds for the other notices built from locals.
  sink_.Send(code, [&bytes](int, bool) { return bytes; });
}

// Answers the reason for a refusal, or nullopt when every card passes. A count of zero or less
// passes without looking at a card, so the callers settle the count first, also because nothing
// here knows the length of the array.
std::optional<std::string> CTableDeal::CheckHeld(int chair, const CardId* cards, int count,
                                                 const int32_t* excluded) const {
  bool seen[kVemoCardCount] = {};
  for (int i = 0; i < count; ++i) {
    const CardId card = cards[i];
    // Must precede the next test, which uses the card as an index into seen.
    if (card < 0 || card >= kVemoCardCount) return "card " + std::to_string(card) + " is no card";
    if (seen[card]) return "card " + std::to_string(card) + " twice";
    seen[card] = true;
    const DealCardRecord* rec = rules_.FindCardRecord(card);
    if (!rec || rec->state != CARD_STATE_HAND || rec->owner != chair) {
      return "card " + std::to_string(card) + " is not in the hand";
    }
    if (excluded && IsValueInArray(excluded, 64, card)) {
      return "card " + std::to_string(card) + " was exchanged already";
    }
  }
  return std::nullopt;
}

// ---- Calls ------------------------------------------------------------------------------------

DealVerdict CTableDeal::Call(int chair, const CallRecord& request) {
  if (Phase() != DealPhase::kCalls) return Refused("no calls now");
  if (chair != rules_.GetCurrentChair()) return Refused("not this chair's call");
  // Built from zero rather than copied whole, so that only fields set here reach the rules and the
  // broadcast.
  CallRecord call{};
  std::memcpy(&call, &request, 16);  // the head the lobby checked
  // The chair and the pass flag are written after the head is copied, so the caller's chair wins
  // over the one in the request and pass is exactly 0 or 1.
  call.chair = chair;
  call.pass = request.pass ? 1 : 0;
  if (call.pass) {
    if (request.cardCount != 0) return Refused("a pass that shows cards");
  } else {
    // Bounds the count before it drives the copy below.
    if (request.cardCount < 1 || request.cardCount > 4) {
      return Refused("a call of " + std::to_string(request.cardCount) + " cards");
    }
    call.cardCount = request.cardCount;
    std::copy(request.cards, request.cards + call.cardCount, call.cards);
    for (int i = 0; i < call.cardCount; ++i) {
      if (call.cards[i] < 0 || call.cards[i] >= kVemoCardCount) return Refused("not a card id");
      // Compares each card with those before it: for 5, 9, 5 the third card meets the first and
      // the call is refused.
      for (int j = 0; j < i; ++j) {
        if (call.cards[j] == call.cards[i]) return Refused("a card shown twice");
      }
    }
  }
  if (!rules_.CheckCallRecord(&call)) return Refused("the rules refuse the call");
  const bool ended = VemoApplyCall(rules_, call);
  // The call goes out before the trump notice, so the table sees the last call before what it led
  // to.
  Broadcast(NTF_TRUMP_CALL_MADE, Bytes(call));
  if (ended) SendTrumpFixed();
  return Accept();
}

void CTableDeal::SendTrumpFixed() {
  // The bottom is saved before the calls are settled, because settling hands these cards out; the
  // records read further down then show them in their new places.
  CardId bottom[kVemoBottomCards];
  std::copy(rules_.GetBottomCards(), rules_.GetBottomCards() + kVemoBottomCards, bottom);
  VemoSettleCalls(rules_);
  SkipFinishedPhases();
  TrumpFixedRecord record{};
  record.banker = rules_.GetBanker();
  record.trump = rules_.GetTrump();
  record.phase = NextPhaseBits();
  std::memcpy(record.tributePlan, rules_.GetTributePlan(), sizeof record.tributePlan);
  // Play right after the calls means there is no bury, so the bottom was dealt round the chairs
  // instead of going to the banker.
  const bool dealtOut = Phase() == DealPhase::kPlay;
  for (int k = 0; k < kVemoBottomCards; ++k) {
    if (const DealCardRecord* rec = rules_.FindCardRecord(bottom[k])) record.bottom[k] = *rec;
  }
  // Each card of the bottom goes to a hand (dealt out: chair k mod 4; else the banker's):
  // only the chair that takes it sees its id.
  sink_.Send(NTF_TRUMP_FIXED, [&](int chair, bool lookOn) {
    TrumpFixedRecord own = record;
    for (int k = 0; k < kVemoBottomCards; ++k) {
      const int taker = dealtOut ? k % kVemoChairs : record.banker;
      if (lookOn || chair != taker) {
        own.bottom[k] = DealCardRecord{};
        // A cleared record alone would read as card 0, which is a valid id, hence the explicit -1.
        own.bottom[k].cardId = -1;
      }
    }
    return Bytes(own);
  });
}

// ---- Returned cards ---------------------------------------------------------------------------

DealVerdict CTableDeal::ReturnCards(int chair, const ReturnCardsRecord& request) {
  // Requests from a client always meet the rules' check; ActFor calls Return directly to leave it
  // out.
  return Return(chair, request, true);
}

DealVerdict CTableDeal::Return(int chair, const ReturnCardsRecord& request, bool byRules) {
  if (Phase() != DealPhase::kReturns) return Refused("no returned cards now");
  DealState& deal = *rules_.GetDealState();
  if (chair != deal.latestCaller) return Refused("only the latest caller returns cards");
  const int target = request.target;
  // The range is tested first, since target then indexes the calls. A chair cannot answer itself,
  // and a call without cards has nothing to answer.
  if (target < 0 || target >= kVemoChairs || target == chair || deal.calls[target].cardCount <= 0) {
    return Refused("chair " + std::to_string(target) + " shows no call to answer");
  }
  const int count = request.cardCount;
  // One card is returned for each card shown, so this also bounds the count for CheckHeld and the
  // copy.
  if (count != deal.calls[target].cardCount) {
    return Refused("returns " + std::to_string(count) + " cards for a call of " +
                   std::to_string(deal.calls[target].cardCount));
  }
  if (auto why = CheckHeld(chair, request.cards, count)) return Refused(*why);
  ReturnCardsRecord returned{};
  returned.chair = chair;
  returned.target = target;
  returned.cardCount = count;
  // Unused slots must be -1, as 0 is a card id.
  FillMinusOne(returned.cards, 4);
  std::copy(request.cards, request.cards + count, returned.cards);
  CardId hand[kVemoMaxHand];
  const int held = rules_.GetHandCards(chair, hand);
  if (byRules && !rules_.CheckReturnCardsChoice(&returned, &deal.calls[target], hand, held,
                                                rules_.GetTrump(), rules_.GetCurrentLevel())) {
    return Refused("the rules refuse these returned cards");
  }
  VemoReturnCards(rules_, returned);
  // Has to run before the record is filled, so that its status and tribute plan already describe
  // the next phase to wait for.
  SkipFinishedPhases();
  CardsReturnedRecord record{};
  record.chair = chair;
  std::copy(returned.cards, returned.cards + 4, record.cards);
  record.target = target;
  record.cardCount = count;
  record.status = rules_.GetStatus();
  std::memcpy(record.tributePlan, rules_.GetTributePlan(), sizeof record.tributePlan);
  // Shown face up at the table; a looker-on sees no card of a hand.
  sink_.Send(NTF_CARDS_RETURNED, [&](int, bool lookOn) {
    CardsReturnedRecord seen = record;
    if (lookOn) FillMinusOne(seen.cards, 4);
    return Bytes(seen);
  });
  return Accept();
}

// ---- Tribute and return tribute ---------------------------------------------------------------

DealVerdict CTableDeal::Exchange(int chair, const TributeRequest& request, bool returnTribute) {
  const DealPhase phase = returnTribute ? DealPhase::kReturnTribute : DealPhase::kTribute;
  if (Phase() != phase) return Refused(returnTribute ? "no return tribute now" : "no tribute now");
  // The range test guards the shift. A chair that has already given in this phase fails here as
  // well, because Actors leaves it out.
  if (chair < 0 || chair >= kVemoChairs || !(Actors() & (1u << chair))) {
    return Refused("this chair has nothing to hand over");
  }
  CVemoAutoPlayer player(rules_, chair);
  // The automatic player works out what this chair owes, and only the number of cards is taken
  // from its answer; no decision means 0.
  const std::optional<VemoTributeCards> own =
      returnTribute ? player.DecideReturnTribute() : player.DecideTribute();
  const int expected = own ? own->cardCount : 0;
  if (request.cardCount != expected) {
    return Refused("hands over " + std::to_string(request.cardCount) + " cards, not " +
                   std::to_string(expected));
  }
  // Reserved cards have already changed hands in this exchange and may not be handed on.
  if (auto why = CheckHeld(chair, request.cards, expected, rules_.GetReservedCards())) {
    return Refused(*why);
  }
  // The receiver comes from the giver's row of the tribute plan, never from the request.
  VemoTributeCards move{chair, rules_.GetTributePlan()[chair].partner, expected, {}};
  FillMinusOne(move.cards, 4);
  std::copy(request.cards, request.cards + expected, move.cards);
  AfterExchange(chair, returnTribute, move);
  return Accept();
}

void CTableDeal::AfterExchange(int chair, bool returnTribute, const VemoTributeCards& move) {
  VemoHandOver(rules_, move);
  // Marked before the skip, which asks Actors who is left. Chair 2 sets bit 4; if it was the last
  // giver, the skip moves on and clears the mask again.
  exchanged_ |= 1u << chair;
  SkipFinishedPhases();
  TributeRecord record{};
  record.chair = chair;
  std::copy(move.cards, move.cards + 4, record.cards);
  record.cardCount = move.cardCount;
  record.status = rules_.GetStatus();
  std::memcpy(record.tributePlan, rules_.GetTributePlan(), sizeof record.tributePlan);
  // Face down to everyone but the giver and the receiver; each plan row, too, only to its pair.
  const auto sees = [](int to, bool lookOn, int giver, int receiver) {
    return !lookOn && (to == giver || to == receiver);
  };
  sink_.Send(returnTribute ? NTF_RETURN_TRIBUTE : NTF_TRIBUTE, [&](int to, bool lookOn) {
    TributeRecord seen = record;
    if (!sees(to, lookOn, move.chair, move.target)) FillMinusOne(seen.cards, 4);
    // The plan holds the cards of other exchanges too, so each row is masked on its own. In a row
    // for chair 1 with partner 3, chairs 1 and 3 see the cards, while chairs 0 and 2 and all
    // lookers-on get -1.
    for (int row = 0; row < kVemoChairs; ++row) {
      TributePlanEntry& entry = seen.tributePlan[row];
      if (!sees(to, lookOn, row, entry.partner)) FillMinusOne(entry.cards, 4);
    }
    return Bytes(seen);
  });
}

// ---- The bury ---------------------------------------------------------------------------------

DealVerdict CTableDeal::Bury(int chair, const BuryRecord& request) {
  if (Phase() != DealPhase::kBury) return Refused("no bury now");
  if (chair != rules_.GetBanker()) return Refused("only the banker buries");
  if (request.cardCount != kVemoBottomCards) {
    return Refused("buries " + std::to_string(request.cardCount) + " cards");
  }
  BuryRecord bury = request;
  // Overwrites whatever chair the request named before the rules see the record.
  bury.chair = chair;
  if (!rules_.CheckBury(&bury)) return Refused("not eight distinct cards of hand and bottom");
  // Taken before FinishBury changes the table, so the notice can show the banker the bottom as
  // dealt beside the cards buried.
  CardId dealt[kVemoBottomCards];
  std::copy(rules_.GetBottomCards(), rules_.GetBottomCards() + kVemoBottomCards, dealt);
  if (!rules_.FinishBury(&bury)) return Refused("the rules refuse the bury");
  SendPlayStart(dealt, bury.cards);
  return Accept();
}

void CTableDeal::SendPlayStart(const CardId* dealtBottom, const CardId* buried) {
  const int banker = rules_.GetBanker();
  sink_.Send(NTF_PLAY_START, [&](int chair, bool lookOn) {
    PlayStartRecord record{};
    record.banker = banker;
    record.bottomCount = kVemoBottomCards;
    // Even a looker-on of the banker gets -1 for both sets of cards.
    const bool sees = !lookOn && chair == banker;
    for (int k = 0; k < kVemoBottomCards; ++k) {
      record.bottom[k] = sees ? dealtBottom[k] : -1;
      record.buried[k] = sees ? buried[k] : -1;
    }
    return Bytes(record);
  });
}

// ---- Plays ------------------------------------------------------------------------------------

DealVerdict CTableDeal::Play(int chair, const PlayRecord& request) {
  if (Phase() != DealPhase::kPlay) return Refused("no plays now");
  if (chair != rules_.GetCurrentChair()) return Refused("not this chair's turn");
  const int count = request.play.cardCount;
  // Bounds the count before the cards are read and copied.
  if (count < 1 || count > kMaxPlayCards) return Refused(std::to_string(count) + " cards");
  if (auto why = CheckHeld(chair, request.play.cards, count)) return Refused(*why);
  const bool forcedPart = forcedChair_ == chair;
  if (forcedPart) {
    // Both sides are sorted, so the order of the cards in the request does not matter: 9, 4
    // matches a forced part of 4, 9. Anything else is refused, and the forced part stays due.
    std::vector<CardId> played(request.play.cards, request.play.cards + count);
    std::sort(played.begin(), played.end());
    if (played != forced_) return Refused("the forced part of the refused throw is due");
  }
  PlayRecord play{};
  std::memcpy(&play, &request, 16);  // the head the lobby checked
  play.chair = chair;
  FillMinusOne(play.play.cards, kMaxPlayCards);
  play.play.cardCount = count;
  std::copy(request.play.cards, request.play.cards + count, play.play.cards);
  // The type is worked out from the cards and replaces whatever the request claimed.
  play.play.type = rules_.GetPlayType(play.play.cards, kMaxPlayCards, rules_.GetTrump(),
                                      rules_.GetCurrentLevel());
  // The check, the record and the turn read the clock once.
  std::optional<CTableRules::StepTime> step;
  // Held in an optional so it can be ended before the notices go out; an early return ends it too.
  step.emplace(rules_);
  // The forced part is what the rules chose themselves: it is recorded as it is.
  CardId out[kMaxPlayCards];
  const int checked = forcedPart ? 1 : rules_.CheckPlay(&play, out);
  if (checked == 0) return Refused("the rules refuse the play");
  // The throw was refused and out holds the cards the rules force instead, with negative slots
  // empty. Nothing is recorded and the turn does not move, so the same chair has to play again.
  if (checked == -1) {
    ForcedPartRecord forced{};
    FillMinusOne(forced.cards, kMaxForcedCards);
    forced_.clear();
    for (int i = 0; i < kMaxPlayCards; ++i) {
      if (out[i] >= 0) forced_.push_back(out[i]);
    }
    forced.cardCount = static_cast<int32_t>(std::min<size_t>(forced_.size(), kMaxForcedCards));
    // The answer keeps the order the rules gave; forced_ is sorted only afterwards, for the
    // comparison at the chair's next play.
    std::copy(forced_.begin(), forced_.begin() + forced.cardCount, forced.cards);
    std::sort(forced_.begin(), forced_.end());
    forcedChair_ = chair;
    // Everyone sees the attempted throw, but the forced part goes only into the verdict for the
    // chair that threw.
    Broadcast(NTF_THROW_FORCED, Bytes(play));
    return {RSP_THROW_FAILED, "the throw does not stand", Bytes(forced)};
  }
  forcedChair_ = -1;
  forced_.clear();
  if (rules_.RecordPlay(&play) != 0) return Refused("the rules did not record the play");
  const bool done = rules_.AdvanceTurn(&play) != 0;
  step.reset();
  // Filled in after the turn has advanced, because the wait depends on whether the next chair
  // leads or follows. A finished deal has no next chair.
  if (!done) play.words44[kNextSecondsWord] = PhaseWaitSeconds();
  Broadcast(NTF_CARDS_PLAYED, Bytes(play));
  // Comes after the broadcast, so the last cards reach the table before the result.
  if (done) FinishDeal();
  return Accept();
}

void CTableDeal::FinishDeal() {
  ResultBlock result{};
  // Without a result, over_ stays false, the deal is not counted and nothing is sent.
  if (!rules_.FinishGame(&result, sizeof result, 0, 0, 0, nullptr)) return;
  // Kept beyond the deal, as Start passes its table to the rules for the next one.
  lastResult_ = result;
  over_ = true;
  ++deals_;
  Broadcast(NTF_GAME_RESULT, Bytes(result));
}

// ---- Automatic choices ------------------------------------------------------------------------

bool CTableDeal::DefaultFor(int chair) {
  if (Phase() == DealPhase::kAuction && (Actors() & (1u << chair))) {
    BidRequest pass{};
    pass.kind = 1;
    return Bid(chair, pass).Accepted();
  }
  if (Phase() == DealPhase::kAuctionTrump && (Actors() & (1u << chair))) {
    // The caller -1 marks the trump as called by the server and not by the banker.
    FixTrump(SystemTrumpCard(), -1);
    return true;
  }
  if (Phase() == DealPhase::kCalls && (Actors() & (1u << chair))) {
    return Call(chair, CVemoAutoPlayer(rules_, chair).Pass()).Accepted();
  }
  return ActFor(chair);
}

bool CTableDeal::ActFor(int chair) {
  // The range test comes first because the chair is used as a shift.
  if (chair < 0 || chair >= kVemoChairs || !(Actors() & (1u << chair))) return false;
  CVemoAutoPlayer player(rules_, chair);
  switch (Phase()) {
    case DealPhase::kAuction:
    case DealPhase::kAuctionTrump:
      return ActInAuction(chair);
    case DealPhase::kCalls: {
      const std::optional<CallRecord> decided = player.DecideCall();
      if (!decided) return false;
      // If the decided call is refused, the chair passes, so that a bad choice does not hold up
      // the calls.
      if (Call(chair, *decided).Accepted()) return true;
      return Call(chair, player.Pass()).Accepted();
    }
    case DealPhase::kReturns: {
      const std::optional<ReturnCardsRecord> returned = player.DecideReturnCards();
      // Passes false for byRules, so the player's choice is taken even where the rules' check of
      // the choice would refuse it; the tests on target, count and held cards still apply.
      return returned && Return(chair, *returned, false).Accepted();
    }
    case DealPhase::kTribute:
    case DealPhase::kReturnTribute: {
      const bool back = Phase() == DealPhase::kReturnTribute;
      const std::optional<VemoTributeCards> move =
          back ? player.DecideReturnTribute() : player.DecideTribute();
      if (!move) return false;
      TributeRequest request{};
      request.cardCount = move->cardCount;
      std::copy(move->cards, move->cards + 4, request.cards);
      return Exchange(chair, request, back).Accepted();
    }
    case DealPhase::kBury: {
      const std::optional<BuryRecord> bury = player.DecideBury();
      return bury && Bury(chair, *bury).Accepted();
    }
    case DealPhase::kPlay: {
      PlayRecord request{};
      // A forced part is due, so it is sent back as stored and no new play is decided.
      if (forcedChair_ == chair) {
        request.play.cardCount = static_cast<int32_t>(forced_.size());
        std::copy(forced_.begin(), forced_.end(), request.play.cards);
      } else {
        const std::optional<VemoPlayChoice> choice = player.DecidePlay();
        if (!choice) return false;
        request = choice->request;
      }
      const DealVerdict verdict = Play(chair, request);
      // Recurses only once: the second pass finds forcedChair_ set and sends the forced part,
      // which Play takes without the rules' check and so cannot answer with another failed throw.
      if (verdict.code == RSP_THROW_FAILED) return ActFor(chair);  // plays the forced part
      return verdict.Accepted();
    }
    default:
      return false;
  }
}

}  // namespace vemo_server
