// Every skin name and file the frame's code asks for, with the package it lives in: the list
// the skin test checks against what the build packed. Names are resource names as the
// resource module keys them (GBK).
#pragma once

struct SkinName {
  const char* package;  // the package's file name; null for a file beside the packages
  const char* name;
};

inline constexpr SkinName kFrameSkinNames[] = {
    {nullptr, "skin.ini"},           // the frame's skin settings
    {nullptr, "CommDlgBK.bmp"},      // the wait box's background, named by skin.ini
    {"Sound.lmr", "SndAhoo.sound"},  // a call to the own user
    // The window frame, the table background and the splitter bar.
    {"frame.lmr", "Frame_Top.imge"},
    {"frame.lmr", "FramePatternLeft.imge"},
    {"frame.lmr", "FramePatternRight.imge"},
    {"frame.lmr", "FramePatternMiddle.imge"},
    {"frame.lmr", "Frame_Left.imge"},
    {"frame.lmr", "Frame_Right.imge"},
    {"frame.lmr", "Frame_Bottom.imge"},
    {"frame.lmr", "btnFrameClose.imge"},
    {"frame.lmr", "btnFrameFit.imge"},
    {"frame.lmr", "btnFrameMax.imge"},
    {"frame.lmr", "btnFrameMin.imge"},
    {"frame.lmr", "btnSet2.imge"},
    {"frame.lmr", "btnHelp2.imge"},
    {"frame.lmr", "btnShop2.imge"},
    {"frame.lmr", "GameIcon.imge"},
    {"frame.lmr", "TablePatten.imge"},
    {"frame.lmr", "TableHalo.imge"},
    {"frame.lmr", "TableCornerLT.imge"},
    {"frame.lmr", "TableCornerRT.imge"},
    {"frame.lmr", "TableCornerLB.imge"},
    {"frame.lmr", "TableCornerRB.imge"},
    {"frame.lmr", "左右分隔条_bg.imge"},
    {"frame.lmr", "箭头右.imge"},
    {"frame.lmr", "箭头左.imge"},
    {"frame.lmr", "PlayerBoardSmall.imge"},
    {"default.lmr", "SndTouchButton.sound"},  // the frame buttons' hover
    {"default.lmr", "SndHitButton.sound"},    // and press
    // The player detail panel and the auto-play sign.
    {"frame.lmr", "bit_playerdetail.imge"},
    {"frame.lmr", "bit_Duan.imge"},
    {"frame.lmr", "btn_redcrossEx.imge"},
    {"frame.lmr", "btn_buycharacter.imge"},
    {"frame.lmr", "animation_autoplaying.imge"},
    // The tournament items: waiting and banner animations, badges, glyph strips, the sign-up
    // and give-up buttons, the system board, the result dialog and its rank glyphs.
    {"frame.lmr", "animation_WaitArrangeTable.imge"},
    {"frame.lmr", "animation_NoSignUp.imge"},
    {"frame.lmr", "animation_MatchBegin.imge"},
    {"frame.lmr", "animation_MatchEnd.imge"},
    {"frame.lmr", "bit_Washout.imge"},
    {"frame.lmr", "bit_MatchEnd.imge"},
    {"frame.lmr", "bit_MatchStarted.imge"},
    {"frame.lmr", "bit_MatchLate.imge"},
    {"frame.lmr", "bit_SystemCancel.imge"},
    {"frame.lmr", "bit_WaitSignUpCheck.imge"},
    {"frame.lmr", "bit_SystemRejected.imge"},
    {"frame.lmr", "bit_SelfCancel.imge"},
    {"frame.lmr", "word_waitmatchstart.imge"},
    {"frame.lmr", "digit_waitmatchstart.imge"},
    {"frame.lmr", "word_washturn.imge"},
    {"frame.lmr", "word_resttable.imge"},
    {"frame.lmr", "btn_signup.imge"},
    {"frame.lmr", "btn_giveup.imge"},
    {"frame.lmr", "bit_systemboard.imge"},
    {"frame.lmr", "btn_gameset_ok.imge"},
    {"frame.lmr", "MatchResultDlg.imge"},
    {"frame.lmr", "digit_MatchRank.imge"},
    {"frame.lmr", "char_第.imge"},
    {"frame.lmr", "char_名.imge"},
    {"frame.lmr", "btn_Award.imge"},
    {"frame.lmr", "btn_ExChange.imge"},
    {"Sound.lmr", "Snd_GameStart.sound"},  // the match begins
    {"Sound.lmr", "Snd_GameWin.sound"},    // the match ends
    {"Sound.lmr", "snd_dang.sound"},       // the system board shows
    // The side panel's bars, the chat box, the input bar and the system-bar tool buttons.
    {"聊天框资源包.lmr", "SystemOperateBar.imge"},
    {"聊天框资源包.lmr", "SystemMatchListBar.imge"},
    {"聊天框资源包.lmr", "SystemUserListBar.imge"},
    {"聊天框资源包.lmr", "UserListBlock.imge"},
    {"聊天框资源包.lmr", "bit_SystemBar.imge"},
    {"聊天框资源包.lmr", "SystemChatBox1.imge"},
    {"聊天框资源包.lmr", "SystemChatBox2.imge"},
    {"聊天框资源包.lmr", "SystemInputBar.imge"},
    {"聊天框资源包.lmr", "InputBoxBkg.imge"},
    {"聊天框资源包.lmr", "btnFace.imge"},
    {"聊天框资源包.lmr", "vr清屏按钮.imge"},
    {"聊天框资源包.lmr", "vr截屏按钮.imge"},
    {"聊天框资源包.lmr", "vr投诉按钮.imge"},
    {"聊天框资源包.lmr", "vr保险箱按钮.imge"},
    {"聊天框资源包.lmr", "btnQuickChat.imge"},
    {"聊天框资源包.lmr", "btnSendChat.imge"},
    {"聊天框资源包.lmr", "vr系统通知.imge"},  // the notice mark of the chat's notices
    {"聊天框资源包.lmr", "vrAzurin.imge"},    // the member mark
    {"聊天框资源包.lmr", "表情索引.text"},    // the face index of the picker
    // The safe-box dialogs, the challenge dialog and the input bar's safe-box menu.
    {"聊天框资源包.lmr", "保险箱广告.imge"},
    {"聊天框资源包.lmr", "保险箱框线.imge"},
    {"聊天框资源包.lmr", "保险箱按钮.imge"},
    {"聊天框资源包.lmr", "系统通知框_按钮.imge"},
    {"聊天框资源包.lmr", "保险箱钥匙.imge"},
    {"聊天框资源包.lmr", "快速设银图标.imge"},
    {"聊天框资源包.lmr", "保险箱图标.imge"},
    {"Sound.lmr", "snd_msg.sound"},  // the safe box opens; not the boxes' "Snd_msg"
    // The match list's rows, rank digits and divider (its bar is above), and a row's selection.
    {"聊天框资源包.lmr", "MatchListBlock.imge"},
    {"聊天框资源包.lmr", "digitUserRank.imge"},
    {"聊天框资源包.lmr", "digitUserRest.imge"},
    {"聊天框资源包.lmr", "bitDivision.imge"},
    // The advert bar's tabs and its score table.
    {"聊天框资源包.lmr", "btnAdvertTab.imge"},
    {"聊天框资源包.lmr", "btnScoreTab.imge"},
    {"聊天框资源包.lmr", "btnDepositTab.imge"},
    {"聊天框资源包.lmr", "bitHistoryTitle.imge"},
    {"聊天框资源包.lmr", "jf_line.imge"},
    // The user list's header divider, spectator mark and scroll corner, and its sounds: a row
    // selected, a player called.
    {"聊天框资源包.lmr", "SystemDivide.imge"},
    {"聊天框资源包.lmr", "bit_LookOn.imge"},
    {"聊天框资源包.lmr", "滚动角.imge"},
    {"Sound.lmr", "SndSelectBlock.sound"},
    {"Sound.lmr", "SndFa.sound"},
    // The face picker's paging buttons, and the faces the frame's and the game's texts name:
    // animated in the chat, still in the picker.
    {"lmface_ruru.lmr", "lmf向前翻页.imge"},
    {"lmface_ruru.lmr", "lmf向后翻页.imge"},
    {"lmface_ruru.lmr", "lmf没钱.imge"},
    {"lmface_ruru.lmr", "lmf财神.imge"},
    {"lmface_ruru.lmr", "lmf大哭.imge"},
    {"lmface_ruru.lmr", "lmf抱歉.imge"},
    {"lmface_ruru.lmr", "lmf胜利.imge"},
    {"lmface_ruru.lmr", "lmf打牌.imge"},
    {"lmface_ruru.lmr", "lmf疑问.imge"},
    {"lmface_ruru.lmr", "lmf加油.imge"},
    {"lmface_ruru.lmr", "lmf有钱.imge"},
    {"lmface_ruru.lmr", "lmf爱钱.imge"},
    {"lmface_ruru.lmr", "lmf佩服.imge"},
    {"lmface_ruru.lmr", "lmf握手.imge"},
    {"lmfaces_ruru.lmr", "lmfs有钱.imge"},
    {"lmfaces_ruru.lmr", "lmfs大哭.imge"},
    // The system message boxes, the exit requests and the tournament's quit board.
    {"frame.lmr", "系统信息框模板.imge"},
    {"frame.lmr", "系统通知框模板.imge"},
    {"frame.lmr", "系统信息框_确定.imge"},
    {"frame.lmr", "系统信息框_取消.imge"},
    {"frame.lmr", "系统信息框_关闭.imge"},
    {"frame.lmr", "同意.imge"},
    {"frame.lmr", "拒绝.imge"},
    {"frame.lmr", "查看成绩.imge"},
    {"frame.lmr", "退出.imge"},
    {"frame.lmr", "系统通知框_头像背景.imge"},
    {"frame.lmr", "bit_systemboard.imge"},
    {"frame.lmr", "bit_SureQuit.imge"},
    {"frame.lmr", "btn_gameset_ok.imge"},
    {"frame.lmr", "btn_gameset_cancel.imge"},
    {"Sound.lmr", "Snd_msg.sound"},
    {"Sound.lmr", "SndHi.sound"},
    // The replay board, loaded in replay mode: its plate, the control buttons, the progress bar
    // (track and fill) and its knob.
    {"replay.lmr", "Rep_bitBoard.imge"},
    {"replay.lmr", "Rep_btnPlay.imge"},
    {"replay.lmr", "Rep_btnStop.imge"},
    {"replay.lmr", "Rep_btnReset.imge"},
    {"replay.lmr", "Rep_btnPreStep.imge"},
    {"replay.lmr", "Rep_btnNextStep.imge"},
    {"replay.lmr", "Rep_btnOpenFile.imge"},
    {"replay.lmr", "Rep_Rrogressbar.imge"},
    {"replay.lmr", "Rep_RrogressKnob.imge"},
};
