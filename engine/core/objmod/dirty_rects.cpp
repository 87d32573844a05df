#include "engine/core/objmod/dirty_rects.h"

void DirtyRectList::Add(const RECT& rect, const RECT& view) {
  const RECT r = IntersectRect(rect, view);
  if (IsRectEmpty(r)) return;
  for (RECT& s : rects_) {
    const RECT u = UnionRect(r, s);
    if (IsRectEmpty(u)) continue;
    if (EqualRect(u, r)) {  // r covers s
      s = r;
      return;
    }
    if (EqualRect(u, s)) return;  // s covers r
    // One column or one row: merged even across a gap.
    if ((r.left == s.left && r.right == s.right) || (r.top == s.top && r.bottom == s.bottom)) {
      s = u;
      return;
    }
  }
  if (rects_.size() < cap_) {
    rects_.push_back(r);
    return;
  }
  RECT all = r;
  for (const RECT& s : rects_) all = UnionRect(all, s);
  rects_.assign(1, all);
}
