// Trick layer: teams around the banker, result units, level steps and raises, the next banker
// and the series tests.
#include <algorithm>

#include "rules/trick_rules.h"

namespace {

// Reads through the base record by offset, so result must point to a full TrickResult, not a bare
// TableResult.
int CatchersPointsOf(const TableResult* result) {
  return ReadResultWord(result, offsetof(TrickResult, catchersPoints));
}

int WrapsOf(const TableResult* result) {
  return ReadResultWord(result, offsetof(TrickResult, wraps));
}

int NextBankerOf(const TableResult* result) {
  return ReadResultWord(result, offsetof(TrickResult, nextBanker));
}

// Units the banker's side gains while it holds the catchers below the catch score.
int HoldSteps(int points, int catchScore, int perStep) {
  // With a catch score of 80 and steps of 40, no points give 3 units, 5 points give 2, and 40 or
  // 75 points give 1. The remainder term rounds a started step in the banker's favour. Callers
  // must pass perStep of at least 1.
  if (points <= 0) return catchScore / perStep + 1;
  return (catchScore - points) / perStep + (points % perStep != 0 ? 1 : 0);
}

}  // namespace

// ---- Teams ------------------------------------------------------------------------------------

int CTrickRules::IsSameTeam(int a, int b) {
  // An invalid chair is on no team, not even with itself.
  return ValidChair(a) && ValidChair(b) && teams_[a] == teams_[b];
}

int CTrickRules::GetPartnerChair(int chair) {
  if (!(options_ & RULE_OPT_CALL_TRUMP)) return ValidChair(chair) ? (chair + 2) % chairs_ : -1;
  // Under RULE_OPT_CALL_TRUMP the banker plays alone and is its own partner. With three chairs and
  // banker 0, chairs 1 and 2 are each other's partner.
  if (chair == banker_) return chair;
  for (int c = 0; c < chairs_; ++c) {
    if (c != chair && c != banker_) return c;
  }
  return -1;
}

int CTrickRules::AssignTeams() {
  const int partner = (options_ & RULE_OPT_CALL_TRUMP) ? banker_ : GetPartnerChair(banker_);
  // Team 0 is the banker's side. The result is stored, so this must run again after banker_
  // changes, before IsSameTeam is relied on.
  for (int c = 0; c < chairs_; ++c) teams_[c] = (c == banker_ || c == partner) ? 0 : 1;
  return 2;
}

int CTrickRules::IsCurrentOutsideBankerTeam() {
  return ValidChair(currentChair_) && !IsSameTeam(currentChair_, banker_);
}

int CTrickRules::IsNextBankerOnBankerTeam(const TableResult* result, int, int) {
  return IsSameTeam(NextBankerOf(result), banker_);
}

// ---- Units and levels -------------------------------------------------------------------------

int CTrickRules::ComputeScores(TableResult* result, int, int, int32_t* units) {
  const int perStep = std::max(pointsPerStep_, 1);
  const int points = CatchersPointsOf(result);
  const bool held = points < catchScore_;
  // At a catch score of 80 and steps of 40, catchers with 80 points win 1 unit and with 120 win 2.
  // GetLevelSteps gives one less for the same points.
  const int u =
      held ? HoldSteps(points, catchScore_, perStep) : (points - catchScore_) / perStep + 1;
  for (int c = 0; c < chairs_; ++c) {
    const bool bankerSide = IsSameTeam(c, banker_);
    // Adds to units instead of setting it, so the caller must supply a prepared array.
    units[c] += (bankerSide == held) ? u : -u;
  }
  if (result->kind == RESULT_KIND_DEPARTURE) {
    const bool alone = (options_ & RULE_OPT_CALL_TRUMP) != 0;
    for (int c = 0; c < chairs_; ++c) {
      if (alone && c == banker_) continue;
      const int partner = GetPartnerChair(c);
      if (!ValidChair(partner) || partner == c) continue;
      // A departed chair takes over the loss of a partner who stayed: -2 and -2 become -4 and 0.
      // Gains are not moved, nor anything when both have left.
      if (departed_[c] && !departed_[partner] && units[partner] < 0) {
        units[c] += units[partner];
        units[partner] = 0;
      }
    }
  }
  return 0;
}

int CTrickRules::GetLevelSteps(const TableResult* result, int, int* catchersWon) {
  const int perStep = std::max(pointsPerStep_, 1);
  const int points = CatchersPointsOf(result);
  if (points < catchScore_) return HoldSteps(points, catchScore_, perStep);
  // Written only when the catchers win, so the caller must set it to 0 beforehand, as
  // AdvanceLevels does.
  if (catchersWon) *catchersWon = 1;
  return (points - catchScore_) / perStep;
}

// Climbs one level at a time because a stop level or a wrap can end the raise early. With levels 2
// to 14 and no stops, 3 steps from 13 go to 14, 2 and 3 and count one wrap; under
// RULE_OPT_RANDOM_BANKER the raise ends at 2.
int CTrickRules::RaiseLevel(int chair, int steps, int* wraps) {
  if (!ValidChair(chair)) return 0;
  int& level = levels_[chair];
  for (int step = 0; step < steps; ++step) {
    const bool atTop = level == highestLevel_;
    ++level;
    if (atTop) {
      level = lowestLevel_;
      if (wraps) ++*wraps;
      if (options_ & RULE_OPT_RANDOM_BANKER) break;
    }
    if (IsLevelStop(level)) break;
  }
  return level;
}

int CTrickRules::AdvanceLevels(TableResult* result, int, int* catchersWon, int* wraps) {
  int won = 0;
  const int steps = GetLevelSteps(result, 0, &won);
  if (catchersWon) *catchersWon = won;
  int wrapCount = wraps ? *wraps : 0;
  int before[kMaxChairs];
  // FilterNewLevel needs each chair's level from before the raise, so the old levels are saved
  // before RaiseLevel changes them in place.
  std::copy(std::begin(levels_), std::end(levels_), before);
  for (int c = 0; c < chairs_; ++c) {
    // Raises the banker's side when won is 0 and the other side when it is 1. Wraps are counted
    // per chair, so two partners passing the top together add 2.
    if (IsSameTeam(c, banker_) != static_cast<bool>(won)) RaiseLevel(c, steps, &wrapCount);
  }
  for (int c = 0; c < chairs_; ++c) levels_[c] = FilterNewLevel(before[c], levels_[c]);
  if (wraps) *wraps = wrapCount;
  return wrapCount;
}

int CTrickRules::ChooseNextBankerChair(const TableResult* result, int, int catchersWon) {
  // Takes wraps from the record, so it must have been written there before this call.
  if (WrapsOf(result) != 0 && (options_ & RULE_OPT_RANDOM_BANKER)) return GetRandom(chairs_);
  int c = banker_;
  for (int step = 0; step < chairs_; ++step) {
    c = GetNextChair(c);
    // Finds the first chair of the winning side after the banker. A banker who wins alone is
    // reached again at the end of the full circle.
    if (IsSameTeam(c, banker_) != static_cast<bool>(catchersWon)) return c;
  }
  return banker_;
}

// ---- Series tests -----------------------------------------------------------------------------

int CTrickRules::GetResultFlagA(const TableResult* result) {
  const int next = NextBankerOf(result);
  // An invalid next banker counts as level 0 instead of indexing outside levels_.
  const int nextLevel = ValidChair(next) ? levels_[next] : 0;
  return targetLevel_ && firstGameMark_ == 1 && WrapsOf(result) == 0 && targetLevel_ >= nextLevel
             ? 1
             : 0;
}

int CTrickRules::GetResultFlagB(const TableResult* result) {
  return WrapsOf(result) != 0 && (options_ & RULE_OPT_RANDOM_BANKER) ? 2 : 0;
}

int CTrickRules::CanStartGame() {
  if (status_ & TABLE_STATUS_RUNNING) return 0;
  // The exact opposite of the last test in IsGameOver, so the two must change together. With
  // firstGameMark_ 1 and a target of 5, level 5 ends the series and level 6 lets a game start.
  return targetLevel_ == 0 || firstGameMark_ != 1 || targetLevel_ < level_;
}

int CTrickRules::IsGameOver(int, int games) {
  if (status_ & TABLE_STATUS_RUNNING) return 1;
  // A count of 0 games is ignored, so a mark of 0 does not end the series before a game has been
  // counted.
  if (games != 0 && games >= firstGameMark_) return 1;
  return targetLevel_ && firstGameMark_ == 1 && targetLevel_ >= level_;
}
