#include "engine/core/mem/mem_pool.h"

#include <algorithm>
#include <cstdlib>

CPoolCounter PoolBytesRequested{0};
CPoolCounter PoolBytesInUse{1};

namespace {

constexpr uint32_t kNoBlock = 0xFFFFFFFFu;    // end of a free list
constexpr uint32_t kInUse = 0xFFFFFFFEu;      // "next" of a block handed out
constexpr uint32_t kLargestChunk = 1u << 30;  // chunk sizes stop doubling here
constexpr uint32_t kLargestRequest = 0xFFFFFFFFu - 64;

uint32_t RoundUp8(uint64_t n) { return static_cast<uint32_t>((n + 7) & ~uint64_t{7}); }

}  // namespace

struct CMemPool::Block {
  uint32_t size;  // bytes after the header
  uint32_t next;  // offset of the next free block, kNoBlock, or kInUse
};

// Chunk header; its data area follows at a 16-byte boundary. Blocks are addressed by their
// 32-bit offset inside the data area.
struct CMemPool::Chunk {
  uint32_t data_size;
  uint32_t first_free;
  Chunk* next;

  uint8_t* Data() { return reinterpret_cast<uint8_t*>(this + 1); }
  Block* BlockAt(uint32_t offset) { return reinterpret_cast<Block*>(Data() + offset); }
  void MakeOneFreeBlock() {
    Block* b = BlockAt(0);
    b->size = data_size - kBlockHeader;
    b->next = kNoBlock;
    first_free = 0;
  }
};

CMemPool::CMemPool(uint32_t item_size, uint32_t item_count) {
  static_assert(sizeof(Chunk) % 8 == 0 && sizeof(Block) == kBlockHeader);
  uint64_t size = uint64_t{item_count} * (RoundUp8(item_size) + kBlockHeader);
  chunk_size_ = static_cast<uint32_t>(std::clamp<uint64_t>(size, 2 * kBlockHeader, kLargestChunk));
  AddChunk(chunk_size_);
}

CMemPool::~CMemPool() { Release(); }

CMemPool::Chunk* CMemPool::AddChunk(uint32_t size) {
  void* memory = std::calloc(1, sizeof(Chunk) + size);
  if (!memory) return nullptr;
  auto* chunk = static_cast<Chunk*>(memory);
  chunk->data_size = size;
  chunk->next = nullptr;
  chunk->MakeOneFreeBlock();
  Chunk** tail = &first_;
  while (*tail) tail = &(*tail)->next;
  *tail = chunk;
  total_ += size;
  free_ += size;
  PoolBytesRequested += size;
  ++chunk_count_;
  return chunk;
}

void* CMemPool::TakeFrom(Chunk* chunk, uint32_t n) {
  for (uint32_t* link = &chunk->first_free; *link != kNoBlock;) {
    const uint32_t offset = *link;
    Block* b = chunk->BlockAt(offset);
    if (b->size < n) {
      link = &b->next;
      continue;
    }
    if (b->size >= n + kBlockHeader) {
      // The rest becomes a free block in this block's place in the list.
      const uint32_t rest_offset = offset + kBlockHeader + n;
      Block* rest = chunk->BlockAt(rest_offset);
      rest->size = b->size - n - kBlockHeader;
      rest->next = b->next;
      *link = rest_offset;
    } else {
      *link = b->next;  // sizes are multiples of 8, so here b->size == n
    }
    b->size = n;
    b->next = kInUse;
    return reinterpret_cast<uint8_t*>(b) + kBlockHeader;
  }
  return nullptr;
}

void* CMemPool::Alloc(size_t bytes) {
  if (bytes > kLargestRequest) return nullptr;
  const uint32_t n = RoundUp8(bytes);
  void* p = nullptr;
  Chunk* chunk = first_;
  while (!p) {
    if (chunk) p = TakeFrom(chunk, n);
    if (p) break;
    if (!chunk || !chunk->next) {
      Chunk* added = AddChunk(std::max(n + kBlockHeader, chunk_size_));
      if (!added) return nullptr;
      if (chunk_size_ < kLargestChunk) chunk_size_ *= 2;
      chunk = added;
    } else {
      chunk = chunk->next;
    }
  }
  PoolBytesInUse += n;
  free_ -= n;
  return p;
}

CMemPool::Chunk* CMemPool::ChunkHolding(const void* p) const {
  const auto* address = static_cast<const uint8_t*>(p);
  for (Chunk* c = first_; c; c = c->next) {
    if (address >= reinterpret_cast<const uint8_t*>(c) && address < c->Data() + c->data_size) {
      return c;
    }
  }
  return nullptr;
}

bool CMemPool::Free(void* p) {
  Chunk* chunk = p ? ChunkHolding(p) : nullptr;
  if (!chunk) return false;
  const auto* address = static_cast<const uint8_t*>(p);
  if (address < chunk->Data() + kBlockHeader) return false;
  const size_t payload = static_cast<size_t>(address - chunk->Data());
  if (payload % 8 != 0) return false;
  const auto offset = static_cast<uint32_t>(payload - kBlockHeader);
  Block* b = chunk->BlockAt(offset);
  // A block handed out carries the in-use mark; a free one (a double free) does not.
  if (b->next != kInUse || uint64_t{offset} + kBlockHeader + b->size > chunk->data_size) {
    return false;
  }
#ifndef NDEBUG
  // Debug builds also prove the address starts a block: blocks tile the data area.
  uint32_t at = 0;
  while (at < offset) at += kBlockHeader + chunk->BlockAt(at)->size;
  if (at != offset) return false;
#endif
  b->next = chunk->first_free;
  chunk->first_free = offset;
  PoolBytesInUse -= b->size;
  free_ += b->size;
  return true;
}

void CMemPool::Reset() {
  PoolBytesInUse -= total_ - free_;
  for (Chunk* c = first_; c; c = c->next) c->MakeOneFreeBlock();
  free_ = total_;
}

void CMemPool::Release() {
  while (first_) {
    Chunk* next = first_->next;
    PoolBytesRequested -= first_->data_size;
    std::free(first_);
    first_ = next;
  }
  total_ = 0;
  free_ = 0;
  chunk_count_ = 0;
}

uint32_t CMemPool::GetChunkDataSize(uint32_t index) const {
  const Chunk* c = first_;
  for (; c && index > 0; --index) c = c->next;
  return c ? c->data_size : 0;
}
