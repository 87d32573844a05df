// test-label: threads
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "engine/core/mem/mem_pool.h"

namespace {

// Pools on several threads at once count into one total; what ended threads counted stays.
TEST(PoolCounter, TotalsOverThreadsThatRunAndEnd) {
  const int64_t requested = PoolBytesRequested;
  const int64_t in_use = PoolBytesInUse;
  constexpr int kThreads = 4;
  constexpr int kBlocks = 100;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([] {
      CMemPool pool(16, 64);  // 1536 data bytes
      for (int i = 0; i < kBlocks; ++i) pool.Alloc(16);
      // Release leaves its blocks counted in use (owners reset first): they outlive the thread.
      pool.Release();
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(PoolBytesInUse - in_use, int64_t{kThreads} * kBlocks * 16);
  EXPECT_EQ(PoolBytesRequested, requested) << "every chunk was freed";

  // A reader sees a live thread's count.
  CMemPool here(32, 8);
  void* block = here.Alloc(32);
  std::thread reader(
      [&] { EXPECT_EQ(PoolBytesInUse - in_use, int64_t{kThreads} * kBlocks * 16 + 32); });
  reader.join();
  here.Free(block);
  PoolBytesInUse -= int64_t{kThreads} * kBlocks * 16;  // the released pools' blocks
  EXPECT_EQ(PoolBytesInUse, in_use);
}

}  // namespace
