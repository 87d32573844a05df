// UI message types of the frame's objects (ObjectMessage::type). The same number can mean
// another thing at another receiver; each group names its receiver. A text or record that a
// message carries in p1 is readable while SendMessage lasts.
#pragma once

#include <cstdint>

// A message that forwards a notification's data carries it in p1 and its length in p2.

// To "MainGame" and "SubSystem".
inline constexpr int32_t UIMSG_TABLE_MATCH_LIST = 80000022;
inline constexpr int32_t UIMSG_SUBSYS_SIGNUP_COUNT = 80000028;   // the sign-up count notice
inline constexpr int32_t UIMSG_SUBSYS_AMULET_NOTICE = 80000061;  // the member amulet notice

// To "MainGame".
inline constexpr int32_t UIMSG_VIEW_SHOW_TEXT = 80000063;  // the game text notice

// To the SubSystem and its bars.
inline constexpr int32_t UIMSG_SUBSYS_MATCH_TIMER_OFF = 80000026;
inline constexpr int32_t UIMSG_ADVERT_REFRESH_SCORES = 80000054;  // "AdvertBar"
inline constexpr int32_t UIMSG_USERLIST_REFRESH = 80000055;       // "UserListBar"
inline constexpr int32_t UIMSG_USERLIST_CLEAR_LOOKON = 80000056;  // "UserListBar"
inline constexpr int32_t UIMSG_SUBSYS_ADD_NOTICE = 80000057;      // p1: markup text
inline constexpr int32_t UIMSG_SUBSYS_CHAT_FROM_USER = 80000058;  // a peer's chat notice
inline constexpr int32_t UIMSG_SUBSYS_CHAT_RECORD = 80000059;     // the chat record notice
// p1: a payload envelope (MakePayload) with the advert page; the receiver adopts it.
inline constexpr int32_t UIMSG_SUBSYS_ADVERT_URL = 80000060;
inline constexpr int32_t UIMSG_SUBSYS_NOTIFY_TEXT = 80000064;   // p1: the notify text
inline constexpr int32_t UIMSG_INPUTBAR_SET_SILVER = 80000074;  // "InputBar"; p1: silver

// To the GameFrame.
inline constexpr int32_t UIMSG_FRAME_CONFIRM_EXIT = 80000082;  // the penalty confirmation's OK
