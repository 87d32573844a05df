// The probe's chat box: the frame's own chat box ("ChatBox"), listing each line it is given:
// "chatbox text: " (font reset first), "chatbox view: " (as it is), "chatbox long: ", and
// "chatbox clear".
#pragma once

#include "frame/panels/chat_box.h"
#include "tools/frame_probe/probe_list.h"

class CProbeChatBox : public CChatBox {
 public:
  explicit CProbeChatBox(ProbeList& list) : list_(list) {}

  void AppendText(const char* markup) override;
  void AppendLongText(const char* markup) override;
  void AppendToView(const char* markup) override;
  void ClearText() override;

 private:
  ProbeList& list_;
};
