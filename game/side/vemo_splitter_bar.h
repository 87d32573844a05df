// CVemoSplitterBar: the splitter between the table and the side panel whose arrow folds the
// panel away or opens it again at the game frame's default width.
#pragma once

#include "frame/panels/splitter_bar.h"

class CVemoSplitterBar : public CSplitterBar {
 public:
  // The arrow's click, while the arrow exists; every other message as the splitter's.
  int OnMessage(const ObjectMessage& msg) override;
};
