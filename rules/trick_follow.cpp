// Trick layer: checking a follow against the lead, the follow-pattern comparison and the
// choice of cards for a follow.
#include <algorithm>
#include <cstring>

#include "rules/trick_rules.h"

// Counts the hand's cards of the led suit and leaves the verdict to CheckFollowCounts. The full
// count table is built only under RULE_OPT_FOLLOW_PATTERN; without that option handCounts stays
// zero and CheckFollowCounts returns before reading it.
int CTrickRules::CheckFollow(const CardId* hand, int handLength, const CardId* play, int playCount,
                             int ledSuit, int leadCount, const CardId* leadCards, int trump,
                             int level) {
  if (playCount != leadCount) return 0;
  CardCounts handCounts = {};
  int held;
  if (options_ & RULE_OPT_FOLLOW_PATTERN) {
    CountList(hand, handLength, handCounts);
    held = CountSuitCards(handCounts, ledSuit, trump, level);
  } else {
    held = CountSuitCardsInList(hand, handLength, ledSuit, trump, level);
  }
  return CheckFollowCounts(handCounts, held, play, playCount, ledSuit, leadCount, leadCards, trump,
                           level);
}

int CTrickRules::CheckFollowCounts(const int32_t* handCounts, int held, const CardId* play,
                                   int playCount, int ledSuit, int leadCount,
                                   const CardId* leadCards, int trump, int level) {
  if (playCount != leadCount) return 0;
  const int played = CountSuitCardsInList(play, playCount, ledSuit, trump, level);
  // The play must hold as many led-suit cards as the hand can give: on a lead of 4, a hand with 3
  // of the suit must play all 3, and a hand with 6 must play 4.
  if (played != std::min(held, leadCount)) return 0;
  if (!(options_ & RULE_OPT_FOLLOW_PATTERN)) return 1;
  CardCounts playCounts = {};
  CountList(play, playCount, playCounts);
  return CheckFollowPattern(leadCards, leadCount, ledSuit, handCounts, playCounts, 0, trump, level);
}

int CTrickRules::CheckFollowPattern(const CardId* leadCards, int n, int ledSuit,
                                    const int32_t* handCounts, int32_t* playCounts, int fill,
                                    int trump, int level) {
  CardCounts leadCounts = {};
  CountList(leadCards, n, leadCounts);
  return CompareDecompositions(leadCounts, ledSuit, handCounts, playCounts, fill, trump, level);
}

// Condenses the suit's cells into one summary: counts of 2, 1 and 2 give cards 5, groups 2 and
// largest 2, with lastGroup at the later pair.
CTrickRules::SuitShape CTrickRules::GetSuitShape(const int32_t* counts, int suit, int trump,
                                                 int level) {
  SuitShape shape;
  int buffer[kCardCountsLength];
  int n = 0;
  const int* cells = SuitCellsOf(counts, suit, trump, level, buffer, &n);
  for (int k = 0; k < n; ++k) {
    const int i = cells[k];
    if (counts[i] <= 0) continue;
    shape.cards += counts[i];
    if (counts[i] >= 2) {
      ++shape.groups;
      shape.lastGroup = i;
    }
    shape.largest = std::max(shape.largest, counts[i]);
  }
  return shape;
}

void CTrickRules::AddSuitCells(const int32_t* counts, int suit, int trump, int level,
                               int32_t* out) {
  int buffer[kCardCountsLength];
  int n = 0;
  const int* cells = SuitCellsOf(counts, suit, trump, level, buffer, &n);
  for (int k = 0; k < n; ++k) out[cells[k]] += counts[cells[k]];
}

// Works in two modes. With fill 0 it judges play against what hand could have answered, returns 1
// or 0 and leaves play as it was. With fill set it adds to play the counts the hand owes to the
// lead's pattern and returns 1, even when nothing was owed and play gained nothing.
int CTrickRules::CompareDecompositions(const int32_t* lead, int suit, const int32_t* hand,
                                       int32_t* play, int fill, int trump, int level) {
  const SuitShape led = GetSuitShape(lead, suit, trump, level);
  // Only the lead's groups of two or more cards ask for a pattern.
  if (led.largest < 2) return 1;
  if (decks_ == 2 && led.groups == 1 && led.largest == 2) {
    // One pair (and singles) led: a hand holding a pair of the suit must answer with one; a
    // hand without one, with all of its cards of the suit when the lead takes them all.
    const SuitShape held = GetSuitShape(hand, suit, trump, level);
    if (!fill) {
      const SuitShape played = GetSuitShape(play, suit, trump, level);
      if (held.groups > 0) return played.groups > 0;
      // With no pair held, the suit must be played out only if it fits in the lead. On a pair and
      // a single led, a hand with 2 odd cards must play both, while one with 4 may choose.
      return held.cards > CountCards(lead) || played.cards >= held.cards;
    }
    // A fill from a hand of one pair at most; where it holds more, which pair answers is
    // the decomposition's to say.
    if (held.groups == 1 && held.largest == 2) {
      play[held.lastGroup] += 2;
      return 1;
    }
    if (held.groups == 0) {
      // A suit longer than the lead adds nothing here, so the choice of singles stays with the
      // caller.
      if (held.cards <= CountCards(lead)) AddSuitCells(hand, suit, trump, level, play);
      return 1;
    }
  }
  CardCounts leadCopy, handCopy, playCopy;
  // Working on copies keeps the caller's tables unchanged. Each memcpy reads a whole CardCounts,
  // so lead, hand and play must be full-length tables, not just indexLength_ entries.
  std::memcpy(leadCopy, lead, sizeof leadCopy);
  std::memcpy(handCopy, hand, sizeof handCopy);
  std::memcpy(playCopy, play, sizeof playCopy);
  GroupLists leadLists, handLists, playLists;
  DecomposeHand(leadCopy, suit, leadLists, trump, level);
  DecomposeHand(handCopy, suit, handLists, trump, level);
  DecomposeHand(playCopy, suit, playLists, trump, level);
  int remaining = CountCards(lead);

  // Longer runs of the lead are answered first, so short groups cannot use up hand cards that a
  // long run needs. A run of n groups of e cards takes n * e cards off remaining.
  for (int n = kGroupListCount - 1; n >= 1; --n) {
    for (int pos = 0; pos < leadLists.Length(n); ++pos) {
      int e = leadLists.GroupSize(n, pos);
      int matched = 0;
      bool stop = false;
      while (matched < n && !stop) {
        const int matchedBefore = matched;
        const int sizeBefore = e;
        // Tries the longest piece still needed, then shorter ones. For 3 pairs in a row and a hand
        // with only 2 in a row, k = 2 matches, remaining drops by 4, and k becomes 1 to look for a
        // separate pair.
        for (int k = n - matched; k > 0 && matched < n && !stop; --k) {
          while (matched < n && HasGroupOfSize(handLists, k, e)) {
            if (fill) {
              TakeGroupOfSize(handLists, k, e, play, suit, trump, level);
            } else {
              // The hand still has this group, so a play without it breaks the pattern. When both
              // have it, it leaves both lists, so the next test sees only unanswered cards.
              if (!HasGroupOfSize(playLists, k, e)) return 0;
              CardCounts taken = {};
              TakeGroupOfSize(playLists, k, e, taken, suit, trump, level);
              TakeGroupOfSizeEx(handLists, k, e, taken, suit, trump, level);
            }
            matched += k;
            remaining -= k * e;
            k = n - matched;
          }
          if (matched >= n) break;
          const int handLeft = CountGroupCards(handLists);
          // The hand has no more cards left than the lead still asks for, so all of them are owed.
          // With 2 cards remaining and 2 odd cards left, a fill adds both and a check wants at
          // least 2 left in the play.
          if (handLeft <= remaining) {
            if (!fill) return CountGroupCards(playLists) >= handLeft;
            CardCounts merged = {};
            MergeGroupLists(handLists, merged);
            AddCounts(play, merged, indexLength_);
            RemoveFromLists(handLists, merged, suit, trump, level);
            return 1;
          }
          if (k == 1) {
            // Once single groups have been tried, the size asked for may drop: a triple facing a
            // hand with only pairs goes from 3 to 2 and gets another pass. With no group of two or
            // more left, matching stops, as singles carry no pattern.
            if (e > 2 && CountGroupsAtLeast(handLists, e) == 0) --e;
            if (e <= 2 && CountGroupsAtLeast(handLists, 2) == 0) stop = true;
          }
        }
        // A pass that neither matched nor narrowed the group size cannot progress (larger
        // groups of three or more decks are not split to answer smaller ones).
        if (matched == matchedBefore && e == sizeBefore) stop = true;
      }
    }
  }
  return 1;
}

namespace {

bool IsChosen(const CardId* out, int chosen, CardId card) {
  for (int i = 0; i < chosen; ++i) {
    if (out[i] == card) return true;
  }
  return false;
}

}  // namespace

int CTrickRules::SelectFollowCards(const CardId* hand, int handLength, CardId* out, int ledSuit,
                                   int needed, const CardId* leadCards, int trump, int level) {
  return ChooseFollowCards(hand, handLength, out, ledSuit, needed, leadCards, trump, level, true,
                           0);
}

int CTrickRules::SelectFollowCardsEx(const CardId* hand, int handLength, CardId* out, int ledSuit,
                                     int needed, const CardId* leadCards, int trump, int level,
                                     int preferPattern) {
  return ChooseFollowCards(hand, handLength, out, ledSuit, needed, leadCards, trump, level, false,
                           preferPattern);
}

// plain: the first chooser; otherwise the extended one with its pattern preference.
int CTrickRules::ChooseFollowCards(const CardId* hand, int handLength, CardId* out, int ledSuit,
                                   int needed, const CardId* leadCards, int trump, int level,
                                   bool plain, int preferPattern) {
  // Clears handLength slots, so out must have room for the whole hand even when needed is smaller.
  FillMinusOne(out, handLength);
  const int limit = std::min(needed, handLength);
  int chosen = 0;
  // Ignores blanks, repeats and anything past the limit, which lets the later passes offer the
  // whole hand again without checking what was already chosen.
  auto add = [&](CardId card) {
    if (chosen < limit && card >= 0 && !IsChosen(out, chosen, card)) out[chosen++] = card;
  };
  auto isLed = [&](CardId card) {
    return card >= 0 && GetCardEffectiveSuit(card, trump, level) == ledSuit;
  };
  const bool pattern = (options_ & RULE_OPT_FOLLOW_PATTERN) != 0;
  const int held = CountSuitCardsInList(hand, handLength, ledSuit, trump, level);

  if (needed < held) {
    if (pattern || (!plain && preferPattern)) {
      CardCounts handCounts = {};
      CardCounts fillCounts = {};
      CountList(hand, handLength, handCounts);
      // Runs the comparison as a fill, so fillCounts receives the owed cells. It reads needed
      // entries of leadCards, which must be at least that long.
      CheckFollowPattern(leadCards, needed, ledSuit, handCounts, fillCounts, 1, trump, level);
      for (int i = 0; i < handLength; ++i) {
        const int index = hand[i] >= 0 ? GetCardIndex(hand[i]) : -1;
        if (index > 0 && index < indexLength_ && fillCounts[index] > 0 && isLed(hand[i])) {
          add(hand[i]);
          // Uses up the cell's count, so a cell owing 2 picks two cards of that index and not a
          // third copy.
          --fillCounts[index];
        }
      }
    }
    // False only for the extended chooser with a preference and without the pattern option; slots
    // the pattern did not fill then stay -1.
    const bool topUp = plain || pattern || !preferPattern;
    if (topUp) {
      for (int i = 0; i < handLength; ++i) {
        if (isLed(hand[i])) add(hand[i]);
      }
    }
  } else {
    for (int i = 0; i < handLength; ++i) {
      if (isLed(hand[i])) add(hand[i]);
    }
    if (plain) {
      for (int i = 0; i < handLength; ++i) add(hand[i]);
    } else {
      // The led suit is already in, so this pads with other cards from the back of the hand, where
      // the plain chooser pads from the front. With 5 needed and 3 held, two are added.
      for (int i = handLength - 1; i >= 0; --i) add(hand[i]);
    }
  }
  return 1;
}
