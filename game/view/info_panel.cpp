/*
 * Chooses the level digit's picture and position and the wait tip from plain values, without
 * touching any display object.
 */
#include "game/view/info_panel.h"

#include "game/skin_names.h"
#include "rules/table_rules.h"

namespace info_panel {

// The second modulo keeps negative levels in 0..14: level 9 gives 10, -1 gives 0 and -2 gives 14.
int LevelFrame(int level) { return ((level + 1) % kLevelFrames + kLevelFrames) % kLevelFrames; }

int LevelDigitX(int level, int x) { return level == 9 ? x - 5 : x; }

WaitTip ChooseWaitTip(const TipFacts& f) {
  using namespace info_skin;
  constexpr WaitTip kNone{nullptr, TipShow::kHidden};
  // The status is a set of bits and the first match wins, so the order of these tests decides when
  // several are set.
  if (f.status & TABLE_STATUS_RETURN_CARDS) {
    if (!f.ownTurn) return {kWaitReturn, TipShow::kShown};
    switch (f.returnSeat) {
      case 3:
        return {kReturnToNext, TipShow::kShown};
      case 2:
        return {kReturnToPartner, TipShow::kShown};
      case 1:
        return {kReturnToPrevious, TipShow::kShown};
      default:
        // No chair to return to is known yet: the table still waits for the returns.
        return {kWaitReturn, TipShow::kShown};
    }
  }
  if (f.status & TABLE_STATUS_TRIBUTE) return {kWaitTribute, TipShow::kShown};
  if (f.status & TABLE_STATUS_RETURN_TRIBUTE) return {kWaitReturnTribute, TipShow::kShown};
  if (f.status & TABLE_STATUS_CALL_TRUMP) {
    if (f.ownTurn) return kNone;
    return {f.callStored ? kWaitCounterCall : kWaitCall, TipShow::kShown};
  }
  if (f.status & TABLE_STATUS_BURY_BOTTOM) {
    // A spectator gets the tip even when ownBanker is set.
    if (!f.lookOn && f.ownBanker) return kNone;
    return {kWaitBury, TipShow::kShown};
  }
  if (f.status & TABLE_STATUS_PLAY) return {nullptr, TipShow::kFadeOut};
  return kNone;
}

}  // namespace info_panel
