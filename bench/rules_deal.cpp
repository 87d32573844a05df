// Whole deals per second with the automatic players (calls, exchanges, bury, every trick and the
// result), beside the baseline of shuffling and dealing alone, both on one core in one run.
#include <benchmark/benchmark.h>

#include <memory>

#include "rules/vemo/deal_driver.h"

namespace {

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

// Baseline: the start of a deal only (shuffle, 25 cards to each chair, the bottom).
void BM_ShuffleAndDeal(benchmark::State& state) {
  CVemoRules rules(kServerRuleOptions);
  rules.SetShuffleSeed(1);
  for (int chair = 0; chair < kVemoChairs; ++chair) {
    auto player = std::make_unique<PlayerRecord>();
    player->userId = 1 + chair;
    player->chair = chair;
    rules.AddPlayer(player);
  }
  for (auto _ : state) {
    rules.Reset(0);
    rules.StartDeal();
    benchmark::DoNotOptimize(rules.GetDealState()->cards[0].cardId);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ShuffleAndDeal);

}  // namespace

BENCHMARK_MAIN();
