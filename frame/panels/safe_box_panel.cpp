/*
 * Supplies the common building blocks of the safe-box dialogs: frame and title, body canvas,
 * buttons, labels and messages. BuildPanel has to run first, since the content measurements that
 * place the canvas and the buttons come from the frame it creates. New parts are positioned and
 * then tied to the panel by Attach, and button clicks return to the panel as messages addressed to
 * its own id.
 */
#include "frame/panels/safe_box_panel.h"

#include <algorithm>

#include "engine/core/canvas/canvas.h"
#include "engine/core/ui/image_button.h"
#include "frame/app/platform_app.h"

namespace {

constexpr const char* kTemplate = "系统信息框模板";
constexpr const char* kButtonImage = "系统通知框_按钮";
constexpr const char* kCloseImage = "系统信息框_关闭";
constexpr uint32_t kTransparent = 0xFF00FF;
constexpr uint32_t kContentColour = 0xF7F1EA;
constexpr int kTitleX = 5, kTitleY = 6, kTitleSize = 12;
constexpr int kButtonGap = 12;                 // each button's inner edge from the middle
constexpr int kCloseRight = 7, kCloseTop = 1;  // the close button from the frame's corner

}  // namespace

void CSafeBoxPanel::SetTitle(const char* text) {
  title_ = text != nullptr ? text : "";
  DrawTitle();
}

void CSafeBoxPanel::DrawTitle() {
  CCanvas* canvas = GetTitleCanvas();
  if (canvas == nullptr) return;
  canvas->Clear();
  canvas->SetFont(kTitleSize, 400, kFace);
  canvas->DrawText(kTitleX, kTitleY, title_.c_str());
  canvas->Redraw();
}

// Hides without destroying, so the parts and fields are still there for the next opening.
void CSafeBoxPanel::OnCancel() {
  Hide();
  Redraw();
}

void CSafeBoxPanel::CentreOnScreen() {
  SetPosition(GetScreenWidth() / 2.0, GetScreenHeight() / 2.0);
  CSkinPanel::Show();  // the entity's showing, never a dialog's building
  Redraw();
}

void CSafeBoxPanel::BuildPanel(int content_width, int content_height, const char* title) {
  // The frame is frame 1 and the centre frame 0; a template of one frame is the frame alone,
  // around the message boxes' content colour.
  ImageInfo first;
  GetImageInfo(&first, kTemplate, 0);
  // A missing record also takes the single-frame branch; the null test must come before the frame
  // count is read.
  if (first.record != nullptr && first.record->frame_count > 1) {
    ImageInfo frame;
    GetImageInfo(&frame, kTemplate, 1);
    Create(frame, first, content_width, content_height);
  } else {
    CreateWithKey(first, kContentColour, content_width, content_height);
  }
  SetTitle(title);
}

// The frame canvas's corner plus the content rectangle's offset; without a frame the panel's own
// edge stands in.
double CSafeBoxPanel::ContentLeft() const {
  const CCanvas* frame = GetFrameCanvas();
  return frame != nullptr ? frame->GetLeft() + GetContentRect().left : GetLeft();
}

double CSafeBoxPanel::ContentTop() const {
  const CCanvas* frame = GetFrameCanvas();
  return frame != nullptr ? frame->GetTop() + GetContentRect().top : GetTop();
}

int CSafeBoxPanel::ContentWidth() const { return RectWidth(GetContentRect()); }
int CSafeBoxPanel::ContentHeight() const { return RectHeight(GetContentRect()); }
double CSafeBoxPanel::ContentCentreX() const { return ContentLeft() + ContentWidth() / 2.0; }

// dw and dh enlarge the canvas beyond the content, half on each side because it is centred. On
// failure canvas_ is left as it was, so drawing code has to test it.
CCanvas* CSafeBoxPanel::MakeBodyCanvas(int dw, int dh) {
  const int width = std::max(ContentWidth() + dw, 1), height = std::max(ContentHeight() + dh, 1);
  CCanvas* canvas = CreateCanvas(width, height, kTransparent);
  if (canvas == nullptr) return nullptr;
  canvas->SetTextColor(0);
  canvas->SetPosition(ContentCentreX(), ContentTop() + ContentHeight() / 2.0);
  SetContentObject(canvas);
  canvas_ = canvas;
  return canvas;
}

// The depth comes from the panel's current Z, and the part is shown here only when the panel
// already is. Callers in this file place a part before attaching it.
void CSafeBoxPanel::Attach(CEntity* part) {
  if (part == nullptr) return;
  part->SetZ(GetZ() + kPartLift);
  if (IsShown()) part->Show();
  AddChild(part, LINK_STANDARD_NO_SCALE);
  part->Redraw();
}

// The button comes back unplaced and unattached; the caller has to do both. Its click is addressed
// to this panel, so type arrives in the panel's OnMessage.
CImageButton* CSafeBoxPanel::MakeButton(const char* image, const char* caption, int32_t type) {
  auto* button = new CImageButton;
  AddObject(button);
  ImageInfo info;
  GetImageInfo(&info, image, 0);
  const ObjectMessage click = ToSelf(type);
  button->Create(info, &click, 0, ENT_ALPHA_HITTEST);
  button->SetStateSound(CImageButton::kSoundEnter, "SndTouchButton");
  button->SetStateSound(CImageButton::kSoundPress, "SndHitButton");
  if (caption != nullptr) button->DrawCaption(caption, kCaptionColour, 12);
  return button;
}

void CSafeBoxPanel::MakeOkCancel(int32_t ok, int32_t cancel, double y) {
  ok_ = MakeButton(kButtonImage, "确定", ok);
  cancel_ = MakeButton(kButtonImage, "取消", cancel);
  // The OK button's width serves for both, as they share one image. At 80 wide the centres lie 52
  // from the middle, leaving 24 between the buttons.
  const double half = kButtonGap + ok_->GetWidth() / 2;
  ok_->SetPosition(ContentCentreX() - half, y);
  cancel_->SetPosition(ContentCentreX() + half, y);
  Attach(ok_);
  Attach(cancel_);
}

void CSafeBoxPanel::MakeCloseButton(int32_t type) {
  close_ = MakeButton(kCloseImage, nullptr, type);
  const CCanvas* frame = GetFrameCanvas();
  if (frame != nullptr) {
    close_->SetPosition(frame->GetRight() - kCloseRight - close_->GetWidth() / 2,
                        frame->GetTop() + kCloseTop + close_->GetHeight() / 2);
  }
  Attach(close_);
}

void CSafeBoxPanel::DrawLabel(CCanvas* canvas, int x, int y, const char* text, int size, int weight,
                              int spacing) {
  canvas->SetFont(size, weight, kFace);
  canvas->SetTextColor(0);
  canvas->SetSpacing(spacing, 4);
  canvas->DrawText(x, y, text);
}

void CSafeBoxPanel::DrawRule(CCanvas* canvas, int y) {
  // Lines take the text colour, so it is changed for the rule and then put back to 0 for later
  // text.
  canvas->SetTextColor(kLineColour);
  canvas->DrawLine(0, y, canvas->GetSurfaceWidth(), y);
  canvas->SetTextColor(0);
}

void CSafeBoxPanel::ShowBox(const char* text, const ObjectMessage* ok, int flags) {
  if (CPlatformApp* app = GetPlatformApp()) {
    app->ShowMessageBox(text, ok, nullptr, kBoxSeconds, flags, kBoxFace);
  }
}

ObjectMessage CSafeBoxPanel::ToSelf(int32_t type) const { return MakeObjectMessage(GetId(), type); }

// The message carries the target's own id, not the sender's; the result is 0 when nothing has the
// name.
int CSafeBoxPanel::SendToNamed(const char* name, int32_t type, intptr_t p1, intptr_t p2) {
  CEntity* target = FindObjectByName(name);
  if (target == nullptr) return 0;
  return target->SendMessage(MakeObjectMessage(target->GetId(), type, p1, p2));
}

void CSafeBoxPanel::Busy(const char* text) {
  // The flag follows the pointer, not the length: an empty text still passes 1, and only null
  // passes 0.
  if (CPlatformApp* app = GetPlatformApp()) app->ShowStatusText(text, text != nullptr ? 1 : 0);
}
