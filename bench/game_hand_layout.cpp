// The own hand's layout after its last card came, on 33 cards of this game with trump hearts:
// the play order the game's view computes (display keys, the trump test of the view's rules
// object, the sort and the row placed with its gap after the trumps) and the own row's layout
// that follows, against std::sort of the same 33 keys and writing 33 positions. The sprites
// have no engine, so no picture is drawn on either side. Counter "ratio" is hand / baseline.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "bench/paired_timing.h"
#include "cardkit/sprite/card_sprite.h"
#include "cardkit/view/hand_order.h"
#include "game/view/hand_layout.h"
#include "game/view/view_rules.h"
#include "rules/vemo/vemo_cards.h"

namespace {

constexpr int kCards = kVemoMaxHand;
constexpr int kTrump = SUIT_HEARTS, kLevel = VALUE_FIVE;

// A deal's 33 cards spread over the packs, in dealing order.
std::array<CardId, kCards> DealtCards() {
  std::array<CardId, kCards> cards{};
  for (int i = 0; i < kCards; ++i) cards[i] = (i * 37 + 11) % kVemoCardCount;
  return cards;
}

struct HandSetup {
  HandSetup() {
    for (int i = 0; i < kCards; ++i) {
      owned.push_back(std::make_unique<CCardSprite>());
      sprites.push_back(owned.back().get());
    }
  }

  // The row as dealt: face up, lowered, at its dealt place.
  void Deal() {
    for (int i = 0; i < kCards; ++i) {
      CCardSprite* s = sprites[i];
      s->card = dealt[i];
      s->chair = 0;
      s->seat = 0;
      s->state = CARD_STATE_HAND;
      s->index = i;
      s->faceUp = 1;
      s->raised = 0;
      s->sizeClass = 1;
      s->SetSize(71, 96);
      s->SetPosition(200 + 16 * i, 650);
    }
  }

  const std::array<CardId, kCards> dealt = DealtCards();
  std::vector<std::unique_ptr<CCardSprite>> owned;
  std::vector<CCardSprite*> sprites;
};

void BM_HandPlayOrderAndLayout(benchmark::State& state) {
  HandSetup setup;
  CVemoRules& rules = TableViewRules(kTrump, kLevel);
  const CardKeyOf key = [](CardId c) { return VemoHandKey(c, kTrump, kLevel, false, {}); };
  const CardTest trump = [&rules](CardId c) {
    return rules.IsTrump(rules.GetCardSuit(c), rules.GetCardValue(c), kTrump, kLevel) != 0;
  };
  std::vector<std::pair<int, int>> keyed(kCards);
  std::array<std::pair<int, int>, kCards> positions{};
  int placed = 0;
  auto hand = [&] {
    setup.Deal();
    const int64_t t0 = benchpair::NowNs();
    placed += PlaceOwnHand(setup.sprites, 0, key, trump, true);
    LayoutHand(setup.sprites, 0, 0, kLevel);
    const int64_t t1 = benchpair::NowNs();
    return t1 - t0;
  };
  auto baseline = [&] {
    for (int i = 0; i < kCards; ++i) keyed[i] = {key(setup.dealt[i]), i};
    const int64_t t0 = benchpair::NowNs();
    std::sort(keyed.begin(), keyed.end(), std::greater<>());
    for (int j = 0; j < kCards; ++j) positions[keyed[j].second] = {200 + 16 * j, 650};
    benchmark::DoNotOptimize(positions);
    const int64_t t1 = benchpair::NowNs();
    return t1 - t0;
  };
  benchpair::RunPairedMeasured(state, hand, baseline, "hand", "baseline");
  benchmark::DoNotOptimize(placed);
  // The gap: the highest row index used, one above the last card's.
  int highest = 0;
  for (const CCardSprite* s : setup.sprites) highest = std::max(highest, s->index);
  state.counters["highest_index"] = highest;
}
BENCHMARK(BM_HandPlayOrderAndLayout);

}  // namespace

BENCHMARK_MAIN();
