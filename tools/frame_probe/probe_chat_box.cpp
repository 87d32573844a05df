/*
 * Lists what the chat box is given, then passes it on to the frame's own box. Null text stops
 * here: it is neither listed nor passed on.
 */
#include "tools/frame_probe/probe_chat_box.h"

void CProbeChatBox::AppendText(const char* markup) {
  if (markup == nullptr) return;
  list_.Add("chatbox text: ", markup);
  CChatBox::AppendText(markup);
}

void CProbeChatBox::AppendLongText(const char* markup) {
  if (markup == nullptr) return;
  list_.Add("chatbox long: ", markup);
  CChatBox::AppendLongText(markup);
}

void CProbeChatBox::AppendToView(const char* markup) {
  if (markup == nullptr) return;
  list_.Add("chatbox view: ", markup);
  CChatBox::AppendToView(markup);
}

void CProbeChatBox::ClearText() {
  list_.Add("chatbox clear");
  CChatBox::ClearText();
}
