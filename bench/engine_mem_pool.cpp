// Block pool against the heap for the object module's typical record traffic: a burst of
// small records allocated, then given back. The pool and the heap run in turn inside each
// iteration, so every repetition reports its own ratio pool / heap (counter "ratio").
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/core/mem/mem_pool.h"

namespace {

constexpr int kBurst = 64;

int64_t NowNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

// Times pool() and heap() alternately, one burst of each per iteration.
template <typename Pool, typename Heap>
void RunPaired(benchmark::State& state, Pool pool, Heap heap) {
  int64_t poolNs = 0, heapNs = 0;
  for (auto _ : state) {
    const int64_t t0 = NowNs();
    pool();
    const int64_t t1 = NowNs();
    heap();
    const int64_t t2 = NowNs();
    poolNs += t1 - t0;
    heapNs += t2 - t1;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["pool_ns"] = static_cast<double>(poolNs) / n;
  state.counters["heap_ns"] = static_cast<double>(heapNs) / n;
  state.counters["ratio"] =
      heapNs > 0 ? static_cast<double>(poolNs) / static_cast<double>(heapNs) : 0.0;
}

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
      [&] { HeapBurst(blocks, size); });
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
      [&] { HeapBurst(blocks, size); });
}

BENCHMARK(BM_PoolFreeVsHeap)->Arg(16)->Arg(128)->Repetitions(5);
BENCHMARK(BM_PoolResetVsHeap)->Arg(16)->Arg(128)->Repetitions(5);

}  // namespace

BENCHMARK_MAIN();
