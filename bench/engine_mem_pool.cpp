// Block pool against the heap for the object module's typical record traffic: a burst of
// small records allocated, then given back.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "engine/core/mem/mem_pool.h"

namespace {

constexpr int kBurst = 64;

void BM_HeapBaseline(benchmark::State& state) {
  const auto size = static_cast<size_t>(state.range(0));
  std::vector<void*> blocks(kBurst);
  for (auto _ : state) {
    for (auto& b : blocks) b = std::malloc(size);
    benchmark::DoNotOptimize(blocks.data());
    for (auto* b : blocks) std::free(b);
  }
}

void BM_PoolFree(benchmark::State& state) {
  const auto size = static_cast<size_t>(state.range(0));
  CMemPool pool(static_cast<uint32_t>(size), kBurst);
  std::vector<void*> blocks(kBurst);
  for (auto _ : state) {
    for (auto& b : blocks) b = pool.Alloc(size);
    benchmark::DoNotOptimize(blocks.data());
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) pool.Free(*it);
  }
  pool.Reset();
}

void BM_PoolReset(benchmark::State& state) {
  const auto size = static_cast<size_t>(state.range(0));
  CMemPool pool(static_cast<uint32_t>(size), kBurst);
  std::vector<void*> blocks(kBurst);
  for (auto _ : state) {
    for (auto& b : blocks) b = pool.Alloc(size);
    benchmark::DoNotOptimize(blocks.data());
    pool.Reset();
  }
}

BENCHMARK(BM_HeapBaseline)->Arg(16)->Arg(128);
BENCHMARK(BM_PoolFree)->Arg(16)->Arg(128);
BENCHMARK(BM_PoolReset)->Arg(16)->Arg(128);

}  // namespace

BENCHMARK_MAIN();
