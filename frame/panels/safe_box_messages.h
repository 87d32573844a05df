// Object messages of the safe-box dialogs, the challenge dialog, the preset editor and the
// input bar's safe-box side (ObjectMessage::type; each group names its receiver).
#pragma once

#include <cstdint>

// To "SafeBoxDlg".
inline constexpr int32_t UIMSG_SAFEBOX_TAKE = 80000002;
inline constexpr int32_t UIMSG_SAFEBOX_SAVE = 80000003;
inline constexpr int32_t UIMSG_SAFEBOX_CLOSE = 80000004;
inline constexpr int32_t UIMSG_SAFEBOX_REFRESH = 80000005;
// To "SaveDepositDlg" and "TakeDepositDlg": a success box's OK, which closes "SafeBoxDlg".
inline constexpr int32_t UIMSG_SAFEBOX_DONE = 80000006;
// To "SaveDepositDlg".
inline constexpr int32_t UIMSG_SAFEBOX_SAVE_OK = 80000007;
inline constexpr int32_t UIMSG_SAFEBOX_SAVE_CANCEL = 80000008;
inline constexpr int32_t UIMSG_SAFEBOX_SAVE_CONFIRMED = 80000009;
// To "TakeDepositDlg".
inline constexpr int32_t UIMSG_SAFEBOX_TAKE_OK = 80000010;
inline constexpr int32_t UIMSG_SAFEBOX_TAKE_CANCEL = 80000011;
inline constexpr int32_t UIMSG_SAFEBOX_TAKE_RUN = 80000012;  // the challenge was answered
// To "KeyResultDlg".
inline constexpr int32_t UIMSG_SAFEBOX_KEY_OK = 80000013;
inline constexpr int32_t UIMSG_SAFEBOX_KEY_CANCEL = 80000014;
// To "SetDepositDlg".
inline constexpr int32_t UIMSG_SAFEBOX_PRESET_OK = 80000015;
inline constexpr int32_t UIMSG_SAFEBOX_PRESET_CANCEL = 80000016;
// To "InputBar".
inline constexpr int32_t UIMSG_INPUTBAR_KEY_RESULT = 80000017;  // the challenge was answered
inline constexpr int32_t UIMSG_INPUTBAR_OPEN_SAFEBOX = 80000071;
inline constexpr int32_t UIMSG_INPUTBAR_SET_DEPOSIT = 80000072;
inline constexpr int32_t UIMSG_INPUTBAR_PRESET = 80000073;  // p1: the preset's index
// UIMSG_INPUTBAR_SET_SILVER (80000074) is in frame/ui_messages.h.
inline constexpr int32_t UIMSG_INPUTBAR_MENU_LOST = 80010000;  // p2: the input record
