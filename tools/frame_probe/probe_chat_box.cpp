#include "tools/frame_probe/probe_chat_box.h"

#include <algorithm>

#include "engine/core/richtext/rich_text_box.h"
#include "frame/panels/sub_system_messages.h"

namespace {

constexpr int kPadding = 4;  // around the text
constexpr int kLineSpacing = 5;
constexpr uint32_t kBackground = 0xFFFFFF;
constexpr uint32_t kTextColour = 0;
constexpr int kLongMaxFontSize = 300;

}  // namespace

int CProbeChatBox::OnCreate() {
  SetName("ChatBox");
  view_ = new CRichTextBox;
  AddObject(view_);
  view_->Create(100, 50, RTB_SCROLLBARS | RTB_AUTOSCROLL | RTB_SELECTABLE | RTB_BACK_COLOR, 0);
  view_->SetBackgroundColor(kBackground);
  view_->SetMaxFontSize(kMaxFontSize);
  view_->SetFontSize(kFontSize);
  view_->SetTextColor(kTextColour);
  view_->SetLineSpacing(kLineSpacing);
  view_->Show();
  return 0;
}

int CProbeChatBox::OnMessage(const ObjectMessage& msg) {
  if (msg.type == UIMSG_BAR_LAYOUT) {
    Layout();
    return 1;
  }
  return CUIObject::OnMessage(msg);
}

void CProbeChatBox::Layout() {
  if (view_ == nullptr) return;
  const int width = std::max(static_cast<int>(GetWidth()) - 2 * kPadding, 1);
  const int height = std::max(static_cast<int>(GetHeight()) - 2 * kPadding, 1);
  view_->Resize(width, height);
  view_->SetBackgroundSize(width, height);
  view_->SetPosition(GetX(), GetY());
  view_->SetZ(GetZ() + 1);
  view_->Redraw();
}

void CProbeChatBox::Append(const char* markup) {
  view_->AppendText(markup);
  view_->ScrollToBottom();
}

void CProbeChatBox::AppendText(const char* markup) {
  if (view_ == nullptr || markup == nullptr) return;
  list_.Add("chatbox text: ", markup);
  view_->SetFontSize(kFontSize);
  view_->SetTextColor(kTextColour);
  Append(markup);
}

void CProbeChatBox::AppendLongText(const char* markup) {
  if (view_ == nullptr || markup == nullptr) return;
  list_.Add("chatbox long: ", markup);
  const bool links = (view_->GetStyle() & RTB_LINKS) != 0;
  view_->EnableLinks(1);
  view_->SetMaxFontSize(3000);
  view_->SetFontSize(kFontSize);
  view_->SetTextColor(kTextColour);
  Append(markup);
  view_->EnableLinks(links ? 1 : 0);
  view_->SetMaxFontSize(kLongMaxFontSize);
}

void CProbeChatBox::AppendToView(const char* markup) {
  if (view_ == nullptr || markup == nullptr) return;
  list_.Add("chatbox view: ", markup);
  Append(markup);
}

void CProbeChatBox::ClearText() {
  list_.Add("chatbox clear");
  if (view_ != nullptr) view_->Clear();
}
