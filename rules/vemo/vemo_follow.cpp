// Whether a play is allowed: leads, follows, throws (with 5-10-K sets) and the ruff tests that
// decide a trick against a throw.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "rules/vemo/vemo_rules.h"

namespace {

// Subtracts what b holds from a, never below zero.
void SubtractHeld(int32_t* a, const int32_t* b) {
  // Taking the smaller of the two gives the floor: 1 minus 2 takes 1 and leaves 0. Index 0, where
  // ids outside the deck are counted, stays as it is.
  for (int i = 1; i < kVemoIndexCount; ++i) a[i] -= std::min(a[i], b[i]);
}

// Whether cards[from..end) are all -1 (a loop the compiler vectorises).
bool AllUnlisted(const CardId* cards, int from, int end) {
  // -1 has every bit set, so one other value changes the result for good. An empty range answers
  // true, which a completely filled list needs.
  int32_t all = -1;
  for (int i = from; i < end; ++i) all &= cards[i];
  return all == -1;
}

// Whether the play lists exactly the cards of a valid list (count ids, then -1 only).
bool SameCards(const CardId* listed, const PlayGroup& play) {
  // The count is checked first so that neither array is read past its end. Cards are compared by
  // position, so another order is another play.
  const int n = play.cardCount;
  if (n < 1 || n > kMaxPlayCards || !std::equal(listed, listed + n, play.cards)) return false;
  return AllUnlisted(play.cards, n, kMaxPlayCards);
}

bool IsEmpty(const int32_t* counts) {
  for (int i = 1; i < kVemoIndexCount; ++i) {
    if (counts[i] != 0) return false;
  }
  return true;
}

}  // namespace

// ---- Checking a play --------------------------------------------------------------------------

bool CVemoRules::IsValidCardList(int chair, const PlayGroup& play) const {
  // ClassifyPlay does not check the list again, so it may only follow a true answer here: 1 to
  // kMaxPlayCards cards, each in the chair's hand and listed once.
  const int count = play.cardCount;
  const DeckSet* hand = HandSet(chair);
  if (!ValidChair(chair) || !hand || count < 1 || count > kMaxPlayCards) return false;
  if (!AllUnlisted(play.cards, count, kMaxPlayCards)) return false;  // a card after the count
  DeckSet listed;  // deck positions of the cards so far
  for (int i = 0; i < count; ++i) {
    const DealCardRecord* rec = FindRecord(play.cards[i]);
    if (!rec) return false;
    const int position = static_cast<int>(rec - table_->deal.cards);
    if (listed.Has(position) || !hand->Has(position)) return false;
    listed.Add(position);
  }
  return true;
}

// Fills checked_ for CheckValidPlay and CheckFollowOfTrick. The state copied first is what
// IsClassified compares later, and the answer stays 0 until CheckPlay has a result to store.
void CVemoRules::ClassifyPlay(int chair, const PlayGroup& play) {
  CheckedPlay& c = checked_;
  c.handMoves = handMoves_;
  c.answer = 0;
  c.chair = chair;
  c.trickPlays = table_->deal.trickPlayCount;
  c.trump = trump_;
  c.level = level_;
  c.options = options_;
  c.cardCount = play.cardCount;
  std::copy(play.cards, play.cards + play.cardCount, c.cards);
  // A valid list: card ids 0..107 up to the count.
  std::memset(c.counts, 0, sizeof c.counts);
  c.faces = c.pairs = 0;
  for (int i = 0; i < play.cardCount; ++i) {
    const int index = VemoIndexOf(play.cards[i]);
    const uint64_t bit = uint64_t{1} << index;
    ++c.counts[index];
    // The pair bit must be set before the face bit, or every single card would count as a pair.
    // Ids 0 and 13 both have index 1: the first sets the bit in faces, the second finds it there
    // and sets it in pairs.
    c.pairs |= c.faces & bit;
    c.faces |= bit;
  }
  c.type = GetPlayType(play.cards, play.cardCount, trump_, level_);
  c.suit = -1;
  c.countsSuit = -1;
  const CardId first = FirstValid(play.cards, play.cardCount);
  c.face = c.type != PLAY_MIXED && first >= 0 ? VemoIndexOf(first) : 0;
  if (c.trickPlays != 0) return;  // only a lead's suit is asked for
  // Cards of one face have its suit; no 5-10-K set can be among them.
  if (c.type != PLAY_MIXED) {
    c.suit = first >= 0 ? GetCardEffectiveSuit(first, trump_, level_) : -1;
    return;
  }
  c.countsSuit = GetCountsSuit(c.counts, trump_, level_);
  c.suit = c.countsSuit;
  // For cards across suits countsSuit stays -1 while suit takes the first card's. CheckValidPlay
  // therefore tests countsSuit to refuse such a lead.
  if (c.suit == -1 && first >= 0) c.suit = GetCardEffectiveSuit(first, trump_, level_);
}

// The count is compared separately because SameCards takes its length from the play: three cards
// that begin a stored list of four would otherwise match it.
bool CVemoRules::IsClassified(int chair, const PlayGroup& play) const {
  const CheckedPlay& c = checked_;
  return c.handMoves == handMoves_ && c.chair == chair &&
         c.trickPlays == table_->deal.trickPlayCount && c.trump == trump_ && c.level == level_ &&
         c.options == options_ && c.cardCount == play.cardCount && SameCards(c.cards, play);
}

// Answers 0 for a refused play, 1 for an allowed one with its cards in out, and -1 for a beaten
// throw with the forced cards in out.
int CVemoRules::CheckPlay(const PlayRecord* request, CardId* out) {
  if (!request || !out) return 0;
  FillMinusOne(out, kMaxPlayCards);
  const int chair = request->chair;
  if ((status_ & (TABLE_STATUS_RUNNING | TABLE_STATUS_PLAY)) !=
      (TABLE_STATUS_RUNNING | TABLE_STATUS_PLAY)) {
    return 0;
  }
  if (chair != currentChair_) return 0;
  const PlayGroup& play = request->play;
  // A lead checked again unchanged (a player's own check, then the table's) has its answer;
  // a throw's answer also needs every hand as it was.
  const bool repeated = table_->deal.trickPlayCount == 0 && checked_.answer != 0 &&
                        IsClassified(chair, play) &&
                        (checked_.type != PLAY_MIXED ||
                         std::memcmp(checked_.hands, hands_, sizeof checked_.hands) == 0);
  if (repeated) {
    std::copy(checked_.out, checked_.out + kMaxPlayCards, out);
    return checked_.answer;
  }
  // Cleared before the checks, so a play refused below leaves no earlier answer to be repeated.
  checked_.answer = 0;
  if (!IsValidCardList(chair, play)) return 0;
  ClassifyPlay(chair, play);
  const int answer = CheckValidPlay(chair, play, out);
  if (answer != 0) {
    checked_.answer = answer;
    // Only a lead's answer is given again.
    if (checked_.trickPlays == 0) std::copy(out, out + kMaxPlayCards, checked_.out);
    if (checked_.type == PLAY_MIXED) std::memcpy(checked_.hands, hands_, sizeof checked_.hands);
  }
  return answer;
}

// Needs ClassifyPlay to have filled checked_ for this play. A lead that is not mixed is accepted
// as it is; a mixed one is a throw and has to stand against the hands.
int CVemoRules::CheckValidPlay(int chair, const PlayGroup& play, CardId* out) {
  const DealState& deal = table_->deal;

  if (deal.trickPlayCount > 0) {
    if (!CheckFollowOfTrick(chair, play)) return 0;
  } else if (checked_.type == PLAY_MIXED) {
    if (!(options_ & RULE_OPT_THROW)) return 0;
    // A lead across suits is no throw at all.
    if (checked_.countsSuit == -1) return 0;
    CardId forced[kMaxPlayCards];
    if (!JudgeThrowCounts(checked_.counts, checked_.countsSuit, chair, forced)) {
      // Without a forced card there is nothing to lead instead, so the throw is refused rather
      // than answered with -1 and an empty list.
      if (CountNonNegative(forced, kMaxPlayCards) == 0) return 0;
      std::copy(forced, forced + kMaxPlayCards, out);
      return -1;
    }
  }
  std::copy(play.cards, play.cards + kMaxPlayCards, out);
  return 1;
}

// Keeps the tally of the trick's first play for the follows after it. suitIndexes_ belongs to
// infoTrump_ and infoLevel_, so the caller must first have matched trump_ and level_ with them.
const CVemoRules::TrickLead& CVemoRules::LeadOfTrick() {
  const DealState& deal = table_->deal;
  TrickLead& lead = trickLead_;
  const PlayGroup& play = deal.plays[0];
  // What is kept depends on the lead's listed cards only.
  bool same = lead.suit == deal.ledSuit && lead.trump == trump_ && lead.level == level_ &&
              lead.options == options_ && lead.play.cardCount == play.cardCount &&
              play.cardCount >= 0 && play.cardCount <= kMaxPlayCards;
  for (int i = 0; same && i < play.cardCount; ++i) same = lead.play.cards[i] == play.cards[i];
  if (same) return lead;
  lead.play = play;
  lead.suit = deal.ledSuit;
  lead.trump = trump_;
  lead.level = level_;
  lead.options = options_;
  std::memset(lead.counts, 0, sizeof lead.counts);
  const int cards =
      TallyVemoCards(lead.play.cards, std::clamp(play.cardCount, 0, kMaxPlayCards), lead.counts);
  lead.grouped = false;
  lead.suitIndexes = 0;
  if (lead.suit >= 0 && lead.suit <= SUIT_JOKER) {
    for (int k = 0; k < suitIndexCount_[lead.suit]; ++k) {
      const int i = suitIndexes_[lead.suit][k];
      lead.grouped |= lead.counts[i] >= 2;
      lead.suitIndexes |= uint64_t{1} << i;
    }
  }
  lead.onePair = lead.grouped && cards == 2;
  return lead;
}

int CVemoRules::CheckFollowOfTrick(int chair, const PlayGroup& play) {
  const DealState& deal = table_->deal;
  const PlayGroup& lead = deal.plays[0];
  const int suit = deal.ledSuit;
  const int32_t* held = heldCounts_[chair];
  // The index tables describe one trump and level only. For others, or a led suit out of range,
  // the count-based check decides.
  if (trump_ != infoTrump_ || level_ != infoLevel_ || suit < 0 || suit > SUIT_JOKER) {
    return CheckFollowCounts(held, CountSuitCards(held, suit, trump_, level_), play.cards,
                             play.cardCount, suit, lead.cardCount, lead.cards, trump_, level_);
  }
  if (play.cardCount != lead.cardCount) return 0;
  // The led suit's cards and pairs in the hand and in the play, from their index masks.
  const TrickLead& led = LeadOfTrick();
  const uint64_t inSuit = led.suitIndexes;
  const uint64_t heldPairs = heldPairs_[chair] & inSuit;
  const uint64_t playedPairs = checked_.pairs & inSuit;
  // With two packs an index holds at most two cards, so faces plus pairs gives the number of
  // cards: a pair and two singles are 3 + 1 = 4.
  const int heldCards = std::popcount(heldFaces_[chair] & inSuit) + std::popcount(heldPairs);
  const int playedCards = std::popcount(checked_.faces & inSuit) + std::popcount(playedPairs);
  // The play must hold as much of the led suit as it can. Against a lead of 4, a hand with 3 such
  // cards must play all 3, and a hand with 6 must play 4.
  if (playedCards != std::min(heldCards, lead.cardCount)) return 0;
  if (!(options_ & RULE_OPT_FOLLOW_PATTERN)) return 1;
  // Once the suit is followed, the pattern asks more only when both the lead and the hand hold
  // a pair of the suit; a lead of one pair asks for a pair.
  if (!led.grouped || heldPairs == 0) return 1;
  if (led.onePair) return playedPairs != 0;
  CardCounts playCounts;
  std::memcpy(playCounts, checked_.counts, sizeof playCounts);
  return CompareDecompositions(led.counts, suit, held, playCounts, 0, trump_, level_);
}

// Tallies a throw given as a list, then judges it like one already counted: 1 if it stands, 0 if
// not, with the forced cards in forced.
int CVemoRules::JudgeThrow(const CardId* cards, int thrower, CardId* forced) {
  CardCounts counts = {};
  CountList(cards, kPlayGroupCards, counts);
  return JudgeThrowCounts(counts, GetCountsSuit(counts, trump_, level_), thrower, forced);
}

int CVemoRules::JudgeThrowCounts(const int32_t* counts, int suit, int thrower, CardId* forced) {
  FillMinusOne(forced, kMaxPlayCards);
  // Throws with a 5-10-K set and the lowest-part rule take this layer's own steps.
  const bool ownSteps =
      suit == -1 || (options_ & RULE_OPT_FORCE_LOWEST_PART) ||
      ((options_ & RULE_OPT_510K) && Largest510K(counts, suit, trump_, level_) > 0);
  if (!ownSteps && ThrowChecksInOnePass()) {
    if (IsThrowOfGroups(counts, suit)) return JudgeThrowOfGroups(counts, suit, thrower, forced);
    return CheckThrowPartsOnce(counts, suit, thrower, hands_, forced, trump_, level_);
  }
  // The first run only asks whether the throw stands; the second, with force set, looks for the
  // part to lead. The list is cleared in between so that nothing of the first run remains. The
  // second answer is dropped, since CheckValidPlay sees from an empty list that no part was found.
  if (CheckThrowParts(counts, thrower, hands_, 0, forced, trump_, level_)) return 1;
  FillMinusOne(forced, kMaxPlayCards);
  CheckThrowParts(counts, thrower, hands_, 1, forced, trump_, level_);
  return 0;
}

// Whether the throw is singles and pairs only, without a tractor. JudgeThrowOfGroups knows no
// larger groups and reads the index tables, hence the tests for two packs and for the tables'
// trump and level.
bool CVemoRules::IsThrowOfGroups(const int32_t* counts, int suit) {
  if (decks_ != 2 || trump_ != infoTrump_ || level_ != infoLevel_ || suit < 0 ||
      suit > SUIT_JOKER) {
    return false;
  }
  int pairs = 0;
  for (int k = 0; k < suitIndexCount_[suit]; ++k) pairs += counts[suitIndexes_[suit][k]] >= 2;
  // Too few pairs settle it without a search: with a minimum of 2, one pair cannot make a tractor.
  if (minTractor_[2] <= 0 || pairs < minTractor_[2]) return true;
  CardCounts copy, run;
  std::memcpy(copy, counts, sizeof copy);
  int length = 0;
  return !FindTractorIn(minTractor_[2], 2, copy, suit, run, 0, &length, trump_, level_);
}

int CVemoRules::JudgeThrowOfGroups(const int32_t* counts, int suit, int thrower, CardId* forced) {
  const int8_t* indexes = suitIndexes_[suit];
  const int n = suitIndexCount_[suit];
  auto key = [&](int index) { return indexInfo_[index].key; };
  // The throw's singles and pairs in the order its parts are taken: strongest first, the lower
  // index of equal ones first.
  int parts[3][kVemoIndexCount];  // by size
  int partCount[3] = {};
  for (int k = 0; k < n; ++k) {
    const int i = indexes[k];
    const int size = std::min(counts[i], 2);
    if (size <= 0) continue;
    int* list = parts[size];
    int pos = partCount[size]++;
    // The strict comparison leaves equal keys in place, so the index met first stays ahead.
    for (; pos > 0 && key(list[pos - 1]) < key(i); --pos) list[pos] = list[pos - 1];
    list[pos] = i;
  }
  // Each chair's strongest group of a size (the lower index of equal ones) against the parts of
  // that size; the chair's last beaten part is its forced part, the last such chair's is given.
  bool stands = true;
  int forcedIndex = -1;
  for (int c = 0; c < chairs_; ++c) {
    int strongest[3] = {-1, -1, -1};  // by size
    for (int k = 0; k < n; ++k) {
      const int i = indexes[k];
      // The thrower's hand is counted without the thrown cards: holding 2 of an index and throwing
      // 1 leaves 1. An index with 2 left can be the chair's strongest single as well as its
      // strongest pair.
      const int left = hands_[c][i] - (c == thrower ? std::min(hands_[c][i], counts[i]) : 0);
      for (int size = 1; size <= 2 && size <= left; ++size) {
        if (strongest[size] < 0 || key(i) > key(strongest[size])) strongest[size] = i;
      }
    }
    // Singles are taken after pairs: the last beaten single, else the last beaten pair.
    int beaten = -1;
    for (int size = 1; size <= 2 && beaten < 0; ++size) {
      if (strongest[size] < 0) continue;
      // The weakest parts stand last, so the scan starts at the end and stops at the first part
      // this chair beats.
      for (int k = partCount[size] - 1; k >= 0 && beaten < 0; --k) {
        const int part = parts[size][k];
        if (CompareGroupIndexes(part, strongest[size], trump_, level_) < 0) beaten = part;
      }
    }
    if (beaten < 0) continue;
    forcedIndex = beaten;
    // A beaten part leaves the throw standing only if the thrower's own remaining cards beat it
    // and the option exempts them. Another chair beating a part makes stands false for good.
    stands = stands && c == thrower && (options_ & RULE_OPT_THROW_UNCHECKED);
  }
  if (stands) return 1;
  CardCounts part = {};
  // stands turns false only after a beaten part was stored, so forcedIndex is an index here. The
  // capped count gives the part's size back: 1 for a single, 2 for a pair.
  part[forcedIndex] = std::min(counts[forcedIndex], 2);
  TakeCardsByCounts(part, forced, thrower);
  return 0;
}

// ---- Follow choosers --------------------------------------------------------------------------

int CVemoRules::ChooseHighestForTrump510K(const CardId* hand, int handLength, CardId* out,
                                          int ledSuit, int needed, const CardId* leadCards,
                                          int trump, int level) {
  // An answer of 0 leaves the choice to the general chooser. This rule needs its option, a led
  // trump suit, a 5-10-K set in the lead and enough cards in the hand.
  if (!(options_ & RULE_OPT_TRUMP_510K_TOP_FOLLOW) || ledSuit != trump || trump < 0) return 0;
  CardCounts lead = {};
  TallyVemoCards(leadCards, kMaxPlayCards, lead);
  if (Largest510K(lead, trump, trump, level) == 0 || CountValidCards(hand, handLength) < needed) {
    return 0;
  }
  int32_t ids[kMaxPlayCards], keys[kMaxPlayCards];
  int n = 0;
  for (int i = 0; i < handLength && n < kMaxPlayCards; ++i) {
    if (!IsVemoCard(hand[i])) continue;
    ids[n] = hand[i];
    keys[n] = GetCardRank(hand[i]);
    ++n;
  }
  SortByKeyDesc(ids, keys, n);
  FillMinusOne(out, handLength);
  for (int i = 0; i < needed && i < n; ++i) out[i] = ids[i];
  return 1;
}

int CVemoRules::SelectFollowCards(const CardId* hand, int handLength, CardId* out, int ledSuit,
                                  int needed, const CardId* leadCards, int trump, int level) {
  if (ChooseHighestForTrump510K(hand, handLength, out, ledSuit, needed, leadCards, trump, level)) {
    return 1;
  }
  return CTrickRules::SelectFollowCards(hand, handLength, out, ledSuit, needed, leadCards, trump,
                                        level);
}

int CVemoRules::SelectFollowCardsEx(const CardId* hand, int handLength, CardId* out, int ledSuit,
                                    int needed, const CardId* leadCards, int trump, int level,
                                    int preferPattern) {
  if (ChooseHighestForTrump510K(hand, handLength, out, ledSuit, needed, leadCards, trump, level)) {
    return 1;
  }
  return CTrickRules::SelectFollowCardsEx(hand, handLength, out, ledSuit, needed, leadCards, trump,
                                          level, preferPattern);
}

// A lead with no two equal cards in the led suit asks for no pattern, so the answer is 1 without
// the base check. One such index is enough to hand the question over.
int CVemoRules::CheckFollowPattern(const CardId* leadCards, int n, int ledSuit,
                                   const int32_t* handCounts, int32_t* playCounts, int fill,
                                   int trump, int level) {
  CardCounts lead = {};
  TallyVemoCards(leadCards, n, lead);
  if (trump == infoTrump_ && level == infoLevel_ && ledSuit >= 0 && ledSuit <= SUIT_JOKER) {
    // Only the led suit's indexes can hold its groups.
    for (int k = 0; k < suitIndexCount_[ledSuit]; ++k) {
      if (lead[suitIndexes_[ledSuit][k]] >= 2) {
        return CTrickRules::CheckFollowPattern(leadCards, n, ledSuit, handCounts, playCounts, fill,
                                               trump, level);
      }
    }
    return 1;
  }
  for (int i = 1; i < kVemoIndexCount; ++i) {
    if (lead[i] >= 2 && GetIndexSuit(i, trump, level) == ledSuit) {
      return CTrickRules::CheckFollowPattern(leadCards, n, ledSuit, handCounts, playCounts, fill,
                                             trump, level);
    }
  }
  return 1;
}

// Only the found entry of out is written, so callers pass a zeroed array. With take set the group
// also leaves counts, which lets a caller loop until none is left.
int CVemoRules::FindGroupIn(int size, int32_t* counts, int suit, int32_t* out, int take, int trump,
                            int level) {
  if (trump != infoTrump_ || level != infoLevel_) {
    return CTrickRules::FindGroupIn(size, counts, suit, out, take, trump, level);
  }
  const int best = FindGroupIndex(size, counts, suit, take, trump, level);
  if (best < 0) return 0;
  out[best] = size;
  return 1;
}

int CVemoRules::FindGroupIndex(int size, int32_t* counts, int suit, int take, int trump,
                               int level) {
  if (trump != infoTrump_ || level != infoLevel_) {
    return CTrickRules::FindGroupIndex(size, counts, suit, take, trump, level);
  }
  if (size <= 0 || suit < 0 || suit > SUIT_JOKER) return -1;
  // The strongest qualifying index, the first (lowest) of equal ones. One effective suit holds
  // only trumps or only cards of one side suit, which their keys order.
  int best = -1;
  for (int k = 0; k < suitIndexCount_[suit]; ++k) {
    const int i = suitIndexes_[suit][k];
    if (counts[i] >= size && (best < 0 || indexInfo_[i].key > indexInfo_[best].key)) best = i;
  }
  // Only size cards go, not the whole index: a pair found with size 1 leaves a single for the next
  // search.
  if (best >= 0 && take) counts[best] -= size;
  return best;
}

// Moves fromIndex groups, at least one, into out from the first entry with this group size in list
// fromIndex or later. With fromIndex 2 and size 2, an entry of three pairs gives its two weakest,
// and the third is decomposed back into the lists.
int CVemoRules::TakeGroupOfSize(GroupLists& lists, int fromIndex, int size, int32_t* out, int suit,
                                int trump, int level) {
  const int groups = std::max(fromIndex, 1);
  for (int list = std::max(fromIndex, 0); list < kGroupListCount; ++list) {
    for (int pos = 0; pos < lists.Length(list); ++pos) {
      if (lists.GroupSize(list, pos) != size) continue;
      CardCounts rest;
      std::memcpy(rest, lists.Entry(list, pos), sizeof rest);
      lists.Remove(list, pos);
      // The entry's groups, weakest first.
      int sorted[kVemoIndexCount];
      int n = 0;
      for (int i = 1; i < kVemoIndexCount; ++i) {
        if (rest[i] > 0) InsertByStrength(sorted, n, i, trump, level);
      }
      for (int k = 0; k < groups && k < n; ++k) {
        const int moved = std::min(size, rest[sorted[k]]);
        out[sorted[k]] += moved;
        rest[sorted[k]] -= moved;
      }
      DecomposeHand(rest, suit, lists, trump, level);
      return 1;
    }
  }
  return 0;
}

// ---- Throws -----------------------------------------------------------------------------------

int CVemoRules::CheckThrowParts(const int32_t* throwCounts, int thrower, const CardCounts* hands,
                                int force, CardId* out, int trump, int level) {
  // Sends a throw with 5-10-K sets to CheckMixedThrow and others to the base class, except when a
  // part is to be forced under the lowest-part option. A throw across suits answers 0 and leaves
  // out unchanged.
  const int suit = GetCountsSuit(throwCounts, trump, level);
  if (suit == -1) return 0;
  if ((options_ & RULE_OPT_510K) && Largest510K(throwCounts, suit, trump, level) > 0) {
    return CheckMixedThrow(throwCounts, suit, thrower, hands, force, out, trump, level);
  }
  if (!(force && (options_ & RULE_OPT_FORCE_LOWEST_PART))) {
    return CTrickRules::CheckThrowParts(throwCounts, thrower, hands, force, out, trump, level);
  }

  // The forced part is the one holding the throw's lowest card.
  const int lowest = GetLowestIndex(throwCounts, 0, trump, level);
  CardCounts forced = {};
  CardCounts rest;
  std::memcpy(rest, throwCounts, sizeof rest);
  for (int size = decks_; size >= 2 && IsEmpty(forced); --size) {
    for (;;) {
      CardCounts part;
      int length = 0;
      // Each tractor found leaves rest, so the next search gives another, until one holds the
      // lowest card or none of this size remains. Larger sizes go first, and smaller ones see only
      // what those left.
      if (!FindTractorIn(minTractor_[size], size, rest, suit, part, 1, &length, trump, level)) {
        break;
      }
      if (part[lowest] > 0) {
        std::memcpy(forced, part, sizeof forced);
        break;
      }
    }
  }
  // The lowest card is in no tractor, so its own group is forced: a pair if thrown twice, else a
  // single.
  if (IsEmpty(forced)) forced[lowest] = throwCounts[lowest] >= 2 ? throwCounts[lowest] : 1;
  TakeCardsByCounts(forced, out, thrower);
  return 1;
}

int CVemoRules::CheckMixedThrow(const int32_t* throwCounts, int suit, int thrower,
                                const CardCounts* hands, int force, CardId* out, int trump,
                                int level) {
  // Takes the throw apart in steps: 5-10-K sets, then tractors, then groups down to singles,
  // comparing the parts with what the chairs hold. Without force the first beaten part answers 0;
  // with force the last beaten one is kept and decides what goes to out.
  CardCounts examined[kMaxChairs];
  bool use[kMaxChairs] = {};
  for (int c = 0; c < chairs_; ++c) {
    std::memcpy(examined[c], hands[c], sizeof examined[c]);
    if (c == thrower) SubtractHeld(examined[c], throwCounts);
    use[c] = !(c == thrower && (options_ & RULE_OPT_THROW_UNCHECKED));
  }
  CardCounts rest;
  std::memcpy(rest, throwCounts, sizeof rest);
  CardCounts set510K = {};
  const int k = Largest510K(rest, suit, trump, level);
  // The sets leave rest before the other searches, so their cards are not tested again as singles
  // or pairs.
  if (k > 0) Find510K(rest, suit, k, set510K, 1, trump, level);

  // With the option set nothing is compared, yet the loops still have to take the parts out of
  // rest, because what remains there is judged at the end.
  const bool tested = !(options_ & RULE_OPT_THROW_ANY_SINGLE);
  CardCounts forced = {};
  bool beaten = false;
  auto beat = [&](const int32_t* part) {
    beaten = true;
    std::memcpy(forced, part, sizeof forced);
    return !force;  // without force the first beaten part decides
  };

  if (tested && k > 0) {
    for (int c = 0; c < chairs_; ++c) {
      // A chair with at least k groups of three in the suit beats the k sets. forced is not filled
      // here; if no later part is beaten it stays empty, and the sets themselves are forced below.
      if (use[c] && CountGroupsOfSuit(examined[c], 3, suit, trump, level) >= k) {
        beaten = true;
        if (!force) return 0;
      }
    }
  }
  for (int size = decks_; size >= 2; --size) {
    for (;;) {
      CardCounts part;
      int length = 0;
      if (!FindTractorIn(minTractor_[size], size, rest, suit, part, 1, &length, trump, level)) {
        break;
      }
      if (!tested) continue;
      for (int c = 0; c < chairs_; ++c) {
        CardCounts best;
        int bestLength = length;
        if (use[c] &&
            FindTractorIn(minTractor_[size], size, examined[c], suit, best, 0, &bestLength, trump,
                          level) &&
            CompareTractors(part, best, trump, level) < 0 && beat(part)) {
          return 0;
        }
      }
    }
  }
  for (int size = decks_; size >= 1; --size) {
    for (;;) {
      CardCounts part = {};
      if (!FindGroupIn(size, rest, suit, part, 1, trump, level)) break;
      if (!tested) continue;
      for (int c = 0; c < chairs_; ++c) {
        CardCounts best = {};
        if (use[c] && FindGroupIn(size, examined[c], suit, best, 0, trump, level) &&
            CompareGroups(part, best, trump, level) < 0 && beat(part)) {
          return 0;
        }
      }
    }
  }

  if (force && beaten) {
    CardId cards[kMaxPlayCards];
    const int n = TakeCardsByCounts(forced, cards, thrower);
    const int type = GetPlayType(cards, kMaxPlayCards, trump, level);
    CardCounts forcedCounts = {};
    TallyVemoCards(cards, kMaxPlayCards, forcedCounts);
    const bool pairTractor = IsTractorExact(forcedCounts, 2, 2, trump, level) != 0;
    const bool tripleLike = type == PLAY_TRIPLE || IsTractorExact(forcedCounts, 2, 3, trump, level);
    // A beaten single, pair or pair tractor is forced as it is. A triple shape is forced only when
    // smaller than the sets: with k = 2 one triple has 3 cards against 6 and goes, with k = 1 it
    // has 3 against 3 and the sets go instead.
    if (n > 0 &&
        (type == PLAY_SINGLE || type == PLAY_PAIR || pairTractor || (tripleLike && n < 3 * k))) {
      std::copy(cards, cards + kMaxPlayCards, out);
      return 1;
    }
    if (k > 0) {
      return TakeCardsByCounts(set510K, out, thrower) > 0;
    }
  }
  // Cards that none of the searches took are left to the base rules.
  if (!IsEmpty(rest)) {
    return CTrickRules::CheckThrowParts(rest, thrower, hands, force, out, trump, level);
  }
  return 1;
}

// ---- Ruffs against a throw --------------------------------------------------------------------

int CVemoRules::MatchRuff(int n, const CardId* leadCards, int, const CardId* playCards,
                          int playCount, int32_t* outCounts, int* outType, int trump, int level) {
  // Cleared first, so the early exits, which answer 1, leave no cards of a former call behind.
  std::memset(outCounts, 0, sizeof(CardCounts));
  if (trump < SUIT_DIAMONDS || trump >= SUIT_JOKER) return 1;
  const int played = playCount > 0 ? playCount : n;
  // Without counting (as below): a follower holding a card that is no trump has not the trump
  // suit, and a lead of trumps only has it (no side suit's five, ten and king are all trumps).
  if (trump == infoTrump_ && level == infoLevel_) {
    for (int i = 0; i < played; ++i) {
      if (IsVemoCard(playCards[i]) && !indexInfo_[VemoIndexOf(playCards[i])].trump) return 1;
    }
    bool led = false, trumpsOnly = true;
    for (int i = 0; i < n && trumpsOnly; ++i) {
      if (leadCards[i] < 0) continue;
      led = true;
      trumpsOnly = IsVemoCard(leadCards[i]) && indexInfo_[VemoIndexOf(leadCards[i])].trump;
    }
    if (led && trumpsOnly) return 1;
  }
  CardCounts lead = {}, play = {};
  TallyVemoCards(leadCards, n, lead);
  TallyVemoCards(playCards, played, play);
  const int ledSuit = GetCountsSuit(lead, trump, level);
  if (ledSuit == trump || GetCountsSuit(play, trump, level) != trump) return 1;

  // The sets leave both sides before triples are counted, and the play's are capped at the lead's
  // number. marks only receives the taken cards and is not read.
  const int k = Largest510K(lead, ledSuit, trump, level);
  const int kPlay = std::min(Largest510K(play, trump, trump, level), k);
  CardCounts marks;
  if (k > 0) Find510K(lead, ledSuit, k, marks, 1, trump, level);
  if (kPlay > 0) Find510K(play, trump, kPlay, marks, 1, trump, level);
  const int leadTriples = CountGroupsOfSuit(lead, 3, -1, trump, level);
  const int playTriples = CountGroupsOfSuit(play, 3, -1, trump, level);
  // The play needs at least the lead's triples, and at least as many sets and triples together.
  // Against one set and one triple, two triples pass with 0 + 2 against 1 + 1, but one set without
  // a triple fails.
  if (playTriples < leadTriples || kPlay + playTriples < k + leadTriples) return 1;

  return MatchRuffStructure(lead, play, ledSuit, outCounts, outType, trump, level);
}

// Answers -1 with the deciding cards in outCounts, or 1 when the play does not qualify. It must be
// all of the led suit or all trumps; in a led side suit only triples count, while trumps may also
// form 5-10-K sets.
int CVemoRules::MatchRuff510K(int n, const CardId* leadCards, int, const CardId* playCards,
                              int playCount, int32_t* outCounts, int* outType, int trump,
                              int level) {
  std::memset(outCounts, 0, sizeof(CardCounts));
  CardCounts lead = {}, play = {};
  const int leadTotal = TallyVemoCards(leadCards, n, lead);
  TallyVemoCards(playCards, playCount > 0 ? playCount : n, play);
  const int ledSuit = GetCountsSuit(lead, trump, level);
  const int playSuit = GetCountsSuit(play, trump, level);
  if (playSuit == -1 || (playSuit != trump && playSuit != ledSuit)) return 1;

  auto onlyTriples = [&](const int32_t* counts) {
    for (int i = 1; i < kVemoIndexCount; ++i) {
      if (counts[i] != 0 && counts[i] != 3) return false;
    }
    return true;
  };
  CardCounts triple = {};
  if (playSuit == ledSuit && playSuit != trump) {
    if (IsEmpty(play) || !onlyTriples(play)) return 1;
    if (!FindGroupIn(3, play, playSuit, triple, 0, trump, level)) return 1;
    std::memcpy(outCounts, triple, sizeof triple);
    if (outType) *outType = PLAY_TRIPLE_TRACTOR;
    return -1;
  }

  if (CountCards(play) != leadTotal) return 1;
  CardCounts rest;
  std::memcpy(rest, play, sizeof rest);
  bool any510K = false;
  for (;;) {
    const int m = Largest510K(rest, trump, trump, level);
    CardCounts marks;
    if (m == 0 || !Find510K(rest, trump, m, marks, 1, trump, level)) break;
    any510K = true;
  }
  // Whatever the sets left over must be triples; an empty rest passes too.
  if (!onlyTriples(rest)) return 1;
  // Triples come before sets: a play with both is described by its strongest triple.
  if (FindGroupIn(3, rest, trump, triple, 0, trump, level)) {
    std::memcpy(outCounts, triple, sizeof triple);
    if (outType) *outType = PLAY_TRIPLE_TRACTOR;
    return -1;
  }
  if (!any510K) return 1;
  // A play of sets alone is described by one five, ten and king of the trump suit, however many
  // sets it has.
  outCounts[trump * kVemoRowWidth + VALUE_FIVE] = 1;
  outCounts[trump * kVemoRowWidth + VALUE_TEN] = 1;
  outCounts[trump * kVemoRowWidth + VALUE_KING] = 1;
  if (outType) *outType = PLAY_510K;
  return -1;
}

// ---- Following a trump 5-10-K -----------------------------------------------------------------

int CVemoRules::CollectTrumpCards(const CardId* list, int count, CardId* out, int trump,
                                  int level) {
  return CollectSuitCards(list, count, out, count, trump, trump, level);
}

int CVemoRules::CollectSuitCards(const CardId* list, int count, CardId* out, int n, int suit,
                                 int trump, int level) {
  // out is cleared over count entries, not n, so it needs room for the whole list.
  FillMinusOne(out, count);
  int taken = 0;
  for (int i = 0; i < count && taken < n; ++i) {
    const CardId card = list[i];
    if (!IsVemoCard(card)) continue;
    const bool isTrump = IsTrump(VemoSuitOf(card), VemoValueOf(card), trump, level);
    // For the trump suit every trump matches, whatever its own suit. For a side suit, a card of
    // that suit that is a trump is left out.
    const bool match = suit == trump ? isTrump : (!isTrump && VemoSuitOf(card) == suit);
    if (match) out[taken++] = card;
  }
  return taken;
}

int CVemoRules::CheckTrumpCover(const CardId* held, int heldCount, const CardId* played,
                                int playedCount, int trump, int level) {
  // Tests that no played card is weaker than the strongest card of the suit kept in the hand. From
  // ace, king and nine, playing ace and king passes; king and nine fails because the ace stays.
  const int suit = GetPlaySuit(played, playedCount, trump, level);
  CardId rest[kMaxPlayCards];
  const int n = std::min(heldCount, kMaxPlayCards);
  CollectSuitCards(held, n, rest, n, suit, trump, level);
  for (int i = 0; i < n; ++i) {
    // The held list may still contain the played cards, so they are struck out before the
    // strongest is sought.
    if (rest[i] >= 0 && IsValueInArray(played, playedCount, rest[i])) rest[i] = -1;
  }
  const CardId top = [&] {
    CardId best = -1;
    for (int i = 0; i < n; ++i) {
      if (rest[i] < 0) continue;
      if (best < 0 || CompareCardIds(rest[i], best, 0, 0, trump, level) > 0) best = rest[i];
    }
    return best;
  }();
  if (top < 0) return 1;
  for (int i = 0; i < playedCount; ++i) {
    if (IsVemoCard(played[i]) && CompareCardIds(played[i], top, 1, 0, trump, level) < 0) return 0;
  }
  return 1;
}

int CVemoRules::SelectTrumpFollowFor510K(const CardId* lead, int ledSuit, int n, int trump,
                                         int level, const CardId* hand, CardId* out,
                                         int* outCount) {
  // Chooses the trumps for following a trump lead that is or contains a 5-10-K set. The answer is
  // the number chosen, and 0 means this rule makes no choice. out needs kVemoMaxHand slots.
  FillMinusOne(out, kVemoMaxHand);
  if (outCount) *outCount = 0;
  if (ledSuit != trump || trump < SUIT_DIAMONDS || trump >= SUIT_JOKER) return 0;
  CardCounts leadCounts = {};
  TallyVemoCards(lead, kMaxPlayCards, leadCounts);
  int sets = 0;
  int take = n;
  if (Is510K(leadCounts)) {
    sets = 1;
  } else {
    const int m = Largest510K(leadCounts, trump, trump, level);
    if (m == 0) return 0;
    sets = 1;
    // When the sets are part of a larger lead, only their share is chosen: two sets ask for 6
    // cards.
    take = 3 * m;
  }

  CardId trumps[kVemoMaxHand];
  const int held = CollectTrumpCards(hand, kVemoMaxHand, trumps, trump, level);
  int chosen = 0;
  if (held <= n) {
    for (int i = 0; i < held; ++i) out[chosen++] = trumps[i];
  } else {
    CardCounts counts = {};
    TallyVemoCards(trumps, kVemoMaxHand, counts);
    const int tripleIndexes = CountGroupsOfSuit(counts, 3, trump, trump, level);
    const int top = GetTopIndex(counts, 0, trump, level);
    const bool topTriple = top > 0 && counts[top] >= 3;
    CardCounts triple = {};
    const bool hasTriple = FindGroupIn(3, counts, trump, triple, 0, trump, level) != 0;
    const bool covers = tripleIndexes >= sets && !(sets == 1 && topTriple);
    // A hand with a set or a triple of its own is not decided here, and out is still empty at this
    // point.
    if (Largest510K(counts, trump, trump, level) > 0 || hasTriple || covers) return 0;
    // Takes the strongest trump one card at a time. The used slot becomes -1, so the second card
    // of a pair finds the other id and not the same one again.
    while (chosen < take) {
      const int index = GetTopIndex(counts, 0, trump, level);
      if (index <= 0) break;
      --counts[index];
      for (int i = 0; i < kVemoMaxHand; ++i) {
        if (IsVemoCard(trumps[i]) && VemoIndexOf(trumps[i]) == index) {
          out[chosen++] = trumps[i];
          trumps[i] = -1;
          break;
        }
      }
    }
  }
  if (outCount) *outCount = chosen;
  return chosen;
}

// Accepts or refuses a follow to a trump lead with 5-10-K sets. Sets are first lifted out of the
// play; if they do not settle it, the other cards are compared with the trumps the hand has left.
int CVemoRules::CheckFollow510K(const CardId* lead, int leadCount, int ledSuit, const CardId* hand,
                                int handCount, const CardId* play, int playCount, int trump,
                                int level) {
  if (ledSuit != trump || trump < SUIT_DIAMONDS || trump >= SUIT_JOKER) return 0;
  CardCounts leadCounts = {}, handCounts = {}, playCounts = {};
  TallyVemoCards(lead, leadCount, leadCounts);
  TallyVemoCards(hand, handCount, handCounts);
  TallyVemoCards(play, playCount, playCounts);

  // The play's trump 5-10-K sets (and, against a single set, its triples).
  const bool singleSet = Is510K(leadCounts) != 0;
  CardCounts taken = {};
  int takenCards = 0;
  for (;;) {
    const int m = Largest510K(playCounts, trump, trump, level);
    CardCounts marks;
    if (m == 0 || !Find510K(playCounts, trump, m, marks, 1, trump, level)) break;
    AddCounts(taken, marks, kVemoIndexCount);
    takenCards += 3 * m;
  }
  // Against a single set, triples count like sets. If both together fill the whole lead, the
  // follow is accepted at once.
  if (singleSet) {
    for (;;) {
      CardCounts triple = {};
      if (!FindGroupIn(3, playCounts, trump, triple, 1, trump, level)) break;
      AddCounts(taken, triple, kVemoIndexCount);
      takenCards += 3;
    }
    if (takenCards == leadCount) return 1;
  } else if (takenCards == 3 * Largest510K(leadCounts, trump, trump, level) && takenCards > 0) {
    // The play gives as many sets as the lead has, so its other cards are not examined. Requiring
    // more than 0 keeps a play without sets from passing as 0 == 0.
    return 1;
  }

  // The lifted cards already left playCounts when they were found. They must leave the hand's
  // counts too, or they would look like trumps held back.
  SubtractHeld(handCounts, taken);
  CardId restHand[kVemoMaxHand], restPlay[kMaxPlayCards];
  FillMinusOne(restHand, kVemoMaxHand);
  FillMinusOne(restPlay, kMaxPlayCards);
  CopyMarkedCards(hand, handCount, handCounts, restHand, kVemoMaxHand);
  const int p = CopyMarkedCards(play, playCount, playCounts, restPlay, kMaxPlayCards);
  CardId trumps[kVemoMaxHand];
  const int heldTrumps = CollectTrumpCards(restHand, kVemoMaxHand, trumps, trump, level);
  const int needed = leadCount - takenCards;
  // When the remaining trumps do not exceed the open places, each must be in the play: with 3
  // places open, a hand with 2 trumps has to give both.
  if (heldTrumps <= needed) {
    for (int i = 0; i < heldTrumps; ++i) {
      if (!IsValueInArray(restPlay, p, trumps[i])) return 0;
    }
    return 1;
  }
  if (!CheckTrumpCover(trumps, heldTrumps, restPlay, p, trump, level)) return 0;
  // A single set is settled by the cover test. A larger lead must also pass the general follow
  // check, which gets the full hand and play, not the reduced ones.
  return singleSet ? 1
                   : CTrickRules::CheckFollow(hand, handCount, play, playCount, ledSuit, leadCount,
                                              lead, trump, level);
}
