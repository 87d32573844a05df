// The request, notification and reply codes the server speaks, as it reads the client's side.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vemo_server {

// Replies.
inline constexpr uint32_t RSP_SUCCESS = 10;
inline constexpr uint32_t RSP_NO_OBJECT = 1000;
// The safe box answers with this for an amount of zero or less, and for a withdrawal that would
// lift the carried silver past the 32-bit maximum.
inline constexpr uint32_t RSP_FAILED = 1010;
inline constexpr uint32_t RSP_UNSUPPORTED = 10000;
inline constexpr uint32_t RSP_AUTH_FAILED = 210008;
inline constexpr uint32_t RSP_GAME_NOT_READY = 210010;
inline constexpr uint32_t RSP_NO_LOOKON_SEAT = 210020;
inline constexpr uint32_t RSP_GAME_IN_PROGRESS = 210030;
inline constexpr uint32_t RSP_ENTER_SEAT_TAKEN = 210060;  // the three enter refusals
inline constexpr uint32_t RSP_ENTER_USER_PRESENT = 210070;
inline constexpr uint32_t RSP_ENTER_TABLE_RUNNING = 210078;
inline constexpr uint32_t RSP_LEAVE_WAIT = 210085;
inline constexpr uint32_t RSP_LEAVE_REFUSED = 210086;
inline constexpr uint32_t RSP_ENTER_WAITING = 210200;
inline constexpr uint32_t RSP_ENTER_RUNNING = 210210;
inline constexpr uint32_t RSP_ENTER_TABLE_STATE = 210220;
// The safe box reports the same two room limits with codes of its own, RSP_BELOW_ROOM_SILVER and
// RSP_ABOVE_ROOM_SILVER, whose words hold the limit without the carried silver.
inline constexpr uint32_t RSP_SILVER_TOO_LOW = 210541;   // {+8 carried, +12 the room's least}
inline constexpr uint32_t RSP_SILVER_TOO_HIGH = 210542;  // {+8 carried, +12 the room's most}
inline constexpr uint32_t RSP_THROW_FAILED = 222075;     // with the part to play instead

// Requests.
inline constexpr uint32_t REQ_SAFEBOX_QUERY = 200040;
inline constexpr uint32_t REQ_SAFEBOX_TAKE = 200041;
inline constexpr uint32_t REQ_SAFEBOX_SAVE = 200042;
// While a protection password is set, a key query has to come before every withdrawal, because
// each answer uses up the challenge.
inline constexpr uint32_t REQ_SAFEBOX_KEY = 200043;
inline constexpr uint32_t REQ_ENTER_GAME = 200110;
inline constexpr uint32_t REQ_CHECK_VERSION = 201001;
inline constexpr uint32_t REQ_PULSE = 201020;
inline constexpr uint32_t REQ_REPORT_LEAVE = 201120;
inline constexpr uint32_t REQ_LEAVE_TABLE = 201125;
inline constexpr uint32_t REQ_CHECK_LEAVE = 201130;
inline constexpr uint32_t REQ_GET_TABLE_STATE = 201140;
// NTF_PLAYER_STARTED has the same number. A code is unique only within its own group, so a reader
// must know whether it holds a request or a notification before comparing.
inline constexpr uint32_t REQ_START_GAME = 201160;
inline constexpr uint32_t REQ_MATCH_TABLE_CHECK = 201161;
inline constexpr uint32_t REQ_CLIENT_STATE = 201162;
inline constexpr uint32_t REQ_START_GAME_CHECKED = 201165;
inline constexpr uint32_t REQ_CALL_PLAYER = 201200;
inline constexpr uint32_t REQ_CHAT = 201211;
inline constexpr uint32_t REQ_EXIT_REQUEST = 201212;
inline constexpr uint32_t REQ_EXIT_ANSWER = 201213;
inline constexpr uint32_t REQ_ENTER_MATCH = 201220;
inline constexpr uint32_t REQ_MATCH_READY = 201221;
inline constexpr uint32_t REQ_QUERY_PLAYER = 201230;
inline constexpr uint32_t REQ_MATCH_SIGNUP = 201231;
inline constexpr uint32_t REQ_MATCH_GIVEUP = 201232;
inline constexpr uint32_t REQ_CHANGE_TABLE = 201300;
inline constexpr uint32_t REQ_NEXT_TABLE = 201302;
inline constexpr uint32_t REQ_BID = 222050;
inline constexpr uint32_t REQ_TRUMP_CARD = 222055;
inline constexpr uint32_t REQ_BURY = 222060;
inline constexpr uint32_t REQ_PLAY_CARDS = 222070;
inline constexpr uint32_t REQ_CALL_TRUMP = 222085;
inline constexpr uint32_t REQ_RETURN_CARDS = 222090;
// No fixed step leads from a request to its notification: NTF_TRIBUTE is one higher than this,
// NTF_BID is 100 above REQ_BID, and NTF_RETURN_TRIBUTE equals REQ_RETURN_TRIBUTE. Look each one up
// instead of computing it.
inline constexpr uint32_t REQ_TRIBUTE = 222092;
inline constexpr uint32_t REQ_RETURN_TRIBUTE = 222096;
inline constexpr uint32_t REQ_TABLE_MESSAGE = 229510;
inline constexpr uint32_t REQ_VIEW_CARDS_ASK = 229550;
// Unlike the ask, which is 229550 in both directions, the answer changes its number on the way:
// 229560 as a request, 229570 as a notification.
inline constexpr uint32_t REQ_VIEW_CARDS_ANSWER = 229560;
// First and last are both part of the range, which spans three codes, 19840347 to 19840349; a
// range test needs >= and <=.
inline constexpr uint32_t REQ_LOTTERY_FIRST = 19840347;
inline constexpr uint32_t REQ_LOTTERY_LAST = 19840349;

// Notifications.
inline constexpr uint32_t NTF_PLAYER_STARTED = 201160;
inline constexpr uint32_t NTF_CALL_PLAYER = 201200;
// One below REQ_CHAT, not equal to it, although the neighbouring call and exit codes keep one
// number in both directions.
inline constexpr uint32_t NTF_CHAT = 201210;
inline constexpr uint32_t NTF_EXIT_REQUEST = 201212;
inline constexpr uint32_t NTF_EXIT_ANSWER = 201213;
inline constexpr uint32_t NTF_GAME_ABORTED = 211000;
inline constexpr uint32_t NTF_PLAYER_LEFT = 211010;
inline constexpr uint32_t NTF_PLAYER_SEATED = 211011;
inline constexpr uint32_t NTF_LOOKON_LEAVE = 211020;
inline constexpr uint32_t NTF_PLAYER_INFO_LIST = 211030;
inline constexpr uint32_t NTF_GAME_START = 211040;
inline constexpr uint32_t NTF_GAME_RESULT = 211080;
inline constexpr uint32_t NTF_SYSTEM_MESSAGE = 211138;
inline constexpr uint32_t NTF_TABLE_STATE = 211160;
inline constexpr uint32_t NTF_PLAYER_OFFLINE = 211240;
inline constexpr uint32_t NTF_BOARDS_REFRESH = 211300;  // no body
inline constexpr uint32_t NTF_ADVERT_URL = 211400;
inline constexpr uint32_t NTF_TABLE_CHANGED = 211700;
// A chat record: {+0 user id, +8 kind (2 system text, 8 user line), +36 the text}.
inline constexpr uint32_t NTF_CHAT_RECORD = 211200;
inline constexpr uint32_t NTF_SILVER_CHANGED = 211600;
inline constexpr uint32_t NTF_AMULET = 211900;
// Byte offsets into the NTF_CHAT_RECORD body described above; they have to change together with
// that layout. The kind found here is one of the two values below.
inline constexpr size_t kChatRecordKindOffset = 8;
inline constexpr size_t kChatRecordTextOffset = 36;
inline constexpr int32_t kChatRecordSystem = 2;
inline constexpr int32_t kChatRecordUser = 8;
// Where the texts of these notifications begin.
inline constexpr size_t kSystemMessageTextOffset = 8;
// The advert text starts 24 bytes later than the system message's, so code that reads or builds
// the two cannot share one offset.
inline constexpr size_t kAdvertUrlTextOffset = 32;
inline constexpr uint32_t NTF_CARDS_RETURNED = 222091;
inline constexpr uint32_t NTF_TRIBUTE = 222093;
inline constexpr uint32_t NTF_RETURN_TRIBUTE = 222096;
// The bid, play and trump-call notifications lie 100 above their requests: 222050 and 222150,
// 222070 and 222170, 222085 and 222185.
inline constexpr uint32_t NTF_BID = 222150;
inline constexpr uint32_t NTF_BID_END = 222151;
inline constexpr uint32_t NTF_TRUMP_FIXED = 222156;
inline constexpr uint32_t NTF_CARDS_PLAYED = 222170;
inline constexpr uint32_t NTF_THROW_FORCED = 222175;
inline constexpr uint32_t NTF_TRUMP_CALL_MADE = 222185;
inline constexpr uint32_t NTF_PLAY_START = 225166;
inline constexpr uint32_t NTF_TABLE_MESSAGE = 229500;
inline constexpr uint32_t NTF_VIEW_CARDS_ASK = 229550;     // to the watched player
inline constexpr uint32_t NTF_VIEW_CARDS_ANSWER = 229570;  // to the looker-on
inline constexpr uint32_t NTF_VIEWED_CARDS = 229580;       // to the allowed looker-on alone

// Table-message codes the server reads.
inline constexpr int32_t TMSG_PLAYER_BACK = 19840324;
// These codes are signed, while requests, replies and notifications are uint32_t; keep the types
// apart to avoid mixed-sign comparisons.
inline constexpr int32_t TMSG_BACK_ONLINE = 19840325;
inline constexpr int32_t TMSG_TIMEOUT = 19840327;       // the sender's clock ran out
inline constexpr int32_t TMSG_AUTOPLAY_ON = 19840329;   // 4 bytes: the sender's chair
inline constexpr int32_t TMSG_AUTOPLAY_OFF = 19840330;  // 4 bytes: the sender's chair
// The highest table-message code here, still below REQ_LOTTERY_FIRST, so the two sets do not
// overlap.
inline constexpr int32_t TMSG_SHOW_HAND = 19840341;     // no client sends it

}  // namespace vemo_server
