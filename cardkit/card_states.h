// The card states the table kit adds to those of the rules' deal records.
#pragma once

#include "rules/card_model.h"

// A collected point card shown face up beside its taker.
inline constexpr int CARD_STATE_SCORE_SHOWN = 7;
