/*
 * Implements digit-only input fields and a variant with a drop-down history. CInputBox stacks a
 * body, a skin background and a CNumberEdit; Build makes them once, and Layout fits them to the
 * width in force whenever it changes. CHistoryCombo reuses both steps and adds a button and a
 * list, whose clicks return to it as messages. A null body_ means that Build could not make
 * anything, and the layout code then does nothing. The two parsers turn field text and stored
 * settings into numbers, with 0 for unusable input.
 */
#include "frame/panels/input_widgets.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <optional>

#include "engine/core/canvas/canvas.h"
#include "engine/core/entity/input_state.h"
#include "engine/core/ui/image_button.h"
#include "platform/input/clipboard.h"

namespace {

constexpr uint32_t kTransparent = 0xFF00FF;
constexpr int kEditInset = 4;        // the edit against the skin: two pixels each side
constexpr int kComboEditSpare = 20;  // the combo's edit leaves room for the drop button
// Width in skin columns of the strip that is stretched over the middle of a wide box.
constexpr int kMiddleSlice = 2;
// What follows the body: moves, depth, redraws, showing and hiding.
constexpr uint32_t kPartLink = LINK_FOLLOW;

// Cuts a vertical strip out of an image. The offset is added to source_x because the image may
// itself start somewhere inside a larger picture.
ImageInfo Columns(ImageInfo info, int from, int width) {
  info.source_x += from;
  info.width = width;
  return info;
}

bool Exists(const ImageInfo& info) { return info.width > 0 && info.height > 0; }

// Sets the surface and the displayed size together, each at least 1 by 1, so a width of 0 does not
// ask for an empty surface.
void Fit(CCanvas* canvas, int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  canvas->Reallocate(width, height);
  canvas->SetSize(width, height);
}

}  // namespace

// Strict parsing: "250" gives 250, but "12a" gives 0, where ParseLeadingNumber would give 12. A
// text of "0" also gives 0, so callers cannot tell it from bad input.
int ParsePositiveNumber(std::string_view text) {
  if (text.empty()) return 0;
  long long value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
    // Checked after each digit: value is at most INT_MAX before the next step, so the
    // multiplication by ten cannot overflow 64 bits however long the text is.
    if (value > INT_MAX) return 0;
  }
  return static_cast<int>(value);
}

// Lenient parsing that stops at the first non-digit: " -25x" gives -25.
int ParseLeadingNumber(const char* text) {
  if (text == nullptr) return 0;
  while (*text == ' ') ++text;
  bool negative = false;
  if (*text == '-' || *text == '+') negative = *text++ == '-';
  long long value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    value = value * 10 + (*text - '0');
    // The limit applies before the sign, so -2147483648 also gives 0.
    if (value > INT_MAX) return 0;
  }
  return static_cast<int>(negative ? -value : value);
}

// ---- CNumberEdit ---------------------------------------------------------------------------

bool CNumberEdit::IsDigitKey(uint32_t key, uint8_t character) {
  const bool digit_key = (key >= 48 && key <= 57) || (key >= 96 && key <= 105);
  return digit_key && character >= '0' && character <= '9';
}

int CNumberEdit::AppendText(const char* text) {
  if (text == nullptr || *text == 0) return 0;
  // The text is wrapped in markup for the base class: "250" is passed on as "<e=b>250<>".
  const std::string markup = std::string("<e=b>") + text + "<>";
  return CEditBox::AppendText(markup.c_str());
}

void CNumberEdit::OnCharInput(const InputState& state) {
  // A non-zero second byte means a multi-byte character, which is no digit.
  if (!IsDigitKey(state.key_down, state.character[0]) || state.character[1] != 0) return;
  CEditBox::OnCharInput(state);
}

void CNumberEdit::Paste() {
  const std::optional<std::string> text = plat::GetClipboardText();
  if (!text) return;
  for (const char c : *text) {
    if (c < '0' || c > '9') continue;
    InputState state;
    state.character[0] = static_cast<uint8_t>(c);
    // Feeds each digit to the base class directly. The state has no digit key set, so this class's
    // own OnCharInput would refuse it. Pasting "1,250" therefore enters 1250.
    CEditBox::OnCharInput(state);
  }
}

void CNumberEdit::SetFocus() {
  CRichTextBox::SetFocus(GetId());
  PlaceCaret(Content().GetCaretNode());
}

// ---- CInputBox -----------------------------------------------------------------------------

ImageInfo CInputBox::Image(const char* name) {
  ImageInfo info;
  return GetImageInfo(&info, name, 0);
}

// Width 0 falls back to the skin's width, which is known once Build has run.
int CInputBox::GetBoxWidth() const { return width_ > 0 ? width_ : image_width_; }

// Spare is the width left free beside the edit: a small margin for the plain box, room for the
// button in the combo. Depth rises from body to background (+0.1) to edit (+0.2), so the edit is
// drawn over the skin.
void CInputBox::Build(int spare) {
  const ImageInfo skin = Image("InputBoxBkg");
  image_width_ = skin.width;
  image_height_ = std::max(skin.height, 1);
  const double z = GetZ();
  body_ = CreateCanvas(std::max(image_width_, 1), image_height_, kTransparent);
  if (body_ == nullptr) return;  // not attached: nothing can be made
  SetBody(body_, LINK_STANDARD);
  body_->Show();

  background_ = CreateCanvas(std::max(image_width_, 1), image_height_, kTransparent);
  if (Exists(skin)) background_->DrawImage(skin, 0, 0, skin.width, skin.height, 0, 1.0);
  background_->SetZ(z + 0.1);
  body_->AddChild(background_, kPartLink);

  edit_ = new CNumberEdit;
  AddObject(edit_);
  edit_->Create(std::max(image_width_ - spare, 1), std::max(image_height_ - kEditInset, 1),
                kEditFlags);
  edit_->SetBackgroundColor(kEditColour);
  edit_->SetTextColor(0);
  edit_->SetZ(z + 0.2);
  edit_->SetFocus();
  edit_->Redraw();
  body_->AddChild(edit_, kPartLink);
}

int CInputBox::OnCreate() {
  Build(kEditInset);
  Show();
  return 0;
}

// Redraws the skin at the current width without distorting its ends, and keeps the box's left and
// top edges where they were.
void CInputBox::DrawBackground() {
  const int w = GetBoxWidth(), ih = image_height_;
  // Read before the canvases are resized, since resizing can move the edges; the new centres are
  // worked out from these values.
  const double left = GetLeft(), top = GetTop();
  Fit(body_, w, ih);
  Fit(background_, w, ih);
  background_->SetFillColor(kTransparent);
  background_->Clear();
  const ImageInfo skin = Image("InputBoxBkg");
  const int iw = skin.width;
  if (Exists(skin) && iw < w) {
    // For a box wider than the skin: a 100-pixel skin in a 160-pixel box puts its left 50 columns
    // at x 0, stretches columns 50 and 51 over the 60 pixels from x 50, and puts its right 50
    // columns at x 110.
    const int half = iw / 2;
    background_->DrawImage(Columns(skin, 0, half), 0, 0, half, ih, 0, 1.0);
    background_->DrawImage(Columns(skin, half, kMiddleSlice), half, 0, w - 2 * half, ih, 0, 1.0);
    background_->DrawImage(Columns(skin, iw - half, half), w - half, 0, half, ih, 0, 1.0);
  } else if (Exists(skin)) {
    // For a box no wider than the skin, the middle is left out. With a 100-pixel skin and width
    // 75, columns 0 to 37 go to x 0 and columns 63 to 99 to x 38. Rounding up the first half
    // covers an odd width.
    const int first = (w + 1) / 2, last = w - first;
    background_->DrawImage(Columns(skin, 0, first), 0, 0, first, ih, 0, 1.0);
    background_->DrawImage(Columns(skin, iw - last, last), first, 0, last, ih, 0, 1.0);
  }
  body_->SetPosition(left + w / 2.0, top + ih / 2.0);
  background_->SetPosition(left + w / 2.0, top + ih / 2.0);
  background_->SetZ(GetZ() + 0.1);
  background_->Show();
  background_->Redraw();
}

void CInputBox::Layout() {
  if (body_ == nullptr) return;
  DrawBackground();
  const int w = GetBoxWidth();
  const int height = static_cast<int>(edit_->GetHeight());
  edit_->Resize(std::max(w - kEditInset, 1), height);
  edit_->SetBackgroundSize(std::max(w - kEditInset, 1), height);
  // Follows DrawBackground, which has just moved the background to its new centre.
  edit_->SetPosition(background_->GetX(), background_->GetY());
  edit_->SetZ(GetZ() + 0.2);
  edit_->Show();
  edit_->Redraw();
}

void CInputBox::SetWidth(int width) {
  // A negative width is stored as 0, which means the skin's own width.
  width_ = std::max(width, 0);
  Layout();
}

void CInputBox::SetFocus() {
  if (edit_ != nullptr) edit_->SetFocus();
}

void CInputBox::Clear() {
  if (edit_ != nullptr) edit_->Clear();
}

void CInputBox::InsertText(const char* text) {
  if (edit_ == nullptr) return;
  // Adds to what is already in the field; a caller that wants to replace the text calls Clear
  // first.
  edit_->AppendText(text);
  edit_->SetFocus();
}

std::string CInputBox::GetText() const { return edit_ != nullptr ? edit_->GetText() : ""; }

void CInputBox::SetLimitText(int bytes) {
  if (edit_ != nullptr) edit_->SetMaxTextLength(bytes);
}

// ---- CHistoryCombo -------------------------------------------------------------------------

int CHistoryCombo::OnCreate() {
  Build(kComboEditSpare);
  if (body_ == nullptr) return 0;
  drop_ = new CImageButton;
  AddObject(drop_);
  const ObjectMessage click = MakeObjectMessage(GetId(), UIMSG_COMBO_DROP);
  drop_->Create(Image("btnQuickChat"), &click, CImageButton::kClickOnPress, ENT_ALPHA_HITTEST);
  drop_->SetStateSound(CImageButton::kSoundEnter, "SndTouchButton");
  drop_->SetStateSound(CImageButton::kSoundPress, "SndHitButton");
  drop_->SetZ(GetZ() + 0.2);
  body_->AddChild(drop_, kPartLink);
  Show();
  // Has to come after the button is made, because the layout takes the button's width off the
  // edit.
  Layout();
  return 0;
}

void CHistoryCombo::Layout() {
  if (body_ == nullptr) return;
  DrawBackground();
  const int w = GetBoxWidth();
  const int bw = drop_ != nullptr ? static_cast<int>(drop_->GetWidth()) : 0;
  const int height = static_cast<int>(edit_->GetHeight());
  edit_->Resize(std::max(w - bw, 1), height);
  edit_->SetBackgroundSize(std::max(w - bw, 1), height);
  // The edit is moved left by half the button's width, plus 3 pixels back to the right. With a box
  // of 120 and a button of 20, the edit is 100 wide and its centre lies 7 pixels left of the
  // background's.
  edit_->SetPosition(background_->GetX() - bw / 2.0 + 3, GetTop() + image_height_ / 2.0);
  edit_->SetZ(GetZ() + 0.2);
  edit_->Show();
  edit_->Redraw();
  if (drop_ == nullptr) return;
  drop_->SetPosition(background_->GetRight() - bw / 2.0 + 1, edit_->GetY());
  drop_->SetZ(GetZ() + 0.2);
  drop_->Show();
  drop_->Redraw();
}

void CHistoryCombo::AddHistory(const char* text) {
  if (text == nullptr) return;
  if (list_ == nullptr) {
    list_ = new CDropList;
    AddObject(list_);
    list_->Create(GetBoxWidth() - 2, kItemHeight, kFontSize, kListColour);
    list_->SetTopMost();
    list_->SetFocusable(1);
    list_->SetZ(kListZ);
  }
  if (history_.size() >= kHistorySize) {
    // The item goes before the string it was made from, because its message points into that
    // string. Items and entries are in the same order, so among equal captions the first match is
    // the oldest, the one popped next.
    list_->RemoveItem(history_.front().c_str());
    history_.pop_front();
  }
  // The item's message keeps a raw pointer to this text. Adding at the end and removing at the
  // front of a deque leaves the other elements in place, so the pointers of the remaining items
  // stay valid. A vector could move the strings and break them.
  const std::string& entry = history_.emplace_back(text);
  const ObjectMessage pick = MakeObjectMessage(
      GetId(), UIMSG_COMBO_PICK, reinterpret_cast<intptr_t>(entry.c_str()), list_->GetId());
  list_->AddItem(entry.c_str(), pick, kEntryColour);
}

void CHistoryCombo::ToggleDropList() {
  if (list_ == nullptr || drop_ == nullptr) return;
  if (list_->IsShown()) {
    list_->Hide();
    list_->Redraw();
    return;
  }
  // Qualified because CInputBox::SetFocus, which takes no argument, hides the base version.
  CUIObject::SetFocus(list_->GetId());
  // Computes the centre that lines up the list's right edge with the button's and puts its top at
  // the button's bottom.
  list_->SetPosition(drop_->GetRight() - list_->GetWidth() / 2,
                     drop_->GetBottom() + list_->GetHeight() / 2);
  list_->Show();
  list_->Redraw();
}

int CHistoryCombo::OnMessage(const ObjectMessage& msg) {
  if (msg.type == UIMSG_COMBO_DROP) {
    ToggleDropList();
  } else if (msg.type == UIMSG_COMBO_PICK) {
    // InsertText appends, so the old text has to be cleared for the pick to replace it.
    Clear();
    InsertText(reinterpret_cast<const char*>(msg.p1));
    if (list_ != nullptr) {
      list_->Hide();
      list_->Redraw();
    }
  }
  return CInputBox::OnMessage(msg);
}
