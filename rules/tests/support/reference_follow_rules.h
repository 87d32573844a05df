// Test helper: the follow-pattern steps as first written (every search over all 63 cells of
// whole counts, group sizes summed from the entries), over any rules class, so the faster
// steps can be compared with them on the same inputs.
#pragma once

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "rules/trick_rules.h"

namespace rulestest {

// ownFinders: Base keeps the trick layer's finders, group taking and follow check, so those
// are replaced too; otherwise Base's own versions stay.
template <typename Base, bool ownFinders>
class ReferenceFollowRules : public Base {
 public:
  using Base::Base;

  // With ownFinders the led-suit cards are counted straight from the hand list and the decision
  // goes to CheckFollowCounts; without it the call is handed on to Base untouched. A play of
  // another length than the lead is refused before anything is counted.
  int CheckFollow(const CardId* hand, int handLength, const CardId* play, int playCount,
                  int ledSuit, int leadCount, const CardId* leadCards, int trump,
                  int level) override {
    if constexpr (!ownFinders) {
      return Base::CheckFollow(hand, handLength, play, playCount, ledSuit, leadCount, leadCards,
                               trump, level);
    }
    if (playCount != leadCount) return 0;
    const int held = this->CountSuitCardsInList(hand, handLength, ledSuit, trump, level);
    CardCounts handCounts = {};
    // Without the pattern option handCounts stays all zero, so only held then tells
    // CheckFollowCounts about the hand.
    if (this->options_ & RULE_OPT_FOLLOW_PATTERN) this->CountList(hand, handLength, handCounts);
    return this->CheckFollowCounts(handCounts, held, play, playCount, ledSuit, leadCount, leadCards,
                                   trump, level);
  }

  // Walks the lead's groups from the longest run down and matches each against the hand's groups.
  // With fill set, the matched groups are written into play; otherwise play must contain each
  // group the hand could supply, and the first one it lacks gives 0.
  int CompareDecompositions(const int32_t* lead, int suit, const int32_t* hand, int32_t* play,
                            int fill, int trump, int level) override {
    CardCounts leadCopy, handCopy, playCopy;
    // DecomposeHand takes cards out of the counts it is given, so it works on copies: lead is
    // counted again below, and play is the output when fill is set.
    std::memcpy(leadCopy, lead, sizeof leadCopy);
    std::memcpy(handCopy, hand, sizeof handCopy);
    std::memcpy(playCopy, play, sizeof playCopy);
    GroupLists leadLists, handLists, playLists;
    this->DecomposeHand(leadCopy, suit, leadLists, trump, level);
    this->DecomposeHand(handCopy, suit, handLists, trump, level);
    this->DecomposeHand(playCopy, suit, playLists, trump, level);
    int remaining = this->CountCards(lead);
    // Stops at list 1, because list 0 holds single cards and those ask for no pattern.
    for (int n = kGroupListCount - 1; n >= 1; --n) {
      for (int pos = 0; pos < leadLists.Length(n); ++pos) {
        int e = SummedGroupSize(leadLists, n, pos);
        int matched = 0;
        bool stop = false;
        while (matched < n && !stop) {
          const int matchedBefore = matched;
          const int sizeBefore = e;
          // Tries the longest unmatched stretch first. For a lead of three consecutive pairs and a
          // hand with two consecutive pairs plus a loose one, k = 3 fails, k = 2 matches and k = 1
          // matches, while remaining goes 6, 2, 0.
          for (int k = n - matched; k > 0 && matched < n && !stop; --k) {
            while (matched < n && this->HasGroupOfSize(handLists, k, e)) {
              if (fill) {
                this->TakeGroupOfSize(handLists, k, e, play, suit, trump, level);
              } else {
                // The hand still has this group but the play does not, so the play broke the
                // pattern while able to follow it.
                if (!this->HasGroupOfSize(playLists, k, e)) return 0;
                CardCounts taken = {};
                this->TakeGroupOfSize(playLists, k, e, taken, suit, trump, level);
                this->TakeGroupOfSizeEx(handLists, k, e, taken, suit, trump, level);
              }
              matched += k;
              remaining -= k * e;
              // Restarts from what is still unmatched, which can be more than the k just used:
              // with n = 5 and a match of 2, the search goes on at 3.
              k = n - matched;
            }
            if (matched >= n) break;
            const int handLeft = this->CountGroupCards(handLists);
            // The hand has no more cards of the suit than the lead still asks for, so all of them
            // must go. A check then only compares how many the play has left; a fill merges them
            // all into play and is finished.
            if (handLeft <= remaining) {
              if (!fill) return this->CountGroupCards(playLists) >= handLeft;
              CardCounts merged = {};
              this->MergeGroupLists(handLists, merged);
              AddCounts(play, merged, this->indexLength_);
              this->RemoveFromLists(handLists, merged, suit, trump, level);
              return 1;
            }
            if (k == 1) {
              // When no cell of the hand reaches e cards, the demand drops by one but not below
              // pairs. A lead of three equal cards against a hand with one pair goes from e = 3 to
              // 2, and the next round asks for the pair.
              if (e > 2 && this->CountGroupsAtLeast(handLists, e) == 0) --e;
              if (e <= 2 && this->CountGroupsAtLeast(handLists, 2) == 0) stop = true;
            }
          }
          // A round that neither matched nor lowered the size would repeat with the same state
          // forever.
          if (matched == matchedBefore && e == sizeBefore) stop = true;
        }
      }
    }
    // A fill can end here with fewer cards in play than the lead has: a led pair against five
    // unpaired cards adds nothing.
    return 1;
  }

  // Takes groups out of counts, largest size first and runs before loose groups, so cards go to
  // the strongest shape they fit. A run lands in the list of its length, a loose group in list 1,
  // a single in list 0. Lists are added to, not cleared, which TakeGroupOfSize relies on.
  void DecomposeHand(int32_t* counts, int suit, GroupLists& lists, int trump, int level) override {
    constexpr int kLongestListed = kGroupListCount - 1;
    for (int size = this->decks_; size >= 2; --size) {
      for (;;) {
        CardCounts part = {};
        int length = 0;
        // The first call only looks (take 0) and reports the run's length; the second takes that
        // many steps after the cap. Steps beyond the cap stay in counts for the next round.
        if (!this->FindTractorIn(this->minTractor_[size], size, counts, suit, part, 0, &length,
                                 trump, level)) {
          break;
        }
        length = std::min(length, kLongestListed);
        if (!this->FindTractorIn(this->minTractor_[size], size, counts, suit, part, 1, &length,
                                 trump, level) ||
            !lists.Append(length, part)) {
          return;
        }
      }
      for (;;) {
        CardCounts part = {};
        if (!this->FindGroupIn(size, counts, suit, part, 1, trump, level)) break;
        if (!lists.Append(1, part)) return;
      }
    }
    for (;;) {
      CardCounts part = {};
      if (!this->FindGroupIn(1, counts, suit, part, 1, trump, level)) break;
      if (!lists.Append(0, part)) return;
    }
  }

  // Looks in fromIndex and all longer lists, since a longer run can supply a shorter one, but the
  // size must match exactly: a triple does not answer a search for a pair.
  int HasGroupOfSize(const GroupLists& lists, int fromIndex, int size) override {
    for (int list = std::max(fromIndex, 0); list < kGroupListCount; ++list) {
      for (int pos = 0; pos < lists.Length(list); ++pos) {
        if (SummedGroupSize(lists, list, pos) == size) return 1;
      }
    }
    return 0;
  }

  // Removes the first matching entry whole, moves the wanted part to out and decomposes the rest
  // back into the lists. Taking two steps from a run of three pairs leaves a pair that returns to
  // list 1.
  int TakeGroupOfSize(GroupLists& lists, int fromIndex, int size, int32_t* out, int suit, int trump,
                      int level) override {
    if constexpr (!ownFinders) {
      return Base::TakeGroupOfSize(lists, fromIndex, size, out, suit, trump, level);
    }
    for (int list = std::max(fromIndex, 0); list < kGroupListCount; ++list) {
      for (int pos = 0; pos < lists.Length(list); ++pos) {
        if (SummedGroupSize(lists, list, pos) != size) continue;
        CardCounts rest;
        // Copied before Remove, because Entry points into the lists themselves.
        std::memcpy(rest, lists.Entry(list, pos), sizeof rest);
        lists.Remove(list, pos);
        MoveCounts(rest, out, fromIndex, size, this->indexLength_);
        this->DecomposeHand(rest, suit, lists, trump, level);
        return 1;
      }
    }
    return 0;
  }

  int CountGroupCards(const GroupLists& lists) override {
    int total = 0;
    for (int list = 0; list < kGroupListCount; ++list) {
      for (int pos = 0; pos < lists.Length(list); ++pos) {
        total += this->CountCards(lists.Entry(list, pos));
      }
    }
    return total;
  }

  // Counts card faces, not groups: a run of three pairs adds 3 for n = 2. The test for nonzero
  // keeps empty cells out when n is zero or less.
  int CountGroupsAtLeast(const GroupLists& lists, int n) override {
    int cells = 0;
    for (int list = 0; list < kGroupListCount; ++list) {
      for (int pos = 0; pos < lists.Length(list); ++pos) {
        const int32_t* entry = lists.Entry(list, pos);
        for (int i = 1; i < this->indexLength_; ++i) cells += entry[i] != 0 && entry[i] >= n;
      }
    }
    return cells;
  }

  // Picks the top index among the suit's cells with at least size cards. Only size cards are
  // reported and taken, so a pair out of three equal cards leaves one. out is not cleared here;
  // callers pass it zeroed.
  int FindGroupIn(int size, int32_t* counts, int suit, int32_t* out, int take, int trump,
                  int level) override {
    if constexpr (!ownFinders) {
      return Base::FindGroupIn(size, counts, suit, out, take, trump, level);
    }
    if (size <= 0 || this->CountCards(counts) < size) return 0;
    CardCounts qualifying = {};
    bool any = false;
    for (int i = 1; i < this->indexLength_; ++i) {
      if (counts[i] >= size && this->GetIndexSuit(i, trump, level) == suit) {
        qualifying[i] = counts[i];
        any = true;
      }
    }
    if (!any) return 0;
    const int index = this->GetTopIndex(qualifying, 0, trump, level);
    out[index] = size;
    if (take) counts[index] -= size;
    return 1;
  }

  // Sorts the suit's cells that hold at least size cards and scans them from the strongest down
  // for a run. A length of zero or null asks for the whole run, reported through length if given;
  // a positive one asks for exactly that many steps.
  int FindTractorInEx(int minGroups, int size, int32_t* counts, int suit, int32_t* out, int take,
                      int* length, int trump, int level) override {
    if constexpr (!ownFinders) {
      return Base::FindTractorInEx(minGroups, size, counts, suit, out, take, length, trump, level);
    }
    std::memset(out, 0, sizeof(CardCounts));
    const int wanted = length ? *length : 0;
    if (minGroups <= 0 || size <= 0 || this->CountCards(counts) < minGroups * size) return 0;
    // Weakest first; equal ranks keep their index order.
    int sorted[kCardCountsLength];
    int count = 0;
    for (int i = 1; i < this->indexLength_; ++i) {
      if (counts[i] < size || this->GetIndexSuit(i, trump, level) != suit) continue;
      int pos = count;
      for (int k = 0; k < count; ++k) {
        if (this->CompareIndexes(i, sorted[k], 0, 1, trump, level) < 0) {
          pos = k;
          break;
        }
      }
      for (int k = count; k > pos; --k) sorted[k] = sorted[k - 1];
      sorted[pos] = i;
      ++count;
    }
    if (count < minGroups) return 0;
    int run = 0;
    int lowest = -1;
    for (int k = count - 1; k >= 0; --k) {
      const int index = sorted[k];
      if (run == 0) {
        out[index] = size;
        run = 1;
        lowest = index;
      } else if (this->IsNextIndex(index, lowest, 1, trump, level)) {
        out[index] = size;
        ++run;
        lowest = index;
      } else if (run >= minGroups) {
        // The first run that reaches minGroups ends the scan, even if a weaker one is longer. An
        // exact length should therefore come from a look at the same counts, as in DecomposeHand.
        break;
      } else {
        std::memset(out, 0, sizeof(CardCounts));
        out[index] = size;
        run = 1;
        lowest = index;
      }
      if (wanted > 0 && run >= wanted) break;
    }
    if (run < minGroups || (wanted > 0 && run < wanted)) {
      // Failure leaves out empty, and counts and length as they were.
      std::memset(out, 0, sizeof(CardCounts));
      return 0;
    }
    if (wanted <= 0 && length) *length = run;
    if (take) SubtractCounts(counts, out, this->indexLength_);
    return 1;
  }

 private:
  static int SummedGroupSize(const GroupLists& lists, int list, int pos) {
    const int32_t* e = lists.Entry(list, pos);
    int total = 0;
    for (int i = 1; i < kCardCountsLength; ++i) total += e[i];
    // List 0 holds singles and has no run length to divide by. Elsewhere the list number is the
    // number of steps: six cards in list 3 give size 2.
    return list == 0 ? total : total / list;
  }
};

// A random lead, hand and play for a follow: the lead one to three faces of one suit in
// groups (a tractor when consecutive) with a few singles, the hand weighted towards that suit,
// the play taken from the hand, mostly its cards of the led suit.
struct RandomFollow {
  int trump = 0;
  int level = 0;
  int ledSuit = 0;
  std::vector<CardId> lead, hand, play;  // hand: kHandSlots entries, -1 padded
  CardCounts leadCounts = {}, handCounts = {}, playCounts = {};
  static constexpr int kHandSlots = 33;
};

template <typename Rules>
RandomFollow MakeRandomFollow(Rules& rules, std::mt19937& rng, int decks) {
  // Draws happen in a fixed order, so one seed gives the same case again with the same standard
  // library; adding or moving a draw changes everything after it.
  auto below = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  RandomFollow f;
  f.trump = below(5);
  f.level = 1 + below(13);
  const int deckCards = 54 * decks;
  // With two decks, suit 1, value 3, copy 1 gives 26 + 13 + 2 = 41.
  auto cardOf = [&](int suit, int value, int copy) {
    if (suit == SUIT_JOKER) return 52 * decks + 2 * copy + (value - 1);
    return suit * 13 * decks + copy * 13 + value - 1;
  };
  const int suit = below(5);
  std::vector<bool> used(deckCards, false);
  // Each physical card is dealt once, so the hand cannot hold a card of the lead. A repeated draw
  // is dropped silently, which can leave the lead with fewer singles than drawn.
  auto take = [&](std::vector<CardId>& to, CardId c) {
    if (c < 0 || c >= deckCards || used[c]) return;
    used[c] = true;
    to.push_back(c);
  };
  const int faces = 1 + below(3);
  const int groupSize = 1 + below(decks);
  const int first = suit == SUIT_JOKER ? 1 : 1 + below(13);
  for (int k = 0; k < faces; ++k) {
    // Values wrap round: after 13 comes 1. A third joker face repeats the first, and take drops
    // it.
    const int value = suit == SUIT_JOKER ? 1 + (first + k - 1) % 2 : 1 + (first + k - 1) % 13;
    for (int copy = 0; copy < groupSize; ++copy) take(f.lead, cardOf(suit, value, copy));
  }
  for (int singles = below(3); singles > 0; --singles) {
    take(f.lead, cardOf(suit, 1 + below(suit == SUIT_JOKER ? 2 : 13), below(decks)));
  }
  // The lead is never empty here, as its first card meets an unused deck.
  f.ledSuit = rules.GetCardEffectiveSuit(f.lead[0], f.trump, f.level);

  std::vector<CardId> deck(deckCards);
  for (int i = 0; i < deckCards; ++i) deck[i] = i;
  std::shuffle(deck.begin(), deck.end(), rng);
  const int handSize = 1 + below(25);
  // Anything from none to all of the hand is drawn from the led suit first; the second loop fills
  // up with whatever comes next.
  const int suited = below(handSize + 1);
  for (CardId c : deck) {
    if (static_cast<int>(f.hand.size()) >= suited) break;
    if (rules.GetCardEffectiveSuit(c, f.trump, f.level) == f.ledSuit) take(f.hand, c);
  }
  for (CardId c : deck) {
    if (static_cast<int>(f.hand.size()) >= handSize) break;
    take(f.hand, c);
  }
  std::shuffle(f.hand.begin(), f.hand.end(), rng);

  const int want = static_cast<int>(f.lead.size());
  std::vector<CardId> pool = f.hand;
  // Three times in four the led suit moves to the front, and shuffling up to two cards more than
  // needed lets the play miss some of it. Otherwise the play is a random part of the hand.
  if (below(4) != 0) {
    std::stable_partition(pool.begin(), pool.end(), [&](CardId c) {
      return rules.GetCardEffectiveSuit(c, f.trump, f.level) == f.ledSuit;
    });
    std::shuffle(pool.begin(), pool.begin() + std::min<int>(pool.size(), want + below(3)), rng);
  }
  // A hand smaller than the lead gives a shorter play.
  f.play.assign(pool.begin(), pool.begin() + std::min<int>(pool.size(), want));
  // Padding comes after pool was copied, so no -1 can end up in the play.
  f.hand.resize(RandomFollow::kHandSlots, -1);

  for (CardId c : f.lead) ++f.leadCounts[rules.GetCardIndex(c)];
  for (CardId c : f.hand) {
    if (c >= 0) ++f.handCounts[rules.GetCardIndex(c)];
  }
  for (CardId c : f.play) ++f.playCounts[rules.GetCardIndex(c)];
  return f;
}

// Order counts too: the same groups at other positions in a list compare as different.
inline bool SameLists(const GroupLists& a, const GroupLists& b) {
  for (int list = 0; list < kGroupListCount; ++list) {
    if (a.Length(list) != b.Length(list)) return false;
    for (int pos = 0; pos < a.Length(list); ++pos) {
      if (std::memcmp(a.Entry(list, pos), b.Entry(list, pos), sizeof(CardCounts)) != 0) {
        return false;
      }
    }
  }
  return true;
}

// Whether both rules objects take the hand's led suit apart into the same lists and leave the
// same counts behind.
template <typename Fast, typename Plain>
bool SameDecomposition(Fast& fast, Plain& plain, const RandomFollow& f) {
  // Each side gets its own copy, since decomposing uses the counts up; comparing what is left also
  // shows cards only one side took.
  CardCounts restA, restB;
  std::memcpy(restA, f.handCounts, sizeof restA);
  std::memcpy(restB, f.handCounts, sizeof restB);
  GroupLists listsA, listsB;
  fast.DecomposeHand(restA, f.ledSuit, listsA, f.trump, f.level);
  plain.DecomposeHand(restB, f.ledSuit, listsB, f.trump, f.level);
  return SameLists(listsA, listsB) && std::memcmp(restA, restB, sizeof restA) == 0;
}

}  // namespace rulestest
