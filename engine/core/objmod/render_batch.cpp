/*
 * Builds and frees a linked list of draw items placed in pool memory. Append links at the tail,
 * which keeps the caller's draw order, and the destructor returns each block to item_pool, which
 * must still exist then.
 */
#include "engine/core/objmod/render_batch.h"

#include <new>

#include "engine/core/mem/mem_pool.h"

RenderBatch::~RenderBatch() {
  for (DrawItem* item = first; item != nullptr;) {
    // Read before the item is destroyed and its block goes back to the pool.
    DrawItem* next = item->next;
    item->~DrawItem();
    item_pool->Free(item);
    item = next;
  }
}

bool RenderBatch::Append(const RenderState& state, CDrawable* image) {
  void* block = item_pool->Alloc(sizeof(DrawItem));
  if (block == nullptr) return false;
  DrawItem* item = new (block) DrawItem{state, image, nullptr};
  if (last_ != nullptr) {
    last_->next = item;
  } else {
    first = item;
  }
  last_ = item;
  ++item_count_;
  return true;
}
