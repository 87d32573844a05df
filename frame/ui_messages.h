// UI message types of the frame's objects (ObjectMessage::type). The same number can mean
// another thing at another receiver; each group names its receiver. A text or record that a
// message carries in p1 is readable while SendMessage lasts.
#pragma once

#include <cstdint>

// To "MainGame" and "SubSystem".
inline constexpr int32_t UIMSG_TABLE_MATCH_LIST = 80000022;

// To the SubSystem and its bars.
inline constexpr int32_t UIMSG_ADVERT_REFRESH_SCORES = 80000054;  // "AdvertBar"
inline constexpr int32_t UIMSG_USERLIST_REFRESH = 80000055;       // "UserListBar"
inline constexpr int32_t UIMSG_USERLIST_CLEAR_LOOKON = 80000056;  // "UserListBar"
inline constexpr int32_t UIMSG_SUBSYS_ADD_NOTICE = 80000057;      // p1: markup text
// p1: the chat notification's body (ChatBody: the sender at +0, the text at +48).
inline constexpr int32_t UIMSG_SUBSYS_CHAT_FROM_USER = 80000058;
// p1: the chat record (user id +0, kind +8: 2 system text, 8 a user's line; text +36).
inline constexpr int32_t UIMSG_SUBSYS_CHAT_RECORD = 80000059;
// p1: a text payload envelope (the advert page), which the receiver frees.
inline constexpr int32_t UIMSG_SUBSYS_ADVERT_URL = 80000060;
inline constexpr int32_t UIMSG_SUBSYS_NOTIFY_TEXT = 80000064;   // p1: the notify text
inline constexpr int32_t UIMSG_INPUTBAR_SET_SILVER = 80000074;  // "InputBar"; p1: silver

// To the GameFrame.
inline constexpr int32_t UIMSG_FRAME_CONFIRM_EXIT = 80000082;  // the penalty confirmation's OK
