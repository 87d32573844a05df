// The replay board's images ("replay.lmr"): the board plate, the four-state buttons of the
// control bar (play, stop, reset, step back, step forward, open), the progress bar's track
// and fill and its knob.
#pragma once

#include <vector>

#include "tools/skin_images/skin_images.h"

inline constexpr int kReplayBoardWidth = 400;
inline constexpr int kReplayBoardHeight = 44;
inline constexpr int kReplayButtonSize = 28;
inline constexpr int kReplayBarWidth = 130;

std::vector<SkinImage> DrawReplayBoardImages();
