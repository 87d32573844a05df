// What the object module hands the paint module each frame: the dirty rectangles and every
// drawable object meeting one of them, in draw order. The receiver of
// MODMSG_PAINT_RENDER_BATCH owns the batch and deletes it when it has drawn it; deleting
// returns the items to the object module's pool, so a batch never outlives its module.
#pragma once

#include <vector>

#include "engine/core/entity/geometry.h"
#include "engine/core/entity/render_state.h"

class CDrawable;
class CMemPool;

struct DrawItem {
  RenderState state;  // current state; x and y in view coordinates, clip stays in world
  CDrawable* image = nullptr;
  DrawItem* next = nullptr;
};

struct RenderBatch {
  RenderBatch(int center_x, int center_y, CMemPool* pool)
      : view_center_x(center_x), view_center_y(center_y), item_pool(pool) {}
  ~RenderBatch();
  RenderBatch(const RenderBatch&) = delete;
  RenderBatch& operator=(const RenderBatch&) = delete;

  // Appends an item from the pool; false when the pool is out of memory.
  bool Append(const RenderState& state, CDrawable* image);
  size_t ItemCount() const { return item_count_; }

  int view_center_x;
  int view_center_y;
  CMemPool* item_pool;
  std::vector<RECT> rects;  // view coordinates
  DrawItem* first = nullptr;

 private:
  DrawItem* last_ = nullptr;
  size_t item_count_ = 0;
};
