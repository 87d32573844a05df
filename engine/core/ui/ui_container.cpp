/*
 * Stores the rectangle before calling RecalcLayout, so overrides read the new one.
 */
#include "engine/core/ui/ui_container.h"

void CUIContainer::SetRect(const RECT& rect) {
  rect_ = rect;
  RecalcLayout();
}

void CUIContainer::GetRect(RECT* out) const {
  if (out != nullptr) *out = rect_;
}
