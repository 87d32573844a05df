// The engine settings the card-table view publishes its layout in and the boards read.
#pragma once

inline constexpr int PROP_SMALL_BOARD_HEIGHT = 50016;
inline constexpr int PROP_CARD_HEIGHT = 50019;
inline constexpr int PROP_SMALL_CARD_HEIGHT = 50021;

// The chat's colours the view publishes at each layout, and the card sizes of its width.
inline constexpr int PROP_COLOR_GREEN_TEXT = 50013;
inline constexpr int PROP_COLOR_BLUE_TEXT = 50014;
inline constexpr int PROP_COLOR_GREY_TEXT = 50015;
inline constexpr int PROP_CARD_WIDTH = 50018;
inline constexpr int PROP_SMALL_CARD_WIDTH = 50020;
