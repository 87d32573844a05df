/*
 * Turns a scroll range into thumb geometry and pointer events back into a position. Layout goes
 * through SetRange, which stores the numbers, sizes the thumb, repaints, then places thumb and
 * buttons; resizing, adding a button and moving the thumb all return to it with the stored values.
 * Events bound in Create arrive in OnMessage, which either switches the thumb's skin frame or
 * computes a position and hands it to MoveTo, which also tells the owner. StartOf and LengthOf
 * hide the axis, so one set of formulas serves both directions.
 */
#include "engine/core/ui/scroll_bar.h"

#include <cmath>

#include "engine/core/canvas/canvas.h"
#include "engine/core/canvas/image_sprite.h"
#include "engine/core/entity/input_state.h"
#include "engine/core/ui/image_button.h"
#include "engine/core/ui/widget_messages.h"

namespace {

constexpr uint32_t kThumbColor = 0x808080;
constexpr uint32_t kTrackColor = 0x808040;
constexpr uint32_t kGripLink = 0x1980A2;
constexpr double kThumbLift = 0.1;
constexpr double kGripLift = 0.5;

}  // namespace

void CScrollBar::Create(int owner_id, int width, int height, int vertical, int32_t extra) {
  owner_id_ = owner_id;
  vertical_ = vertical ? 1 : 0;
  extra_ = extra;
  // Both canvases start at the full size; the thumb gets its real length from the first SetRange
  // with a total other than 0.
  thumb_ = CreateCanvas(width, height, kNoColorKey);
  track_ = CreateCanvas(width, height, kNoColorKey);
  if (thumb_ == nullptr || track_ == nullptr) return;
  thumb_->SetFillColor(kThumbColor);
  // The order must match the consecutive UIMSG_SCROLL_ARROW_ values, since entry i is bound to the
  // hover code plus i. OBJMSG_PRESS at index 2 becomes 80000004 and OBJMSG_DRAG at index 4 becomes
  // 80000006, the thumb drag.
  const int thumb_codes[] = {OBJMSG_POINTER_ENTER, OBJMSG_POINTER_LEAVE, OBJMSG_PRESS, OBJMSG_CLICK,
                             OBJMSG_DRAG};
  for (int i = 0; i < 5; ++i) {
    thumb_->BindEvent(thumb_codes[i], GetId(), UIMSG_SCROLL_ARROW_HOVER + i, 0, 0);
  }
  track_->SetFillColor(kTrackColor);
  track_->BindEvent(OBJMSG_PRESS, GetId(), UIMSG_SCROLL_TRACK_CLICK, 0, 0);
  SetBody(track_, LINK_STANDARD);
  thumb_->SetZ(track_->GetZ() + kThumbLift);
  track_->AddChild(thumb_, LINK_STANDARD_NO_SCALE);
  Redraw();
}

double CScrollBar::StartOf(const CEntity& e) const { return vertical_ ? e.GetTop() : e.GetLeft(); }

double CScrollBar::LengthOf(const CEntity& e) const {
  return vertical_ ? e.GetHeight() : e.GetWidth();
}

ScrollTrack CScrollBar::Track() const {
  if (track_ == nullptr) return {};
  // Only the length is truncated; the start keeps its fraction.
  return {StartOf(*track_), std::trunc(LengthOf(*track_))};
}

int CScrollBar::GetLength() const {
  double length = Track().length;
  for (const CImageButton* button : {first_button_, second_button_}) {
    if (button != nullptr) length += LengthOf(*button);
  }
  return static_cast<int>(length);
}

double CScrollBar::GetThumbLength() const { return thumb_ != nullptr ? LengthOf(*thumb_) : 0; }

void CScrollBar::SetLineStep(double step) {
  if (step > 0) line_step_ = step;
}

// Changes the size along the axis, dropping any fraction, and reads the other size back from the
// thumb. The thumb must exist; SetRange checks that before calling.
void CScrollBar::SetThumbLength(double length) {
  const int along = static_cast<int>(length);
  const int across = static_cast<int>(vertical_ ? thumb_->GetWidth() : thumb_->GetHeight());
  const int width = vertical_ ? across : along, height = vertical_ ? along : across;
  thumb_->Reallocate(width, height);
  thumb_->SetSize(width, height);
}

void CScrollBar::SetRange(double position, double visible, double total, double line_step) {
  // Stored before the test, so a total of 0 still replaces the numbers while the thumb stays as it
  // was. The early return also keeps ScrollThumbLength from dividing by 0.
  range_ = {position, visible, total};
  if (total == 0 || thumb_ == nullptr || track_ == nullptr) return;
  SetLineStep(line_step);
  // The length has to be settled before PlaceThumb, which reads it back from the thumb to work out
  // the position.
  SetThumbLength(ScrollThumbLength(Track(), range_, min_thumb_));
  Redraw();
  PlaceThumb();
  PlaceButtons();
}

void CScrollBar::PlaceThumb() {
  const double length = GetThumbLength();
  // SetPosition takes the centre, so half the length is added: a thumb starting at 45 with length
  // 40 is centred on 65.
  const double centre = ScrollThumbStart(Track(), range_, length) + length / 2;
  if (vertical_) {
    thumb_->SetPosition(track_->GetX(), centre);
  } else {
    thumb_->SetPosition(centre, track_->GetY());
  }
  thumb_->Redraw();
}

void CScrollBar::PlaceButtons() {
  const ScrollTrack track = Track();
  if (first_button_ != nullptr) {
    // The buttons lie outside the track, one before its start and one past its end. With a track
    // from 100 of length 168 and buttons of 16, their centres are 92 and 276.
    const double at = track.start - LengthOf(*first_button_) / 2;
    first_button_->SetPosition(vertical_ ? track_->GetX() : at, vertical_ ? at : track_->GetY());
    first_button_->CEntity::Redraw();
  }
  if (second_button_ != nullptr) {
    const double at = track.start + track.length + LengthOf(*second_button_) / 2;
    second_button_->SetPosition(vertical_ ? track_->GetX() : at, vertical_ ? at : track_->GetY());
    second_button_->CEntity::Redraw();
  }
}

CImageButton* CScrollBar::MakeButton(const ImageInfo& info, int code) {
  auto* button = new CImageButton;
  AddObject(button);
  // Clicks are addressed to the owner, not to the scroll bar, so an arrow moves the thumb only if
  // the owner answers with a new range.
  const ObjectMessage click{owner_id_, code, 0, 0};
  button->Create(info, &click, 0, ENT_ALPHA_HITTEST);
  if (track_ != nullptr) {
    button->SetZ(track_->GetZ() + kThumbLift);
    // A button made while the bar is already on screen has to take over the track's visibility
    // itself.
    if (track_->IsShown()) button->Show();
    track_->AddChild(button, LINK_STANDARD_NO_SCALE);
  }
  return button;
}

void CScrollBar::SetUpButtonImage(const ImageInfo& info) {
  // A call for the other axis, or a second one for the same end, is ignored and the first button
  // stays.
  if (!vertical_ || first_button_ != nullptr) return;
  first_button_ = MakeButton(info, OBJMSG_SCROLL_UP);
  // Passing the stored values again lays the bar out with the new button; -1.0 leaves the line
  // step alone.
  SetRange(range_.position, range_.visible, range_.total, -1.0);
}

void CScrollBar::SetDownButtonImage(const ImageInfo& info) {
  if (!vertical_ || second_button_ != nullptr) return;
  second_button_ = MakeButton(info, OBJMSG_SCROLL_DOWN);
  SetRange(range_.position, range_.visible, range_.total, -1.0);
}

void CScrollBar::SetLeftButtonImage(const ImageInfo& info) {
  if (vertical_ || first_button_ != nullptr) return;
  first_button_ = MakeButton(info, OBJMSG_SCROLL_LEFT);
  SetRange(range_.position, range_.visible, range_.total, -1.0);
}

void CScrollBar::SetRightButtonImage(const ImageInfo& info) {
  if (vertical_ || second_button_ != nullptr) return;
  second_button_ = MakeButton(info, OBJMSG_SCROLL_RIGHT);
  SetRange(range_.position, range_.visible, range_.total, -1.0);
}

void CScrollBar::SetBackImage(const ImageInfo& info) {
  if (track_ == nullptr) return;
  // The colour key replaces the flat colour so that Clear no longer puts it under the skin.
  track_->SetFillColor(kNoColorKey);
  track_skin_ = info;
  Redraw();
}

void CScrollBar::SetThumbImage(const ImageInfo& info) {
  if (thumb_ == nullptr) return;
  thumb_->SetFillColor(kNoColorKey);
  thumb_skin_ = info;
  // The new skin takes the current state's frame, so changing it under the pointer keeps the hover
  // or pressed look.
  thumb_skin_.frame = thumb_state_;
  const int height = static_cast<int>(thumb_->GetHeight());
  thumb_->Reallocate(info.width, height);
  thumb_->SetSize(info.width, height);
  Redraw();
}

void CScrollBar::SetGripImage(const ImageInfo& info) {
  if (thumb_ == nullptr) return;
  if (grip_ != nullptr) {
    // A later call only swaps the picture; the sprite and its link to the thumb stay.
    grip_->SetImage(info, 1);
    return;
  }
  grip_ = CreateSprite(info);
  if (grip_ == nullptr) return;
  grip_->SetPosition(thumb_->GetX(), thumb_->GetY());
  grip_->SetZ(thumb_->GetZ() + kGripLift);
  if (thumb_->IsShown()) grip_->Show();
  thumb_->AddChild(grip_, kGripLink);
  grip_->Redraw();
}

void CScrollBar::SetSize(double width, double height) {
  if (track_ == nullptr) return;
  // The given size covers the whole bar, so the buttons' share is taken off along the axis: height
  // 200 with two buttons of 16 leaves a track of 168. If nothing is left, the old size stays.
  double buttons = 0;
  for (const CImageButton* button : {first_button_, second_button_}) {
    if (button != nullptr) buttons += LengthOf(*button);
  }
  const int w = static_cast<int>(vertical_ ? width : width - buttons);
  const int h = static_cast<int>(vertical_ ? height - buttons : height);
  if (w <= 0 || h <= 0) return;
  track_->Reallocate(w, h);
  track_->SetSize(w, h);
  SetRange(range_.position, range_.visible, range_.total, -1.0);
}

void CScrollBar::Redraw() {
  const auto paint = [this](CCanvas* canvas, const ImageInfo& skin) {
    canvas->Clear();
    // Without a skin the cleared canvas already shows its fill colour, so only a border is added.
    if (skin.record == nullptr) {
      canvas->DrawBorder(0, 1);
    } else if (vertical_) {
      canvas->DrawStretchV(skin);
    } else {
      canvas->DrawStretchH(skin);
    }
  };
  if (track_ != nullptr) paint(track_, track_skin_);
  if (thumb_ != nullptr) paint(thumb_, thumb_skin_);
  CUIObject::Redraw();
}

void CScrollBar::NotifyOwner() {
  // The message carries a pointer to this member array, which the next notice overwrites, so a
  // receiver that needs the values later has to copy them.
  notice_[0] = range_.position;
  notice_[1] = range_.visible;
  notice_[2] = range_.total;
  SendMessage({owner_id_, OBJMSG_SCROLL_POS, 0, reinterpret_cast<intptr_t>(notice_)});
}

// The frame number picks the skin's picture: 0 at rest, 1 under the pointer, 2 pressed.
void CScrollBar::SetThumbState(int frame) {
  thumb_state_ = frame;
  thumb_skin_.frame = frame;
  Redraw();
}

void CScrollBar::MoveTo(double position) {
  // The range is updated before the owner hears of it. SetRange itself sends no notice, so an
  // owner that answers with SetRange starts no loop.
  SetRange(position, range_.visible, range_.total, -1.0);
  NotifyOwner();
}

int CScrollBar::OnMessage(const ObjectMessage& msg) {
  switch (msg.type) {
    case UIMSG_SCROLL_ARROW_HOVER:
    // A release comes from a click on the thumb, so it goes back to the hover frame, not to the
    // resting one.
    case UIMSG_SCROLL_ARROW_RELEASE:
      SetThumbState(1);
      return 0;
    case UIMSG_SCROLL_ARROW_LEAVE:
      SetThumbState(0);
      return 0;
    case UIMSG_SCROLL_ARROW_PRESS:
      SetThumbState(2);
      return 0;
    case UIMSG_SCROLL_THUMB_DRAG: {
      const InputState* state = InputStateOf(msg);
      if (state == nullptr || thumb_ == nullptr || track_ == nullptr) return 0;
      const ScrollTrack track = Track();
      const double pointer = vertical_ ? state->y : state->x;
      // A pointer beyond either end of the track is ignored, and the thumb waits where it is.
      if (pointer < track.start || pointer > track.start + track.length) return 0;
      const double motion = vertical_ ? state->dy : state->dx;
      // The drag is relative: the pointer's motion is added to the thumb's present start, so the
      // thumb does not jump to the pointer when grabbed off centre.
      MoveTo(ScrollDragPosition(track, range_, GetThumbLength(), StartOf(*thumb_) + motion));
      return 0;
    }
    case UIMSG_SCROLL_TRACK_CLICK: {
      const InputState* state = InputStateOf(msg);
      if (state == nullptr || track_ == nullptr) return 0;
      MoveTo(ScrollPressPosition(Track(), range_, vertical_ ? state->y : state->x));
      return 0;
    }
    default:
      return CUIObject::OnMessage(msg);
  }
}
