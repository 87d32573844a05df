/*
 * Draws a narrow bar with an arrow that toggles the side panel. OnCreate makes one canvas for the
 * background and one for the arrow, and binds the arrow's pointer events to messages for the bar
 * itself. OnMessage turns these into a lit or plain arrow, a sound, or a click that flips
 * collapsed_ and has the game frame lay itself out again. Layout places both canvases at the same
 * centre, and collapsed_ picks the arrow image whenever it is drawn.
 */
#include "frame/panels/splitter_bar.h"

#include "engine/core/canvas/canvas.h"
#include "frame/app/platform_app.h"
#include "frame/gameframe/game_frame.h"

namespace {

constexpr const char* kBackgroundImage = "左右分隔条_bg";
constexpr const char* kArrowRight = "箭头右";  // while the side panel is shown
constexpr const char* kArrowLeft = "箭头左";   // while it is hidden
constexpr double kArrowLift = 0.001;
constexpr int kBackgroundHeight = 10;  // until the first layout

}  // namespace

int CSplitterBar::OnCreate() {
  SetName("SplitterBar");
  ImageInfo arrow;
  GetImageInfo(&arrow, kArrowRight, 0);
  // An arrow image without a usable size falls back to 6 x 85, so there is still an area to click.
  const int width = arrow.width < 1 ? kDefaultArrowWidth : arrow.width;
  const int height = arrow.height <= 0 ? kDefaultArrowHeight : arrow.height;
  background_ = CreateCanvas(width, kBackgroundHeight, kNoColorKey);
  if (background_ != nullptr) {
    SetBody(background_, LINK_STANDARD);
    background_->Show();
  }
  arrow_ = CreateCanvas(width, height, kNoColorKey);
  if (arrow_ != nullptr) {
    const int self = GetId();
    arrow_->BindEvent(OBJMSG_PRESS, self, UIMSG_SPLIT_CLICK, 0, 0);
    arrow_->BindEvent(OBJMSG_POINTER_ENTER, self, UIMSG_SPLIT_HOVER, 0, 0);
    arrow_->BindEvent(OBJMSG_POINTER_LEAVE, self, UIMSG_SPLIT_LEAVE, 0, 0);
    arrow_->Show();
    DrawArrow(0);
  }
  return 0;
}

void CSplitterBar::Layout(int width, int height, int x, int y) {
  if (background_ != nullptr) {
    background_->Reallocate(width, height);
    background_->SetSize(width, height);
    background_->SetPosition(x, y);
    background_->Redraw();
  }
  if (arrow_ != nullptr) {
    // The arrow shares the bar's centre, so it gets a slightly higher depth than the bar to stay
    // above the background.
    arrow_->SetZ(GetZ() + kArrowLift);
    arrow_->SetPosition(x, y);
    arrow_->Redraw();
  }
  Redraw();
}

void CSplitterBar::Redraw() {
  if (background_ != nullptr) {
    background_->Clear();
    ImageInfo image;
    background_->DrawImage(GetImageInfo(&image, kBackgroundImage, 0), 0, 0, 0, 0, 0, 1);
    background_->Redraw();
  }
  DrawArrow(0);
}

const char* CSplitterBar::ArrowImage() const { return collapsed_ ? kArrowLeft : kArrowRight; }

void CSplitterBar::DrawArrow(int frame) {
  if (arrow_ == nullptr) return;
  arrow_->Clear();
  ImageInfo image;
  arrow_->DrawImage(GetImageInfo(&image, ArrowImage(), frame), 0, 0, 0, 0, 0, 1);
  arrow_->Redraw();
}

int CSplitterBar::OnMessage(const ObjectMessage& msg) {
  switch (msg.type) {
    case UIMSG_SPLIT_HOVER:
      DrawArrow(1);
      PlaySound("SndTouchButton", 1, nullptr);
      return 1;
    case UIMSG_SPLIT_LEAVE:
      DrawArrow(0);
      return 1;
    case UIMSG_SPLIT_CLICK: {
      PlaySound("SndHitButton", 1, nullptr);
      collapsed_ = collapsed_ ? 0 : 1;
      DrawArrow(0);
      CPlatformApp* app = GetPlatformApp();
      if (CGameFrame* frame = app != nullptr ? app->GetGameFrame() : nullptr) {
        // The state is already flipped here, so 1 means the panel is to vanish and gets width 0.
        // The width is set before RecalcLayout so that the new layout works with it.
        frame->SetSidePanelWidth(collapsed_ ? 0 : frame->GetDefaultSidePanelWidth());
        frame->RecalcLayout();
      }
      DrawArrow(0);
      return 1;
    }
    default:
      return CUIObject::OnMessage(msg);
  }
}
