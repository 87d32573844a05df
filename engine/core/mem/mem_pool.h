// The engine's block allocator: chunks of first-fit blocks, each chunk twice the size of the
// one before. Blocks are 8-byte aligned (request sizes round up to 8) and carry an 8-byte
// header of 32-bit fields, so a pool for 64 items of 16 bytes has a 1536-byte first chunk.
// One pool belongs to one thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/mem/pool_counter.h"

// Totals over every pool: data bytes of all chunks, and bytes handed out.
extern CPoolCounter PoolBytesRequested;
extern CPoolCounter PoolBytesInUse;

class CMemPool {
 public:
  static constexpr uint32_t kBlockHeader = 8;

  CMemPool(uint32_t item_size, uint32_t item_count);
  ~CMemPool();
  CMemPool(const CMemPool&) = delete;
  CMemPool& operator=(const CMemPool&) = delete;

  // At least n bytes, 8-byte aligned; nullptr only when memory runs out.
  void* Alloc(size_t n);
  // Gives a block back; false (and nothing changed) for an address that is not a block
  // handed out by this pool (outside every chunk, inside a block, or already free).
  bool Free(void* p);
  // Every block back at once.
  void Reset();
  // Frees every chunk (PoolBytesInUse is left to the owner, who resets first).
  void Release();

  int64_t GetTotalBytes() const { return total_; }
  int64_t GetFreeBytes() const { return free_; }
  uint32_t GetChunkSize() const { return chunk_size_; }  // size of the next chunk
  uint32_t GetChunkCount() const { return chunk_count_; }
  uint32_t GetChunkDataSize(uint32_t index) const;  // 0 past the last chunk

 private:
  struct Chunk;
  struct Block;
  Chunk* AddChunk(uint32_t size);
  void* TakeFrom(Chunk* chunk, uint32_t n);
  Chunk* ChunkHolding(const void* p) const;

  int64_t total_ = 0;
  int64_t free_ = 0;
  uint32_t chunk_size_ = 0;
  uint32_t chunk_count_ = 0;
  Chunk* first_ = nullptr;
};
