// The messages a player board binds to its own canvas.
#pragma once

#include <cstdint>

inline constexpr int32_t UIMSG_BOARD_HOVER = 80000001;
inline constexpr int32_t UIMSG_BOARD_LEAVE = 80000002;
