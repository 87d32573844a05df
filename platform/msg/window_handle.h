// Window handles are 32-bit ids handed out by the message core; 0 is no window.
#pragma once

#include <cstdint>

namespace plat {

using HWND = uint32_t;
inline constexpr HWND kNoWindow = 0;

}  // namespace plat
