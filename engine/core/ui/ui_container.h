// CUIContainer: the base of the rectangle-laid-out areas above the engine (the frame object,
// the table views, the side panel). It keeps a layout rectangle and lays out its children
// again whenever the rectangle is set. As the host window's root it is also told to lay out
// after a resize, and it receives the window's WM_COPYDATA records.
#pragma once

#include "engine/core/host/host_root.h"
#include "engine/core/object/engine_object.h"

class CUIContainer : public CEngineObject, public CHostRoot {
 public:
  // Lays out the children for the current rectangle; nothing here.
  void RecalcLayout() override {}
  // Called by the frame when the client enters a table; nothing here.
  virtual void OnEnterTable() {}
  // A record the host window received, readable while the call lasts; nothing here.
  void OnCopyData(const plat::COPYDATASTRUCT* /*data*/) override {}
  // Stores the rectangle and lays out again, also when it did not change.
  virtual void SetRect(const RECT& rect);
  virtual void GetRect(RECT* out) const;

 private:
  RECT rect_ = {0, 0, 0, 0};
};
