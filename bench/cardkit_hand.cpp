// The own hand's work after the deal's last card, on 33 cards with this game's card functions:
// SortHand (1), LayoutHand, a drag over four cards released as a click (the game's drag check)
// and UpdateThrowButton's decision with the kit's rules object, against sorting 33 (key, index)
// pairs and writing 33 positions. The sprites have no engine, so no picture is drawn on either
// side. Counter "ratio" is hand / baseline.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "bench/paired_timing.h"
#include "cardkit/kit_rules.h"
#include "cardkit/sprite/card_sprite.h"
#include "cardkit/view/hand_order.h"
#include "cardkit/view/hand_selection.h"
#include "cardkit/view/play_checks.h"
#include "rules/vemo/vemo_cards.h"

namespace {

constexpr int kCards = kVemoMaxHand;

// A deal's 33 cards spread over the pack, in dealing order.
std::array<CardId, kCards> DealtCards() {
  std::array<CardId, kCards> cards{};
  for (int i = 0; i < kCards; ++i) cards[i] = (i * 37 + 11) % kVemoCardCount;
  return cards;
}

struct HandSetup {
  HandSetup() {
    InstallCardFunctions(VemoCardSuit, VemoCardValue, VemoCardOrder);
    rules = MakeKitRules();
    for (int i = 0; i < kCards; ++i) {
      owned.push_back(std::make_unique<CCardSprite>());
      sprites.push_back(owned.back().get());
    }
  }
  ~HandSetup() { RestoreDefaultCardFunctions(); }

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
      s->pressed = 0;
      s->sizeClass = 1;
      s->SetSize(71, 96);
      s->SetPosition(200 + 16 * i, 650);
      s->SetZ(1000 + 10 * i);
    }
  }

  const std::array<CardId, kCards> dealt = DealtCards();
  std::unique_ptr<CTrickRules> rules;
  std::vector<std::unique_ptr<CCardSprite>> owned;
  std::vector<CCardSprite*> sprites;
};

void BM_HandSortLayoutDragThrow(benchmark::State& state) {
  HandSetup setup;
  std::vector<std::pair<int, int>> keyed(kCards);
  std::array<std::pair<int, int>, kCards> positions{};
  int selected = 0;
  auto hand = [&] {
    setup.Deal();
    const int64_t t0 = benchpair::NowNs();
    SortHand(setup.sprites, 0, 1, 5);
    LayoutHand(setup.sprites, 0, 0, 5);
    // The depth a drawn card takes from its row index.
    for (CCardSprite* s : setup.sprites) s->SetZ(1000 + 10 * s->index);
    // Pressed on the 13th card, released on the visible strip of the 10th.
    CCardSprite& pressed = *FindHandSpriteByIndex(setup.sprites, 0, 12);
    pressed.pressed = 1;
    const int end = DragEndIndex(setup.sprites, 0, pressed.GetX() - 3 * 16 - 30, pressed);
    MarkDragRange(setup.sprites, 0, pressed.index, end);
    ApplyHandClick(setup.sprites, 0, *setup.rules, nullptr, [] { return 1; });
    const ThrowButtonState button =
        UpdateThrowButton(setup.sprites, 0, *setup.rules, nullptr, 3, 5);
    const int64_t t1 = benchpair::NowNs();
    selected += button.selectedCount;
    return t1 - t0;
  };
  auto baseline = [&] {
    for (int i = 0; i < kCards; ++i) keyed[i] = {VemoDisplayOrder(setup.dealt[i]), i};
    const int64_t t0 = benchpair::NowNs();
    std::sort(keyed.begin(), keyed.end(), std::greater<>());
    for (int j = 0; j < kCards; ++j) positions[keyed[j].second] = {200 + 16 * j, 650};
    benchmark::DoNotOptimize(positions);
    const int64_t t1 = benchpair::NowNs();
    return t1 - t0;
  };
  benchpair::RunPairedMeasured(state, hand, baseline, "hand", "baseline");
  benchmark::DoNotOptimize(selected);
  state.counters["selected"] =
      static_cast<double>(selected) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HandSortLayoutDragThrow);

}  // namespace

BENCHMARK_MAIN();
