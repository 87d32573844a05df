// The side panel's buttons: the engine's text button with its caption centred at its own
// font size, where the engine's button spreads a short caption over its whole width.
#pragma once

#include "engine/core/ui/text_button.h"

class CProbeButton : public CTextButton {
 public:
  void DrawState(int state) override;
};
