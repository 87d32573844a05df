/*
 * Checks the pool's chunk growth, block reuse, refusal of bad frees and byte counters. Each block
 * costs an 8-byte header besides its size rounded up to 8, and chunk sizes include those headers
 * while the in-use counts do not. PoolBytesRequested and PoolBytesInUse are shared by the pools of
 * the whole process, so the tests compare differences from a starting value. Reset gives blocks
 * back but keeps the chunks; Release gives up the chunks.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "engine/core/mem/mem_pool.h"

namespace {

bool Aligned8(const void* p) { return reinterpret_cast<uintptr_t>(p) % 8 == 0; }

TEST(MemPool, ChunksGrowByDoubling) {
  CMemPool pool(16, 64);
  EXPECT_EQ(pool.GetChunkCount(), 1u);
  // 64 blocks of 16 bytes plus 8 of header: 64 * 24 = 1536.
  EXPECT_EQ(pool.GetChunkDataSize(0), 1536u);
  // GetChunkSize is the size planned for the next chunk, not that of an existing one. It doubles
  // after a chunk is added, so the second chunk is still 1536 and the third 3072.
  EXPECT_EQ(pool.GetChunkSize(), 1536u);
  for (int i = 0; i < 64; ++i) ASSERT_NE(pool.Alloc(16), nullptr);
  EXPECT_EQ(pool.GetChunkCount(), 1u) << "64 blocks of 16 fit the first chunk";

  ASSERT_NE(pool.Alloc(16), nullptr);
  EXPECT_EQ(pool.GetChunkCount(), 2u);
  EXPECT_EQ(pool.GetChunkDataSize(1), 1536u);
  EXPECT_EQ(pool.GetChunkSize(), 3072u);

  // With the block that opened the second chunk these make 64, which fills it exactly; the next
  // Alloc needs a third.
  for (int i = 0; i < 63; ++i) pool.Alloc(16);
  EXPECT_EQ(pool.GetChunkCount(), 2u);
  pool.Alloc(16);
  EXPECT_EQ(pool.GetChunkDataSize(2), 3072u);
  EXPECT_EQ(pool.GetChunkSize(), 6144u);
  EXPECT_EQ(pool.GetTotalBytes(), 1536 + 1536 + 3072);
}

TEST(MemPool, ALargeRequestGetsAChunkOfItsOwnSize) {
  CMemPool pool(16, 64);
  void* big = pool.Alloc(4000);
  ASSERT_NE(big, nullptr);
  // 4000 bytes plus the 8-byte header exceed the planned 1536, so the chunk is made to fit. The
  // planned size still just doubles to 3072 and does not follow the large request.
  EXPECT_EQ(pool.GetChunkDataSize(1), 4008u);
  EXPECT_EQ(pool.GetChunkSize(), 3072u);
  std::memset(big, 0xAB, 4000);
  // Only the 4000 bytes handed out count as used; header bytes stay on the free side.
  EXPECT_EQ(pool.GetFreeBytes(), pool.GetTotalBytes() - 4000);
}

TEST(MemPool, FreeThenAllocReusesTheBlock) {
  CMemPool pool(32, 8);
  void* a = pool.Alloc(32);
  void* b = pool.Alloc(32);
  ASSERT_TRUE(pool.Free(a));
  EXPECT_EQ(pool.Alloc(32), a);
  ASSERT_TRUE(pool.Free(b));
  // A smaller request splits the freed block: it starts at the same address.
  EXPECT_EQ(pool.Alloc(8), b);
}

TEST(MemPool, BlocksAreAlignedAndDoNotOverlap) {
  CMemPool pool(13, 10);
  std::vector<std::pair<uint8_t*, size_t>> blocks;
  // The sizes lie on and around multiples of 8. A request for 0 bytes must also give an aligned,
  // non-null pointer.
  for (size_t n : {1, 3, 7, 8, 9, 13, 15, 16, 17, 100, 0, 5, 64, 250}) {
    auto* p = static_cast<uint8_t*>(pool.Alloc(n));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(Aligned8(p)) << n;
    // Each block is filled with its own number, so a later block that overlaps an earlier one
    // shows up in the check after the loop.
    std::memset(p, static_cast<int>(blocks.size() + 1), n);
    blocks.emplace_back(p, n);
  }
  for (size_t i = 0; i < blocks.size(); ++i) {
    for (size_t j = 0; j < blocks[i].second; ++j) {
      ASSERT_EQ(blocks[i].first[j], static_cast<uint8_t>(i + 1)) << "block " << i << " overwritten";
    }
  }
}

TEST(MemPool, ResetGivesEverythingBack) {
  CMemPool pool(16, 64);
  const int64_t in_use_before = PoolBytesInUse;
  for (int i = 0; i < 100; ++i) pool.Alloc(24);
  EXPECT_EQ(PoolBytesInUse - in_use_before, 2400);
  pool.Reset();
  EXPECT_EQ(pool.GetTotalBytes(), pool.GetFreeBytes());
  EXPECT_EQ(PoolBytesInUse, in_use_before);
  const uint32_t chunks = pool.GetChunkCount();
  for (int i = 0; i < 100; ++i) pool.Alloc(24);
  EXPECT_EQ(pool.GetChunkCount(), chunks) << "the same blocks serve again";
}

TEST(MemPool, ProcessCountersFollowChunksAndReleases) {
  const int64_t requested = PoolBytesRequested;
  {
    CMemPool a(16, 64);
    CMemPool b(40, 1024);
    // The second pool adds 1024 blocks of 40 + 8 bytes, and both first chunks are counted on
    // construction.
    EXPECT_EQ(PoolBytesRequested - requested, 1536 + 1024 * 48);
    a.Alloc(3000);
    EXPECT_EQ(PoolBytesRequested - requested, 1536 + 1024 * 48 + 3008);
    // Reset comes before Release because Release alone would leave the blocks counted in
    // PoolBytesInUse.
    a.Reset();
    a.Release();
    EXPECT_EQ(a.GetChunkCount(), 0u);
    EXPECT_EQ(PoolBytesRequested - requested, 1024 * 48);
    EXPECT_NE(a.Alloc(16), nullptr) << "a released pool starts a new chunk";
    a.Reset();
  }
  // Both pools have left the inner scope by now, so this also covers the chunks freed by their
  // destructors.
  EXPECT_EQ(PoolBytesRequested, requested);
}

TEST(MemPool, BadFreesAreRefusedAndLeaveThePoolWhole) {
  CMemPool pool(16, 4);
  auto* a = static_cast<uint8_t*>(pool.Alloc(16));
  auto* b = static_cast<uint8_t*>(pool.Alloc(16));
  const int64_t free_before = pool.GetFreeBytes();
  int outside = 0;
  struct Case {
    const char* what;
    void* p;
  };
  ASSERT_TRUE(pool.Free(a));
  const int64_t after_one_free = pool.GetFreeBytes();
  EXPECT_EQ(after_one_free, free_before + 16);
  for (const Case& c : {Case{"double free", a}, Case{"interior", b + 8}, Case{"misaligned", b + 3},
                        Case{"header", b - 8}, Case{"outside", &outside}, Case{"null", nullptr}}) {
    EXPECT_FALSE(pool.Free(c.p)) << c.what;
    EXPECT_EQ(pool.GetFreeBytes(), after_one_free) << c.what;
  }
  // The free list is intact: a is handed out once, then fresh blocks follow.
  EXPECT_EQ(pool.Alloc(16), a);
  EXPECT_NE(pool.Alloc(16), a);
  // The refused pointers into and just before b have not harmed its header, so b itself can still
  // be freed.
  EXPECT_TRUE(pool.Free(b));
}

TEST(MemPool, RandomUseKeepsBlocksDistinctAndCountersExact) {
  CMemPool pool(24, 16);
  std::mt19937 rng(7);
  // Live blocks ordered by address, so checking a new block against its two neighbours is enough
  // to find an overlap.
  std::map<uint8_t*, size_t> live;
  int64_t handed_out = 0;
  const int64_t in_use_start = PoolBytesInUse;
  for (int step = 0; step < 5000; ++step) {
    // About two steps in three allocate, so the pool keeps growing while frees leave gaps to
    // reuse.
    if (live.empty() || rng() % 3 != 0) {
      size_t n = rng() % 200;
      auto* p = static_cast<uint8_t*>(pool.Alloc(n));
      ASSERT_NE(p, nullptr);
      ASSERT_TRUE(Aligned8(p));
      auto next = live.lower_bound(p);
      if (next != live.end()) {
        ASSERT_LE(p + n, next->first) << "overlaps the next block";
      }
      if (next != live.begin()) {
        auto prev = std::prev(next);
        ASSERT_LE(prev->first + prev->second, p) << "overlaps the previous block";
      }
      live[p] = n;
      // Mirrors the pool's rounding to 8: a request for 13 bytes counts as 16, one for 0 as 0.
      handed_out += static_cast<int64_t>((n + 7) / 8 * 8);
    } else {
      auto it = std::next(live.begin(), static_cast<long>(rng() % live.size()));
      ASSERT_TRUE(pool.Free(it->first));
      handed_out -= static_cast<int64_t>((it->second + 7) / 8 * 8);
      live.erase(it);
    }
    // Checked after each step, so a drifting counter is caught at the operation that caused it.
    ASSERT_EQ(pool.GetTotalBytes() - pool.GetFreeBytes(), handed_out);
  }
  EXPECT_EQ(PoolBytesInUse - in_use_start, handed_out);
  pool.Reset();
  EXPECT_EQ(PoolBytesInUse, in_use_start);
}

}  // namespace
