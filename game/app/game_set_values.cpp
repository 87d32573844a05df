/*
 * Keeps the settings record in a function-local static, built on first call.
 */
#include "game/app/game_set_values.h"

GameSetValues& GetGameSetValues() {
  static GameSetValues values;
  return values;
}
