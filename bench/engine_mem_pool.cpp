// Block pool against the heap for the object module's typical record traffic: a burst of
// small records allocated, then given back. The pool and the heap run in turn inside each
// iteration, so every repetition reports its own ratio pool / heap (counter "ratio").
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "bench/paired_timing.h"
#include "engine/core/mem/mem_pool.h"

namespace {

constexpr int kBurst = 64;

using benchpair::RunPaired;

void HeapBurst(std::vector<void*>& blocks, size_t size) {
  for (auto& b : blocks) b = std::malloc(size);
  benchmark::DoNotOptimize(blocks.data());
  for (auto* b : blocks) std::free(b);
}

void BM_PoolFreeVsHeap(benchmark::State& state) {
  const auto size = static_cast<size_t>(state.range(0));
  CMemPool pool(static_cast<uint32_t>(size), kBurst);
  std::vector<void*> blocks(kBurst);
  RunPaired(
      state,
      [&] {
        for (auto& b : blocks) b = pool.Alloc(size);
        benchmark::DoNotOptimize(blocks.data());
        for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) pool.Free(*it);
      },
      [&] { HeapBurst(blocks, size); }, "pool", "heap");
  pool.Reset();
}

void BM_PoolResetVsHeap(benchmark::State& state) {
  const auto size = static_cast<size_t>(state.range(0));
  CMemPool pool(static_cast<uint32_t>(size), kBurst);
  std::vector<void*> blocks(kBurst);
  RunPaired(
      state,
      [&] {
        for (auto& b : blocks) b = pool.Alloc(size);
        benchmark::DoNotOptimize(blocks.data());
        pool.Reset();
      },
      [&] { HeapBurst(blocks, size); }, "pool", "heap");
}

BENCHMARK(BM_PoolFreeVsHeap)->Arg(16)->Arg(128)->Repetitions(5);
BENCHMARK(BM_PoolResetVsHeap)->Arg(16)->Arg(128)->Repetitions(5);

}  // namespace

BENCHMARK_MAIN();
