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
};
