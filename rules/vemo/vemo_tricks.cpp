// The live deal: card moves between deck, hands, bottom and tricks; recording plays, the trick's
// winner, passing the turn, trick points, and the banker's bottom.
#include <algorithm>
#include <cstring>

#include "rules/vemo/vemo_rules.h"

// ---- Card records -----------------------------------------------------------------------------

const DealCardRecord* CVemoRules::FindRecord(CardId card) const {
  if (!IsVemoCard(card)) return nullptr;
  const DealCardRecord* cards = table_->deal.cards;
  // recordOf_ is only a hint: the card id in the record is compared before it is used, and a stale
  // or missing entry falls back to scanning the deck.
  const int known = recordOf_[card];
  if (known >= 0 && known < kVemoCardCount && cards[known].cardId == card) return &cards[known];
  for (int j = 0; j < kVemoCardCount; ++j) {
    if (cards[j].cardId == card) return &cards[j];
  }
  return nullptr;
}

DealCardRecord* CVemoRules::FindCardRecord(CardId card) {
  return const_cast<DealCardRecord*>(FindRecord(card));
}

// Rebuilds the index, the hand sets and the state sets from the deck records alone, so the records
// must already be complete when this runs.
void CVemoRules::SyncCardRecords() {
  ClearHandSets();
  std::fill(std::begin(recordOf_), std::end(recordOf_), -1);
  const DealCardRecord* cards = table_->deal.cards;
  for (int j = 0; j < kVemoCardCount; ++j) {
    // If a card id occurs twice, the first record keeps the entry, the same one the scan in
    // FindRecord would find.
    if (IsVemoCard(cards[j].cardId) && recordOf_[cards[j].cardId] < 0) {
      recordOf_[cards[j].cardId] = j;
    }
    if (cards[j].state == CARD_STATE_HAND && cards[j].owner >= 0 && cards[j].owner < kVemoChairs) {
      handSets_[cards[j].owner].Add(j);
      CountHeld(cards[j].owner, cards[j].cardId, +1);
    }
    if (DeckSet* set = StateSet(cards[j].state)) set->Add(j);
  }
}

void CVemoRules::AdjustCount(int chair, CardId card, int delta) {
  if (ValidChair(chair) && IsVemoCard(card)) hands_[chair][VemoIndexOf(card)] += delta;
}

// Deals the next record in deck order. Returns -1 without using up a card when the chair is
// invalid or the deck is exhausted.
CardId CVemoRules::DealOneCard(int chair) {
  DealState& deal = table_->deal;
  if (!ValidChair(chair) || deal.dealtCount < 0 || deal.dealtCount >= kVemoCardCount) return -1;
  DealCardRecord& rec = deal.cards[deal.dealtCount++];
  PlaceCard(rec, CARD_STATE_HAND, chair);
  rec.position = 0;
  AdjustCount(chair, rec.cardId, +1);
  return rec.cardId;
}

// Changes the owner but keeps the card's state, and shifts one count between the chairs. Returns 0
// with nothing changed if fromChair does not own the card.
int CVemoRules::MoveCard(int fromChair, int toChair, CardId card) {
  DealCardRecord* rec = FindCardRecord(card);
  if (!rec || rec->owner != fromChair || !ValidChair(fromChair) || !ValidChair(toChair)) return 0;
  PlaceCard(*rec, rec->state, toChair);
  AdjustCount(fromChair, card, -1);
  AdjustCount(toChair, card, +1);
  return 1;
}

int CVemoRules::SetCardState(CardId card, int owner, int state) {
  DealCardRecord* rec = FindCardRecord(card);
  if (!rec) return 0;
  PlaceCard(*rec, state, owner);
  return 1;
}

void CVemoRules::ChangeStates(int32_t from, int32_t to) {
  DealCardRecord* cards = table_->deal.cards;
  // A change into the hand state must go through PlaceCard below, because the hand sets are kept
  // per owner.
  if (DeckSet* fromSet = StateSet(from); fromSet && to != CARD_STATE_HAND) {
    // No hand gains or loses a card: each record changes only its state, as PlaceCard does.
    const DeckSet records = *fromSet;
    // Clearing before re-adding keeps the records when from and to name the same set.
    fromSet->Clear();
    DeckSet* toSet = StateSet(to);
    records.ForEach([&](int j) {
      cards[j].state = to;
      if (toSet) toSet->Add(j);
      ++handMoves_;
    });
    return;
  }
  for (int j = 0; j < kVemoCardCount; ++j) {
    if (cards[j].state == from) PlaceCard(cards[j], to, cards[j].owner);
  }
}

void CVemoRules::MarkTrickCardsDone() { ChangeStates(CARD_STATE_PLAYED, CARD_STATE_LAST_TRICK); }
void CVemoRules::MarkPlayedCardsOut() { ChangeStates(CARD_STATE_PLAYED, CARD_STATE_COLLECTED); }
void CVemoRules::MarkDoneCardsOut() { ChangeStates(CARD_STATE_LAST_TRICK, CARD_STATE_COLLECTED); }

// Returns the first card in deck order or -1 for an empty hand, which AdvanceTurn uses to detect
// the last trick.
CardId CVemoRules::GetFirstHandCard(int chair) {
  if (const DeckSet* set = HandSet(chair)) {
    const int first = set->First();
    return first >= 0 ? table_->deal.cards[first].cardId : -1;
  }
  for (const DealCardRecord& rec : table_->deal.cards) {
    if (rec.state == CARD_STATE_HAND && rec.owner == chair) return rec.cardId;
  }
  return -1;
}

int CVemoRules::GetHandCards(int chair, CardId* out) {
  FillMinusOne(out, kVemoMaxHand);
  int n = 0;
  if (const DeckSet* set = HandSet(chair)) {
    set->ForEach([&](int j) {
      if (n < kVemoMaxHand) out[n++] = table_->deal.cards[j].cardId;
    });
    return n;
  }
  for (const DealCardRecord& rec : table_->deal.cards) {
    if (rec.state == CARD_STATE_HAND && rec.owner == chair && n < kVemoMaxHand) {
      out[n++] = rec.cardId;
    }
  }
  return n;
}

int CVemoRules::OwnsCards(int chair, const CardId* cards, int n) {
  for (int i = 0; i < n; ++i) {
    // -1 is an empty slot, so a list of nothing but -1 counts as owned.
    if (cards[i] == -1) continue;
    const DealCardRecord* rec = FindRecord(cards[i]);
    if (!rec || rec->state != CARD_STATE_HAND || rec->owner != chair) return 0;
  }
  return 1;
}

// Only selects cards; the deck is not changed. Asking for two of a face that the hand holds once
// yields one card, so a shortfall shows only in the returned number.
int CVemoRules::TakeCardsByCounts(const int32_t* counts, CardId* out, int chair) {
  FillMinusOne(out, kMaxPlayCards);
  if (const DeckSet* hand = HandSet(chair)) {
    // For each index in order, the chair's hand cards of that face in deck order, as TakeCard
    // takes them from a copy of the records.
    const DealCardRecord* cards = table_->deal.cards;
    int taken = 0;
    for (int index = 1; index < kVemoIndexCount; ++index) {
      int wanted = counts[index];
      if (wanted <= 0) continue;
      const int suit = IndexSuit(index), value = IndexValue(index);
      hand->ForEach([&](int j) {
        const DealCardRecord& rec = cards[j];
        if (wanted > 0 && taken < kMaxPlayCards && rec.cardId != -1 && rec.suit == suit &&
            rec.value == value) {
          out[taken++] = rec.cardId;
          --wanted;
        }
      });
    }
    return taken;
  }
  DealCardRecord copy[kVemoCardCount];
  std::memcpy(copy, table_->deal.cards, sizeof copy);
  int taken = 0;
  for (int index = 1; index < kVemoIndexCount; ++index) {
    for (int k = 0; k < counts[index] && taken < kMaxPlayCards; ++k) {
      const CardId card = TakeCard(copy, chair, index);
      if (card < 0) break;
      out[taken++] = card;
    }
  }
  return taken;
}

// ---- Points -----------------------------------------------------------------------------------

namespace {

void AppendCard(int32_t* list, int32_t& count, int slots, CardId card) {
  // A full list drops the card without notice; the point totals are kept apart from these lists.
  if (count >= 0 && count < slots) list[count++] = card;
}

}  // namespace

void CVemoRules::AddTrickPoints(CardId card) {
  const int points = VemoCardPoints(card);
  if (points <= 0) return;
  DealState& deal = table_->deal;
  AppendCard(deal.trickPointCards, deal.trickPointCount, kPointCardSlots, card);
  deal.trickPoints += points;
}

// Moves the trick's points to the chair and empties the trick's list. Without a chair state
// nothing is credited, yet the points are still cleared and returned.
int CVemoRules::CollectTrickPoints(int chair) {
  DealState& deal = table_->deal;
  const int points = deal.trickPoints;
  if (ChairState* state = GetChairState(chair)) state->points += points;
  deal.trickPoints = 0;
  deal.trickPointCount = 0;
  FillMinusOne(deal.trickPointCards, kPointCardSlots);
  return points;
}

int CVemoRules::AddThinkTime(int chair) {
  ChairState* state = GetChairState(chair);
  if (!state) return operateTime_;
  state->operateTime = operateTime_;
  // Whole seconds are added: 2900 ms since statusTick_ count as 2.
  state->thinkTime += static_cast<int32_t>(Since(statusTick_, Now()) / 1000);
  return state->operateTime;
}

int CVemoRules::GetCatchersPoints() {
  int points = 0;
  for (int chair = 0; chair < kVemoChairs; ++chair) {
    if (!IsBankerTeam(chair)) points += table_->chairs[chair].points;
  }
  return points;
}

int CVemoRules::GetLastWinnerCards(CardId* out) {
  FillMinusOne(out, kMaxPlayCards);
  // This is a position in the trick, not a chair. The cards remain readable after the trick ends
  // because AdvanceTurn resets the play count but leaves plays in place until the next RecordPlay
  // overwrites them.
  if (lastTrickWinnerPos_ < 0 || lastTrickWinnerPos_ >= kVemoChairs) return 0;
  const PlayGroup& play = table_->deal.plays[lastTrickWinnerPos_];
  std::copy(play.cards, play.cards + kMaxPlayCards, out);
  return CountNonNegative(out, kMaxPlayCards);
}

int CVemoRules::GetBottomMultiplier(const CardId* cards) {
  int n = 0;
  for (int i = 0; i < kMaxPlayCards; ++i) n += cards[i] != -1;
  return n;
}

// Walks on from the current chair and skips one with any passing bid; -1 means that chairs_ steps
// found nobody who has not passed.
int CVemoRules::GetNextActiveChair() {
  int chair = currentChair_;
  for (int step = 0; step < chairs_; ++step) {
    chair = GetNextChair(chair);
    bool passed = false;
    for (int b = 0; b < bidCount_ && b < kBidEntries; ++b) {
      passed |= bids_[b].chair == chair && bids_[b].pass != 0;
    }
    if (!passed) return chair;
  }
  return -1;
}

// ---- Plays ------------------------------------------------------------------------------------

int CVemoRules::RecordPlay(PlayRecord* request) {
  if (!request) return -1;
  const StepTime step(*this);
  DealState& deal = table_->deal;
  const int chair = request->chair;
  const int position = deal.trickPlayCount;
  // A full trick takes no more plays until AdvanceTurn resets the count.
  if (position < 0 || position >= chairs_) return -1;
  PlayGroup& play = request->play;
  // A play as CheckPlay classified it keeps that; another one is checked and classified here.
  if (!IsClassified(chair, play)) {
    if (!IsValidCardList(chair, play)) return -1;
    ClassifyPlay(chair, play);
  }

  // Whichever way the play was classified, checked_ now describes it. Its counts and face are
  // stored by position so that TrickWinnerFrom need not count the cards again.
  play.type = checked_.type;
  std::memcpy(trickCounts_[position], checked_.counts, sizeof trickCounts_[position]);
  trickFaces_[position] = checked_.face;
  deal.trickChairs[position] = chair;
  deal.plays[position] = play;
  deal.trickPlayCount = position + 1;
  if (position == 0) deal.ledSuit = checked_.suit;
  if (position > 0) request->leadWord = 0;
  request->position = position;

  // A valid list: each card's record is in the chair's hand.
  for (int k = 0; k < play.cardCount; ++k) {
    const CardId card = play.cards[k];
    DealCardRecord& rec = *const_cast<DealCardRecord*>(FindRecord(card));
    PlaceCard(rec, CARD_STATE_PLAYED, chair);
    rec.position = k;
    rec.size = play.cardCount;
    --hands_[chair][VemoIndexOf(card)];
    AddTrickPoints(card);
  }
  // TrickWinnerFrom reads trickPlayCount and returns a position, so the count must already include
  // this play and trickChairs turns the answer into a chair: with chairs {3, 0, 1, 2}, position 2
  // is chair 1.
  if (position == chairs_ - 1)
    deal.trickWinner = deal.trickChairs[TrickWinnerFrom(trickCounts_, trickFaces_)];

  AddThinkTime(chair);
  if (chairFlags_[chair] & (CHAIR_FLAG_AUTO | CHAIR_FLAG_OFFLINE | CHAIR_FLAG_10)) {
    ++table_->chairs[chair].autoPlays;
  }
  UpdatePlayStatus();
  return 0;
}

// A negative result means that next beats best. Between two 510K ruffs the earlier one stays.
int CVemoRules::CompareRuffs(const int32_t* best, int bestType, const int32_t* next, int nextType) {
  // Two tractor ruffs go by the tractors; an equal one keeps the earlier ruff.
  if ((bestType == PLAY_PAIR_TRACTOR || bestType == PLAY_TRIPLE_TRACTOR) && nextType == bestType) {
    return CompareTractors(best, next, trump_, level_) == -1 ? -1 : 1;
  }
  if (bestType == PLAY_510K && nextType == PLAY_510K) return 1;
  return ComparePlays(best, bestType, next, nextType, trump_, level_);
}

// Recounts the plays recorded so far, so it also works in mid-trick, and passes no faces, which
// sends the ordinary comparisons through ComparePlays.
int CVemoRules::GetTrickWinner() {
  const DealState& deal = table_->deal;
  const int plays = std::min<int>(deal.trickPlayCount, chairs_);
  CardCounts counts[kVemoChairs] = {};
  for (int i = 0; i < plays && i < kVemoChairs; ++i) {
    CountList(deal.plays[i].cards, kMaxPlayCards, counts[i]);
  }
  return TrickWinnerFrom(counts, nullptr);
}

// Returns the winning position, or -1 when nothing has been played. One pass keeps the best play
// so far, and a comparison must come out negative for a later play to replace it.
int CVemoRules::TrickWinnerFrom(const CardCounts* playCounts, const int* faces) {
  const DealState& deal = table_->deal;
  const int plays = std::min<int>(deal.trickPlayCount, chairs_);
  if (plays <= 0) return -1;
  const PlayGroup& lead = deal.plays[0];
  int best = 0;

  // Against such a lead a follower wins only by a matching ruff. A three-card 510K goes through
  // the ordinary comparison, one of any other size through MatchRuff510K.
  const bool byRuff = lead.type == PLAY_MIXED || (lead.type == PLAY_510K && lead.cardCount != 3);
  if (byRuff) {
    CardCounts bestCounts = {};
    int bestType = 0;
    bool ruffed = false;
    for (int i = 1; i < plays; ++i) {
      const PlayGroup& play = deal.plays[i];
      CardCounts counts;
      int type = 0;
      const int match = lead.type == PLAY_MIXED
                            ? MatchRuff(kMaxPlayCards, lead.cards, lead.type, play.cards,
                                        play.cardCount, counts, &type, trump_, level_)
                            : MatchRuff510K(kMaxPlayCards, lead.cards, lead.type, play.cards,
                                            play.cardCount, counts, &type, trump_, level_);
      // -1 is the success value here; a play with any other result cannot take the trick.
      if (match != -1) continue;
      // The first matching ruff beats the lead outright; a later one has to beat the best ruff so
      // far.
      if (!ruffed || CompareRuffs(bestCounts, bestType, counts, type) < 0) {
        ruffed = true;
        best = i;
        std::memcpy(bestCounts, counts, sizeof bestCounts);
        bestType = type;
      }
    }
    return best;
  }
  // What ComparePlayLists answers for each pair, every play counted once.
  for (int i = 1; i < plays && i < kVemoChairs; ++i) {
    const int typeA = deal.plays[best].type;
    const int typeB = deal.plays[i].type;
    int order;
    if (faces && faces[best] > 0 && faces[i] > 0) {
      // What ComparePlays answers for two plays of one face each, without finding the faces.
      const bool grouped = typeA == PLAY_PAIR || typeA == PLAY_TRIPLE || typeA == PLAY_FOUR;
      // Two plays of the same group size are decided by their faces; a pair answered by another
      // type leaves the pair in front.
      if (typeA == PLAY_SINGLE || (grouped && typeB == typeA)) {
        order = CompareIndexes(faces[best], faces[i], 1, 0, trump_, level_) == -1 ? -1 : 1;
      } else {
        order = grouped ? 1 : -2;
      }
    } else {
      order = ComparePlays(playCounts[best], typeA, playCounts[i], typeB, trump_, level_);
    }
    if (order < 0) {
      best = i;
    }
  }
  return best;
}

// Call after RecordPlay for the same request. In mid-trick it just passes the turn; on the closing
// play it settles the trick and lets the winner lead. Returns 1 when the closing chair has no
// cards left, otherwise 0.
int CVemoRules::AdvanceTurn(PlayRecord* request) {
  if (!request) return 0;
  const StepTime step(*this);
  DealState& deal = table_->deal;
  const int chair = request->chair;
  int next = GetNextChair(chair);
  const bool complete = deal.trickPlayCount >= chairs_;
  bool lastTrick = false;

  if (complete) {
    const int winner = deal.trickWinner;
    request->winner = winner;
    lastTrick = GetFirstHandCard(chair) < 0;
    const bool caught = !IsBankerTeam(winner);
    // When the banker's opponents win the last trick, its points stay in the deal and
    // request->points is not set; the caught-card list below skips the same case.
    if (!(lastTrick && caught)) request->points = CollectTrickPoints(winner);
    request->trickDone = 1;
    next = winner;

    ChairState* won = GetChairState(winner);
    for (int p = 0; p < chairs_; ++p) {
      const PlayGroup& play = deal.plays[p];
      for (int k = 0; k < play.cardCount && k < kMaxPlayCards; ++k) {
        const CardId card = play.cards[k];
        if (VemoCardPoints(card) <= 0) continue;
        if (won) AppendCard(won->pointCards, won->pointCardCount, kPointCardSlots, card);
        if (!lastTrick && caught) {
          AppendCard(deal.caughtPointCards, deal.caughtPointCount, kPointCardSlots, card);
        }
      }
      if (deal.trickChairs[p] == winner) lastTrickWinnerPos_ = p;
    }
    lastTrickWinner_ = winner;
    ++trickCount_;
    // The order matters: the previous trick is collected first, then this one becomes the last
    // trick. Swapped, both would end up collected at once.
    MarkDoneCardsOut();
    MarkTrickCardsDone();
    deal.ledSuit = -1;
    deal.trickPlayCount = 0;
    deal.trickWinner = 0;
    FillMinusOne(deal.trickChairs, 8);
  }
  request->nextChair = next;
  SetCurrentChairTimed(next, FirstThrowTime() + 3);
  SetResultKindWord(0);
  if (complete && lastTrick) {
    SetResultKindWord(GetResultKind() | RESULT_KIND_DEPARTURE);
    return 1;
  }
  return 0;
}

// ---- The bottom -------------------------------------------------------------------------------

void CVemoRules::GiveBottomToBanker() {
  // Positions are renumbered from 0 in deck order as the cards join the hand.
  int order = 0;
  for (DealCardRecord& rec : table_->deal.cards) {
    if (rec.state != CARD_STATE_BOTTOM) continue;
    PlaceCard(rec, CARD_STATE_HAND, banker_);
    rec.position = order++;
    AdjustCount(banker_, rec.cardId, +1);
  }
}

// Accepts exactly kVemoBottomCards different cards. Those still in the bottom are allowed too,
// because this check runs before the banker picks the bottom up.
int CVemoRules::CheckBury(const BuryRecord* request) {
  if (!request || request->chair != banker_ || !ValidChair(banker_) ||
      request->cardCount != kVemoBottomCards) {
    return 0;
  }
  bool seen[kVemoCardCount] = {};
  for (const CardId card : request->cards) {
    if (!IsVemoCard(card) || seen[card]) return 0;
    seen[card] = true;
    const DealCardRecord* rec = FindRecord(card);
    const bool inHand = rec && rec->state == CARD_STATE_HAND && rec->owner == banker_;
    const bool inBottom = rec && rec->state == CARD_STATE_BOTTOM;
    if (!inHand && !inBottom) return 0;
  }
  return 1;
}

void CVemoRules::BuryBottom(const BuryRecord* request) {
  if (!CheckBury(request)) return;
  // The bottom joins the hand before the chosen cards leave, so a card buried straight back is
  // counted in once and out once.
  GiveBottomToBanker();
  FillMinusOne(bottom_, kBottomSlots);
  for (int k = 0; k < kVemoBottomCards; ++k) {
    const CardId card = request->cards[k];
    bottom_[k] = card;
    DealCardRecord* rec = FindCardRecord(card);
    PlaceCard(*rec, CARD_STATE_BOTTOM, -1);
    rec->position = k;
    AdjustCount(request->chair, card, -1);
  }
}

int CVemoRules::FinishBury(const BuryRecord* request) {
  // A rejected request returns before EndBuryBottom, so the bury step stays open for another try.
  if (!(status_ & TABLE_STATUS_BURY_BOTTOM) || !CheckBury(request)) return 0;
  EndBuryBottom();
  SetCurrentChairTimed(banker_, FirstThrowTime() + 3);
  BuryBottom(request);
  return 1;
}

// Deals the next deck cards round the table from chair 0 instead of leaving a bottom, and returns
// how many were really dealt: fewer if the deck runs out.
int CVemoRules::DealOutBottom() {
  int dealt = 0;
  for (int k = 0; k < kVemoBottomCards; ++k) {
    if (DealOneCard(k % kVemoChairs) >= 0) ++dealt;
  }
  FillMinusOne(bottom_, kBottomSlots);
  return dealt;
}
