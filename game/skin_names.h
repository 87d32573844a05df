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
    // The settings panel.
};
