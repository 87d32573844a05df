// The codes of the platform's notifications: messages of the game server that answer no
// waiting request.
#pragma once

#include <cstdint>

// Each value identifies a server message, so it has to equal what the server sends; renumbering
// one cuts it off from its message. The values rise down the list without repeats. Keep that order
// when adding one: two equal constants compile without complaint, and a clash shows best between
// neighbours.
inline constexpr uint32_t NTF_CALL_PLAYER = 201200;
inline constexpr uint32_t NTF_CHAT = 201210;
inline constexpr uint32_t NTF_EXIT_REQUEST = 201212;
inline constexpr uint32_t NTF_EXIT_ANSWER = 201213;
// After the jump from 201213 the codes stay sparse, so they suit comparison, not use as an array
// index.
inline constexpr uint32_t NTF_MESSAGE_BOX = 210530;
inline constexpr uint32_t NTF_GAME_ABORTED = 211000;
inline constexpr uint32_t NTF_PLAYER_LEFT = 211010;
inline constexpr uint32_t NTF_PLAYER_SEATED = 211011;
inline constexpr uint32_t NTF_LOOKON_LEAVE = 211020;
inline constexpr uint32_t NTF_HALL_COMMAND = 211025;
inline constexpr uint32_t NTF_RANDOM_TABLE_START = 211028;
inline constexpr uint32_t NTF_PLAYER_INFO_LIST = 211030;
inline constexpr uint32_t NTF_SILVER_SHORT = 211110;
inline constexpr uint32_t NTF_PLAYER_NOT_SEATED = 211120;
inline constexpr uint32_t NTF_SCORE_SHORT = 211130;
inline constexpr uint32_t NTF_SCORE_OVER_LIMIT = 211132;
inline constexpr uint32_t NTF_PLAYER_ROUNDS_OVER = 211134;
inline constexpr uint32_t NTF_TABLE_ROUNDS_OVER = 211136;
inline constexpr uint32_t NTF_OUT_OF_HOURS = 211137;
inline constexpr uint32_t NTF_SYSTEM_MESSAGE = 211138;
inline constexpr uint32_t NTF_MATCH_GAME_START = 211150;
inline constexpr uint32_t NTF_MATCH_RANKING = 211170;
inline constexpr uint32_t NTF_MATCH_END = 211190;
inline constexpr uint32_t NTF_MATCH_RESULT = 211191;
// From here to NTF_GIVEUP_FAILED the numbers 211199 to 211206 are all taken.
inline constexpr uint32_t NTF_MATCH_START = 211199;
inline constexpr uint32_t NTF_CHAT_RECORD = 211200;
inline constexpr uint32_t NTF_MATCH_SYSTEM_CANCEL = 211201;
inline constexpr uint32_t NTF_SIGNUP_ACK = 211202;
// For signup and giveup alike, the failure code is the OK code plus 2: 211203 and 211205, 211204
// and 211206.
inline constexpr uint32_t NTF_SIGNUP_OK = 211203;
inline constexpr uint32_t NTF_GIVEUP_OK = 211204;
inline constexpr uint32_t NTF_SIGNUP_FAILED = 211205;
inline constexpr uint32_t NTF_GIVEUP_FAILED = 211206;
inline constexpr uint32_t NTF_MATCH_OUT_FULL = 211210;
inline constexpr uint32_t NTF_MATCH_PROGRESS = 211220;
inline constexpr uint32_t NTF_GAME_TIMEOUT = 211230;
inline constexpr uint32_t NTF_MATCH_PLAYER_INFO = 211241;
inline constexpr uint32_t NTF_SIGNUP_COUNT = 211242;
inline constexpr uint32_t NTF_MATCH_BOARD_TEXT = 211243;
inline constexpr uint32_t NTF_ADVERT_URL = 211400;
inline constexpr uint32_t NTF_MATCH_FINISHED = 211410;
inline constexpr uint32_t NTF_PLAYER_RESULT = 211510;
inline constexpr uint32_t NTF_SILVER_CHANGED = 211600;
inline constexpr uint32_t NTF_TABLE_CHANGED = 211700;
inline constexpr uint32_t NTF_IDLE_ROUNDS = 211800;
inline constexpr uint32_t NTF_AMULET_NOTICE = 211900;
inline constexpr uint32_t NTF_PLAYER_NAMES = 211910;
// CountFits and LogRefused print the code in decimal, so "notification 211920" in the log is this
// one.
inline constexpr uint32_t NTF_GAME_TEXT = 211920;
