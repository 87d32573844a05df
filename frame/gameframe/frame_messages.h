// Object messages of the GameFrame, its buttons and title bar, and those it sends to its
// children.
#pragma once

#include <cstdint>

// To the GameFrame.
inline constexpr int32_t UIMSG_FRAME_SETTINGS = 80000078;
inline constexpr int32_t UIMSG_FRAME_HELP = 80000079;
inline constexpr int32_t UIMSG_FRAME_SHOP = 80000080;
inline constexpr int32_t UIMSG_FRAME_CLOSE = 80000081;
inline constexpr int32_t UIMSG_FRAME_BOX_CLOSE = 80000083;
inline constexpr int32_t UIMSG_FRAME_MAXIMIZE = 80000086;
inline constexpr int32_t UIMSG_FRAME_MINIMIZE = 80000087;
inline constexpr int32_t UIMSG_FRAME_DRAG_MOVE = 80000088;
inline constexpr int32_t UIMSG_FRAME_DRAG_BEGIN = 80000089;  // p2: the input state
inline constexpr int32_t UIMSG_FRAME_DRAG_END = 80000090;
// The player detail panel. Board messages: p1 the user id, p2 the input state.
inline constexpr int32_t UIMSG_FRAME_BUY_CHARACTER = 80000041;
inline constexpr int32_t UIMSG_FRAME_BOARD_CLICK = 80000047;
inline constexpr int32_t UIMSG_FRAME_BOARD_RIGHT_PRESS = 80000048;
inline constexpr int32_t UIMSG_FRAME_DETAIL_ENTER = 80000049;
inline constexpr int32_t UIMSG_FRAME_DETAIL_LEAVE = 80000050;  // p2: the input state
inline constexpr int32_t UIMSG_FRAME_DETAIL_CLOSE = 80000051;

// To "MainGame": the table view shows its settings panel.
inline constexpr int32_t UIMSG_VIEW_SETTINGS_PANEL = 80000076;

// To "MainGame" and "SubSystem"; p1: the record or notification body, when there is one.
inline constexpr int32_t UIMSG_TABLE_ENTER_WAITING = 80000011;
inline constexpr int32_t UIMSG_TABLE_ENTER_RUNNING = 80000012;
inline constexpr int32_t UIMSG_TABLE_ENTER_STATE = 80000013;
inline constexpr int32_t UIMSG_TABLE_PLAYER_ENTER = 80000014;
inline constexpr int32_t UIMSG_TABLE_LOOKON_ENTER = 80000015;
inline constexpr int32_t UIMSG_TABLE_PLAYER_LEAVE = 80000016;
inline constexpr int32_t UIMSG_TABLE_LOOKON_LEAVE = 80000017;
inline constexpr int32_t UIMSG_TABLE_RANDOM_SEATED = 80000018;
inline constexpr int32_t UIMSG_TABLE_CHANGED = 80000020;
inline constexpr int32_t UIMSG_SUBSYS_SAFEBOX_NOTICE = 80000021;
inline constexpr int32_t UIMSG_SUBSYS_RESERVED = 80000062;
// To "SubSystem": the user list shows the table's people again.
inline constexpr int32_t UIMSG_SUBSYS_REFRESH_USERS = 80000019;
// To "MainGame": the table view closes its box and arranges its table again.
inline constexpr int32_t UIMSG_VIEW_CANCEL_BOX = 80000003;

// The tournament items.
inline constexpr int32_t UIMSG_FRAME_MATCH_BEGIN_DONE = 80000006;
inline constexpr int32_t UIMSG_FRAME_MATCH_END = 80000027;     // relayed; p1 the copy
inline constexpr int32_t UIMSG_FRAME_MATCH_RESULT = 80000029;  // relayed; p1 the copy
inline constexpr int32_t UIMSG_FRAME_MATCH_TABLE_CHECK = 80000024;
inline constexpr int32_t UIMSG_FRAME_SIGNUP = 80000039;
inline constexpr int32_t UIMSG_FRAME_GIVEUP = 80000040;
inline constexpr int32_t UIMSG_FRAME_COUNTDOWN_TICK = 80000045;
inline constexpr int32_t UIMSG_FRAME_AWARD = 80000091;
inline constexpr int32_t UIMSG_FRAME_EXCHANGE = 80000092;
// To "MainGame": the match result dialog opens, and has been filled.
inline constexpr int32_t UIMSG_VIEW_MATCH_RESULT_OPEN = 80000053;
inline constexpr int32_t UIMSG_VIEW_MATCH_RESULT_END = 80000052;
// To "MainGame": a match game starts; the table view arranges its table again.
inline constexpr int32_t UIMSG_VIEW_MATCH_GAME = 80000002;
