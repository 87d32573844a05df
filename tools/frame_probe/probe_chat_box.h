// The probe's chat box ("ChatBox"): a rich text view of the chat lines that the side panel
// writes, with a white background, laid out over the rectangle the panel gives it.
#pragma once

#include "engine/core/ui/ui_object.h"
#include "frame/panels/chat_lines.h"

class CRichTextBox;

class CProbeChatBox : public CUIObject, public CChatLines {
 public:
  static constexpr int kFontSize = 12;
  static constexpr int kMaxFontSize = 30;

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

  CRichTextBox* view_ = nullptr;
};
