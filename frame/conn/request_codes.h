// The platform's request codes and the reply codes its connection understands.
#pragma once

#include <cstdint>

// Requests.
inline constexpr uint32_t REQ_SAFEBOX_QUERY = 200040;
// Take and save share one body layout, SafeBoxTransferBody: a take fills its answer word and
// leaves saving at 0, a save sets saving to 1 and leaves answer at 0.
inline constexpr uint32_t REQ_SAFEBOX_TAKE = 200041;
inline constexpr uint32_t REQ_SAFEBOX_SAVE = 200042;
inline constexpr uint32_t REQ_SAFEBOX_KEY = 200043;
inline constexpr uint32_t REQ_ENTER_GAME = 200110;
inline constexpr uint32_t REQ_CHECK_VERSION = 201001;
inline constexpr uint32_t REQ_PULSE = 201020;
inline constexpr uint32_t REQ_REPORT_LEAVE = 201120;
inline constexpr uint32_t REQ_LEAVE_TABLE = 201125;
inline constexpr uint32_t REQ_CHECK_LEAVE = 201130;
inline constexpr uint32_t REQ_GET_TABLE_STATE = 201140;
// Carries the same own header as REQ_START_GAME_CHECKED, but the sender reads no reply code for
// it; only the checked form can lead to the silver prompts.
inline constexpr uint32_t REQ_START_GAME = 201160;
inline constexpr uint32_t REQ_MATCH_TABLE_CHECK = 201161;
// The body is padded with zeros to kClientStateBodySize, 128 bytes, although the report itself
// fills 56.
inline constexpr uint32_t REQ_CLIENT_STATE = 201162;
inline constexpr uint32_t REQ_START_GAME_CHECKED = 201165;
inline constexpr uint32_t REQ_CALL_PLAYER = 201200;
inline constexpr uint32_t REQ_CHAT = 201211;
inline constexpr uint32_t REQ_EXIT_REQUEST = 201212;
inline constexpr uint32_t REQ_EXIT_ANSWER = 201213;
inline constexpr uint32_t REQ_ENTER_MATCH = 201220;
inline constexpr uint32_t REQ_MATCH_READY = 201221;
inline constexpr uint32_t REQ_QUERY_PLAYER = 201230;
// Sign-up and give-up send identical bodies, so the request code alone tells the two apart.
inline constexpr uint32_t REQ_MATCH_SIGNUP = 201231;
inline constexpr uint32_t REQ_MATCH_GIVEUP = 201232;
inline constexpr uint32_t REQ_CHANGE_TABLE = 201300;
// Its reply goes through the same handling as that of REQ_START_GAME_CHECKED.
inline constexpr uint32_t REQ_NEXT_TABLE = 201302;
inline constexpr uint32_t REQ_VIEW_CARDS_ANSWER = 229560;

// Replies from the server.
inline constexpr uint32_t RSP_SUCCESS = 10;
inline constexpr uint32_t RSP_NO_OBJECT = 1000;
inline constexpr uint32_t RSP_OBJECT_EXISTS = 1001;
inline constexpr uint32_t RSP_FAILED = 1010;
inline constexpr uint32_t RSP_UNSUPPORTED = 10000;
inline constexpr uint32_t RSP_TEXT = 60031;  // the data is a text for the user
// GetSafeBoxReplyText has no text of its own for this code; a caller of QuerySafeBoxKey can
// recognise it through reply_code.
inline constexpr uint32_t RSP_SAFEBOX_NO_KEY = 60000;
inline constexpr uint32_t RSP_AUTH_FAILED = 210008;
inline constexpr uint32_t RSP_GAME_NOT_READY = 210010;
inline constexpr uint32_t RSP_NO_LOOKON_SEAT = 210020;
inline constexpr uint32_t RSP_GAME_IN_PROGRESS = 210030;
inline constexpr uint32_t RSP_ENTER_FAILED = 210060;
inline constexpr uint32_t RSP_ENTER_FAILED_USER = 210070;
inline constexpr uint32_t RSP_ENTER_FAILED_RUNNING = 210078;
// Word 0 of the data is the number of seconds still to wait. LeaveTable returns 1 for this code
// and for RSP_LEAVE_REFUSED.
inline constexpr uint32_t RSP_LEAVE_WAIT = 210085;
inline constexpr uint32_t RSP_LEAVE_REFUSED = 210086;
inline constexpr uint32_t RSP_ENTER_WAITING = 210200;
inline constexpr uint32_t RSP_ENTER_RUNNING = 210210;
inline constexpr uint32_t RSP_ENTER_TABLE_STATE = 210220;
inline constexpr uint32_t RSP_MATCH_ENTERED = 210500;
inline constexpr uint32_t RSP_MATCH_NOT_SIGNED_UP = 210521;
inline constexpr uint32_t RSP_MATCH_CLOSED = 210530;
inline constexpr uint32_t RSP_MATCH_WASHED_OUT = 210531;
inline constexpr uint32_t RSP_MATCH_STARTED = 210533;
inline constexpr uint32_t RSP_MATCH_OVER = 210534;
inline constexpr uint32_t RSP_ENTER_FAILED_MATCH = 210535;
inline constexpr uint32_t RSP_MATCH_SYSTEM_CANCEL = 210536;
inline constexpr uint32_t RSP_MATCH_SELF_CANCEL = 210537;
inline constexpr uint32_t RSP_MATCH_WAIT_CHECK = 210538;
inline constexpr uint32_t RSP_MATCH_REJECTED = 210539;
inline constexpr uint32_t RSP_MATCH_LATE = 210540;
// The data of this reply and of RSP_SILVER_TOO_HIGH is handed on unread to the application's
// prompts.
inline constexpr uint32_t RSP_SILVER_TOO_LOW = 210541;
inline constexpr uint32_t RSP_SILVER_TOO_HIGH = 210542;
inline constexpr uint32_t RSP_CHANGE_TOO_OFTEN = 210550;

// Results the connection makes itself.
inline constexpr uint32_t RSP_LOCAL_TIMEOUT = 1030;
// The local results share the number space of the server's codes, so a code added above must not
// reuse 1030 or 1031.
inline constexpr uint32_t RSP_LOCAL_NOT_CONNECTED = 1031;
