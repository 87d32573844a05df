// Plays by structure: groups of equal cards, tractors (with the ace-two wrap) and 5-10-K sets;
// their recognition, finders and comparison.
#include <algorithm>
#include <cstring>

#include "rules/vemo/vemo_rules.h"

namespace {

int FiveIndex(int suit) { return suit * kVemoRowWidth + VALUE_FIVE; }
int TenIndex(int suit) { return suit * kVemoRowWidth + VALUE_TEN; }
int KingIndex(int suit) { return suit * kVemoRowWidth + VALUE_KING; }

}  // namespace

// ---- Classification ---------------------------------------------------------------------------

int CVemoRules::GetPlayType(const CardId* cards, int n, int, int) {
  // One face, counted; a second face makes it mixed. Ids outside the deck are skipped.
  int index = -1;
  int count = 0;
  for (int i = 0; i < n; ++i) {
    if (!IsVemoCard(cards[i])) continue;
    const int face = VemoIndexOf(cards[i]);
    if (index >= 0 && face != index) return PLAY_MIXED;
    index = face;
    ++count;
  }
  if (index < 0) return 0;
  switch (count) {
    case 1:
      return PLAY_SINGLE;
    case 2:
      return PLAY_PAIR;
    case 3:
      return PLAY_TRIPLE;
    case 4:
      return PLAY_FOUR;
    default:
      // Five or more copies of one face have no type of their own and count as mixed.
      return PLAY_MIXED;
  }
}

// Accepts n complete sets of one suit and nothing else: with six cards, two fives, two tens and
// two kings already make up the total, so no other card can be present. Hearts qualify only under
// their option.
int CVemoRules::Is510K(const int32_t* counts) {
  const int total = CountCards(counts);
  if (total <= 0 || total % 3 != 0) return 0;
  const int n = total / 3;
  for (int suit = SUIT_DIAMONDS; suit < SUIT_JOKER; ++suit) {
    if (suit == SUIT_HEARTS && !(options_ & RULE_OPT_HEART_510K)) continue;
    if (counts[FiveIndex(suit)] == n && counts[TenIndex(suit)] == n &&
        counts[KingIndex(suit)] == n) {
      return 1;
    }
  }
  return 0;
}

int CVemoRules::CountGroupsForType(const int32_t* counts, int type) {
  if (type == PLAY_510K) return CountCards(counts) / 3;
  // For the remaining types one copy is enough, so the result is the number of different faces.
  const int least = type == PLAY_PAIR_TRACTOR ? 2 : type == PLAY_TRIPLE_TRACTOR ? 3 : 1;
  int groups = 0;
  for (int i = 1; i < kVemoIndexCount; ++i) groups += counts[i] >= least;
  return groups;
}

// For 5-10-K plays this is the three cards of a set, however many sets there are. Otherwise it is
// the smallest number of copies of a face present, or 0 for empty counts.
int CVemoRules::GetGroupSizeForType(const int32_t* counts, int type) {
  if (type == PLAY_510K) return 3;
  int smallest = 0;
  for (int i = 1; i < kVemoIndexCount; ++i) {
    if (counts[i] > 0 && (smallest == 0 || counts[i] < smallest)) smallest = counts[i];
  }
  return smallest;
}

// ---- 5-10-K sets ------------------------------------------------------------------------------

int CVemoRules::Find510K(int32_t* counts, int suit, int n, int32_t* out, int remove, int, int) {
  // Cleared first, so a failed search leaves no marks behind.
  std::memset(out, 0, sizeof(CardCounts));
  // The joker row has no five, ten or king.
  if (suit < SUIT_DIAMONDS || suit >= SUIT_JOKER || n <= 0) return 0;
  const int five = FiveIndex(suit), ten = TenIndex(suit), king = KingIndex(suit);
  if (counts[five] < n || counts[ten] < n || counts[king] < n) return 0;
  out[five] = out[ten] = out[king] = n;
  // The marks have the right shape by construction, so this check can fail only for hearts without
  // their option. It comes before the removal, which leaves the counts untouched on failure.
  if (!Is510K(out)) {
    std::memset(out, 0, sizeof(CardCounts));
    return 0;
  }
  if (remove) SubtractCounts(counts, out, kVemoIndexCount);
  return 1;
}

int CVemoRules::Extract510K(CardId* cards, int suit, int n, CardId* out, int remove, int trump,
                            int level, int count) {
  // The output is cleared over kMaxPlayCards slots, so it must have that size whatever n is.
  FillMinusOne(out, kMaxPlayCards);
  CardCounts counts = {};
  TallyVemoCards(cards, count, counts);
  CardCounts marks;
  // Searches without removing, since the counts are a local tally; only the card list matters to
  // the caller.
  if (!Find510K(counts, suit, n, marks, 0, trump, level)) return 0;
  return CopyMarkedCards(cards, count, marks, out, kMaxPlayCards, remove ? cards : nullptr);
}

// Tries the largest size first, so the first hit is the answer: three fives, two tens and two
// kings give 2 with two or more decks. The result counts sets, not cards.
int CVemoRules::Largest510K(const int32_t* counts, int suit, int trump, int level) {
  for (int n = decks_; n >= 1; --n) {
    CardCounts copy, marks;
    std::memcpy(copy, counts, sizeof copy);
    if (Find510K(copy, suit, n, marks, 0, trump, level)) return n;
  }
  return 0;
}

int CVemoRules::Count510KCards(const CardId* list, int suit, int trump, int level) {
  CardCounts counts = {};
  TallyVemoCards(list, kSortListSlots, counts);
  return 3 * Largest510K(counts, suit, trump, level);
}

// Moves the complete sets of one suit in a single step. The output is cleared on both paths, by
// Extract510K when sets exist and here when there are none.
int CVemoRules::Take510Ks(CardId* list, int suit, CardId* out, int trump, int level) {
  CardCounts counts = {};
  TallyVemoCards(list, kSortListSlots, counts);
  const int n = Largest510K(counts, suit, trump, level);
  if (n == 0) {
    FillMinusOne(out, kMaxPlayCards);
    return 0;
  }
  return Extract510K(list, suit, n, out, 1, trump, level, kSortListSlots);
}

int CVemoRules::TakeTriples(CardId* list, int suit, CardId* out, int trump, int level) {
  FillMinusOne(out, kMaxPlayCards);
  CardCounts counts = {};
  TallyVemoCards(list, kSortListSlots, counts);
  int moved = 0;
  for (;;) {
    CardCounts triple = {};
    // The search takes the triple out of the counts as well, which moves the loop on to the next
    // one and finally ends it.
    if (!FindGroupIn(3, counts, suit, triple, 1, trump, level)) break;
    const int got = CopyMarkedCards(list, kSortListSlots, triple, out, kMaxPlayCards, list);
    // Ends the loop when marked cards can no longer be moved, so the total reports only what was
    // copied.
    if (got == 0) break;
    moved += got;
  }
  return moved;
}

// Marks the complete sets of all four suits at once, hearts included whatever the option says. Two
// fives, one ten and two kings mark one card of each. The return value is 1 even when nothing was
// marked.
int CVemoRules::Find510KGroups(const int32_t* counts, int32_t* out) {
  std::memset(out, 0, sizeof(CardCounts));
  for (int suit = SUIT_DIAMONDS; suit < SUIT_JOKER; ++suit) {
    const int five = FiveIndex(suit), ten = TenIndex(suit), king = KingIndex(suit);
    const int n = std::min({counts[five], counts[ten], counts[king]});
    if (n > 0) out[five] = out[ten] = out[king] = n;
  }
  return 1;
}

int CVemoRules::Find510KCards(const CardId* cards, int count, CardId* out) {
  CardCounts counts = {}, marks;
  TallyVemoCards(cards, count, counts);
  Find510KGroups(counts, marks);
  FillMinusOne(out, count);
  const int n = std::min(count, kMaxPlayCards);
  return CopyMarkedCards(cards, n, marks, out, n);
}

// ---- Tractors ---------------------------------------------------------------------------------

int CVemoRules::FindTractorIn(int minGroups, int size, int32_t* counts, int suit, int32_t* out,
                              int take, int* length, int trump, int level) {
  // The search changes the counts only when it takes a run it found.
  return FindTractorInEx(minGroups, size, counts, suit, out, take, length, trump, level);
}

// Insertion step that keeps the list weakest first. Only a strictly weaker card moves ahead, so
// equal cards stay in the order they came. The array needs room for one more entry, as n grows
// here.
void CVemoRules::InsertByStrength(int* sorted, int& n, int index, int trump, int level) {
  int pos = n++;
  while (pos > 0 && CompareIndexes(index, sorted[pos - 1], 0, 1, trump, level) < 0) {
    sorted[pos] = sorted[pos - 1];
    --pos;
  }
  sorted[pos] = index;
}

// Looks for linked groups of the given size in one suit. A length of 0 or a null pointer asks for
// any run of at least minGroups and reports what was found; a positive length asks for exactly
// that many. SelectChairFollowCards uses both: first to learn the length, then to take the run.
int CVemoRules::FindTractorInEx(int minGroups, int size, int32_t* counts, int suit, int32_t* out,
                                int take, int* length, int trump, int level) {
  std::memset(out, 0, sizeof(CardCounts));
  const int wanted = length ? std::max(*length, 0) : 0;
  if (minGroups <= 0 || size <= 0) return 0;

  // Candidates of the suit, weakest first.
  int sorted[kVemoIndexCount];
  int candidates = 0;
  if (trump == infoTrump_ && level == infoLevel_ && suit >= 0 && suit <= SUIT_JOKER) {
    // Counts of cards: only the suit's card indexes hold any, and minGroups candidates hold
    // at least minGroups * size cards.
    for (int k = 0; k < suitIndexCount_[suit]; ++k) {
      const int i = suitIndexes_[suit][k];
      if (counts[i] >= size) InsertByStrength(sorted, candidates, i, trump, level);
    }
  } else {
    // Cheap rejection before the sort: two groups of two need at least four cards in the counts.
    if (CountCards(counts) < minGroups * size) return 0;
    for (int i = 1; i < kVemoIndexCount; ++i) {
      if (!IsCardIndex(i) || counts[i] < size || GetIndexSuit(i, trump, level) != suit) continue;
      InsertByStrength(sorted, candidates, i, trump, level);
    }
  }
  if (candidates < minGroups) return 0;
  auto isCandidate = [&](int index) {
    for (int k = 0; k < candidates; ++k) {
      if (sorted[k] == index) return true;
    }
    return false;
  };

  // The run, strongest first.
  int run[kVemoIndexCount];
  int runLength = 0;
  // Walks down from the strongest candidate. With minGroups 2 and pairs of ace, nine and eight,
  // the lone ace is dropped at the gap and the run restarts as nine, eight.
  for (int k = candidates - 1; k >= 0; --k) {
    const int index = sorted[k];
    if (runLength == 0 || IsNextIndex(index, run[runLength - 1], 1, trump, level)) {
      run[runLength++] = index;
      // A longer run is cut to the wanted length from its strong end.
      if (wanted > 0 && runLength >= wanted) break;
    } else if (runLength >= minGroups) {
      // The strongest run that reaches minGroups is kept, and weaker ones below it are not looked
      // at.
      break;
    } else {
      run[0] = index;
      runLength = 1;
    }
  }

  // The plain ace and two of a suit link around the top (a level card or a jack is no part of
  // it: it ranks among the fixed trumps).
  auto inRun = [&](int index) {
    for (int k = 0; k < runLength; ++k) {
      if (run[k] == index) return true;
    }
    return false;
  };
  const int two = suit * kVemoRowWidth + VALUE_TWO;
  const int ace = suit * kVemoRowWidth + VALUE_ACE;
  auto isPlain = [&](int value) { return !IsFixedTrump(suit, value, 1, trump, level); };
  // The wrap is tried only while the wanted length leaves room for another group.
  if ((wanted == 0 || runLength < wanted) && suit >= SUIT_DIAMONDS && suit < SUIT_JOKER &&
      isCandidate(two) && isCandidate(ace) && isPlain(VALUE_TWO) && isPlain(VALUE_ACE)) {
    if (inRun(two) && !inRun(ace)) {
      // Pairs of three and two become a run of three groups with the ace. Its place at the end
      // does no harm, since only membership is written to the output.
      run[runLength++] = ace;
    } else if (inRun(ace) && !inRun(two)) {
      if (runLength > 2) {
        int keep = 0;
        for (int k = 0; k < runLength; ++k) {
          if (run[k] != ace) run[keep++] = run[k];
        }
        runLength = keep;
      } else if (runLength == 2 && level != VALUE_TWO) {
        // An ace and king beside a two are rebuilt upwards from the ace: with pairs of ace, king,
        // four, three and two, the run becomes ace, two, three, four. The level test matters in a
        // deal without trump, where isPlain accepts a two of the level as well.
        runLength = 0;
        run[runLength++] = ace;
        for (int v = VALUE_TWO; v < VALUE_ACE; ++v) {
          const int index = suit * kVemoRowWidth + v;
          // The first missing or fixed value ends the rebuilt run, so with a trump named it never
          // passes the jack.
          if (!isCandidate(index) || !isPlain(v) || (wanted > 0 && runLength >= wanted)) break;
          run[runLength++] = index;
        }
      }
    }
  }

  if (runLength < minGroups || (wanted > 0 && runLength < wanted)) {
    std::memset(out, 0, sizeof(CardCounts));
    return 0;
  }
  // Written only for an open request; on failure the caller's length stays as it was.
  if (wanted == 0 && length) *length = runLength;
  // Marks exactly size copies per face. With three copies of a face in a tractor of pairs, the
  // third stays in the counts after taking.
  for (int k = 0; k < runLength; ++k) out[run[k]] = size;
  if (take) SubtractCounts(counts, out, kVemoIndexCount);
  return 1;
}

// Marks every group that has a neighbour in the order, rather than picking one run. It follows
// GetNextOrderIndex, so the wrap from ace to two plays no part.
int CVemoRules::FindTractorGroups(const int32_t* counts, int32_t* out, int minimum) {
  std::memset(out, 0, sizeof(CardCounts));
  const int least = std::max(minimum, 1);
  for (int i = 1; i < kVemoIndexCount; ++i) {
    if (!IsCardIndex(i) || counts[i] < least) continue;
    const int next = GetNextOrderIndex(i);
    if (next < 0 || counts[next] < least) continue;
    const int linked = std::min(counts[i], counts[next]);
    // A middle face keeps the larger of its two links: counts of 2, 3, 3 first mark 2, 2 and then
    // raise the middle one, giving 2, 3, 3.
    out[i] = std::max(out[i], linked);
    out[next] = std::max(out[next], linked);
  }
  return 1;
}

int CVemoRules::FindTractorCards(const CardId* cards, int count, CardId* out, int minimum) {
  CardCounts counts = {}, marks;
  TallyVemoCards(cards, count, counts);
  FindTractorGroups(counts, marks, minimum);
  // The output must have room for count entries, as all of them are cleared first.
  FillMinusOne(out, count);
  const int n = std::min(count, kMaxPlayCards);
  return CopyMarkedCards(cards, n, marks, out, n);
}

// ---- Comparison of plays ----------------------------------------------------------------------

int CVemoRules::ComparePlays(const int32_t* countsA, int typeA, const int32_t* countsB, int typeB,
                             int trump, int level) {
  const bool grouped = typeA == PLAY_PAIR || typeA == PLAY_TRIPLE || typeA == PLAY_FOUR;
  // A single is compared whatever the other type is; groups are compared only with the same type,
  // and against another type the first play wins.
  if (typeA == PLAY_SINGLE || (grouped && typeB == typeA)) {
    const int r = CompareIndexes(GetLowestIndex(countsA, 0, trump, level),
                                 GetLowestIndex(countsB, 0, trump, level), 1, 0, trump, level);
    // Only a clear -1 lets the second play win. Identical faces give 0 from CompareIndexes and
    // become 1 here, so a tie goes to the first play.
    return r == -1 ? -1 : 1;
  }
  if (grouped) return 1;
  // Other types, tractors among them, are not decided here.
  return -2;
}

int CVemoRules::CompareTractors(const int32_t* countsA, const int32_t* countsB, int trump,
                                int level) {
  if (CountCards(countsA) > CountCards(countsB)) return 1;
  // The weakest group of each run decides. Identical faces return 0 here, while different faces of
  // equal strength return 1 through the tie flag.
  return CompareIndexes(GetLowestIndex(countsA, 1, trump, level),
                        GetLowestIndex(countsB, 1, trump, level), 1, 1, trump, level);
}
