// Trick layer: teams around the banker, result units, level steps and raises, the next banker
// and the series tests.
#include <algorithm>

#include "rules/trick_rules.h"

namespace {

int CatchersPointsOf(const TableResult* result) {
  return ReadResultWord(result, offsetof(TrickResult, catchersPoints));
}

int WrapsOf(const TableResult* result) { return ReadResultWord(result, offsetof(TrickResult, wraps)); }

int NextBankerOf(const TableResult* result) {
  return ReadResultWord(result, offsetof(TrickResult, nextBanker));
}

// Units the banker's side gains while it holds the catchers below the catch score.
int HoldSteps(int points, int catchScore, int perStep) {
  if (points <= 0) return catchScore / perStep + 1;
  return (catchScore - points) / perStep + (points % perStep != 0 ? 1 : 0);
}

}  // namespace

// ---- Teams ------------------------------------------------------------------------------------

int CTrickRules::IsSameTeam(int a, int b) {
  return ValidChair(a) && ValidChair(b) && m_teams[a] == m_teams[b];
}

int CTrickRules::GetPartnerChair(int chair) {
  if (!(m_options & RULE_OPT_CALL_TRUMP)) return ValidChair(chair) ? (chair + 2) % m_chairs : -1;
  if (chair == m_banker) return chair;
  for (int c = 0; c < m_chairs; ++c) {
    if (c != chair && c != m_banker) return c;
  }
  return -1;
}

int CTrickRules::AssignTeams() {
  const int partner = (m_options & RULE_OPT_CALL_TRUMP) ? m_banker : GetPartnerChair(m_banker);
  for (int c = 0; c < m_chairs; ++c) m_teams[c] = (c == m_banker || c == partner) ? 0 : 1;
  return 2;
}

int CTrickRules::IsCurrentOutsideBankerTeam() {
  return ValidChair(m_currentChair) && !IsSameTeam(m_currentChair, m_banker);
}

int CTrickRules::IsNextBankerOnBankerTeam(const TableResult* result, int, int) {
  return IsSameTeam(NextBankerOf(result), m_banker);
}

// ---- Units and levels -------------------------------------------------------------------------

int CTrickRules::ComputeScores(TableResult* result, int, int, int32_t* units) {
  const int perStep = std::max(m_pointsPerStep, 1);
  const int points = CatchersPointsOf(result);
  const bool held = points < m_catchScore;
  const int u = held ? HoldSteps(points, m_catchScore, perStep)
                     : (points - m_catchScore) / perStep + 1;
  for (int c = 0; c < m_chairs; ++c) {
    const bool bankerSide = IsSameTeam(c, m_banker);
    units[c] += (bankerSide == held) ? u : -u;
  }
  if (result->kind == RESULT_KIND_DEPARTURE) {
    const bool alone = (m_options & RULE_OPT_CALL_TRUMP) != 0;
    for (int c = 0; c < m_chairs; ++c) {
      if (alone && c == m_banker) continue;
      const int partner = GetPartnerChair(c);
      if (!ValidChair(partner) || partner == c) continue;
      if (m_departed[c] && !m_departed[partner] && units[partner] < 0) {
        units[c] += units[partner];
        units[partner] = 0;
      }
    }
  }
  return 0;
}

int CTrickRules::GetLevelSteps(const TableResult* result, int, int* catchersWon) {
  const int perStep = std::max(m_pointsPerStep, 1);
  const int points = CatchersPointsOf(result);
  if (points < m_catchScore) return HoldSteps(points, m_catchScore, perStep);
  if (catchersWon) *catchersWon = 1;
  return (points - m_catchScore) / perStep;
}

int CTrickRules::RaiseLevel(int chair, int steps, int* wraps) {
  if (!ValidChair(chair)) return 0;
  int& level = m_levels[chair];
  for (int step = 0; step < steps; ++step) {
    const bool atTop = level == m_highestLevel;
    ++level;
    if (atTop) {
      level = m_lowestLevel;
      if (wraps) ++*wraps;
      if (m_options & RULE_OPT_RANDOM_BANKER) break;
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
  std::copy(std::begin(m_levels), std::end(m_levels), before);
  for (int c = 0; c < m_chairs; ++c) {
    if (IsSameTeam(c, m_banker) != static_cast<bool>(won)) RaiseLevel(c, steps, &wrapCount);
  }
  for (int c = 0; c < m_chairs; ++c) m_levels[c] = FilterNewLevel(before[c], m_levels[c]);
  if (wraps) *wraps = wrapCount;
  return wrapCount;
}

int CTrickRules::ChooseNextBankerChair(const TableResult* result, int, int catchersWon) {
  if (WrapsOf(result) != 0 && (m_options & RULE_OPT_RANDOM_BANKER)) return GetRandom(m_chairs);
  int c = m_banker;
  for (int step = 0; step < m_chairs; ++step) {
    c = GetNextChair(c);
    if (IsSameTeam(c, m_banker) != static_cast<bool>(catchersWon)) return c;
  }
  return m_banker;
}

// ---- Series tests -----------------------------------------------------------------------------

int CTrickRules::GetResultFlagA(const TableResult* result) {
  const int next = NextBankerOf(result);
  const int nextLevel = ValidChair(next) ? m_levels[next] : 0;
  return m_targetLevel && m_firstGameMark == 1 && WrapsOf(result) == 0 &&
                 m_targetLevel >= nextLevel
             ? 1
             : 0;
}

int CTrickRules::GetResultFlagB(const TableResult* result) {
  return WrapsOf(result) != 0 && (m_options & RULE_OPT_RANDOM_BANKER) ? 2 : 0;
}

int CTrickRules::CanStartGame() {
  if (m_status & TABLE_STATUS_RUNNING) return 0;
  return m_targetLevel == 0 || m_firstGameMark != 1 || m_targetLevel < m_level;
}

int CTrickRules::IsGameOver(int, int games) {
  if (m_status & TABLE_STATUS_RUNNING) return 1;
  if (games != 0 && games >= m_firstGameMark) return 1;
  return m_targetLevel && m_firstGameMark == 1 && m_targetLevel >= m_level;
}
