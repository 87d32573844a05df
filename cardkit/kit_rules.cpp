/*
 * Copies the three functions out of g_CardFunctions at the moment of the call, so a game installs
 * its own before calling.
 */
#include "cardkit/kit_rules.h"

#include "rules/card_model.h"

std::unique_ptr<CTrickRules> MakeKitRules() {
  TrickRulesParams params = TrickRulesParams::Kit();
  params.suitFn = g_CardFunctions.suit;
  params.valueFn = g_CardFunctions.value;
  params.orderFn = g_CardFunctions.order;
  return std::make_unique<CTrickRules>(params);
}
