// The table view's info panel and wait tip: the objects it keeps for them, the level box's
// numbers, and which wait tip a table shows.
#pragma once

#include <cstdint>

class CCanvas;
class CImageSprite;

namespace info_panel {

inline constexpr int kPanelWidth = 250, kPanelHeight = 150;
inline constexpr int kLevelWidth = 80, kLevelHeight = 48;
inline constexpr uint32_t kColorKey = 0xFF00FF;
inline constexpr double kWaitTipZ = 58990;
inline constexpr double kFadeStep = 0.1;
inline constexpr int kLevelFrames = 15;  // "0".."9", "10", J, Q, K, A

// The level box's picture of a level value: frame (level + 1) mod 15.
int LevelFrame(int level);
// A level digit's centre x in the box: `x`, or 5 pixels left for the two-character "10".
int LevelDigitX(int level, int x);

enum class TipShow {
  kHidden,   // the tip stays hidden
  kShown,    // the picture fades in and animates
  kFadeOut,  // trick play: the tip fades out
};

struct WaitTip {
  const char* picture;  // null unless shown
  TipShow show;
};

// What the table tells the wait tip.
struct TipFacts {
  int status;       // the table status word
  bool ownTurn;     // the current chair is the own (or the watched) chair
  bool lookOn;      // a spectator
  bool ownBanker;   // the banker is the own chair
  int returnSeat;   // the first of seats 3, 2, 1 whose chair holds a stored call; 0: none
  bool callStored;  // a call has been stored this deal
};

// The first row of the wait-tip table that the status word matches.
WaitTip ChooseWaitTip(const TipFacts& facts);

}  // namespace info_panel

// The level box's objects that the view keeps (the panel canvas and its digit displays are
// the kit's).
struct InfoPanelParts {
  CCanvas* levelCanvas = nullptr;
  CImageSprite* bankerLevel = nullptr;  // the banker's side, yellow
  CImageSprite* otherLevel = nullptr;   // the chair before the banker's side, green
  CImageSprite* colon = nullptr;
};
