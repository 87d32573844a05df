// Object messages of the side panel "SubSystem", its tool buttons, input bar and chat box, and
// the requests it hands to its bars by name.
#pragma once

#include <cstdint>

// To "SubSystem" from the system-bar tool buttons.
inline constexpr int32_t UIMSG_SYSBAR_CLEAR_CHAT = 19840395;
inline constexpr int32_t UIMSG_SYSBAR_FACES = 19840396;
inline constexpr int32_t UIMSG_SYSBAR_SCREENSHOT = 19840397;
inline constexpr int32_t UIMSG_SYSBAR_ADVICE = 19840398;
inline constexpr int32_t UIMSG_SYSBAR_SAFEBOX = 19840399;
// To "SubSystem" from the match list: p1 the user id to query.
inline constexpr int32_t UIMSG_SUBSYS_QUERY_PLAYER = 19840401;

// To "SubSystem"; also handed on to "MatchListBar" as they are.
inline constexpr int32_t UIMSG_SUBSYS_MATCH_TIMER_ON = 80000025;
inline constexpr int32_t UIMSG_TABLE_MATCH_STATUS = 80000030;

// To "SubSystem" from the chat box, the face picker and the input bar.
inline constexpr int32_t UIMSG_SUBSYS_FACE_PICKED = 80000065;  // p1: face code, sent when alone
inline constexpr int32_t UIMSG_SUBSYS_FACE_INSERT = 80000066;  // p1: face code, inserted
inline constexpr int32_t UIMSG_SUBSYS_SEND_BUTTON = 80000067;
inline constexpr int32_t UIMSG_SUBSYS_SEND_CHAT = 80000068;  // p1: a text payload, adopted
inline constexpr int32_t UIMSG_SUBSYS_QUICK_MENU = 80000069;
inline constexpr int32_t UIMSG_SUBSYS_QUICK_PHRASE = 80000070;  // p1: phrase, p2: the menu
inline constexpr int32_t UIMSG_SUBSYS_CLEAR_CHAT = 80000075;

// To "ChatBox": the face picker lost the keyboard focus.
inline constexpr int32_t UIMSG_CHATBOX_PICKER_LOST = 80001000;

// The side panel's requests to bars that other files build, sent to the bar by name (a
// missing bar gets nothing). 80000022, 80000026 and 80000028 reach "MatchListBar" as they
// came; 80000060 reaches "AdvertBar" with its own copy of the page.
inline constexpr int32_t UIMSG_MATCHLIST_DRAW_AVATAR = 80000501;
inline constexpr int32_t UIMSG_MATCHLIST_DRAW_ROOM_NAME = 80000502;
inline constexpr int32_t UIMSG_MATCHLIST_START_COUNTDOWN = 80000503;
inline constexpr int32_t UIMSG_ADVERT_DRAW_SCORE_HISTORY = 80000504;
// p1: the user id that leaves the look-on permission set.
inline constexpr int32_t UIMSG_USERLIST_DROP_LOOKON = 80000505;
// To every bar the panel sized and placed: lay your parts out.
inline constexpr int32_t UIMSG_BAR_LAYOUT = 80000506;
