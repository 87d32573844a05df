// What the host window asks of its root object besides being an engine object: the layout
// container that the frame window gives to Start implements it.
#pragma once

#include "platform/msg/copy_data.h"

class CHostRoot {
 public:
  // Lays the object tree out for the current view size.
  virtual void RecalcLayout() = 0;
  // A WM_COPYDATA record that reached the host window (the game hall's records).
  virtual void OnCopyData(const plat::COPYDATASTRUCT* data) = 0;

 protected:
  ~CHostRoot() = default;
};
