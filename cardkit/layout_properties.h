// The engine settings the card-table view publishes its layout in and the boards read.
#pragma once

inline constexpr int PROP_SMALL_BOARD_HEIGHT = 50016;
inline constexpr int PROP_CARD_HEIGHT = 50019;
inline constexpr int PROP_SMALL_CARD_HEIGHT = 50021;
