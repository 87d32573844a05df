// What WM_GETMINMAXINFO asks of a window: the size and place it takes when maximised and the
// limits of its tracking size. lParam points at the record; the window changes what it wants.
#pragma once

#include <cstdint>

namespace plat {

struct POINT {
  int32_t x = 0;
  int32_t y = 0;
};

struct MINMAXINFO {
  POINT ptReserved;
  POINT ptMaxSize;
  POINT ptMaxPosition;
  POINT ptMinTrackSize;
  POINT ptMaxTrackSize;
};

}  // namespace plat
