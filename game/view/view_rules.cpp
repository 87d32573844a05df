/*
 * Reuses one rules object, calling SetTrump only when either value differs.
 */
#include "game/view/view_rules.h"

CVemoRules& TableViewRules(int trump, int level) {
  static CVemoRules rules;
  if (rules.GetTrump() != trump || rules.GetLevel() != level) rules.SetTrump(trump, level);
  return rules;
}
