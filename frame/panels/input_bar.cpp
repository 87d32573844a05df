/*
 * Builds the chat input bar and fits its parts to the bar's current size. OnCreate makes the body,
 * the input box, the edit field and two buttons at different depths; Layout later redraws the two
 * canvases and places the parts, on UIMSG_BAR_LAYOUT or when a tool button is added. Clicks,
 * submitted text and quick phrases are addressed to panel_ rather than handled here, so panel_
 * must be set before OnCreate and AddQuickPhrase run. The quick-phrase menu is made with its first
 * phrase.
 */
#include "frame/panels/input_bar.h"

#include <algorithm>

#include "engine/core/canvas/canvas.h"
#include "engine/core/richtext/edit_box.h"
#include "engine/core/ui/image_button.h"
#include "engine/core/ui/popup_menu.h"
#include "frame/panels/sub_system_messages.h"

namespace {

// The colour key of both canvases. They are cleared to it before drawing, so the parts an image
// does not cover stay transparent.
constexpr uint32_t kTransparent = 0xFF00FF;
constexpr uint32_t kEditTextColour = 0x414A28;
constexpr uint32_t kMenuColour = 0x2E7412;
constexpr uint32_t kPhraseColour = 0xA40755;
constexpr int kMenuWidth = 200;
constexpr int kMenuItemHeight = 20;
constexpr int kMenuFontSize = 12;
constexpr double kMenuZ = 10000;
// What follows the body: moves, depth, redraws, showing and hiding.
constexpr uint32_t kFollowLink = LINK_MOVE | LINK_Z | LINK_REDRAW | LINK_SHOW | LINK_HIDE;

// The first tool button's centre from the bar's left, the gap between buttons, and their
// distance below the bar's top.
constexpr int kToolLeft = 20;
constexpr int kToolGap = 10;
constexpr int kToolTop = 6;
// The input box: its place in the bar and what the send button and the margins leave of the
// width.
constexpr int kBoxLeft = 10;
constexpr int kBoxTop = 32;
// With the box 10 from the left and the send button 10 from the right, 28 leaves 8 pixels between
// box and button.
constexpr int kBoxSpare = 28;
constexpr int kMiddleSlice = 2;  // the stretched column taken from an image's middle

bool Exists(const ImageInfo& info) { return info.width > 0 && info.height > 0; }

// Columns [from, from + width) of the image's frame.
ImageInfo Columns(ImageInfo info, int from, int width) {
  info.source_x += from;
  info.width = width;
  return info;
}

// The image across width x height at (x, y): its left half and its right half at their size,
// a slice of its middle stretched between them.
void DrawThreeAcross(CCanvas* canvas, const ImageInfo& info, int width, int height) {
  // For an odd width the right part gets the extra column: an image 101 wide drawn across 300
  // gives 50 on the left, 51 on the right and 199 stretched between. The callers use this just for
  // targets wider than the image, which keeps the middle part positive.
  const int left = info.width / 2;
  const int right = info.width - left;
  canvas->DrawImage(Columns(info, 0, left), 0, 0, left, height, 0, 1.0);
  canvas->DrawImage(Columns(info, left - kMiddleSlice / 2, kMiddleSlice), left, 0,
                    width - left - right, height, 0, 1.0);
  canvas->DrawImage(Columns(info, left, right), width - right, 0, right, height, 0, 1.0);
}

void Fit(CCanvas* canvas, int width, int height) {
  // A canvas keeps at least one pixel each way, even when the bar is too narrow or an image is
  // missing.
  width = std::max(width, 1);
  height = std::max(height, 1);
  canvas->Reallocate(width, height);
  canvas->SetSize(width, height);
}

}  // namespace

ImageInfo CInputBar::Image(const char* name) {
  ImageInfo info;
  return GetImageInfo(&info, name, 0);
}

CImageButton* CInputBar::MakeButton(const char* image, int32_t type, bool click_on_press) {
  auto* button = new CImageButton;
  AddObject(button);
  // The click goes to the panel, not to the bar, so OnMessage below does not see it.
  const ObjectMessage click = MakeObjectMessage(panel_, type);
  const uint32_t flags = click_on_press ? uint32_t{CImageButton::kClickOnPress} : 0u;
  button->Create(Image(image), &click, flags, ENT_ALPHA_HITTEST);
  button->SetStateSound(CImageButton::kSoundEnter, "SndTouchButton");
  button->SetStateSound(CImageButton::kSoundPress, "SndHitButton");
  return button;
}

int CInputBar::OnCreate() {
  SetName("InputBar");
  const ImageInfo back = Image("SystemInputBar");
  // A missing image has no size; the body is then made one pixel large and gets its real size in
  // Layout.
  body_ = CreateCanvas(std::max(back.width, 1), std::max(back.height, 1), kTransparent);
  if (body_ == nullptr) return 0;  // not attached: nothing can be made
  if (Exists(back)) body_->DrawImage(back, 0, 0, back.width, back.height, 0, 1.0);
  SetBody(body_, LINK_STANDARD);
  const double z = GetZ();

  const ImageInfo frame = Image("InputBoxBkg");
  box_ = CreateCanvas(std::max(frame.width, 1), std::max(frame.height, 1), kTransparent);
  // Depths start from the bar's own: box, edit field and buttons stand 0.1, 0.2 and 0.3 above it,
  // so the text lies on the box and the buttons on both.
  box_->SetZ(z + 0.1);

  edit_ = new CEditBox;
  AddObject(edit_);
  // The width is provisional, as Layout resizes the field. The height, four pixels less than the
  // frame image, is kept from here on.
  edit_->Create(kEditWidth, std::max(frame.height - 4, 1), RTB_HORIZONTAL | RTB_HISTORY);
  edit_->SetBackgroundColor(kTransparent);
  edit_->SetTextColor(kEditTextColour);
  edit_->SetSubmitMessage(panel_, UIMSG_SUBSYS_SEND_CHAT, 0);
  edit_->SetZ(z + 0.2);

  quick_ = MakeButton("btnQuickChat", UIMSG_SUBSYS_QUICK_MENU, true);
  quick_->SetZ(z + 0.3);
  send_ = MakeButton("btnSendChat", UIMSG_SUBSYS_SEND_BUTTON, false);
  send_->SetZ(z + 0.3);
  for (CEntity* part : {static_cast<CEntity*>(box_), static_cast<CEntity*>(edit_),
                        static_cast<CEntity*>(quick_), static_cast<CEntity*>(send_)}) {
    body_->AddChild(part, kFollowLink);
    part->Show();
  }
  Show();
  return 0;
}

int CInputBar::OnMessage(const ObjectMessage& msg) {
  if (msg.type == UIMSG_BAR_LAYOUT) {
    Layout();
    return 1;
  }
  // The safe box messages get their turn before the base class; a result of 1 means the message
  // was handled.
  if (OnSafeBoxMessage(msg)) return 1;
  return CUIObject::OnMessage(msg);
}

CImageButton* CInputBar::GetToolButton(int slot) const {
  return slot >= 0 && slot < kToolSlots ? tools_[slot] : nullptr;
}

// Takes the first free slot and lays the bar out again at once. The result is 0 for a null button
// or when no slot is free.
int CInputBar::AddToolButton(CImageButton* button) {
  if (button == nullptr) return 0;
  for (CImageButton*& slot : tools_) {
    if (slot != nullptr) continue;
    slot = button;
    Layout();
    return 1;
  }
  return 0;
}

void CInputBar::DrawBody(int width, int height) {
  Fit(body_, width, height);
  body_->SetFillColor(kTransparent);
  body_->Clear();
  const ImageInfo back = Image("SystemInputBar");
  if (!Exists(back)) return;
  // A body no wider than the image shows the image at its own size, cut off at the canvas edge.
  if (width > back.width) {
    DrawThreeAcross(body_, back, width, back.height);
  } else {
    body_->DrawImage(back, 0, 0, back.width, back.height, 0, 1.0);
  }
}

void CInputBar::DrawInputBox(int width) {
  const ImageInfo frame = Image("InputBoxBkg");
  Fit(box_, width, frame.height);
  box_->SetFillColor(kTransparent);
  box_->Clear();
  if (!Exists(frame) || width <= 0) return;
  if (width > frame.width) {
    DrawThreeAcross(box_, frame, width, frame.height);
    return;
  }
  // A box narrower than the frame image keeps both ends and drops the middle. At width 101 the
  // first 51 columns are followed by the image's last 50, so the right border stays visible.
  const int left = (width + 1) / 2;
  const int right = width - left;
  box_->DrawImage(Columns(frame, 0, left), 0, 0, left, frame.height, 0, 1.0);
  box_->DrawImage(Columns(frame, frame.width - right, right), left, 0, right, frame.height, 0, 1.0);
}

void CInputBar::Layout() {
  // OnCreate makes the body first and gives up without it, so a null body_ means the other parts
  // do not exist either.
  if (body_ == nullptr) return;
  const int w = static_cast<int>(GetWidth());
  const int h = static_cast<int>(GetHeight());
  // GetX and GetY are the centre. A bar 600 wide at x = 400 begins at 100.
  const double left = GetX() - w / 2.0;
  const double top = GetY() - h / 2.0;

  double x = left + kToolLeft;
  for (CImageButton* button : tools_) {
    if (button == nullptr) continue;
    const double width = button->GetWidth();
    // x is the button's centre. Buttons 24 wide stand at 20 and 54 from the left, which puts 10
    // pixels between their edges.
    button->SetPosition(x, top + button->GetHeight() / 2 + kToolTop);
    button->Redraw();
    x += kToolGap + width;
  }

  DrawBody(w, h);

  const int send_width = Image("btnSendChat").width;
  const int quick_width = Image("btnQuickChat").width;
  // A bar 600 wide with a send image of 60 gives a box of 512; a bar too narrow for that gives 0
  // instead of a negative width.
  const int box_width = std::max(w - send_width - kBoxSpare, 0);
  DrawInputBox(box_width);
  // DrawInputBox has just set this height, so it must run before the height is read.
  const int box_height = static_cast<int>(box_->GetHeight());
  const double box_x = left + kBoxLeft + box_width / 2.0;
  const double box_y = top + kBoxTop + box_height / 2.0;
  box_->SetPosition(box_x, box_y);

  // The quick-chat button lies inside the box at its right end, and the field gets the rest. With
  // a box of 512 and a button of 20 the field is 484 wide and its centre 7 left of the box's, so
  // it starts 7 pixels inside the box and ends 2 before the button.
  const int edit_width = std::max(box_width - quick_width - 8, 1);
  const int edit_height = static_cast<int>(edit_->GetHeight());
  edit_->Resize(edit_width, edit_height);
  edit_->SetBackgroundSize(edit_width, edit_height);
  edit_->SetPosition(box_x - quick_width / 2.0 + 3, box_y);

  quick_->SetPosition(left + kBoxLeft + box_width - quick_->GetWidth() / 2 + 1, box_y);
  send_->SetPosition(left + w - send_->GetWidth() / 2 - 10, box_y);
  for (CEntity* part :
       {static_cast<CEntity*>(body_), static_cast<CEntity*>(box_), static_cast<CEntity*>(edit_),
        static_cast<CEntity*>(quick_), static_cast<CEntity*>(send_)}) {
    part->Redraw();
  }
  RecentreSafeBoxDialogs();
}

void CInputBar::InsertText(const char* text) {
  if (edit_ == nullptr) return;
  edit_->AppendText(text);
  // Focus returns to the field, so typing can go on behind the inserted text.
  edit_->SetFocus();
}

void CInputBar::ClearInput() {
  if (edit_ != nullptr) edit_->Clear();
}

void CInputBar::SubmitInput() {
  // Uses the field's own Enter handling, so the text takes the route set by SetSubmitMessage in
  // OnCreate.
  if (edit_ != nullptr) edit_->OnEnter();
}

bool CInputBar::HasText() const { return edit_ != nullptr && edit_->GetTextLength() > 0; }

void CInputBar::AddQuickPhrase(const char* text) {
  if (text == nullptr) return;
  if (menu_ == nullptr) {
    menu_ = new CPopupMenu;
    AddObject(menu_);
    menu_->Create(kMenuWidth, kMenuItemHeight, kMenuFontSize, kMenuColour);
    menu_->SetTopMost();
    menu_->SetFocusable(1);
    menu_->SetZ(kMenuZ);
  }
  // The message below holds a pointer to this stored string, not to the caller's text. The string
  // must therefore stay in place and unchanged as long as the menu can send it, also when more
  // phrases are added.
  const std::string& phrase = phrases_.emplace_back(text);
  const ObjectMessage click =
      MakeObjectMessage(panel_, UIMSG_SUBSYS_QUICK_PHRASE,
                        reinterpret_cast<intptr_t>(phrase.c_str()), menu_->GetId());
  menu_->AddItem(phrase.c_str(), click, kPhraseColour);
}

void CInputBar::ToggleQuickMenu() {
  // Before the first phrase there is no menu, and the call does nothing.
  if (menu_ == nullptr) return;
  if (menu_->IsShown()) {
    menu_->Hide();
    menu_->Redraw();
    return;
  }
  SetFocus(menu_->GetId());
  // Its bottom-right corner on the top-right corner of the quick-chat button.
  menu_->SetPosition(quick_->GetRight() - menu_->GetWidth() / 2,
                     quick_->GetTop() - menu_->GetHeight() / 2);
  menu_->Show();
  menu_->Redraw();
}
