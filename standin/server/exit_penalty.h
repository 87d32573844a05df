// What a player who leaves a running game loses, with the others' consent or without it: a
// fixed score, and silver as far as he carries it.
#pragma once

#include <algorithm>
#include <cstdint>

namespace vemo_server {

inline constexpr int32_t kExitScorePenalty = 20;
inline constexpr int32_t kExitSilverPenalty = 300;

struct ExitPenalty {
  int32_t score = 0;
  int32_t silver = 0;
};

inline ExitPenalty ExitPenaltyFor(int32_t carried_silver) {
  return {kExitScorePenalty, std::clamp(carried_silver, 0, kExitSilverPenalty)};
}

}  // namespace vemo_server
