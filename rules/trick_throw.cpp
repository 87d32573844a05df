// Trick layer: multi-combination throws, whether they stand, and the forced part of a failed
// throw.
#include <algorithm>
#include <cstring>

#include "rules/trick_rules.h"

// GetPlayType's answer stands for anything but a mixed play. A mixed play counts as a throw only
// when the option is on and all its cards share one suit; otherwise the result is 0.
int CTrickRules::GetThrowType(const CardId* cards, int n, int trump, int level) {
  const int type = GetPlayType(cards, n, trump, level);
  if (type != PLAY_MIXED) return type;
  CardCounts counts = {};
  CountList(cards, n, counts);
  return (options_ & RULE_OPT_THROW) && GetCountsSuit(counts, trump, level) != -1 ? PLAY_MIXED : 0;
}

// Runs the check on a single pool. forced is written only when that pool beats a part, so it holds
// nothing new after a result of 1.
int CTrickRules::ThrowPartsStand(const int32_t* throwCounts, const int32_t* pool, int suit,
                                 int trump, int level, int32_t* forced) {
  CardCounts pools[1];
  std::memcpy(pools[0], pool, sizeof pools[0]);
  CardCounts forcedParts[1];
  bool beaten[1] = {};
  const int stands = ThrowPartsStandAll(throwCounts, pools, 1, suit, trump, level,
                                        forced ? forcedParts : nullptr, beaten);
  if (forced && beaten[0]) std::memcpy(forced, forcedParts[0], sizeof(CardCounts));
  return stands;
}

// Splits the throw greedily: tractors from the widest groups down to pairs, then loose groups down
// to singles. A part is compared with a pool's strongest match of the same size, and a tie stands.
// With K K Q against a lone ace, the pool has no pair to answer K K, but the ace beats Q, so Q is
// the beaten part.
int CTrickRules::ThrowPartsStandAll(const int32_t* throwCounts, const CardCounts* pools,
                                    int poolCount, int suit, int trump, int level,
                                    CardCounts* forced, bool* beatenBy) {
  poolCount = std::clamp(poolCount, 0, kMaxChairs);
  CardCounts rest;
  std::memcpy(rest, throwCounts, sizeof rest);
  CardCounts others[kMaxChairs];
  for (int c = 0; c < poolCount; ++c) {
    std::memcpy(others[c], pools[c], sizeof others[c]);
    if (beatenBy) beatenBy[c] = false;
  }
  bool stands = true;
  // Whether pool c beats the part; without forced parts the first beaten part decides.
  auto beaten = [&](int c, const int32_t* part) {
    // The return value only says whether to stop. When forced parts are wanted the loops run on,
    // and a later beaten part overwrites forced[c]. Otherwise the first loss ends the check, so
    // beatenBy may not show every pool that could win.
    stands = false;
    if (beatenBy) beatenBy[c] = true;
    if (forced) std::memcpy(forced[c], part, sizeof(CardCounts));
    return forced == nullptr;
  };
  // A pool's strongest tractor and group of a size do not change while the throw's parts are
  // taken, so each is looked up once, when a part of that size first needs it.
  struct Strongest {
    bool searched = false;
    bool found = false;
    CardCounts counts;  // cleared when searched
  };
  for (int size = decks_; size >= 2; --size) {
    Strongest best[kMaxChairs];
    for (;;) {
      CardCounts part = {};
      // Must be 0 in each round: FindTractorIn reads a positive value as a requested length and
      // writes the found length back.
      int length = 0;
      if (!FindTractorIn(minTractor_[size], size, rest, suit, part, 1, &length, trump, level)) {
        break;
      }
      for (int c = 0; c < poolCount; ++c) {
        if (!best[c].searched) {
          int bestLength = 0;
          best[c].searched = true;
          std::memset(best[c].counts, 0, sizeof best[c].counts);
          best[c].found = FindTractorIn(minTractor_[size], size, others[c], suit, best[c].counts, 0,
                                        &bestLength, trump, level) != 0;
        }
        if (best[c].found && CompareTractors(part, best[c].counts, trump, level) < 0 &&
            beaten(c, part)) {
          return 0;
        }
      }
    }
  }
  // Groups go by their indexes, as CompareGroups compares them.
  for (int size = decks_; size >= 1; --size) {
    bool searched[kMaxChairs] = {};
    int best[kMaxChairs];
    for (;;) {
      const int part = FindGroupIndex(size, rest, suit, 1, trump, level);
      if (part < 0) break;
      for (int c = 0; c < poolCount; ++c) {
        if (!searched[c]) {
          searched[c] = true;
          // Nothing is taken from the pool, so one triple can answer a pair and a single alike.
          best[c] = FindGroupIndex(size, others[c], suit, 0, trump, level);
        }
        if (best[c] < 0 || CompareGroupIndexes(part, best[c], trump, level) >= 0) continue;
        CardCounts group = {};
        group[part] = size;
        if (beaten(c, group)) return 0;
      }
    }
  }
  return stands ? 1 : 0;
}

// group starts zeroed because FindGroupIn sets one cell and clears nothing. With take set, the
// cards also leave counts.
int CTrickRules::FindGroupIndex(int size, int32_t* counts, int suit, int take, int trump,
                                int level) {
  CardCounts group = {};
  if (!FindGroupIn(size, counts, suit, group, take, trump, level)) return -1;
  return GetFirstIndex(group);
}

// The pool may include the thrown cards; they are removed before the comparison. Types other than
// a throw, and any type under the unchecked option, are returned without comparing.
int CTrickRules::CheckThrow(const CardId* pool, int poolLength, const CardId* throwCards, int n,
                            int trump, int level) {
  const int type = GetThrowType(throwCards, n, trump, level);
  if ((options_ & RULE_OPT_THROW_UNCHECKED) || type != PLAY_MIXED) return type;
  CardCounts others = {};
  CardCounts thrown = {};
  CountList(pool, poolLength, others);
  CountList(throwCards, n, thrown);
  // min keeps cells from going negative, which FindGroupIn relies on: 1 in the pool and 2 thrown
  // leave 0, not -1.
  for (int i = 1; i < indexLength_; ++i) others[i] -= std::min(others[i], thrown[i]);
  const int suit = GetCountsSuit(thrown, trump, level);
  return ThrowPartsStand(thrown, others, suit, trump, level, nullptr) ? PLAY_MIXED : 0;
}

// The thrower's copy loses the thrown cards, so only what stays in that hand can beat the throw.
// That remainder is checked like the other hands unless the unchecked option is on.
void CTrickRules::ExamineHandsForThrow(const int32_t* throwCounts, int thrower,
                                       const CardCounts* hands, CardCounts* examined,
                                       bool* use) const {
  for (int c = 0; c < chairs_; ++c) {
    std::memcpy(examined[c], hands[c], sizeof examined[c]);
    if (c == thrower) {
      const int end = indexLength_;
      for (int i = NextNonZero(throwCounts, 1, end); i < end;
           i = NextNonZero(throwCounts, i + 1, end)) {
        examined[c][i] -= std::min(examined[c][i], throwCounts[i]);
      }
    }
    use[c] = !(c == thrower && (options_ & RULE_OPT_THROW_UNCHECKED));
  }
}

// Combines the verdict and the choice of forced cards in one pass. A standing throw returns 1 and
// leaves out alone.
int CTrickRules::CheckThrowPartsOnce(const int32_t* throwCounts, int suit, int thrower,
                                     const CardCounts* hands, CardId* out, int trump, int level) {
  CardCounts examined[kMaxChairs];
  bool use[kMaxChairs] = {};
  ExamineHandsForThrow(throwCounts, thrower, hands, examined, use);
  CardCounts beatenParts[kMaxChairs];
  bool beatenBy[kMaxChairs] = {};
  // Chairs that use excludes go in as well, since their part can still be the forced one. If
  // chairs 0 and 2 beat parts and 2 is the unchecked thrower, chair 0 makes the throw fail but
  // chair 2's part is given.
  ThrowPartsStandAll(throwCounts, examined, chairs_, suit, trump, level, beatenParts, beatenBy);
  // The throw stands unless a checked chair beats a part; then the last chair that beats one
  // gives its last beaten part, as the check with force does.
  bool stands = true;
  CardCounts forced = {};
  for (int c = 0; c < chairs_; ++c) {
    if (!beatenBy[c]) continue;
    std::memcpy(forced, beatenParts[c], sizeof forced);
    stands = stands && !use[c];
  }
  if (stands) return 1;
  TakeCardsByCounts(forced, out, thrower);
  return 0;
}

// Without force, the result tells whether the throw stands and out is untouched. With force, the
// result is 1 whether or not a part was beaten, and the forced cards are taken into out. Cards
// without a common suit give 0 in both modes.
int CTrickRules::CheckThrowParts(const int32_t* throwCounts, int thrower, const CardCounts* hands,
                                 int force, CardId* out, int trump, int level) {
  const int suit = GetCountsSuit(throwCounts, trump, level);
  if (suit == -1) return 0;
  CardCounts examined[kMaxChairs];
  bool use[kMaxChairs] = {};
  ExamineHandsForThrow(throwCounts, thrower, hands, examined, use);

  auto beatsIndex = [&](const int32_t* hand, int throwIndex) {
    for (int i = 1; i < indexLength_; ++i) {
      if (hand[i] > 0 && GetIndexSuit(i, trump, level) == suit &&
          CompareIndexes(throwIndex, i, 1, 0, trump, level) < 0) {
        return true;
      }
    }
    return false;
  };

  if (!force) {
    // Here one higher card is enough, whatever the size of the part. K K A in a side suit stands
    // by parts against a lone ace, but fails here because the ace beats a king.
    if (options_ & RULE_OPT_THROW_ANY_SINGLE) {
      for (int c = 0; c < chairs_; ++c) {
        if (!use[c]) continue;
        for (int t = 1; t < indexLength_; ++t) {
          if (throwCounts[t] > 0 && beatsIndex(examined[c], t)) return 0;
        }
      }
      return 1;
    }
    // Packing the used chairs together loses their numbers, which does no harm as only the verdict
    // is wanted.
    CardCounts pools[kMaxChairs];
    int poolCount = 0;
    for (int c = 0; c < chairs_; ++c) {
      if (use[c]) std::memcpy(pools[poolCount++], examined[c], sizeof pools[0]);
    }
    return ThrowPartsStandAll(throwCounts, pools, poolCount, suit, trump, level, nullptr, nullptr);
  }

  CardCounts forced = {};
  if (options_ & RULE_OPT_FORCE_ONE_CARD) {
    // FORCE_LARGEST prefers the index thrown in more copies, then the stronger one, and goes
    // before FORCE_WEAKEST if both are set. With neither, the last beaten index in index order
    // remains.
    int chosen = -1;
    for (int t = 1; t < indexLength_; ++t) {
      if (throwCounts[t] <= 0) continue;
      bool beaten = false;
      for (int c = 0; c < chairs_ && !beaten; ++c) beaten = use[c] && beatsIndex(examined[c], t);
      if (!beaten) continue;
      if (chosen < 0) {
        chosen = t;
      } else if (options_ & RULE_OPT_FORCE_LARGEST) {
        if (throwCounts[t] > throwCounts[chosen] ||
            (throwCounts[t] == throwCounts[chosen] &&
             CompareIndexes(t, chosen, 0, 0, trump, level) > 0)) {
          chosen = t;
        }
      } else if (options_ & RULE_OPT_FORCE_WEAKEST) {
        if (CompareIndexes(t, chosen, 0, 0, trump, level) < 0) chosen = t;
      } else {
        chosen = t;
      }
    }
    if (chosen > 0) forced[chosen] = 1;
  } else {
    // The last chair that beats a part gives its last beaten part.
    CardCounts beatenParts[kMaxChairs];
    bool beatenBy[kMaxChairs] = {};
    ThrowPartsStandAll(throwCounts, examined, chairs_, suit, trump, level, beatenParts, beatenBy);
    bool any = false;
    for (int c = 0; c < chairs_; ++c) {
      if (!beatenBy[c]) continue;
      std::memcpy(forced, beatenParts[c], sizeof forced);
      any = true;
    }
    // Force asks for cards even when nothing was beaten: all thrown copies of the weakest index
    // are given.
    if (!any) {
      const int weakest = GetLowestIndex(throwCounts, 0, trump, level);
      if (weakest > 0) forced[weakest] = throwCounts[weakest];
    }
  }
  TakeCardsByCounts(forced, out, thrower);
  return 1;
}

// No length is passed, so throwCards must have kPlayGroupCards slots.
int CTrickRules::CheckThrowList(const CardId* throwCards, int thrower, const CardCounts* hands,
                                int force, CardId* out, int trump, int level) {
  CardCounts counts = {};
  CountList(throwCards, kPlayGroupCards, counts);
  return CheckThrowParts(counts, thrower, hands, force, out, trump, level);
}
