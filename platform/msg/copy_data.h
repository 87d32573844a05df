// The record a WM_COPYDATA message points to (lParam): a number and a block of bytes that
// the receiver reads while it handles the message.
#pragma once

#include <cstdint>

namespace plat {

struct COPYDATASTRUCT {
  uintptr_t dwData = 0;
  uint32_t cbData = 0;
  const void* lpData = nullptr;
};

}  // namespace plat
