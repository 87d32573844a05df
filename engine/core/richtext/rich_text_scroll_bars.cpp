// The scroll bars of a rich text box: a vertical bar, or a horizontal one in horizontal
// mode, shown only while the content overflows the view.
#include "engine/core/canvas/canvas.h"
#include "engine/core/gamecore/core_settings.h"
#include "engine/core/objmod/object_module.h"
#include "engine/core/richtext/rich_text_box.h"
#include "engine/core/ui/scroll_bar.h"

namespace {

// Creates one scroll bar for the box's direction and keeps it hidden until the content overflows
// the view. UpdateScrollBars, run at the end of a redraw, compares the two sizes, shows or hides
// the bar and passes it the range. A change in visibility goes through Resize, which takes the
// bar's thickness off the text area or gives it back. That leads to another redraw, so a flag
// keeps the update from entering itself.
constexpr double kBarLift = 0.2;
// Just a starting length: PlaceScrollBar stretches the bar along the box once it is shown.
constexpr int kBarLength = 100;
constexpr uint32_t kBarLink =
    LINK_DELETE | LINK_ROTATE | LINK_REDRAW | LINK_SIZE | LINK_AUTOHIDE | LINK_Z | LINK_MOVE;

// The string settings naming a bar's images.
struct BarSkin {
  int back, thumb, grip, first_button, second_button;
};
constexpr BarSkin kVerticalSkin = {CORECFG_SCROLLBAR_VERT_BACK, CORECFG_SCROLLBAR_VERT_BTN,
                                   CORECFG_SCROLLBAR_VERT_PATTERN, CORECFG_SCROLLBAR_VERT_UP_BTN,
                                   CORECFG_SCROLLBAR_VERT_DOWN_BTN};
constexpr BarSkin kHorizontalSkin = {
    CORECFG_SCROLLBAR_HORZ_BACK, CORECFG_SCROLLBAR_HORZ_BTN, CORECFG_SCROLLBAR_HORZ_PATTERN,
    CORECFG_SCROLLBAR_HORZ_LEFT_BTN, CORECFG_SCROLLBAR_HORZ_RIGHT_BTN};

}  // namespace

void CRichTextBox::CreateScrollBars() {
  CObjectModule* objects = GetObjectModule();
  // The bar is attached to the background, so the canvases must exist first. A second call keeps
  // the existing bar.
  if (objects == nullptr || background_ == nullptr || bar_ != nullptr) return;
  const bool horizontal = content_.IsHorizontal();
  const BarSkin& skin = horizontal ? kHorizontalSkin : kVerticalSkin;
  auto image = [this](int setting) {
    ImageInfo info;
    const char* name = GetStringValue(setting);
    // A missing or empty setting leaves the image info at its defaults.
    if (name != nullptr && *name != 0) GetImageInfo(&info, name, 0);
    return info;
  };
  const ImageInfo back = image(skin.back);
  bar_ = new CScrollBar;
  objects->AddObject(bar_, this);
  // The back image's narrow side sets the bar's thickness, which BarThickness later reads back
  // from the bar.
  bar_->Create(GetId(), horizontal ? kBarLength : back.width, horizontal ? back.height : kBarLength,
               horizontal ? 0 : 1, 0);
  bar_->SetBackImage(back);
  bar_->SetThumbImage(image(skin.thumb));
  bar_->SetGripImage(image(skin.grip));
  if (horizontal) {
    bar_->SetLeftButtonImage(image(skin.first_button));
    bar_->SetRightButtonImage(image(skin.second_button));
  } else {
    bar_->SetUpButtonImage(image(skin.first_button));
    bar_->SetDownButtonImage(image(skin.second_button));
  }
  bar_->Hide();
  bar_shown_ = false;
  background_->AddChild(bar_, kBarLink);
}

void CRichTextBox::DestroyScrollBars() {
  if (bar_ == nullptr) return;
  // Saved because the flag must be false before Resize runs; the text area then gets the bar's
  // strip back.
  const bool was_shown = bar_shown_;
  DestroyObject(bar_, 0);
  bar_ = nullptr;
  bar_shown_ = false;
  if (was_shown) Resize(static_cast<int>(GetWidth()), static_cast<int>(GetHeight()));
}

int CRichTextBox::BarThickness() const {
  if (bar_ == nullptr) return 0;
  return static_cast<int>(content_.IsHorizontal() ? bar_->GetHeight() : bar_->GetWidth());
}

// Takes the outer box size, bar included. Positions are centres: with left 0, width 200 and
// thickness 16, a vertical bar is centred at 192 and covers 184 to 200.
void CRichTextBox::PlaceScrollBar(int width, int height) {
  if (bar_ == nullptr || !bar_shown_) return;
  const double left = GetLeft();
  const double top = GetTop();
  const int thickness = BarThickness();
  if (content_.IsHorizontal()) {
    bar_->SetSize(width, thickness);
    bar_->SetPosition(left + width * 0.5, top + height - thickness * 0.5);
  } else {
    bar_->SetSize(thickness, height);
    bar_->SetPosition(left + width - thickness * 0.5, top + height * 0.5);
  }
}

void CRichTextBox::UpdateScrollBars() {
  // Resize redraws, and Redraw calls back here; in_bar_update_ ends that loop.
  if ((flags_ & RTB_SCROLLBARS) == 0 || bar_ == nullptr || in_bar_update_) return;
  in_bar_update_ = true;
  const bool horizontal = content_.IsHorizontal();
  const int total = horizontal ? content_.GetContentWidth() : content_.GetContentHeight();
  const int visible = horizontal ? GetViewWidth() : GetViewHeight();
  // The content's top need not be zero, so the bar gets the distance from it. OBJMSG_SCROLL_POS
  // adds the top again.
  const int position = horizontal ? scroll_x_ : scroll_y_ - content_.GetContentTop();
  const int line = content_.Style().size;
  const int outer_w = static_cast<int>(GetWidth());
  const int outer_h = static_cast<int>(GetHeight());
  if (total <= visible) {
    if (bar_shown_) {
      bar_->Hide();
      // Cleared before Resize, which reads it to decide whether to subtract the bar.
      bar_shown_ = false;
      Resize(outer_w, outer_h);
    }
    // A visible part equal to the total describes content that fits completely.
    bar_->SetRange(0, total, total, line);
  } else {
    if (!bar_shown_) {
      // The depth is taken from the background at each showing, as the box may have changed depth
      // while the bar was hidden.
      bar_->SetZ(background_->GetZ() + kBarLift);
      bar_->Show();
      bar_shown_ = true;
      Resize(outer_w, outer_h);
    }
    bar_->SetRange(position, visible, total, line);
  }
  in_bar_update_ = false;
}
