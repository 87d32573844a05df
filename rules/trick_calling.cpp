// Trick layer: phase steps of the status word, bidding, trump calling and its settlement, and
// the time-out tests of the acting chair.
#include <algorithm>

#include "net/base/ksl_log.h"
#include "rules/trick_rules.h"

namespace {

constexpr const char* kLogNoRecall = " 不允许补叫或反主，叫主失败。 chair %ld call main failed.";
constexpr const char* kLogCallFailed = " 反叫或者补叫失败。 chair %ld call main failed.";
constexpr const char* kLogNoAddCall = " 不允许补叫，补叫失败。 chair %ld call main failed.";
constexpr const char* kLogNoCounterOwn = " 不允许反自己，反叫失败。 chair %ld call main failed.";

// The formats print the chair with %ld, so the int is widened to long before it goes through the
// variable arguments.
void LogCall(const char* format, int chair) { KslLogPrintf(format, static_cast<long>(chair)); }

}  // namespace

// ---- Phase steps ------------------------------------------------------------------------------

void CTrickRules::EnterCalling() {
  // Each phase step drops the bit of the phase that ends and raises the next: bidding, trump
  // calling, burying the bottom, play.
  ClearStatusBits(TABLE_STATUS_BIDDING);
  SetStatusBits(TABLE_STATUS_CALL_TRUMP);
}

void CTrickRules::EndCalling() {
  ClearStatusBits(TABLE_STATUS_CALL_TRUMP);
  SetStatusBits(TABLE_STATUS_BURY_BOTTOM);
}

void CTrickRules::EndBuryBottom() {
  ClearStatusBits(TABLE_STATUS_BURY_BOTTOM);
  SetStatusBits(TABLE_STATUS_PLAY);
}

// ---- Bidding ----------------------------------------------------------------------------------

int CTrickRules::PlaceBid(const BidRecord* bid, int* done) {
  // Cleared before the checks, so a refused bid also leaves the caller with 0 here.
  if (done) *done = 0;
  if (!bid || !ValidChair(bid->chair) || bidCount_ >= kBidEntries) return 0;
  const bool lowestWins = (options_ & RULE_OPT_LOWEST_BID_WINS) != 0;
  // A tie wins in both directions: a value equal to the one it is held against is enough.
  auto wins = [&](int value, int against) {
    return lowestWins ? value <= against : value >= against;
  };

  bids_[bidCount_++] = BidEntry{bid->chair, bid->pass, bid->value, {}};
  bool over = false;
  // A bid that reaches the limit ends the bidding at once. With highestBid_ 3, a bid of 3 makes
  // its chair banker and the other chairs are not asked.
  if (!bid->pass && wins(bid->value, lowestWins ? lowestBid_ : highestBid_)) {
    bidValue_ = bid->value;
    banker_ = bid->chair;
    over = true;
  } else if ((options_ & RULE_OPT_BID_ONCE_EACH) && bidCount_ >= chairs_) {
    over = true;
    bool anyBid = false;
    // Once each chair has had its turn, the bids are replayed in order against bidValue_. Starting
    // from 1, the bids 2, pass, 3, 3 leave the value at 3 and the last bidder as banker, because
    // an equal later bid replaces an earlier one. If no bid wins, bidValue_ and banker_ stay as
    // they were.
    for (int i = 0; i < chairs_; ++i) {
      const BidEntry& entry = bids_[i];
      if (entry.pass) continue;
      anyBid = true;
      if (wins(entry.value, bidValue_)) {
        bidValue_ = entry.value;
        banker_ = entry.chair;
      }
    }
    if (!anyBid) bidValue_ = defaultBid_;
  }
  if (over) {
    if (done) *done = 1;
  } else {
    SetCurrentChair(GetNextChair(currentChair_));
  }
  return 1;
}

// ---- Trump calling ----------------------------------------------------------------------------

int CTrickRules::StartCalling() {
  EnterCalling();
  // The banker gets the first turn, so banker_ must be settled before calling starts.
  SetCurrentChairTimed(banker_, callWait_);
  AssignTeams();
  return 1;
}

// Besides checking, this records the outcome: a pass sets the chair's flag and the count, an
// accepted call becomes the standing one. It cannot be used as a harmless probe.
int CTrickRules::CheckCall(const TrumpCallRequest* request) {
  if (!request || !ValidChair(request->chair)) return 0;
  const int c = request->chair;
  const int s = request->suit;
  const int k = request->shown;
  if (k == 0) {
    // The flag lets a chair count once however often it passes; SettleCalls compares passCount_
    // with the number of chairs.
    if (!(chairFlags_[c] & CHAIR_FLAG_PASSED)) {
      chairFlags_[c] |= CHAIR_FLAG_PASSED;
      ++passCount_;
    }
    return 1;
  }
  if (k < 0 || s < 0 || s > SUIT_JOKER) return 0;

  // The first call has nothing to beat. Later ones must pass the option checks and then outrank
  // the standing call.
  bool accept = lastCaller_ == -1;
  if (!accept) {
    if (options_ & RULE_OPT_NO_RECALL) {
      LogCall(kLogNoRecall, c);
      LogCall(kLogCallFailed, c);
      return 0;
    }
    const CallEntry& standing = calls_[lastCaller_];
    if (c == lastCaller_) {
      if (s == standing.suit && !(options_ & RULE_OPT_ADD_CALL)) {
        LogCall(kLogNoAddCall, c);
        return 0;
      }
      if (s != standing.suit && !(options_ & RULE_OPT_COUNTER_OWN)) {
        LogCall(kLogNoCounterOwn, c);
        return 0;
      }
    }
    const bool jokersAllowed = (options_ & RULE_OPT_JOKER_CALL) && k >= decks_;
    // More cards beat fewer. At equal size only calls of two or more can win: against a standing
    // pair of suit 1, a pair of suit 2 is accepted if RULE_OPT_COUNTER_CALL is set, while a single
    // never displaces a single.
    if (k > standing.shown) {
      accept = s < SUIT_JOKER || jokersAllowed;
    } else if (k == standing.shown && k >= 2) {
      if (s < SUIT_JOKER) {
        accept = (options_ & RULE_OPT_COUNTER_CALL) && CompareSuits(s, standing.suit) > 0;
      } else {
        accept = jokersAllowed && (standing.suit < SUIT_JOKER || request->valueB > standing.valueB);
      }
    }
    if (!accept) {
      LogCall(kLogCallFailed, c);
      return 0;
    }
  }
  lastCaller_ = c;
  calls_[c] = CallEntry{request->valueA, s, request->valueB, k, request->final, {}};
  return 1;
}

int CTrickRules::OnCallRequest(const TrumpCallRequest* request) {
  if (!request) return 0;
  TrumpCallRequest copy = *request;
  copy.mark9 = -1;
  copy.mark10 = -1;
  if (!CheckCall(&copy)) return 0;
  if (copy.final > 0) GiveBottomToBanker();
  ApplyCallStatus(&copy);
  AdvanceAfterCall(&copy);
  return 1;
}

int CTrickRules::ApplyCallStatus(const TrumpCallRequest* request) {
  if (request->final) {
    ClearStatusBits(TABLE_STATUS_CALL_SUB);
    SetStatusBits(TABLE_STATUS_BURY_BOTTOM);
  }
  return status_;
}

int CTrickRules::AdvanceAfterCall(const TrumpCallRequest* request) {
  if (request->final) {
    SetCurrentChairTimed(request->chair, GetWaitFor(TABLE_STATUS_BURY_BOTTOM));
  } else {
    SetCurrentChair(GetNextChair(request->chair));
  }
  return currentChair_;
}

int CTrickRules::SettleCalls() {
  // Calling stays open until every chair has passed, even when a call already stands.
  if (passCount_ < chairs_) return 0;
  if (lastCaller_ == -1) {
    trump_ = GetRandom(4);
    winningCallSize_ = 0;
  } else {
    trump_ = calls_[lastCaller_].suit;
    winningCallSize_ = calls_[lastCaller_].shown;
    // The banker is fixed before the steps below, which hand that chair the turn and the bottom
    // cards.
    banker_ = GetCallWinner();
  }
  EndCalling();
  SetCurrentChairTimed(banker_, buryWait_);
  GiveBottomToBanker();
  return 1;
}

int CTrickRules::GetCallWinner() {
  // The caller takes the bank only in the first game or when bit 0x2 of the previous result is
  // set; otherwise the call decides trump and the bank stays put.
  if (lastCaller_ >= 0 && (gameNumber_ == 1 || (prevResultFlags_ & 0x2))) return lastCaller_;
  return banker_;
}

int CTrickRules::FinishBury(const BuryRecord* request) {
  EndBuryBottom();
  SetCurrentChairTimed(banker_, firstLeadTime_);
  BuryBottom(request);
  return 1;
}

// ---- Time-outs --------------------------------------------------------------------------------

int CTrickRules::GetTimedOutChair(int chair, int seconds) {
  const uint32_t now = Now();
  // Negative seconds become 0 before the cast, which would otherwise turn them into a huge
  // unsigned limit.
  const uint32_t limit = static_cast<uint32_t>(std::max(seconds, 0)) * 1000u;
  const bool running = (status_ & TABLE_STATUS_RUNNING) != 0;
  if (running && (status_ & TABLE_STATUS_CALL_TRUMP)) {
    return Since(statusTick_, now) > limit ? FirstChairWithoutFlag(CHAIR_FLAG_PASSED) : chair;
  }
  if (running) {
    return chair != currentChair_ && Since(turnTick_, now) > limit ? currentChair_ : chair;
  }
  return Since(statusTick_, now) > limit ? FirstChairWithoutFlag(CHAIR_FLAG_READY) : chair;
}

int CTrickRules::IsChairTimedOut2(int chair) {
  const uint32_t waited = Since(turnTick_, Now());
  if (ValidChair(chair) && departed_[chair]) return waited > 1000u;
  // Two seconds of grace come on top of the lead time: 25 seconds give a limit of 27000 ms. A
  // departed chair gets one second in all.
  return waited > static_cast<uint32_t>(std::max(firstLeadTime_, 0)) * 1000u + 2000u;
}
