// The rules object of the table view: one for the process, as the view's checks ask it, with
// the trump suit and level they ask for set before each use.
#pragma once

#include "rules/vemo/vemo_rules.h"

CVemoRules& TableViewRules(int trump, int level);
