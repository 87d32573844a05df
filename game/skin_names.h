// Every skin name the game's code asks for, with its package: the list the skin test checks
// against what the build packed (cardkit/skin_names.h has the kit's, frame/skin_names.h the
// frame's). Where the code picks frames by number, the row says how many the image must have.
#pragma once

#include "cardkit/skin_names.h"

inline constexpr KitSkinName kGameSkinNames[] = {
    // The table view: felt, buttons, result pictures.
    // The card sprite and the player board.
    {"frame.lmr", "PlayerBoardSmall.imge", 4},  // frames 0-3: plain, banker, and their hovers
                                                // The side panel and its score bar.
                                                // The info panel and the wait tips.
                                                // The settings panel.
    // The hand and action checks: the return tribute's hint, normal and large layout.
    {"common.lmr", "提示字小.imge", 1},
    {"common.lmr", "提示字大.imge", 1},
};
