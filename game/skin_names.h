// Every skin name the game's code asks for, with its package: the list the skin test checks
// against what the build packed (cardkit/skin_names.h has the kit's, frame/skin_names.h the
// frame's). Where the code picks frames by number, the row says how many the image must have.
#pragma once

#include "cardkit/skin_names.h"

inline constexpr KitSkinName kGameSkinNames[] = {
    // The table view: felt, buttons, result pictures.
    // The card sprite and the player board.
    {"frame.lmr", "PlayerBoardSmall.imge", 4},  // frames 0-3: plain, banker, and their hovers
    {"common.lmr", "牌_标记.imge", 1},
    {"common.lmr", "ScoreDigit.imge", 10},
    {"common.lmr", "ScoreDigitMatch.imge", 10},
    {"common.lmr", "ScoreUnite.imge", 1},
    {"common.lmr", "ScoreUniteMatch.imge", 1},
    {"common.lmr", "animation_Banker.imge", 1},  // pulsed three times at frame 0
    {"common.lmr", "animation_Offline.imge", 1},
    {"common.lmr", "ani_tractor.imge"},
    {"common.lmr", "ani_510K.imge"},
    {"common.lmr", "牌正面50x68.imge", kCardFaceFrames},  // the deck, bottom and hand faces
    {"common.lmr", "牌正面71x96.imge", kCardFaceFrames},
    {"common.lmr", "牌正面82x110.imge", kCardFaceFrames},
    {"common.lmr", "牌正面98x132.imge", kCardFaceFrames},
    {"common.lmr", "牌背面50x68.imge", 1},
    {"common.lmr", "牌背面71x96.imge", 1},
    {"common.lmr", "牌背面82x110.imge", 1},
    {"common.lmr", "牌背面98x132.imge", 1},
    // The side panel and its score bar.
    // The info panel and the wait tips.
    {"common.lmr", "digit_base.imge", 10},
    {"common.lmr", "base_两.imge"},
    {"common.lmr", "base_分.imge"},
    {"common.lmr", "基础银.imge"},
    {"common.lmr", "基础分.imge"},
    {"common.lmr", "定主.imge"},
    {"大分辨率对应.lmr", "放大版_digit_base.imge", 10},
    {"大分辨率对应.lmr", "放大版_base_两.imge"},
    {"大分辨率对应.lmr", "放大版_base_分.imge"},
    {"大分辨率对应.lmr", "放大版_基础银.imge"},
    {"大分辨率对应.lmr", "放大版_基础分.imge"},
    {"大分辨率对应.lmr", "放大版_定主.imge"},
    {"common.lmr", "无主.imge"},
    {"common.lmr", "牌角.imge", 54},
    {"common.lmr", "右上角_对局_底框.imge"},
    {"common.lmr", "右上角_对局_数字_黄.imge", 15},  // "0".."9", "10", J, Q, K, A
    {"common.lmr", "右上角_对局_数字_绿.imge", 15},
    {"common.lmr", "右上角_对局_冒号_绿.imge"},
    {"common.lmr", "等待庄家定主.imge"},
    {"common.lmr", "等待玩家还牌.imge"},
    {"common.lmr", "请还下家牌.imge"},
    {"common.lmr", "请还对家牌.imge"},
    {"common.lmr", "请还上家牌.imge"},
    {"common.lmr", "等待玩家进贡.imge"},
    {"common.lmr", "等待玩家还贡.imge"},
    {"common.lmr", "等待玩家叫主.imge"},
    {"common.lmr", "等待玩家反主.imge"},
    {"common.lmr", "等待庄家扣底.imge"},
    // The settings panel.
    {"common.lmr", "bit_gamesetboard.imge"},
    {"common.lmr", "复选框.imge", 2},  // clear, ticked
    {"frame.lmr", "btn_gameset_ok.imge", kButtonStates},
    {"frame.lmr", "btn_gameset_cancel.imge", kButtonStates},
    {"default.lmr", "SndTouchButton.sound"},
    {"default.lmr", "SndHitButton.sound"},
};

// The info panel's and the wait tips' names (without the category); the large layout's
// pictures add kLargePrefix.
namespace info_skin {
inline constexpr const char* kLargePrefix = "放大版_";
inline constexpr const char* kDigits = "digit_base";
inline constexpr const char* kSilverUnit = "base_两";
inline constexpr const char* kScoreUnit = "base_分";
inline constexpr const char* kSilverLabel = "基础银";
inline constexpr const char* kScoreLabel = "基础分";
inline constexpr const char* kTrumpLabel = "定主";
inline constexpr const char* kNoTrump = "无主";
inline constexpr const char* kCardCorner = "牌角";
inline constexpr const char* kLevelBox = "右上角_对局_底框";
inline constexpr const char* kBankerLevelDigits = "右上角_对局_数字_黄";
inline constexpr const char* kOtherLevelDigits = "右上角_对局_数字_绿";
inline constexpr const char* kLevelColon = "右上角_对局_冒号_绿";
inline constexpr const char* kWaitBankerTrump = "等待庄家定主";
inline constexpr const char* kWaitReturn = "等待玩家还牌";
inline constexpr const char* kReturnToNext = "请还下家牌";
inline constexpr const char* kReturnToPartner = "请还对家牌";
inline constexpr const char* kReturnToPrevious = "请还上家牌";
inline constexpr const char* kWaitTribute = "等待玩家进贡";
inline constexpr const char* kWaitReturnTribute = "等待玩家还贡";
inline constexpr const char* kWaitCall = "等待玩家叫主";
inline constexpr const char* kWaitCounterCall = "等待玩家反主";
inline constexpr const char* kWaitBury = "等待庄家扣底";
}  // namespace info_skin

// The settings panel's names.
namespace set_panel_skin {
inline constexpr const char* kBoard = "bit_gamesetboard";
inline constexpr const char* kCheckBox = "复选框";
inline constexpr const char* kOk = "btn_gameset_ok";
inline constexpr const char* kCancel = "btn_gameset_cancel";
inline constexpr const char* kTouchSound = "SndTouchButton";
inline constexpr const char* kHitSound = "SndHitButton";
}  // namespace set_panel_skin
