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

void LogCall(const char* format, int chair) {
  KslLogPrintf(format, static_cast<long>(chair));
}

}  // namespace

// ---- Phase steps ------------------------------------------------------------------------------

void CTrickRules::EnterCalling() {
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
  if (done) *done = 0;
  if (!bid || !ValidChair(bid->chair) || m_bidCount >= kBidEntries) return 0;
  const bool lowestWins = (m_options & RULE_OPT_LOWEST_BID_WINS) != 0;
  auto wins = [&](int value, int against) { return lowestWins ? value <= against : value >= against; };

  m_bids[m_bidCount++] = BidEntry{bid->chair, bid->pass, bid->value, {}};
  bool over = false;
  if (!bid->pass && wins(bid->value, lowestWins ? m_lowestBid : m_highestBid)) {
    m_bidValue = bid->value;
    m_banker = bid->chair;
    over = true;
  } else if ((m_options & RULE_OPT_BID_ONCE_EACH) && m_bidCount >= m_chairs) {
    over = true;
    bool anyBid = false;
    for (int i = 0; i < m_chairs; ++i) {
      const BidEntry& entry = m_bids[i];
      if (entry.pass) continue;
      anyBid = true;
      if (wins(entry.value, m_bidValue)) {
        m_bidValue = entry.value;
        m_banker = entry.chair;
      }
    }
    if (!anyBid) m_bidValue = m_defaultBid;
  }
  if (over) {
    if (done) *done = 1;
  } else {
    SetCurrentChair(GetNextChair(m_currentChair));
  }
  return 1;
}

// ---- Trump calling ----------------------------------------------------------------------------

int CTrickRules::StartCalling() {
  EnterCalling();
  SetCurrentChairTimed(m_banker, m_callWait);
  AssignTeams();
  return 1;
}

int CTrickRules::CheckCall(const TrumpCallRequest* request) {
  if (!request || !ValidChair(request->chair)) return 0;
  const int c = request->chair;
  const int s = request->suit;
  const int k = request->shown;
  if (k == 0) {
    if (!(m_chairFlags[c] & CHAIR_FLAG_PASSED)) {
      m_chairFlags[c] |= CHAIR_FLAG_PASSED;
      ++m_passCount;
    }
    return 1;
  }
  if (k < 0 || s < 0 || s > SUIT_JOKER) return 0;

  bool accept = m_lastCaller == -1;
  if (!accept) {
    if (m_options & RULE_OPT_NO_RECALL) {
      LogCall(kLogNoRecall, c);
      LogCall(kLogCallFailed, c);
      return 0;
    }
    const CallEntry& standing = m_calls[m_lastCaller];
    if (c == m_lastCaller) {
      if (s == standing.suit && !(m_options & RULE_OPT_ADD_CALL)) {
        LogCall(kLogNoAddCall, c);
        return 0;
      }
      if (s != standing.suit && !(m_options & RULE_OPT_COUNTER_OWN)) {
        LogCall(kLogNoCounterOwn, c);
        return 0;
      }
    }
    const bool jokersAllowed = (m_options & RULE_OPT_JOKER_CALL) && k >= m_decks;
    if (k > standing.shown) {
      accept = s < SUIT_JOKER || jokersAllowed;
    } else if (k == standing.shown && k >= 2) {
      if (s < SUIT_JOKER) {
        accept = (m_options & RULE_OPT_COUNTER_CALL) && CompareSuits(s, standing.suit) > 0;
      } else {
        accept = jokersAllowed &&
                 (standing.suit < SUIT_JOKER || request->valueB > standing.valueB);
      }
    }
    if (!accept) {
      LogCall(kLogCallFailed, c);
      return 0;
    }
  }
  m_lastCaller = c;
  m_calls[c] = CallEntry{request->valueA, s, request->valueB, k, request->final, {}};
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
  return m_status;
}

int CTrickRules::AdvanceAfterCall(const TrumpCallRequest* request) {
  if (request->final) {
    SetCurrentChairTimed(request->chair, GetWaitFor(TABLE_STATUS_BURY_BOTTOM));
  } else {
    SetCurrentChair(GetNextChair(request->chair));
  }
  return m_currentChair;
}

int CTrickRules::SettleCalls() {
  if (m_passCount < m_chairs) return 0;
  if (m_lastCaller == -1) {
    m_trump = GetRandom(4);
    m_winningCallSize = 0;
  } else {
    m_trump = m_calls[m_lastCaller].suit;
    m_winningCallSize = m_calls[m_lastCaller].shown;
    m_banker = GetCallWinner();
  }
  EndCalling();
  SetCurrentChairTimed(m_banker, m_buryWait);
  GiveBottomToBanker();
  return 1;
}

int CTrickRules::GetCallWinner() {
  if (m_lastCaller >= 0 && (m_gameNumber == 1 || (m_prevResultFlags & 0x2))) return m_lastCaller;
  return m_banker;
}

int CTrickRules::FinishBury(const BuryRecord* request) {
  EndBuryBottom();
  SetCurrentChairTimed(m_banker, m_firstLeadTime);
  BuryBottom(request);
  return 1;
}

// ---- Time-outs --------------------------------------------------------------------------------

int CTrickRules::GetTimedOutChair(int chair, int seconds) {
  const uint32_t now = Now();
  const uint32_t limit = static_cast<uint32_t>(std::max(seconds, 0)) * 1000u;
  const bool running = (m_status & TABLE_STATUS_RUNNING) != 0;
  if (running && (m_status & TABLE_STATUS_CALL_TRUMP)) {
    return Since(m_statusTick, now) > limit ? FirstChairWithoutFlag(CHAIR_FLAG_PASSED) : chair;
  }
  if (running) {
    return chair != m_currentChair && Since(m_turnTick, now) > limit ? m_currentChair : chair;
  }
  return Since(m_statusTick, now) > limit ? FirstChairWithoutFlag(CHAIR_FLAG_READY) : chair;
}

int CTrickRules::IsChairTimedOut2(int chair) {
  const uint32_t waited = Since(m_turnTick, Now());
  if (ValidChair(chair) && m_departed[chair]) return waited > 1000u;
  return waited > static_cast<uint32_t>(std::max(m_firstLeadTime, 0)) * 1000u + 2000u;
}
