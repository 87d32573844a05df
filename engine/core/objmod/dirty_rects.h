// The screen areas that changed since the last frame, in world pixels, merged as they
// arrive. The list is bounded: when it would grow past its cap it collapses into the one
// rectangle holding them all.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/entity/geometry.h"

class DirtyRectList {
 public:
  static constexpr size_t kDefaultCap = 128;

  explicit DirtyRectList(size_t cap = kDefaultCap) : cap_(cap < 1 ? 1 : cap) {}

  // Adds the part of rect inside view. A stored rectangle that covers it, or that it
  // covers, or that shares its left and right (or top and bottom) edges absorbs it: the
  // first such rectangle in order, with no second pass. Otherwise it is appended.
  void Add(const RECT& rect, const RECT& view);
  bool Empty() const { return rects_.empty(); }
  size_t Size() const { return rects_.size(); }
  const std::vector<RECT>& Rects() const { return rects_; }
  void Clear() { rects_.clear(); }

 private:
  std::vector<RECT> rects_;
  size_t cap_;
};
