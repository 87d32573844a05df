// Every skin name the card kit's code asks for, with its package: the list the skin test
// checks against what the build packed (frame/skin_names.h has the frame's). Where the code
// picks frames by number, the row says how many the image must have.
#pragma once

#include "frame/skin_names.h"

struct KitSkinName {
  const char* package;
  const char* name;
  int frames = 0;  // the frames the code relies on (at least); 0 for any number
};

inline constexpr int kCardFaceFrames = 54;  // 52 cards and the two jokers
inline constexpr int kBoardFrames = 6;      // plain, turn, hover, and each as the banker's
inline constexpr int kButtonStates = 4;     // normal, hover, pressed, disabled

inline constexpr KitSkinName kCardKitSkinNames[] = {
    // The card sprite's faces and backs, by size.
    {"common.lmr", "牌正面50x68.imge", kCardFaceFrames},
    {"common.lmr", "牌正面71x96.imge", kCardFaceFrames},
    {"common.lmr", "牌正面82x110.imge", kCardFaceFrames},
    {"common.lmr", "牌正面98x132.imge", kCardFaceFrames},
    {"common.lmr", "牌背面50x68.imge", 1},
    {"common.lmr", "牌背面71x96.imge", 1},
    {"common.lmr", "牌背面82x110.imge", 1},
    {"common.lmr", "牌背面98x132.imge", 1},
    {"common.lmr", "牌角.imge", kCardFaceFrames},  // the faces' index corners
    // The player board; the card sprite's three-chair trick rows measure it too.
    {"frame.lmr", "PlayerBoardSmall.imge", kBoardFrames},
    {"frame.lmr", "bit_Duan.imge"},               // the rank badge, a frame a tier
    {"common.lmr", "Player_MatchScore.imge", 2},  // plain, and lit for the turn
    {"common.lmr", "animation_Banker.imge"},      // the board's marks, each shown at frame 0
    {"common.lmr", "animation_AutoPlay.imge"},
    {"common.lmr", "animation_Offline.imge"},
    {"common.lmr", "animation_Ready.imge"},
    {"common.lmr", "ani_tractor.imge"},  // the pattern animations, moved along their trips
    {"common.lmr", "ani_510K.imge"},
    {"common.lmr", "digit_restcard.imge", 10},  // the cards left, and the glyph 张
    {"common.lmr", "word_zhang.imge"},
    // The table view: its background, waiting pictures, shuffle and digit sets ("digit_Pen"
    // has "+" at 10 and "-" at 11).
    {"common.lmr", "bit_BkgPattern.imge"},
    {"common.lmr", "slogan.imge"},
    {"common.lmr", "waitsolo.imge"},
    {"common.lmr", "animation_shuffle.imge"},
    {"大分辨率对应.lmr", "放大版_animation_shuffle.imge"},
    {"common.lmr", "digit_Clock.imge", 10},
    {"common.lmr", "digit_Pen.imge", 12},
    {"common.lmr", "digit_Pen2.imge", 10},
    // The table's buttons, their hover and click sounds, and the views' click sound.
    {"common.lmr", "btn_StartGame.imge", kButtonStates},
    {"common.lmr", "btnSetBottom.imge", kButtonStates},
    {"common.lmr", "btnExchange.imge", kButtonStates},
    {"common.lmr", "btnNotExchange.imge", kButtonStates},
    {"common.lmr", "btnThrow.imge", kButtonStates},
    {"common.lmr", "btnRemind.imge", kButtonStates},
    {"common.lmr", "btn_KanDi.imge", kButtonStates},
    {"common.lmr", "btn_LastThrow.imge", kButtonStates},
    {"common.lmr", "btn_KanFen.imge", kButtonStates},
    {"common.lmr", "btn_AutoPlay.imge", kButtonStates},
    {"common.lmr", "btn_CancelAutoPlay.imge", kButtonStates},
    {"common.lmr", "btn_CheckResult.imge", kButtonStates},
    {"common.lmr", "btn_AskCardView.imge", kButtonStates},
    {"default.lmr", "SndTouchButton.sound"},
    {"default.lmr", "SndHitButton.sound"},
    {"Sound.lmr", "Snd_HitCard.sound"},
    // The table's arrangement.
    {"Sound.lmr", "snd_ArrageTable.sound"},
    // The bidding box, its buttons, digits and sounds; the call-trump and set-trump boxes.
    {"common.lmr", "游戏叫分框.imge", 1},
    {"common.lmr", "叫分框左箭头.imge", kButtonStates},
    {"common.lmr", "叫分框右箭头.imge", kButtonStates},
    {"common.lmr", "叫分框叫分.imge", kButtonStates},
    {"common.lmr", "叫分框不叫.imge", kButtonStates},
    {"common.lmr", "digit_auction.imge", 10},
    {"Sound.lmr", "Snd_giveup.sound"},
    {"Sound.lmr", "Snd_auction.sound"},
    {"common.lmr", "游戏叫主框.imge", 1},
    {"common.lmr", "叫主黑桃.imge", kButtonStates},
    {"common.lmr", "叫主红桃.imge", kButtonStates},
    {"common.lmr", "叫主草花.imge", kButtonStates},
    {"common.lmr", "叫主方块.imge", kButtonStates},
    {"common.lmr", "叫主确定.imge", kButtonStates},
    {"common.lmr", "游戏定主框.imge", 1},
    {"common.lmr", "定主黑桃.imge", kButtonStates},
    {"common.lmr", "定主红桃.imge", kButtonStates},
    {"common.lmr", "定主草花.imge", kButtonStates},
    {"common.lmr", "定主方块.imge", kButtonStates},
    {"common.lmr", "定主小王.imge", kButtonStates},
    {"common.lmr", "定主大王.imge", kButtonStates},
    {"common.lmr", "定主自动.imge", kButtonStates},
    {"common.lmr", "定主提示.imge", 1},
    // The information panel and the match's box: the digits and unit glyphs (frames 0-9 are the
    // digits) and the labels, each with its large twin; the score gain's digits and sign.
    {"common.lmr", "digit_base.imge", 10},
    {"common.lmr", "base_两.imge"},
    {"common.lmr", "base_分.imge"},
    {"common.lmr", "基础银.imge"},
    {"common.lmr", "基础分.imge"},
    {"common.lmr", "叫分.imge"},
    {"common.lmr", "定主.imge"},
    {"大分辨率对应.lmr", "放大版_digit_base.imge", 10},
    {"大分辨率对应.lmr", "放大版_base_两.imge"},
    {"大分辨率对应.lmr", "放大版_base_分.imge"},
    {"大分辨率对应.lmr", "放大版_基础银.imge"},
    {"大分辨率对应.lmr", "放大版_基础分.imge"},
    {"大分辨率对应.lmr", "放大版_叫分.imge"},
    {"大分辨率对应.lmr", "放大版_定主.imge"},
    {"common.lmr", "比赛信息框.imge"},
    {"common.lmr", "digitScore.imge", 10},
    {"common.lmr", "digitPlus.imge"},
    // Viewed hands, score gains and the plays' sounds.
    {"Sound.lmr", "Snd_allowview.sound"},
    {"Sound.lmr", "Snd_WinScore.sound"},
    {"Sound.lmr", "Snd_Throw.sound"},
    {"Sound.lmr", "Snd_Heart5.sound"},
    {"Sound.lmr", "Snd_Wind.sound"},
    {"Sound.lmr", "tractor.sound"},
    // The plays' call-outs.
    {"Sound.lmr", "Joker.sound"},
    {"Sound.lmr", "JokerS.sound"},
    {"Sound.lmr", "2Joker.sound"},
    {"Sound.lmr", "2JokerS.sound"},
    {"Sound.lmr", "3Joker.sound"},
    {"Sound.lmr", "3JokerS.sound"},
    {"Sound.lmr", "4Joker.sound"},
    {"Sound.lmr", "4JokerS.sound"},
    {"Sound.lmr", "abt.sound"},
    {"Sound.lmr", "rubish.sound"},
};
