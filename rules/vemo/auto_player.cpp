/*
 * Chooses the moves of one seat: the trump call, the cards returned to another caller, tribute
 * both ways, the bury and the play to a trick. The Decide methods first test the phase, and where
 * it matters the turn or role, giving nullopt if this seat has nothing to do and a filled record
 * otherwise. Choices are built anew from the state held by rules_, and no member is written, so
 * nothing carries over between calls. A lead or a return of cards is put to the rules for
 * checking, and a simpler pick replaces one they refuse.
 */
#include "rules/vemo/auto_player.h"

#include <algorithm>
#include <cstring>

// status may combine several phases; one match is enough. The range test matters because later
// code indexes per-chair arrays with chair_.
bool CVemoAutoPlayer::InPhase(int32_t status) {
  return chair_ >= 0 && chair_ < kVemoChairs && (rules_.GetStatus() & status) != 0;
}

int32_t CVemoAutoPlayer::UserId() {
  const PlayerRecord* player = rules_.GetChairPlayer(chair_);
  return player ? player->userId : 0;
}

// ---- Calls ------------------------------------------------------------------------------------

std::optional<CallRecord> CVemoAutoPlayer::DecideCall() {
  if (!InPhase(TABLE_STATUS_CALL_TRUMP) || rules_.GetCurrentChair() != chair_) {
    return std::nullopt;
  }
  CallRecord call;
  // On its turn the seat answers with a pass if it has no call to make; nullopt is kept for when
  // it is not to call.
  if (!ChooseCall(call)) return Pass();
  return call;
}

CallRecord CVemoAutoPlayer::Pass() {
  CallRecord call{};
  call.userId = UserId();
  call.chair = chair_;
  call.pass = 1;
  FillMinusOne(call.cards, 4);
  return call;
}

// Succeeds only with more cards than the latest call showed, which counts as 0 when nobody has
// called. The seat that made the latest call does not raise it.
bool CVemoAutoPlayer::ChooseCall(CallRecord& call) {
  call = CallRecord{};
  call.userId = UserId();
  call.chair = chair_;
  const DealState& deal = *rules_.GetDealState();
  const int latest = deal.latestCaller;
  const int standing = latest >= 0 && latest < kVemoChairs ? deal.calls[latest].cardCount : 0;
  if (chair_ == latest) return false;

  CardId jokers[4], levels[4][2];
  int jokerCount = 0, levelCount[4] = {};
  const int level = rules_.GetCurrentLevel();
  for (const DealCardRecord& rec : deal.cards) {
    const bool own =
        rec.owner == chair_ && (rec.state == CARD_STATE_HAND || rec.state == CARD_STATE_PLAYED);
    if (!own) continue;
    if (rec.suit == SUIT_JOKER && jokerCount < 4) {
      jokers[jokerCount++] = rec.cardId;
    } else if (rec.suit >= 0 && rec.suit < 4 && rec.value == level && levelCount[rec.suit] < 2) {
      levels[rec.suit][levelCount[rec.suit]++] = rec.cardId;
    }
  }
  // The strongest call this hand can show: a joker of the suit's colour with its level cards.
  int bestSuit = -1, bestCount = 0;
  CardId joker = -1;
  for (int suit = 0; suit < 4; ++suit) {
    for (int j = 0; j < jokerCount; ++j) {
      if (VemoValueOf(jokers[j]) != VemoCallJokerValue(suit) || levelCount[suit] == 0) continue;
      // Strictly more, so on equal counts the first suit is kept. One joker with two level cards
      // makes 3, the most a suit call can reach.
      if (1 + levelCount[suit] > bestCount) {
        bestCount = 1 + levelCount[suit];
        bestSuit = suit;
        joker = jokers[j];
      }
      break;
    }
  }
  FillMinusOne(call.cards, 4);
  // Jokers alone need at least three and must outnumber the suit call: three jokers yield to a
  // joker with two level cards, four do not.
  if (jokerCount >= 3 && jokerCount > standing && jokerCount > bestCount) {
    std::copy(jokers, jokers + jokerCount, call.cards);
    call.cardCount = jokerCount;
    return true;
  }
  if (bestSuit < 0 || bestCount <= standing) return false;
  call.cards[0] = joker;
  for (int i = 0; i < levelCount[bestSuit]; ++i) call.cards[1 + i] = levels[bestSuit][i];
  call.cardCount = bestCount;
  return true;
}

// ---- Returned cards and tribute ---------------------------------------------------------------

std::optional<ReturnCardsRecord> CVemoAutoPlayer::DecideReturnCards() {
  if (!InPhase(TABLE_STATUS_RETURN_CARDS)) return std::nullopt;
  const DealState& deal = *rules_.GetDealState();
  if (deal.latestCaller != chair_) return std::nullopt;
  // Goes round the table from the next seat and answers the first chair whose call showed cards.
  // One step fewer than there are chairs keeps this seat from reaching itself.
  int target = chair_;
  for (int step = 1; step < kVemoChairs; ++step) {
    target = rules_.GetNextChair(target);
    if (deal.calls[target].cardCount <= 0) continue;
    ReturnCardsRecord returned;
    ChooseReturn(deal.calls[target], returned);
    return returned;
  }
  return std::nullopt;
}

// Tries its own pick first: low cards of the call's suit, as many as the call has of that suit,
// then low trumps. For a joker with two level cards of a side suit, n is 3 and k is 2: two cards
// of that suit and one trump, or one and two if only one is held. If trump is the call's suit, the
// whole pick comes from it.
void CVemoAutoPlayer::ChooseReturn(const CallRecord& call, ReturnCardsRecord& out) {
  out = ReturnCardsRecord{};
  out.userId = UserId();
  out.chair = chair_;
  out.target = call.chair;
  FillMinusOne(out.cards, 4);
  const int n = std::clamp<int>(call.cardCount, 0, 4);
  out.cardCount = n;
  CardId hand[kVemoMaxHand];
  const int held = rules_.GetHandCards(chair_, hand);
  const int trump = rules_.GetTrump(), level = rules_.GetCurrentLevel();
  const int callSuit = CVemoRules::GetCallSuit(call.cards, n);

  // The giver's plain cards of one suit, lowest first.
  auto lowestOf = [&](int suit, CardId* into, int want) {
    CardId sorted[kVemoMaxHand];
    rules_.SortByOrder(hand, kVemoMaxHand, sorted);
    int got = 0;
    // Walking back from held - 1 relies on SortByOrder putting the strongest first and empty slots
    // after the real cards.
    for (int i = held - 1; i >= 0 && got < want; --i) {
      if (rules_.IsPlainCard(sorted[i], level) && VemoSuitOf(sorted[i]) == suit) {
        into[got++] = sorted[i];
      }
    }
    return got;
  };
  int k = 0;
  for (int i = 0; i < n; ++i) k += VemoSuitOf(call.cards[i]) == callSuit;
  int got = 0;
  if (trump == callSuit) {
    got = lowestOf(trump, out.cards, n);
  } else {
    CardId ofSuit[kVemoMaxHand];
    const int h = lowestOf(callSuit, ofSuit, kVemoMaxHand);
    const int fromSuit = std::min(h, k);
    std::copy(ofSuit, ofSuit + fromSuit, out.cards);
    got = fromSuit + lowestOf(trump, out.cards + fromSuit, n - fromSuit);
  }
  if (got == n && rules_.CheckReturnCardsChoice(&out, &call, hand, held, trump, level)) {
    return;
  }
  // The first pick may have filled some slots, so they are cleared before the rules choose
  // instead.
  FillMinusOne(out.cards, 4);
  rules_.PickReturnCards(n, hand, held, trump, level, out.cards);
}

std::optional<VemoTributeCards> CVemoAutoPlayer::DecideTribute() {
  if (!InPhase(TABLE_STATUS_TRIBUTE)) return std::nullopt;
  const TributePlanEntry& entry = rules_.GetTributePlan()[chair_];
  if (!entry.gives || entry.cardCount <= 0) return std::nullopt;
  return Exchange(entry, true);
}

std::optional<VemoTributeCards> CVemoAutoPlayer::DecideReturnTribute() {
  if (!InPhase(TABLE_STATUS_RETURN_TRIBUTE)) return std::nullopt;
  const TributePlanEntry& entry = rules_.GetTributePlan()[chair_];
  if (!entry.receives || entry.cardCount <= 0) return std::nullopt;
  return Exchange(entry, false);
}

// Serves both directions: PickTributeCards chooses for the giver, PickReturnCards for the
// receiver. Cards listed in the reserved array are kept out of the hand first, so they are not
// picked again.
VemoTributeCards CVemoAutoPlayer::Exchange(const TributePlanEntry& entry, bool tribute) {
  const int32_t* exchanged = rules_.GetReservedCards();
  bool moved[kVemoCardCount] = {};
  for (int k = 0; k < 64; ++k) {
    if (IsVemoCard(exchanged[k])) moved[exchanged[k]] = true;
  }
  CardId all[kVemoMaxHand], hand[kVemoMaxHand];
  const int held = rules_.GetHandCards(chair_, all);
  int n = 0;
  for (int i = 0; i < held; ++i) {
    if (!IsVemoCard(all[i]) || !moved[all[i]]) hand[n++] = all[i];
  }
  const int trump = rules_.GetTrump(), level = rules_.GetCurrentLevel();
  VemoTributeCards move{chair_, entry.partner, 0, {}};
  move.cardCount = tribute
                       ? rules_.PickTributeCards(entry.cardCount, hand, n, trump, level, move.cards)
                       : rules_.PickReturnCards(entry.cardCount, hand, n, trump, level, move.cards);
  return move;
}

// ---- The bury ---------------------------------------------------------------------------------

std::optional<BuryRecord> CVemoAutoPlayer::DecideBury() {
  if (!InPhase(TABLE_STATUS_BURY_BOTTOM) || rules_.GetBanker() != chair_) return std::nullopt;
  CardId held[kVemoCardCount];
  int n = 0;
  // Hand and bottom are pooled, so a bottom card may go back down or a hand card may replace it.
  // The cards with the lowest GetCardRank are buried.
  for (const DealCardRecord& rec : rules_.GetDealState()->cards) {
    const bool mine = rec.state == CARD_STATE_HAND && rec.owner == chair_;
    if ((mine || rec.state == CARD_STATE_BOTTOM) && n < kVemoCardCount) held[n++] = rec.cardId;
  }
  int32_t keys[kVemoCardCount];
  for (int i = 0; i < n; ++i) keys[i] = rules_.GetCardRank(held[i]);
  SortByKeyAsc(held, keys, n);
  BuryRecord bury{};
  bury.userId = UserId();
  bury.chair = chair_;
  bury.cardCount = kVemoBottomCards;
  FillMinusOne(bury.cards, kVemoBottomCards);
  std::copy(held, held + std::min(n, kVemoBottomCards), bury.cards);
  return bury;
}

// ---- Tricks -----------------------------------------------------------------------------------

bool CVemoAutoPlayer::IsToPlay() {
  if (!InPhase(TABLE_STATUS_PLAY) || rules_.GetCurrentChair() != chair_) return false;
  const DealState& deal = *rules_.GetDealState();
  // Even in phase and on turn there is nothing to play while a full trick still lies there, with
  // an empty hand, or after a play already made to this trick.
  if (deal.trickPlayCount >= kVemoChairs || rules_.GetFirstHandCard(chair_) < 0) return false;
  for (int p = 0; p < deal.trickPlayCount; ++p) {
    if (deal.trickChairs[p] == chair_) return false;
  }
  return true;
}

std::optional<VemoPlayChoice> CVemoAutoPlayer::DecidePlay() {
  if (!IsToPlay()) return std::nullopt;
  const DealState& deal = *rules_.GetDealState();
  VemoPlayChoice choice{};
  PlayRecord& request = choice.request;
  request.userId = UserId();
  request.chair = chair_;
  FillMinusOne(request.play.cards, kMaxPlayCards);
  if (deal.trickPlayCount == 0) {
    request.play.cardCount = ChooseLead(request.play.cards, &choice.kind);
    CardId checked[kMaxPlayCards];
    if (rules_.CheckPlay(&request, checked) == 0) {
      // The rules refuse this lead (a throw on a client's options): lead the lowest card.
      FillMinusOne(request.play.cards, kMaxPlayCards);
      request.play.cards[0] = rules_.GetLowestHandCard(chair_);
      request.play.cardCount = 1;
      choice.kind = VemoLeadKind::kSingle;
    }
  } else {
    CardId chosen[kVemoMaxHand];
    const PlayGroup& lead = deal.plays[0];
    rules_.SelectChairFollowCards(chair_, chosen, deal.ledSuit, lead.cardCount, lead.cards,
                                  rules_.GetTrump(), rules_.GetCurrentLevel());
    const int n = CountNonNegative(chosen, kVemoMaxHand);
    // Copies the first n slots, which needs the chosen cards to come before any empty slot. Later
    // slots keep the -1 set above.
    std::copy(chosen, chosen + n, request.play.cards);
    request.play.cardCount = n;
    choice.kind = VemoLeadKind::kFollow;
  }
  return choice;
}

// Tries kinds of lead in turn and returns the number of cards in out. A kind the hand cannot form
// passes to the next, as does a kind without a case here, so the lowest single is led only after
// four attempts.
int CVemoAutoPlayer::ChooseLead(CardId* out, VemoLeadKind* kind) {
  FillMinusOne(out, kMaxPlayCards);
  const int trump = rules_.GetTrump(), level = rules_.GetCurrentLevel();
  // The searches below leave the counts as they are (no take, no remove).
  CardCounts counts;
  std::memcpy(counts, rules_.GetHeldCounts(chair_), sizeof counts);

  // The marked cards as the hand lists them (deck order).
  auto takeMarked = [&](const int32_t* marks) {
    CardId hand[kVemoMaxHand];
    const int held = rules_.GetHandCards(chair_, hand);
    return CopyMarkedCards(hand, held, marks, out, kMaxPlayCards);
  };
  // Varies the lead without randomness: trick count 3, chair 2 and game number 1 make 6 % 5 = 1,
  // so kinds 1, 2, 3 and 4 are tried in that order and 0 is not.
  const int policy = (rules_.GetTrickCount() + chair_ + rules_.GetGameNumber()) % 5;
  for (int attempt = 0; attempt < 4; ++attempt) {
    *kind = static_cast<VemoLeadKind>((policy + attempt) % 5);
    switch (*kind) {
      case VemoLeadKind::kTractor: {
        // A tractor needs two pairs of its suit.
        int pairs[SUIT_JOKER + 1] = {};
        // A cheap filter before the search. Pairs are counted under the suit GetIndexSuit gives,
        // so level cards may count outside their printed suit.
        for (int i = 1; i < kVemoIndexCount; ++i) {
          const int suit = counts[i] >= 2 ? rules_.GetIndexSuit(i, trump, level) : -1;
          if (suit >= 0 && suit <= SUIT_JOKER) ++pairs[suit];
        }
        // The jokers are a suit of their own only in a deal without trump.
        for (int suit = 0; suit <= SUIT_JOKER; ++suit) {
          if (suit == SUIT_JOKER && trump != kNoTrump) continue;
          if (pairs[suit] < 2) continue;
          // Needs no zeroing, since FindTractorIn clears its output; the marks set by hand in the
          // throw and pair cases do.
          CardCounts run;
          int length = 0;
          if (rules_.FindTractorIn(2, 2, counts, suit, run, 0, &length, trump, level)) {
            return takeMarked(run);
          }
        }
        break;
      }
      case VemoLeadKind::k510K:
        for (int suit = 0; suit < 4; ++suit) {
          const int row = suit * kVemoRowWidth;
          if (!counts[row + VALUE_FIVE] || !counts[row + VALUE_TEN] || !counts[row + VALUE_KING]) {
            continue;  // no set of this suit
          }
          // Starts with as many sets as there are packs, so the largest number that Find510K
          // accepts is led.
          for (int n = kVemoPacks; n >= 1; --n) {
            CardCounts marks;
            if (!rules_.Find510K(counts, suit, n, marks, 0, trump, level)) continue;
            CardId list[kVemoMaxHand];
            rules_.GetHandCards(chair_, list);
            return rules_.Extract510K(list, suit, n, out, 0, trump, level, kVemoMaxHand);
          }
        }
        break;
      case VemoLeadKind::kThrow:  // the two strongest cards of a side suit
        // A side suit's cards are its plain cards, ranked by value: the two strongest are its
        // two highest held indexes.
        for (int suit = 0; suit < 4; ++suit) {
          if (suit == trump) continue;
          // One card per index is taken: two aces and a king give an ace and a king. If kings are
          // the level cards they count as trumps, so A, K and 9 give A and 9.
          int top[2] = {-1, -1};
          int found = 0;
          for (int i = suit * kVemoRowWidth + VALUE_ACE; i > suit * kVemoRowWidth && found < 2;
               --i) {
            if (counts[i] > 0 && rules_.GetIndexSuit(i, trump, level) == suit) top[found++] = i;
          }
          if (found < 2) continue;
          CardCounts marks = {};
          marks[top[0]] = marks[top[1]] = 1;
          return takeMarked(marks);
        }
        break;
      case VemoLeadKind::kPair: {
        int best = -1;
        for (int i = 1; i < kVemoIndexCount; ++i) {
          // Keeps the weakest index with at least two cards; from a triple only two are led.
          if (counts[i] >= 2 &&
              (best < 0 || rules_.CompareIndexes(i, best, 0, 0, trump, level) < 0)) {
            best = i;
          }
        }
        if (best < 0) break;
        CardCounts marks = {};
        marks[best] = 2;
        return takeMarked(marks);
      }
      default:
        break;
    }
  }
  *kind = VemoLeadKind::kSingle;
  // A negative card means there is nothing to lead, and the count is then 0.
  out[0] = rules_.GetLowestHandCard(chair_);
  return out[0] >= 0 ? 1 : 0;
}
