// Whole deals per second with the automatic players (calls, exchanges, bury, every trick and the
// result), and the start of a deal (shuffle, 25 cards to each chair, the bottom) against an
// independent Fisher-Yates deal with the same random source. Subject and baseline run in turn
// inside each iteration, so every repetition reports its own ratio (counter "ratio").
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <utility>

#include "bench/paired_timing.h"
#include "rules/rules_support.h"
#include "rules/vemo/deal_driver.h"

namespace {

using benchpair::RunPaired;

void BM_WholeDeal(benchmark::State& state) {
  CVemoDealDriver driver(1);
  for (auto _ : state) {
    DealSummary summary;
    if (!driver.PlayDeal(&summary)) {
      state.SkipWithError(driver.error().c_str());
      break;
    }
    benchmark::DoNotOptimize(summary.result.catchersPoints);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WholeDeal);

// The baseline's deal: 108 ids shuffled by Fisher-Yates, 25 to each chair in turn, 8 left over.
struct FisherYatesDeal {
  explicit FisherYatesDeal(uint64_t seed) : source(seed) {}
  void Deal() {
    for (int i = 0; i < kVemoCardCount; ++i) deck[i] = i;
    for (int i = kVemoCardCount - 1; i > 0; --i) std::swap(deck[i], deck[DrawBelow(source, i + 1)]);
    for (int k = 0; k < kVemoChairs * kVemoHandCards; ++k) {
      hands[k % kVemoChairs][k / kVemoChairs] = deck[k];
    }
    for (int k = 0; k < kVemoBottomCards; ++k) bottom[k] = deck[kVemoChairs * kVemoHandCards + k];
    benchmark::DoNotOptimize(hands);
    benchmark::DoNotOptimize(bottom);
  }
  SeededRandomSource source;
  CardId deck[kVemoCardCount];
  CardId hands[kVemoChairs][kVemoHandCards];
  CardId bottom[kVemoBottomCards];
};

void BM_ShuffleAndDealVsFisherYates(benchmark::State& state) {
  CVemoRules rules(kServerRuleOptions);
  rules.SetShuffleSeed(1);
  for (int chair = 0; chair < kVemoChairs; ++chair) {
    auto player = std::make_unique<PlayerRecord>();
    player->userId = 1 + chair;
    player->chair = chair;
    rules.AddPlayer(player);
  }
  FisherYatesDeal baseline(1);
  RunPaired(
      state,
      [&] {
        rules.Reset(0);
        rules.StartDeal();
        benchmark::DoNotOptimize(rules.GetDealState()->cards[0].cardId);
      },
      [&] { baseline.Deal(); });
}
BENCHMARK(BM_ShuffleAndDealVsFisherYates)->Repetitions(5);

}  // namespace

BENCHMARK_MAIN();
