// CVemoChatBox: the side panel's chat box with this game's margins: the text starts one pixel
// below the view's top and leaves 17 pixels of the box's height free.
#pragma once

#include "frame/panels/chat_box.h"

class CVemoChatBox : public CChatBox {
 public:
  static constexpr int kTextTop = 1;
  static constexpr int kInsetWidth = 12;
  static constexpr int kInsetHeight = 17;

  void Layout() override;
};
