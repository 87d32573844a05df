// Every skin name the card kit's code asks for, with its package: the list the skin test
// checks against what the build packed (frame/skin_names.h has the frame's).
#pragma once

#include "frame/skin_names.h"

inline constexpr SkinName kCardKitSkinNames[] = {
    // The card sprite's faces (54 frames) and backs, by size.
    {"common.lmr", "牌正面50x68.imge"},
    {"common.lmr", "牌正面71x96.imge"},
    {"common.lmr", "牌正面82x110.imge"},
    {"common.lmr", "牌正面98x132.imge"},
    {"common.lmr", "牌背面50x68.imge"},
    {"common.lmr", "牌背面71x96.imge"},
    {"common.lmr", "牌背面82x110.imge"},
    {"common.lmr", "牌背面98x132.imge"},
    {"common.lmr", "牌角.imge"},  // the faces' index corners
    // The card sprite's three-chair trick rows measure the small player board.
    {"frame.lmr", "PlayerBoardSmall.imge"},
    // The table's arrangement and a played card.
    {"Sound.lmr", "snd_ArrageTable.sound"},
    {"Sound.lmr", "Snd_HitCard.sound"},
};
