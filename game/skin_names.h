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
// The names the table view's code asks for; the rows below say where each is packed.
inline constexpr const char* kSkinTableFelt = "bitDivision121212";
inline constexpr const char* kSkinPointDigits = "digitScore";
inline constexpr const char* kSkinBottomLost = "bottomLost";
inline constexpr const char* kSkinBottomDouble = "bottomDbl";
inline constexpr const char* kSkinBottomGain = "bottomGain";
inline constexpr const char* kSkinGreenDigits = "digit_green";  // also the score bar's
inline constexpr const char* kSkinNoCallLarge = "您手中的牌不能反主_叫主_放大版";
inline constexpr const char* kSkinNoCallSmall = "您手中的牌不能反主_叫主_缩小版";
inline constexpr const char* kSkinBtnPayTribute = "进贡按钮";
inline constexpr const char* kSkinBtnReturnTribute = "还贡按钮";
inline constexpr const char* kSkinBtnReturnCards = "按钮_还牌";
inline constexpr const char* kSkinBtnCallTrump = "按钮_叫主";
inline constexpr const char* kSkinBtnPassCall = "按钮_不叫";
inline constexpr const char* kSkinBtnCounterCall = "按钮_反主";
inline constexpr const char* kSkinBtnPassCounterCall = "按钮_不反";
inline constexpr const char* kSkinBtnStart = "btn_StartGame";
inline constexpr const char* kSkinBtnSetBottom = "btnSetBottom";
inline constexpr const char* kSkinBtnThrow = "btnThrow";
inline constexpr const char* kSkinBtnRemind = "btnRemind";
inline constexpr const char* kSkinBtnViewBottom = "btn_KanDi";
inline constexpr const char* kSkinBtnLastTrick = "btn_LastThrow";
inline constexpr const char* kSkinBtnViewScore = "btn_KanFen";
inline constexpr const char* kSkinBtnTriples = "btn_3";
inline constexpr const char* kSkinBtnTractors = "btn_abt";
inline constexpr const char* kSkinBtn510K = "btn_5TK";
inline constexpr const char* kSkinBtnAutoPlay = "btn_AutoPlay";
inline constexpr const char* kSkinBtnCheckResult = "btn_CheckResult";
inline constexpr const char* kSkinBtnAskCardView = "btn_AskCardView";
inline constexpr const char* kSkinCardClickSound = "Snd_HitCard";

// The clock's hurry voices at 5 s (their sounds are packed with the trump calls' voices).
inline constexpr const char* kHurryVoices[] = {"（男）快点嘛，别磨叽了", "（男）你能快点吗",
                                               "（女）快点嘛，别磨叽了", "（女）你能快点吗"};
// Trump calling: the pass texts at a chair's board, and the call voices, each spoken by a man
// and a woman ("（男）" / "（女）" before the text).
inline constexpr const char* kSkinTextNoCall = "文字_不叫";
inline constexpr const char* kSkinTextNoCounterCall = "文字_不反";

inline constexpr KitSkinName kGameSkinNames[] = {
    // The table view: felt, buttons, result pictures.
    {"common.lmr", "bitDivision121212.imge"},
    {"common.lmr", "digitScore.imge", 10},
    {"common.lmr", "digit_green.imge", 10},
    {"common.lmr", "bottomLost.imge", 2},  // frame 1 when the bottom was caught
    {"common.lmr", "bottomDbl.imge"},
    {"common.lmr", "bottomGain.imge"},
    // The no-call notice: frame 0 no counter-call, frame 1 no call.
    {"大分辨率对应.lmr", "您手中的牌不能反主_叫主_放大版.imge", 2},
    {"common.lmr", "您手中的牌不能反主_叫主_缩小版.imge", 2},
    {"common.lmr", "进贡按钮.imge", kButtonStates},
    {"common.lmr", "还贡按钮.imge", kButtonStates},
    {"common.lmr", "按钮_还牌.imge", kButtonStates},
    {"common.lmr", "按钮_叫主.imge", kButtonStates},
    {"common.lmr", "按钮_不叫.imge", kButtonStates},
    {"common.lmr", "按钮_反主.imge", kButtonStates},
    {"common.lmr", "按钮_不反.imge", kButtonStates},
    {"common.lmr", "btn_StartGame.imge", kButtonStates},
    {"common.lmr", "btnSetBottom.imge", kButtonStates},
    {"common.lmr", "btnThrow.imge", kButtonStates},
    {"common.lmr", "btnRemind.imge", kButtonStates},
    {"common.lmr", "btn_KanDi.imge", kButtonStates},
    {"common.lmr", "btn_LastThrow.imge", kButtonStates},
    {"common.lmr", "btn_KanFen.imge", kButtonStates},
    {"common.lmr", "btn_3.imge", kButtonStates},
    {"common.lmr", "btn_abt.imge", kButtonStates},
    {"common.lmr", "btn_5TK.imge", kButtonStates},
    {"common.lmr", "btn_AutoPlay.imge", kButtonStates},
    {"common.lmr", "btn_CheckResult.imge", kButtonStates},
    {"common.lmr", "btn_AskCardView.imge", kButtonStates},
    {"Sound.lmr", "Snd_HitCard.sound"},  // the three viewing buttons' click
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
    // The hand and action checks: the return tribute's hint, normal and large layout.
    {"common.lmr", "提示字小.imge", 1},
    {"common.lmr", "提示字大.imge", 1},
    // The shuffle, the deal and the phase entries (deal_skin below).
    {"Sound.lmr", "Snd_shuffle.sound"},
    {"Sound.lmr", "Snd_DealCard.sound"},
    {"Sound.lmr", "Snd_MoveCard.sound"},
    {"Sound.lmr", "snd_ArrageTable.sound"},
    {"Sound.lmr", "Snd_AucOver.sound"},
    // Trump calling: the pass texts and the call and hurry voices.
    {"common.lmr", "文字_不叫.imge", 1},
    {"common.lmr", "文字_不反.imge", 1},
    {"Sound.lmr", "（男）亮主.sound"},
    {"Sound.lmr", "（女）亮主.sound"},
    {"Sound.lmr", "（男）吃了你.sound"},
    {"Sound.lmr", "（女）吃了你.sound"},
    {"Sound.lmr", "（男）反的就是你.sound"},
    {"Sound.lmr", "（女）反的就是你.sound"},
    {"Sound.lmr", "（男）这牌还叫了，看我不吃了你.sound"},
    {"Sound.lmr", "（女）这牌还叫了，看我不吃了你.sound"},
    {"Sound.lmr", "（男）快点嘛，别磨叽了.sound"},
    {"Sound.lmr", "（女）快点嘛，别磨叽了.sound"},
    {"Sound.lmr", "（男）你能快点吗.sound"},
    {"Sound.lmr", "（女）你能快点吗.sound"},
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

// The shuffle's, the deal's and the phase entries' sounds ("snd_ArrageTable" is spelled so).
namespace deal_skin {
inline constexpr const char* kShuffleSound = "Snd_shuffle";
inline constexpr const char* kDealSound = "Snd_DealCard";
inline constexpr const char* kMoveCardSound = "Snd_MoveCard";
inline constexpr const char* kTrumpPhaseSound = "snd_ArrageTable";
inline constexpr const char* kPlayPhaseSound = "Snd_AucOver";
}  // namespace deal_skin
