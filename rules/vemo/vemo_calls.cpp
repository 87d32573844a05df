// Before and after the tricks: trump calls and their settling, level steps, result units, the
// result block and the free-to-leave rule.
#include <algorithm>
#include <cstring>

#include "net/base/ksl_log.h"
#include "rules/vemo/vemo_rules.h"

namespace {

// The fifth call or pass ends the calling, whatever was called before.
constexpr int kCallsPerDeal = 5;

}  // namespace

// ---- Calls ------------------------------------------------------------------------------------

int CVemoRules::GetCallSuit(const CardId* cards, int count) {
  // With several suits the last one wins, and jokers alone give -1. CheckCallRecord rejects mixed
  // suits by counting the level cards of this suit.
  int suit = -1;
  for (int i = 0; i < count; ++i) {
    if (IsVemoCard(cards[i]) && VemoSuitOf(cards[i]) != SUIT_JOKER) suit = VemoSuitOf(cards[i]);
  }
  return suit;
}

// Tests a call without changing the table. Passes and suit calls end in CheckCall, while a call of
// jokers alone is decided here against the call that stands.
int CVemoRules::CheckCallRecord(const CallRecord* call) {
  if (!call || !(status_ & TABLE_STATUS_CALL_TRUMP) || call->chair != currentChair_ ||
      !ValidChair(call->chair) || callCount_ >= kCallsPerDeal) {
    return 0;
  }
  const int chair = call->chair;
  const int count = call->cardCount;
  TrumpCallRequest request{};
  request.chair = chair;
  if (count == 0) return CheckCall(&request);
  if (count < 0 || count > 4) return 0;

  // Cards of the chair's hand, or shown by it in its own earlier call.
  bool seen[kVemoCardCount] = {};
  int jokers = 0, levelCards = 0, callJokers = 0;
  const int suit = GetCallSuit(call->cards, count);
  for (int i = 0; i < count; ++i) {
    const CardId card = call->cards[i];
    // The id is checked before it indexes seen, and a repeated id fails, so one card can't be
    // counted twice.
    if (!IsVemoCard(card) || seen[card]) return 0;
    seen[card] = true;
    const DealCardRecord* rec = FindRecord(card);
    if (!rec || rec->owner != chair ||
        (rec->state != CARD_STATE_HAND && rec->state != CARD_STATE_PLAYED)) {
      return 0;
    }
    const int s = VemoSuitOf(card), v = VemoValueOf(card);
    if (s == SUIT_JOKER) {
      ++jokers;
      // When only jokers are shown suit is -1, so callJokers stays 0 and the jokers branch below
      // looks at the count alone.
      callJokers += suit >= 0 && v == VemoCallJokerValue(suit);
    } else if (s == suit && v == level_) {
      ++levelCards;
    }
  }

  const DealState& deal = table_->deal;
  if (suit == -1) {
    // Jokers alone: a call without trump, stronger than the call that stands.
    const int latest = deal.latestCaller;
    const int standing = ValidChair(latest) ? deal.calls[latest].cardCount : 0;
    // Three jokers beat a standing call of two cards but not one of three, and a chair can't
    // overcall itself this way.
    return count >= 3 && count > standing && chair != latest;
  }
  // One joker of the suit's colour and level cards of the suit.
  if (jokers != 1 || callJokers != 1 || levelCards != count - 1 || levelCards < 1) return 0;
  // What gets here is one matching joker plus level cards: a count of 3 means the joker and two of
  // them.
  request.suit = suit;
  request.shown = count;
  return CheckCall(&request);
}

// Records a call or pass, moves the turn on and writes the outcome back into the caller's record.
// It doesn't repeat the checks of CheckCallRecord, so that has to pass first.
int CVemoRules::ApplyCall(CallRecord* call, int* ended) {
  if (!call) return 0;
  int over = 0;
  if (callCount_ < 0 || callCount_ >= kCallsPerDeal) callCount_ = 0;
  ++callCount_;
  const bool fifth = callCount_ == kCallsPerDeal;
  if (fifth) over = 1;

  DealState& deal = table_->deal;
  const int chair = call->chair;
  const int count = std::clamp<int>(call->cardCount, 0, 4);
  const int latest = deal.latestCaller;
  const bool shows = count > 0 && ValidChair(chair);
  // A call weaker than the one that stands changes neither the trump nor the latest caller.
  const bool stands = shows && (!ValidChair(latest) || count >= deal.calls[latest].cardCount);
  if (stands) {
    trump_ = GetCallSuit(call->cards, count);
    // Jokers alone leave no suit to call, and that ends the calling at once.
    if (trump_ == -1) over = 1;
    // The first call, or a chair strengthening its own, is kind 1; overcalling another chair is
    // kind 2, which SettleTrump looks for.
    call->kind = !ValidChair(latest) || latest == chair ? 1 : 2;
    deal.latestCaller = chair;
  } else {
    call->kind = 0;  // only a standing call is a call or counter-call, whatever the sender says
  }
  // The turn moves before nextChair is filled in, so the record names the new chair. When calling
  // is over the turn stays where it is.
  if (!over) SetCurrentChairTimed(GetNextChair(currentChair_), table_->head.callWait);
  call->trumpSuit = trump_;
  call->nextChair = currentChair_;
  call->callingOver = over;

  // A pass as the fifth call is not stored, so the chair's earlier call and its shown cards stay
  // as they are.
  if (ValidChair(chair) && (!fifth || shows)) {
    // The chair's earlier cards go back to its hand while its old record still lists them; the
    // assignment below overwrites that list.
    if (fifth) {
      const CallRecord& earlier = deal.calls[chair];
      for (int i = 0; i < std::clamp<int>(earlier.cardCount, 0, 4); ++i) {
        const DealCardRecord* rec = FindRecord(earlier.cards[i]);
        if (rec && rec->owner == chair && rec->state == CARD_STATE_PLAYED) {
          SetCardState(earlier.cards[i], chair, CARD_STATE_HAND);
        }
      }
    }
    deal.calls[chair] = *call;
    for (int i = 0; i < count && call->cards[i] != -1; ++i) {
      DealCardRecord* rec = FindCardRecord(call->cards[i]);
      if (!rec) continue;
      PlaceCard(*rec, CARD_STATE_PLAYED, chair);
      rec->position = i;
      rec->size = count;
    }
  }
  if (ended) *ended = over;
  return 1;
}

// A negative chair returns the shown cards of every chair.
void CVemoRules::ReturnShownCards(int chair) {
  for (DealCardRecord& rec : table_->deal.cards) {
    if (rec.state == CARD_STATE_PLAYED && (chair < 0 || rec.owner == chair)) {
      PlaceCard(rec, CARD_STATE_HAND, rec.owner);
    }
  }
}

// Turns the final call into the steps that follow: returning cards, tribute or burying. Without
// trump none of them is pending.
int CVemoRules::SettleTrump() {
  DealState& deal = table_->deal;
  returnPending_ = 0;
  if (trump_ == kNoTrump) {
    tributePending_ = 0;
    buryPending_ = 0;
    ReturnShownCards(-1);
    std::memset(deal.calls, 0, sizeof deal.calls);
  } else {
    // This must run before the latest caller's record is cleared below, since that record may be
    // the counter-call it looks for.
    for (const CallRecord& call : deal.calls) returnPending_ |= call.kind == 2;
    if (deal.latestCaller < 0) tributePending_ = 0;
    // Burying waits until neither a return nor a tribute is outstanding.
    if (!returnPending_ && !tributePending_) buryPending_ = 1;
    if (ValidChair(deal.latestCaller)) {
      // Only the standing caller gets its shown cards back here; cards shown by other chairs are
      // left as they are.
      ReturnShownCards(deal.latestCaller);
      std::memset(&deal.calls[deal.latestCaller], 0, sizeof(CallRecord));
    }
  }
  if (openDeal_ && ValidChair(deal.latestCaller)) banker_ = deal.latestCaller;
  SetTrump(trump_, level_);
  StartPhaseTimer();
  EndCalling();
  AssignTeams();
  return 1;
}

// ---- Levels and units -------------------------------------------------------------------------

int CVemoRules::GetLevelSteps(const TableResult* result, int, int* catchersWon) {
  // The result must be the head of a whole ResultBlock with catchersPoints already filled in.
  // Besides returning the steps, this sets tributeCount_, which the scores and the result use.
  const int points = std::max(reinterpret_cast<const ResultBlock*>(result)->catchersPoints, 0);
  const bool withTrump = trump_ >= SUIT_DIAMONDS && trump_ < SUIT_JOKER;
  const int threshold = withTrump ? catchScore_ : 100;
  const int band = threshold / 4;  // 20 with a trump, 25 without
  if (points < threshold) {
    if (points == 0) {
      tributeCount_ = 6;
    } else {
      // With a threshold of 80 and a band of 20, 1 to 20 points give 3, 21 to 40 give 2, 41 to 60
      // give 1 and 61 to 79 give 0.
      tributeCount_ = std::max(3 - (points - 1) / band, 0);
    }
    return 1;
  }
  if (catchersWon) *catchersWon = 1;
  // With the same threshold, 80 to 99 points give 0, 100 give 1, and from 200 on the count stays
  // at 6. The catchers win but climb no level, hence the return of 0.
  tributeCount_ = std::min((points - threshold) / band, 6);
  return 0;
}

// Climbs one step at a time so that the jack is skipped and a wrap is noticed at each step.
// Passing the highest level goes back to the lowest and sets wraps, which is otherwise left
// untouched.
int CVemoRules::RaiseLevel(int chair, int steps, int* wraps) {
  if (!ValidChair(chair)) return 0;
  for (int s = 0; s < steps; ++s) {
    int level = levels_[chair] + 1;
    if (level == VALUE_JACK) level = VALUE_JACK + 1;
    if (level > highestLevel_) {
      level = lowestLevel_;
      if (wraps) *wraps = 1;
    }
    levels_[chair] = level;
  }
  return levels_[chair];
}

int CVemoRules::AdvanceLevels(TableResult* result, int extra, int* catchersWon, int* wraps) {
  int won = 0, wrapped = 0;
  const int steps = GetLevelSteps(result, extra, &won);
  for (int chair = 0; chair < chairs_; ++chair) {
    // The two sides differ exactly for winners: the banker's team when won is 0, the others when
    // it is 1.
    if (IsBankerTeam(chair) != (won != 0)) RaiseLevel(chair, steps, &wrapped);
  }
  // One chair's wrap sends all chairs back to the lowest level, the losing team too.
  if (wrapped) std::fill(std::begin(levels_), std::end(levels_), lowestLevel_);
  if (catchersWon) *catchersWon = won;
  if (wraps) *wraps = wrapped;
  return wrapped;
}

int CVemoRules::ComputeScores(TableResult* result, int, int, int32_t* units) {
  int won = 0;
  GetLevelSteps(result, 0, &won);
  // Units run from 1 to 7: a tribute count of 3 gives the winners 4 and the losers -4 before any
  // addition for an open deal.
  const int u = tributeCount_ + 1;
  for (int chair = 0; chair < chairs_; ++chair) {
    const bool winner = IsBankerTeam(chair) != (won != 0);
    units[chair] = winner ? u : -u;
    if (openDeal_) units[chair] += 3;
  }
  return 1;
}

int CVemoRules::ScaleResultScores(TableResult* result, int, int32_t* scoreChanges,
                                  int32_t* depositChanges) {
  for (int chair = 0; chair < chairs_; ++chair) {
    scoreChanges[chair] = result->units[chair] * baseScore_;
    // Without a multiplier depositChanges is not written, so it keeps what the caller put there.
    if (multiplier_ != 0) depositChanges[chair] = result->units[chair] * multiplier_;
  }
  return 0;
}

int CVemoRules::SetResultBaseScore(TableResult* result, int a, int b) {
  CTrickRules::SetResultBaseScore(result, a, b);
  auto* block = reinterpret_cast<ResultBlock*>(result);
  block->baseScore = settings_.baseScore > 0 ? settings_.baseScore : baseScore_;
  return 1;
}

int CVemoRules::ApplyResultToPlayers(const TableResult* result, int a) {
  CTrickRules::ApplyResultToPlayers(result, a);
  if (gameNumber_ > 0) {
    // The history is a ring: game kScoreHistoryGames + 1 overwrites the entry of game 1, while the
    // totals go on adding every game.
    const int entry = (gameNumber_ - 1) % kScoreHistoryGames;
    for (int chair = 0; chair < kVemoChairs; ++chair) {
      const int change =
          multiplier_ != 0 ? result->depositChanges[chair] : result->scoreChanges[chair];
      scoreHistory_[chair][entry] = change;
      scoreTotals_[chair] += change;
    }
  }
  return 1;
}

// ---- The result -------------------------------------------------------------------------------

int CVemoRules::BuildResult(void* out, size_t size, int a, int b) {
  // Run this once per deal, because it advances levels_ as well as filling the block. It returns 0
  // for an unusable buffer, 1 when built and -1 when the settlement was voided.
  if (!out || size < kResultBlockSize) return 0;
  auto* block = static_cast<ResultBlock*>(out);
  std::memset(block, 0, size);
  const DealState& deal = table_->deal;
  for (int chair = 0; chair < kVemoChairs; ++chair) {
    block->points[chair] = table_->chairs[chair].points;
  }

  int catchers = GetCatchersPoints();
  CardId last[kMaxPlayCards];
  const int lastCards = GetLastWinnerCards(last);
  block->lastTrickWinner = lastTrickWinner_;
  if (ValidChair(lastTrickWinner_) && !IsBankerTeam(lastTrickWinner_)) {
    block->bottomCaught = 1;
    // If the last trick was won with two cards the multiplier is 4, so 20 points in the bottom and
    // 10 in the trick add 30 * 4 = 120.
    block->bottomMultiplier = 2 * lastCards;
    for (int k = 0; k < kVemoBottomCards; ++k) block->bottomPoints += VemoCardPoints(bottom_[k]);
    block->lastTrickPoints = deal.trickPoints;
    catchers += (block->bottomPoints + block->lastTrickPoints) * block->bottomMultiplier;
  }
  // The total must be stored before AdvanceLevels, which reads it back from the block through
  // GetLevelSteps.
  block->catchersPoints = catchers;

  for (int k = 0; k < kVemoBottomCards; ++k) block->bottomCards[k] = bottom_[k];
  block->const5 = 5;
  if (initialHands_) {
    for (int chair = 0; chair < kVemoChairs; ++chair) {
      int32_t* row = block->initialHands + chair * kVemoResultHandRow;
      // Source rows are kVemoMaxHand long and result rows 27, so each chair's 25 ids are copied
      // separately.
      std::copy_n(&initialHands_[chair * kVemoMaxHand], kVemoHandCards, row);
      std::fill(row + kVemoHandCards, row + kVemoResultHandRow, -1);
    }
  }

  int catchersWon = 0, wraps = 0;
  const int wrap = AdvanceLevels(&block->table, a, &catchersWon, &wraps);
  openDeal_ = wrap;
  block->wrap = wrap;
  for (int chair = 0; chair < kMaxChairs; ++chair) block->levels[chair] = levels_[chair];
  block->nextBanker = ChooseNextBankerChair(&block->table, 0, catchersWon);
  // After a wrap tributeCount stays 0 in the block, so the test below sees a deal without tribute.
  if (wrap) {
    block->wrapped = 1;
  } else {
    block->tributeCount = tributeCount_;
  }

  const int minBount = settings_.minBount;
  const int leaveNoGong = settings_.leaveNoGong;
  if (minBount == 0 && leaveNoGong == 0) {
    freeToLeave_ = 1;
  } else {
    // With minBount at 4, leaving is free from game 4 on. With leaveNoGong set it is also free
    // after a deal that brings no tribute.
    freeToLeave_ =
        (minBount >= 1 && gameNumber_ >= minBount) || (leaveNoGong && block->tributeCount < 1);
  }
  block->freeToLeave = freeToLeave_;

  CTableRules::BuildResult(out, size, a, b);
  if (WasSettlementVoided()) {
    KslLogPrintf(" 结算作废：输赢与台费之和大于零，本局不结算。 game %d", gameNumber_);
    return -1;
  }
  return 1;
}
