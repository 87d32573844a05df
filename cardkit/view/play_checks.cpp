/*
 * Searches cards for a combination that beats a given play and works out, from the sprites and the
 * rules object, what the table should show or change. Both public searches run through one routine
 * and differ only in the order of preference; the hint uses the short-first one and passes its
 * find to the hand selection. The throw decision collects the selected and held cards and leaves
 * the judgement to the rules. Button decisions come back as plain structs for the caller to apply,
 * while the hint, the hand sync and the collection change the sprites themselves. Nothing is
 * remembered between calls.
 */
#include "cardkit/view/play_checks.h"

#include <algorithm>
#include <cstdio>

#include "cardkit/sprite/card_sprite.h"
#include "cardkit/view/hand_order.h"
#include "cardkit/view/hand_row.h"
#include "cardkit/view/hand_selection.h"
#include "net/base/ksl_log.h"
#include "rules/trick_rules.h"

namespace {

// Counted in groups, not cards: 12 pairs are 24 cards.
constexpr int kLongestTractor = 12;

// The group's type has no bits outside the search's.
bool Compatible(int group_type, int search_type) { return (group_type & ~search_type) == 0; }

// The first attempt that succeeds ends the chain through short-circuit evaluation, so the order of
// the || operands is the order of preference. Only the first kPlayGroupCards ids are looked at.
// out is written on success only; on 0 the caller's buffer keeps what it had.
int Search(CTrickRules& rules, const CardId* cards, int count, CardId* out, int capacity,
           const PlayGroup& group, PlayGroup* result, int types, bool long_first) {
  const int n = std::clamp(count, 0, kPlayGroupCards);
  CardCounts counts = {};
  CountCardsByIndex(rules.CardFunctions(), cards, n, counts, kCardCountsLength, 0);
  *result = group;
  // One search from a fresh copy of the group; one that yields no card found nothing.
  auto attempt = [&](int type, int within, auto&& hint) {
    // types says what the caller wants, within what can answer the group. With within 0x14 a group
    // of type 0x10 leaves no bit over and is searched; one of type 0x01 leaves a bit and is
    // skipped.
    if (!(types & type) || !Compatible(group.type, within)) return false;
    *result = group;
    // A hint that reports success without cards counts as a miss. result then goes back to group,
    // so neither the next attempt nor the caller sees leavings of a failed one.
    if (hint() && result->cardCount > 0) return true;
    *result = group;
    return false;
  };
  const int length = kCardCountsLength;
  auto single = [&] {
    return attempt(PLAY_SINGLE, PLAY_SINGLE, [&] { return rules.HintSingle(cards, n, result); });
  };
  auto pair = [&] {
    return attempt(PLAY_PAIR, PLAY_PAIR,
                   [&] { return rules.HintPair(cards, n, counts, length, result); });
  };
  auto triple = [&] {
    return attempt(PLAY_TRIPLE, PLAY_TRIPLE | PLAY_510K,
                   [&] { return rules.HintTriple(cards, n, counts, length, result); });
  };
  auto set510K = [&] {
    return attempt(PLAY_510K, PLAY_TRIPLE | PLAY_510K,
                   [&] { return rules.Hint510K(cards, n, counts, length, result); });
  };
  auto tractors = [&](int type) {
    for (int k = 0; k <= kLongestTractor - 2; ++k) {
      // k = 3 asks for 9 groups when the longest come first and for 5 when the shortest do.
      const int groups = long_first ? kLongestTractor - k : 2 + k;
      const bool found = attempt(type, type, [&] {
        return type == PLAY_PAIR_TRACTOR
                   ? rules.HintPairTractor(cards, n, counts, length, result, groups)
                   : rules.HintTripleTractor(cards, n, counts, length, result, groups);
      });
      if (found) return true;
    }
    return false;
  };
  const bool found = single() || pair() ||
                     (long_first ? triple() || set510K() || triple() : set510K() || triple()) ||
                     tractors(PLAY_PAIR_TRACTOR) || tractors(PLAY_TRIPLE_TRACTOR);
  if (!found) return 0;
  // The padding lets a caller pass on the whole buffer without knowing the count.
  FillMinusOne(out, capacity);
  const int taken =
      std::clamp(static_cast<int>(result->cardCount), 0, std::min(capacity, kPlayGroupCards));
  std::copy(result->cards, result->cards + taken, out);
  return 1;
}

}  // namespace

PlayGroup EmptyPlayGroup() {
  PlayGroup g = {};
  FillMinusOne(g.cards, kPlayGroupCards);
  return g;
}

int CheckPlayRules(CTrickRules& rules, const CardId* cards, int count, CardId* out, int capacity,
                   const PlayGroup& group, PlayGroup* result, int types) {
  return Search(rules, cards, count, out, capacity, group, result, types, false);
}

int CheckFollowRules(CTrickRules& rules, const CardId* cards, int count, CardId* out, int capacity,
                     const PlayGroup& group, PlayGroup* result, int types) {
  return Search(rules, cards, count, out, capacity, group, result, types, true);
}

int SelectHint(std::span<CCardSprite* const> sprites, int chair, CTrickRules& rules,
               const CardId* cards, int count, int types) {
  // Lowered before the search, so a hint that finds nothing leaves no card selected.
  DeselectAll(sprites, chair);
  const PlayGroup empty = EmptyPlayGroup();
  PlayGroup result = empty;
  CardId found[kHandListSlots];
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (CheckPlayRules(rules, cards, count, found, kHandListSlots, empty, &result, types)) {
      // Every slot can be passed because the search padded found with -1, which SelectCards skips.
      SelectCards(sprites, chair, found, kHandListSlots);
      return 1;
    }
    if (result.type == 0) break;
    result = empty;
  }
  return 0;
}

bool ThrowAllowed(CTrickRules& rules, const CardId* hand, int hand_count, const CardId* selected,
                  int selected_count, const PlayGroup* lead, int trump, int level) {
  if (lead == nullptr) {
    return rules.CheckThrow(hand, hand_count, selected, selected_count, trump, level) != 0;
  }
  const int leadCount = std::clamp(static_cast<int>(lead->cardCount), 0, kPlayGroupCards);
  // Settled before the rules read the lead's cards: 3 selected cards against a lead of 4 are
  // refused here, and so is a lead without a first card.
  if (selected_count != leadCount || leadCount == 0 || lead->cards[0] < 0) return false;
  const int suit = rules.GetPlaySuit(lead->cards, leadCount, trump, level);
  return rules.CheckFollow(hand, hand_count, selected, selected_count, suit, leadCount, lead->cards,
                           trump, level) != 0;
}

ThrowButtonState UpdateThrowButton(std::span<CCardSprite* const> sprites, int chair,
                                   CTrickRules& rules, const PlayGroup* lead, int trump,
                                   int level) {
  ThrowButtonState state;
  CardId selected[kHandListSlots];
  state.selectedCount = GetSelectedCards(sprites, chair, selected);
  if (state.selectedCount == 0) {
    state.clearHintState = true;
    return state;
  }
  CardId hand[kHandListSlots];
  const int held = GetHandCards(sprites, chair, hand);
  state.enabled =
      ThrowAllowed(rules, hand, held, selected, state.selectedCount, lead, trump, level);
  return state;
}

ActionButtonPlan PlanActionButtons(bool replay, bool spectator, int own_chair, int current_chair,
                                   int status, bool has_lead) {
  ActionButtonPlan plan;
  if (replay || spectator || own_chair != current_chair) return plan;
  // Set in every phase of the own turn, even in those that show no button here.
  plan.act = true;
  // The order of the tests ranks the status bits: with both a bury and a play bit set, the bury
  // branch wins and no throw button is planned.
  if (status & TABLE_STATUS_RESULT) {
    plan.showStart = true;
  } else if (status & (TABLE_STATUS_BIDDING | TABLE_STATUS_CALL_TRUMP | TABLE_STATUS_BURY_BOTTOM)) {
    // Their boxes and buttons are handled by their phases.
  } else if (status & TABLE_STATUS_PLAY) {
    plan.showThrow = true;
    plan.collectPlayed = !has_lead;
    plan.clearHints = has_lead;
    plan.showHint = true;
  }
  return plan;
}

HandSyncResult CheckHandSync(std::span<CCardSprite* const> sprites, int chair, const CardId* cards,
                             int count, const CardKeyFn& key) {
  // The sort works on a copy, so the caller's list keeps its order.
  CardId sorted[kHandListSlots];
  FillMinusOne(sorted, kHandListSlots);
  const int listed = std::clamp(count, 0, kHandListSlots);
  std::copy(cards, cards + listed, sorted);
  HandSyncResult sync;
  sync.server = SortCardsBy(sorted, listed, key);
  sync.local = CountCards(sprites, chair, CARD_STATE_HAND);
  // Must come before any sprite is touched: a mismatch leaves the hand as it was, and equal counts
  // give each hand sprite a real card from sorted.
  if (sync.server != sync.local) {
    char text[96];
    std::snprintf(text, sizeof text, kHandMismatchFormat, sync.server, sync.local);
    sync.text = text;
    KslLogPrintf("hand of chair %d out of step: server %d cards, local %d", chair, sync.server,
                 sync.local);
    return sync;
  }
  sync.matched = true;
  int k = 0;
  for (CCardSprite* s : GatherHand(sprites, chair)) {
    s->card = sorted[k];
    s->index = k;
    s->rowCount = sync.server;
    s->faceUp = 1;
    s->RedrawCard();
    ++k;
  }
  return sync;
}

int CollectPlayedCards(std::span<CCardSprite* const> sprites, int chair) {
  int n = 0;
  for (CCardSprite* s : sprites) {
    // Collecting changes the state tested here, so a second call in a row answers 0.
    if (s == nullptr || s->state != CARD_STATE_PLAYED || (chair != -1 && s->chair != chair)) {
      continue;
    }
    s->state = CARD_STATE_COLLECTED;
    s->RedrawCard();
    ++n;
  }
  return n;
}
