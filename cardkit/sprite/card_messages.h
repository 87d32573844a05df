// The messages a card sprite sends to the table view ("MainGame") and takes itself. p1 of the
// pointer messages is the sprite.
#pragma once

#include <cstdint>

inline constexpr int32_t UIMSG_VIEW_CARD_PRESS = 80000128;
inline constexpr int32_t UIMSG_VIEW_CARD_RELEASE = 80000129;
inline constexpr int32_t UIMSG_VIEW_CARD_RIGHT_PRESS = 80000130;
inline constexpr int32_t UIMSG_VIEW_CARD_DRAG = 80000131;
inline constexpr int32_t UIMSG_VIEW_CARD_ENTER = 80000133;
inline constexpr int32_t UIMSG_VIEW_CARD_LEAVE = 80000134;
// The end of a move animation: the sprite clears its moving flag and places itself.
inline constexpr int32_t UIMSG_CARD_MOVE_DONE = 80000135;
