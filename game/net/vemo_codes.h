// The game's own request, reply and notification codes.
#pragma once

#include <cstdint>

// Requests and notifications are separate number spaces, so a value has a meaning only together
// with its direction: 222096 and 19840347 each stand for both a request and a notification. The
// connection's send methods pass the REQ_ codes, and the notification handler matches the NTF_
// codes against its layout table before it dispatches them.
inline constexpr uint32_t NTF_PLAYER_STARTED = 201160;
inline constexpr uint32_t NTF_GAME_START = 211040;
inline constexpr uint32_t NTF_GAME_RESULT = 211080;
inline constexpr uint32_t NTF_TABLE_STATE = 211160;
inline constexpr uint32_t NTF_PLAYER_OFFLINE = 211240;
inline constexpr uint32_t NTF_CARDS_RETURNED = 222091;
inline constexpr uint32_t NTF_TRIBUTE = 222093;
inline constexpr uint32_t NTF_RETURN_TRIBUTE = 222096;
inline constexpr uint32_t NTF_TRUMP_FIXED = 222156;
inline constexpr uint32_t NTF_TRUMP_CALL_MADE = 222185;
inline constexpr uint32_t NTF_PLAY_START = 225166;
inline constexpr uint32_t NTF_LOTTERY_RESULT = 19840347;
inline constexpr uint32_t NTF_LOTTERY_STATE = 19840348;
inline constexpr uint32_t NTF_LOTTERY_WINNER = 19840349;

inline constexpr uint32_t REQ_CALL_TRUMP = 222085;
inline constexpr uint32_t REQ_RETURN_CARDS = 222090;
inline constexpr uint32_t REQ_TRIBUTE = 222092;
inline constexpr uint32_t REQ_RETURN_TRIBUTE = 222096;
inline constexpr uint32_t REQ_LOTTERY_DRAW = 19840347;
