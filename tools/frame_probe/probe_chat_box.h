// The probe's chat box ("ChatBox"): a rich text view of the chat lines that the side panel
// writes, with a white background, laid out over the rectangle the panel gives it. It lists
// each line it is given: "chatbox text: " (font reset first), "chatbox view: " (as it is),
// "chatbox long: ", and "chatbox clear".
#pragma once

#include "engine/core/ui/ui_object.h"
#include "frame/panels/chat_lines.h"
#include "tools/frame_probe/probe_list.h"

class CRichTextBox;

class CProbeChatBox : public CUIObject, public CChatLines {
 public:
  static constexpr int kFontSize = 12;
  static constexpr int kMaxFontSize = 30;

  explicit CProbeChatBox(ProbeList& list) : list_(list) {}

  int OnCreate() override;
  int OnMessage(const ObjectMessage& msg) override;  // UIMSG_BAR_LAYOUT

  void AppendText(const char* markup) override;
  void AppendLongText(const char* markup) override;
  void AppendToView(const char* markup) override;
  void ClearText() override;
  void ToggleFacePicker() override {}

  CRichTextBox* GetView() const { return view_; }

 private:
  void Layout();
  void Append(const char* markup);

  ProbeList& list_;
  CRichTextBox* view_ = nullptr;
};
