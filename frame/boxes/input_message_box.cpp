/*
 * Asks a question with an edit field under the prompt and sends the typed text along with the OK
 * answer. The base Show drives it: MeasureText sizes the area for prompt and field, then DrawText
 * makes the field and its border once the text canvas has its place. Until then edit_ is null, so
 * Show, SetMaxInputLength and OnOk check it first.
 */
#include "frame/boxes/input_message_box.h"

#include <algorithm>

#include "engine/core/canvas/canvas.h"
#include "engine/core/richtext/edit_box.h"
#include "frame/boxes/box_messages.h"

namespace {

constexpr int kInputFlags = BOXF_TWO_BUTTONS | BOXF_TIMEOUT_CANCELS;
constexpr int kFieldExtra = 6;  // below the prompt, above the field

}  // namespace

void CInputMessageBox::Show(const char* text, const ObjectMessage* ok, const ObjectMessage* cancel,
                            int lines) {
  // Set before the base Show, which reads it through MeasureText and DrawText.
  lines_ = std::max(lines, 1);
  CSystemMessageBox::Show(text, ok, cancel, 0, kInputFlags, nullptr, nullptr, nullptr);
  if (edit_ != nullptr) edit_->SetFocus();
}

void CInputMessageBox::SetMaxInputLength(int bytes) {
  if (edit_ != nullptr) edit_->SetMaxTextLength(bytes);
}

int CInputMessageBox::MeasureText(CCanvas* canvas, const char* text, int font_size) {
  const int width = GetColumns() * font_size;
  const int prompt = std::max(canvas->MeasureText(text, width), GetRows() * font_size);
  // At font size 14 with three lines and a prompt of 56, the height is 42 + 56 + 6 = 104.
  SetTextSize(width, font_size * lines_ + prompt + kFieldExtra);
  return 1;
}

void CInputMessageBox::DrawText(CCanvas* canvas, const char* text) {
  canvas->DrawText(0, 0, text);
  if (edit_ != nullptr) return;
  const int fs = GetFontSize();
  const int width = GetTextWidth(), height = fs * lines_;
  edit_ = new CEditBox;
  AddObject(edit_);
  edit_->Create(width + kFieldExtra, height + kFieldExtra, 0);
  edit_->Resize(width, height);
  edit_->SetBackgroundColor(kFieldBack);
  edit_->SetTextColor(0);
  edit_->SetFontSize(fs);
  const double x = canvas->GetX();
  const double y = canvas->GetBottom() - edit_->GetHeight() / 2.0;
  edit_->SetPosition(x, y);
  // Two pixels larger around the same centre, which leaves a one-pixel line on each side.
  border_ = CreateCanvas(static_cast<int>(edit_->GetWidth()) + 2,
                         static_cast<int>(edit_->GetHeight()) + 2, kFieldBorder);
  if (border_ != nullptr) {
    border_->SetPosition(x, y);
    Attach(border_, (kLift + kPartLift) / 2);  // between the text and the field
  }
  Attach(edit_, kPartLift);
}

void CInputMessageBox::OnOk() {
  ObjectMessage& ok = OkMessage();
  // Only a message that will be sent gets a payload, since its receiver is the one who frees it.
  // The text is read first because the base OnOk destroys the box.
  if (edit_ != nullptr && (ok.target != 0 || ok.type != 0)) ok.p1 = MakePayload(edit_->GetText());
  CSystemMessageBox::OnOk();
}
