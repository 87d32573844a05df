// CUIContainer: the base of the rectangle-laid-out areas above the engine (the frame object,
// the table views, the side panel). It keeps a layout rectangle and lays out its children
// again whenever the rectangle is set.
#pragma once

#include "engine/core/entity/geometry.h"
#include "engine/core/object/engine_object.h"

class CUIContainer : public CEngineObject {
 public:
  // Lays out the children for the current rectangle; nothing here.
  virtual void RecalcLayout() {}
  // Called by the frame when the client enters a table; nothing here.
  virtual void OnEnterTable() {}
  // Stores the rectangle and lays out again, also when it did not change.
  virtual void SetRect(const RECT& rect);
  virtual void GetRect(RECT* out) const;

 private:
  RECT rect_ = {0, 0, 0, 0};
};
