/*
 * Runs a rich text view that fills the box and a face picker that is made only when first asked
 * for. The layout message sizes the view, paints its background and moves the picker, while the
 * append methods add markup and scroll down to it. The face button's checked state decides whether
 * the next toggle hides or shows the picker, so the toggle and the focus-lost message both have to
 * keep it right.
 */
#include "frame/panels/chat_box.h"

#include <cstring>
#include <string>
#include <string_view>

#include "engine/core/entity/input_state.h"
#include "engine/core/objmod/object_module.h"
#include "engine/core/ui/image_button.h"
#include "engine/core/util/engine_util.h"
#include "frame/gameframe/game_frame.h"
#include "frame/panels/face_picker.h"
#include "frame/panels/game_rich_text.h"
#include "frame/panels/sub_system_messages.h"

namespace {

constexpr int kCreateWidth = 100;
constexpr int kCreateHeight = 50;
constexpr uint32_t kTransparentKey = 0xFF00FF;
constexpr int kTextTop = 3;
constexpr int kViewInsetWidth = 12;
constexpr int kViewInsetHeight = 7;

}  // namespace

int CChatBox::OnCreate() {
  SetName("ChatBox");
  CObjectModule* objects = GetObjectModule();
  // Without the object module view_ stays null, and the text methods then do nothing.
  if (objects == nullptr) return 0;
  view_ = new CGameRichText;
  objects->AddObject(view_, this);
  view_->Create(kCreateWidth, kCreateHeight, kViewFlags, kViewExtra);
  view_->SetBackgroundColor(kTransparentKey);
  AddChild(view_, LINK_DELETE | LINK_MOVE | LINK_AUTOHIDE | LINK_Z);
  view_->Show();
  view_->SetMaxFontSize(kMaxFontSize);
  view_->SetFontSize(kFontSize);
  view_->SetTextColor(0);
  view_->SetLineSpacing(kLineSpacing);
  return 0;
}

void CChatBox::Layout() {
  // Comes before the checks below, so the picker is moved even when there is no view or the box
  // has no size.
  PlaceFacePicker();
  if (view_ == nullptr) return;
  const int w = static_cast<int>(GetWidth());
  const int h = static_cast<int>(GetHeight());
  if (w <= 0 || h <= 0) return;
  view_->SetPosition(GetX(), GetY());
  view_->SetBackgroundSize(w, h);
  ImageInfo top;
  GetImageInfo(&top, kTopImage, 0);
  if (top.record != nullptr) view_->DrawBackgroundImage(top, 0, 0, w, top.height);
  ImageInfo row;
  GetImageInfo(&row, kRowImage, 0);
  // A row height of 0 would keep the loop below from ever ending.
  if (row.record != nullptr && row.height > 0) {
    // With a top image 20 high, rows of 30 and a box of 100, rows start at 20, 50 and 80; the last
    // one runs past the bottom edge.
    for (int y = top.height; y < h; y += row.height) {
      view_->DrawBackgroundImage(row, 0, y, w, row.height);
    }
  }
  view_->SetTextOffset(0, kTextTop);
  view_->Resize(w - kViewInsetWidth, h - kViewInsetHeight);
  view_->RequestRedraw();
}

CImageButton* CChatBox::FaceButton() {
  // Looked up by name on each call; the result is null when no such object exists or it is not an
  // image button, so callers check it.
  return dynamic_cast<CImageButton*>(FindObjectByName(kFaceButton));
}

void CChatBox::ToggleFacePicker() {
  CImageButton* button = FaceButton();
  // The first call makes the picker, fills it and shows it; later calls reuse it with its faces.
  if (picker_ == nullptr) {
    CObjectModule* objects = GetObjectModule();
    if (objects == nullptr) return;
    picker_ = new CFacePicker;
    objects->AddObject(picker_, this);
    picker_->Create(kPickerColumns, kPickerRows, kPickerCellSize, kPickerMargin);
    picker_->Show();
    picker_->SetFocusable(1);
    picker_->Redraw();
    picker_->BindEvent(OBJMSG_FOCUS_LOST, GetId(), UIMSG_CHATBOX_PICKER_LOST, 0, 0);
    PlaceFacePicker();
    LoadFaceIndex();
    SetFocus(picker_->GetId());
    if (button != nullptr) button->SetChecked(1);
    return;
  }
  // Without a face button this test fails, so the picker is shown and given the focus again.
  if (button != nullptr && button->IsChecked()) {
    picker_->Hide();
    // Should this bring the focus-lost message, the picker is already hidden and the handler only
    // repeats the hiding and unchecking.
    SetFocus(0);
    button->SetChecked(0);
    return;
  }
  picker_->Show();
  PlaceFacePicker();
  SetFocus(picker_->GetId());
  if (button != nullptr) button->SetChecked(1);
}

void CChatBox::PlaceFacePicker() {
  if (picker_ == nullptr) return;
  int left = 0, top = 0, right = 0, bottom = 0;
  GetSubSystemRect(&left, &top, &right, &bottom);
  CEntity* input_bar = FindObjectByName("InputBar");
  const double input_height = input_bar != nullptr ? input_bar->GetHeight() : 0;
  // Positions are centres: with the panel's right edge at 1000 and a picker 320 wide, x is 1000 -
  // 50 - 160 = 790. Without an input bar the picker rests on the panel's bottom.
  picker_->SetPosition(right - kPickerRightInset - picker_->GetWidth() / 2,
                       bottom - input_height - picker_->GetHeight() / 2);
  picker_->SetZ(kPickerZ);
}

void CChatBox::LoadFaceIndex() {
  if (picker_ == nullptr) return;
  const char* data = GetResourceData(kFaceIndex);
  std::string_view rest = data != nullptr ? std::string_view(data) : std::string_view();
  while (!rest.empty()) {
    const size_t bar = rest.find('|');
    const std::string_view entry = rest.substr(0, bar);
    rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
    const size_t equals = entry.find('=');
    // Entries without an equals sign are skipped, including the empty one between two bars.
    if (equals == std::string_view::npos) continue;
    const std::string name(entry.substr(0, equals));
    // An entry "a=1" becomes the face "a" with the text "#a" and the number 1.
    picker_->AddFace(name.c_str(), ("#" + name).c_str(), StrToInt(entry.substr(equals + 1)));
  }
  picker_->SetGrid(kPickerColumns, kPickerRows);
}

void CChatBox::ClearText() {
  if (view_ != nullptr) view_->Clear();
}

void CChatBox::AppendText(const char* markup) { AppendInChatFont(markup); }

void CChatBox::AppendInChatFont(const char* markup) {
  if (view_ == nullptr) return;
  view_->ResetFont();
  view_->AppendText(markup);
  view_->ScrollToBottom();
}

void CChatBox::AppendLongText(const char* markup) {
  if (view_ == nullptr) return;
  // Read before links are switched on, so that the earlier state can be put back after the append.
  const bool links = (view_->GetStyle() & RTB_LINKS) != 0;
  view_->EnableLinks(1);
  view_->SetMaxFontSize(kLongTextMaxFontSize);
  AppendInChatFont(markup);
  view_->EnableLinks(links ? 1 : 0);
  view_->SetMaxFontSize(kAfterLongTextMaxFontSize);
}

void CChatBox::AppendToView(const char* markup) {
  if (view_ == nullptr) return;
  view_->AppendText(markup);
  view_->ScrollToBottom();
}

int CChatBox::OnMessage(const ObjectMessage& msg) {
  if (msg.type == UIMSG_BAR_LAYOUT) {
    Layout();
    return 1;
  }
  if (msg.type != UIMSG_CHATBOX_PICKER_LOST) return CUIObject::OnMessage(msg);
  if (picker_ == nullptr) return 1;
  CImageButton* button = FaceButton();
  const auto* state = reinterpret_cast<const InputState*>(msg.p2);
  if (picker_->IsShown() && button != nullptr && state != nullptr &&
      state->x >= button->GetLeft() && state->x < button->GetRight() &&
      state->y >= button->GetTop() && state->y < button->GetBottom()) {
    // Pressing the face button takes the focus from the picker first. Hiding and unchecking here
    // would make the click that follows open the picker again instead of closing it.
    return 1;  // the button's own click toggles it
  }
  picker_->Hide();
  if (button != nullptr) button->SetChecked(0);
  return 1;
}
