// The table kit's own rules objects: the generic trick rules with the card functions the game
// installed in the process-wide table (its defaults until then), which they read, never write.
#pragma once

#include <memory>

#include "rules/trick_rules.h"

std::unique_ptr<CTrickRules> MakeKitRules();
