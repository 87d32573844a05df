// Every skin name the game's code asks for, with its package: the list the skin test checks
// against what the build packed (cardkit/skin_names.h has the kit's, frame/skin_names.h the
// frame's). Where the code picks frames by number, the row says how many the image must have.
#pragma once

#include "cardkit/skin_names.h"

// The side panel, its score bar and the game frame: the names their code asks for.
inline constexpr const char* kSkinAdvertTab = "btnAdvertTab";
inline constexpr const char* kSkinSmallBoard = "PlayerBoardSmall";
inline constexpr const char* kSkinArrowRight = "箭头右";
inline constexpr const char* kSkinArrowLeft = "箭头左";
inline constexpr const char* kSkinUserListBar = "SystemUserListBar";
inline constexpr const char* kSkinScoreBarBack = "scorebar_bk";
inline constexpr const char* kSkinScoreBarPattern = "scorebar_pattern";
inline constexpr const char* kSkinScoreDigitsGreen = "digit_green";
inline constexpr const char* kSkinScoreDigitsYellow = "digit_yellow";
inline constexpr const char* kSkinScoreDigitsRed = "digit_red";
inline constexpr const char* kSkinScoreSides = "score_庄闲";  // frame 0 庄, 1 闲
inline constexpr const char* kSkinScorePointsWord = "score_分";
inline constexpr const char* kSkinScoreSlotBack = "牌背面82x110";
inline constexpr const char* kSkinScoreFacesSmall = "牌正面71x96";
inline constexpr const char* kSkinScoreFacesMiddle = "牌正面82x110";
inline constexpr const char* kSkinScoreFacesLarge = "牌正面98x132";
inline constexpr const char* kSoundExitBox = "SndHi";
inline constexpr const char* kSoundArrowClick = "SndHitButton";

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
    {"聊天框资源包.lmr", "btnAdvertTab.imge"},
    {"frame.lmr", "animation_autoplaying.imge"},
    {"frame.lmr", "btnFrameFit.imge"},
    {"frame.lmr", "箭头右.imge", 1},
    {"frame.lmr", "箭头左.imge", 1},
    {"聊天框资源包.lmr", "bit_SystemBar.imge", 3},
    {"聊天框资源包.lmr", "SystemUserListBar.imge"},
    {"common.lmr", "scorebar_bk.imge"},
    {"common.lmr", "scorebar_pattern.imge"},
    {"common.lmr", "digit_green.imge", 10},
    {"common.lmr", "digit_yellow.imge", 10},
    {"common.lmr", "digit_red.imge", 10},
    {"common.lmr", "score_庄闲.imge", 2},
    {"common.lmr", "score_分.imge", 1},
    {"common.lmr", "牌背面82x110.imge", 1},
    {"common.lmr", "牌正面71x96.imge", kCardFaceFrames},
    {"common.lmr", "牌正面82x110.imge", kCardFaceFrames},
    {"common.lmr", "牌正面98x132.imge", kCardFaceFrames},
    {"Sound.lmr", "SndHi.sound"},
    {"default.lmr", "SndHitButton.sound"},
    // The info panel and the wait tips.
    // The settings panel.
};
