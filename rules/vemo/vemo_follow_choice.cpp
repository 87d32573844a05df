// The follow choice for a chair of this table, read from what the rules keep per chair.
#include <algorithm>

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

  // The hand in deck order, each card marked when it is of the led suit; a hand of more
  // cards than the list holds, or of an id outside the deck, is left to the general path.
  CardId cards[kVemoMaxHand];
  bool led[kVemoMaxHand];
  int n = 0, held = 0;
  bool valid = true;
  set->ForEach([&](int j) {
    const CardId card = table_->deal.cards[j].cardId;
    valid = valid && n < kVemoMaxHand && IsVemoCard(card);
    if (!valid) return;
    cards[n] = card;
    led[n] = indexInfo_[VemoIndexOf(card)].suit == ledSuit;
    held += led[n];
    ++n;
  });
  if (!valid) return general();

  // The trick layer's plain chooser on that hand: its ids are distinct, so a card is taken at
  // most once by its place.
  FillMinusOne(out, kVemoMaxHand);
  const int limit = std::min(needed, kVemoMaxHand);
  int chosen = 0;
  bool taken[kVemoMaxHand] = {};
  auto take = [&](int k) {
    if (chosen < limit && !taken[k]) {
      taken[k] = true;
      out[chosen++] = cards[k];
    }
  };
  // A hand without a group of the led suit has nothing to match a lead's groups with: the
  // pattern then chooses no card.
  auto holdsGroup = [&] {
    for (int k = 0; k < suitIndexCount_[ledSuit]; ++k) {
      if (heldCounts_[chair][suitIndexes_[ledSuit][k]] >= 2) return true;
    }
    return false;
  };
  if (needed < held) {
    if ((options_ & RULE_OPT_FOLLOW_PATTERN) && holdsGroup()) {
      CardCounts fill = {};
      CheckFollowPattern(leadCards, needed, ledSuit, heldCounts_[chair], fill, 1, trump, level);
      for (int k = 0; k < n && chosen < limit; ++k) {
        const int index = VemoIndexOf(cards[k]);
        if (led[k] && fill[index] > 0) {
          take(k);
          --fill[index];
        }
      }
    }
    for (int k = 0; k < n && chosen < limit; ++k) {
      if (led[k]) take(k);
    }
  } else {
    for (int k = 0; k < n && chosen < limit; ++k) {
      if (led[k]) take(k);
    }
    for (int k = 0; k < n && chosen < limit; ++k) take(k);
  }
  return 1;
}
