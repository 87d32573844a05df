// The follow choice for a chair of this table, read from what the rules keep per chair.
#include <algorithm>
#include <cstring>

#include "rules/vemo/vemo_rules.h"

int CVemoRules::SelectChairFollowCards(int chair, CardId* out, int ledSuit, int needed,
                                       const CardId* leadCards, int trump, int level) {
  const DeckSet* set = HandSet(chair);
  auto general = [&] {
    CardId hand[kVemoMaxHand];
    GetHandCards(chair, hand);
    return SelectFollowCards(hand, kVemoMaxHand, out, ledSuit, needed, leadCards, trump, level);
  };
  if (!set || trump != infoTrump_ || level != infoLevel_ || ledSuit < 0 || ledSuit > SUIT_JOKER) {
    return general();
  }
  if ((options_ & RULE_OPT_TRUMP_510K_TOP_FOLLOW) && ledSuit == trump) {
    CardCounts lead = {};
    TallyVemoCards(leadCards, kMaxPlayCards, lead);
    if (Largest510K(lead, trump, trump, level) > 0) return general();
  }

  // The hand in deck order, split into the led suit's cards and the others; a hand of more
  // cards than the list holds, or of an id outside the deck, is left to the general path.
  if (set->Count() > kVemoMaxHand) return general();
  CardId led[kVemoMaxHand], others[kVemoMaxHand];
  int held = 0, other = 0;
  bool valid = true;
  set->ForEach([&](int j) {
    const CardId card = table_->deal.cards[j].cardId;
    valid &= IsVemoCard(card);
    if (valid && indexInfo_[VemoIndexOf(card)].suit == ledSuit) {
      led[held++] = card;
    } else {
      others[other++] = card;
    }
  });
  if (!valid) return general();

  // The trick layer's plain chooser on that hand: its ids are distinct, so a card is taken at
  // most once by its place.
  FillMinusOne(out, kVemoMaxHand);
  const int limit = std::min(needed, kVemoMaxHand);
  int chosen = 0;
  // A lead of one card, or a hand without a group of the led suit, has no groups to match: the
  // pattern then chooses no card.
  auto holdsGroup = [&] {
    for (int k = 0; k < suitIndexCount_[ledSuit]; ++k) {
      if (heldCounts_[chair][suitIndexes_[ledSuit][k]] >= 2) return true;
    }
    return false;
  };
  // Against a lead of one pair of the led suit, the pattern's choice as the comparison of
  // decompositions makes it with two decks: of the hand's led suit taken apart (tractors, then
  // pairs), the strongest pair outside the tractors, else the weakest pair of the first of the
  // shortest tractors. False when this lead or deck count asks for the general comparison.
  auto fillOnePair = [&](int32_t* fill) {
    if (decks_ != 2 || needed != 2 || !IsVemoCard(leadCards[0]) || !IsVemoCard(leadCards[1])) {
      return false;
    }
    const int index = VemoIndexOf(leadCards[0]);
    if (VemoIndexOf(leadCards[1]) != index || indexInfo_[index].suit != ledSuit) return false;
    CardCounts rest, shortest;
    std::memcpy(rest, heldCounts_[chair], sizeof rest);
    int shortestLength = 0;
    for (;;) {
      CardCounts run = {};
      int length = 0;
      if (!FindTractorIn(minTractor_[2], 2, rest, ledSuit, run, 0, &length, trump, level)) break;
      length = std::min(length, kGroupListCount - 1);
      if (!FindTractorIn(minTractor_[2], 2, rest, ledSuit, run, 1, &length, trump, level)) {
        return false;
      }
      if (shortestLength == 0 || length < shortestLength) {
        std::memcpy(shortest, run, sizeof shortest);
        shortestLength = length;
      }
    }
    CardCounts pair = {};
    if (FindGroupIn(2, rest, ledSuit, pair, 0, trump, level)) {
      AddCounts(fill, pair, kVemoIndexCount);
    } else if (shortestLength > 0) {
      int sorted[kVemoIndexCount];
      int groups = 0;
      for (int i = 1; i < kVemoIndexCount; ++i) {
        if (shortest[i] > 0) InsertByStrength(sorted, groups, i, trump, level);
      }
      fill[sorted[0]] += std::min(2, shortest[sorted[0]]);
    }
    return true;
  };
  if (needed < held) {
    bool taken[kVemoMaxHand] = {};
    if ((options_ & RULE_OPT_FOLLOW_PATTERN) && needed >= 2 && holdsGroup()) {
      CardCounts fill = {};
      if (!fillOnePair(fill)) {
        CheckFollowPattern(leadCards, needed, ledSuit, heldCounts_[chair], fill, 1, trump, level);
      }
      for (int k = 0; k < held && chosen < limit; ++k) {
        const int index = VemoIndexOf(led[k]);
        if (fill[index] > 0) {
          taken[k] = true;
          out[chosen++] = led[k];
          --fill[index];
        }
      }
    }
    for (int k = 0; k < held && chosen < limit; ++k) {
      if (!taken[k]) out[chosen++] = led[k];
    }
  } else {
    // All of the led suit, then the other cards in deck order.
    for (int k = 0; k < held && chosen < limit; ++k) out[chosen++] = led[k];
    for (int k = 0; k < other && chosen < limit; ++k) out[chosen++] = others[k];
  }
  return 1;
}
