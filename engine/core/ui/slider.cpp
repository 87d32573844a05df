/*
 * Shows a value from 0 to 1 as the left part of a bar image, with an optional knob at the filled
 * edge. Direct setting, animation steps, drags and track presses all write value_ and then call
 * Redraw, which limits it and repaints. Animation runs on delayed messages the slider sends
 * itself, told apart by a serial number. Dragging needs Create, then SetKnob, then EnableDragging,
 * since events are bound to parts that already exist. The owner hears each drag motion as a scroll
 * notice and the end of a drag or a press as a value change.
 */
#include "engine/core/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/canvas/canvas.h"
#include "engine/core/canvas/image_sprite.h"
#include "engine/core/entity/input_state.h"
#include "engine/core/gamecore/core_settings.h"
#include "engine/core/ui/widget_messages.h"

namespace {

constexpr double kKnobLift = 0.01;
constexpr const char* kLabelFace = "宋体";
constexpr int kLabelWeight = 400;
constexpr uint32_t kSerialJump = 100;

double Clamp01(double v) { return v >= 0 ? std::min(v, 1.0) : 0.0; }  // NaN: 0

}  // namespace

void CSlider::Create(const ImageInfo& track, const ImageInfo& bar, double value) {
  track_ = CreateSprite(track);
  if (track_ == nullptr) return;
  SetBody(track_, LINK_STANDARD);
  bar_image_ = bar;
  bar_ = CreateCanvas(bar.width, bar.height, kNoColorKey);
  if (bar_ != nullptr) {
    bar_->SetPosition(track_->GetX(), track_->GetY());
    bar_->SetZ(track_->GetZ());
    track_->AddChild(bar_, LINK_STANDARD);
  }
  SetValue(value);
}

void CSlider::StartKnobLoop() {
  if (knob_ != nullptr && IsShown()) StartFrameAnimation(knob_, 0, -1, 0, 0, nullptr);
}

void CSlider::SetKnob(const ImageInfo& knob, int owner_id) {
  if (knob_ != nullptr) {
    knob_->SetImage(knob, 1);
  } else {
    knob_ = CreateSprite(knob);
    if (knob_ == nullptr) return;
  }
  if (bar_ != nullptr) knob_->SetZ(bar_->GetZ() + kKnobLift);
  if (IsShown()) {
    knob_->Show();
    // The knob's running events are stopped before its loop starts, so a second call does not
    // stack another loop on the first.
    StopObjectEvents(knob_->GetId());
    StartKnobLoop();
  }
  knob_->Redraw();
  if (track_ != nullptr) track_->AddChild(knob_, LINK_STANDARD);
  owner_id_ = owner_id;
  Redraw();
}

void CSlider::EnableDragging(int on) {
  if (knob_ == nullptr) return;
  if (on) {
    knob_->BindEvent(OBJMSG_DRAG, GetId(), UIMSG_SLIDER_DRAG, 0, 0);
    knob_->BindEvent(OBJMSG_CLICK, GetId(), UIMSG_SLIDER_DRAG_END, 0, 0);
    // The bar lies on the track, so both are bound and a press on either one sets the value.
    for (CEntity* part : {static_cast<CEntity*>(bar_), static_cast<CEntity*>(track_)}) {
      if (part != nullptr) part->BindEvent(OBJMSG_PRESS, GetId(), UIMSG_SLIDER_TRACK_PRESS, 0, 0);
    }
    return;
  }
  knob_->RemoveEventHandler(OBJMSG_DRAG);
  knob_->RemoveEventHandler(OBJMSG_CLICK);
  for (CEntity* part : {static_cast<CEntity*>(bar_), static_cast<CEntity*>(track_)}) {
    if (part != nullptr) part->RemoveEventHandler(OBJMSG_PRESS);
  }
}

void CSlider::SetValue(double value) {
  // While the user holds the knob, values set from outside are dropped so they cannot pull it away
  // from the pointer.
  if (dragging_) return;
  value_ = value > 1.0 ? 1.0 : value;
  Redraw();
  // A value set directly also discards the completion message left by an earlier AnimateTo.
  done_ = {};
}

void CSlider::AnimateTo(double target, double step, uint32_t interval, const ObjectMessage* done) {
  done_ = done != nullptr ? *done : ObjectMessage{};
  step_ = std::fabs(step);
  // Direction comes from the target, so the step's sign is dropped. A step of 0 or NaN would never
  // reach the target and gives way to the default.
  if (step_ == 0 || std::isnan(step_)) step_ = kDefaultStep;
  target_ = Clamp01(target);
  interval_ = interval;
  // The jump outdates step messages still waiting from an earlier run: if the serial goes from 5
  // to 105, a late message carrying 5 no longer matches and is ignored.
  serial_ += kSerialJump;
  ScheduleStep();
}

void CSlider::ScheduleStep() {
  const ObjectMessage step{GetId(), UIMSG_SLIDER_STEP, static_cast<intptr_t>(serial_), 0};
  StartDelayOn(this, interval_, &step);
}

void CSlider::Redraw() {
  // SetValue cuts only values above 1; anything below 0, and NaN, becomes 0 here.
  value_ = Clamp01(value_);
  if (bar_ != nullptr) {
    bar_->Clear();
    // The fill is uncovered, not scaled, because source and target get the same width. A bar of
    // 150 at value 0.5 shows its first 75 pixels, and fractions are dropped.
    const int w = static_cast<int>(bar_image_.width * value_);
    if (w > 0 && bar_image_.record != nullptr) {
      ImageInfo part = bar_image_;
      part.width = w;
      bar_->DrawImage(part, 0, 0, w, bar_->GetSurfaceHeight(), 0, 1.0);
    }
    if (knob_ != nullptr) {
      knob_->SetPosition(bar_->GetLeft() + w, bar_->GetY());
      knob_->Redraw();
    }
  }
  CUIObject::Redraw();
}

CCanvas* CSlider::CreateLabelCanvas() {
  if (bar_ == nullptr) return nullptr;
  CCanvas* label = CreateCanvas(bar_->GetSurfaceWidth(), bar_->GetSurfaceHeight(), kNoColorKey);
  if (label == nullptr) return nullptr;
  label->SetSize(bar_->GetWidth(), bar_->GetHeight());
  label->SetZ(bar_->GetZ());
  label->SetPosition(GetX(), GetY());
  const int setting = GetIntValue(CORECFG_TEXT_FONT_SIZE);
  // The configured size is capped at two thirds of the label's height: a setting of 14 on a
  // surface 18 high becomes 12.
  const int size = std::min(setting, label->GetSurfaceHeight() * 2 / 3);
  label->SetFont(size, kLabelWeight, kLabelFace);
  if (bar_->IsShown()) label->Show();
  bar_->AddChild(label, LINK_STANDARD);
  label_ = label;
  return label;
}

CCanvas* CSlider::GetLabelCanvas() { return label_ != nullptr ? label_ : CreateLabelCanvas(); }

void CSlider::SetLabel(const char* text, uint32_t color, int font_size) {
  CCanvas* label = GetLabelCanvas();
  if (label == nullptr) return;
  // The font is saved and put back, so a size given for one text does not carry over to the next;
  // the colour does stay.
  TextStyle before;
  label->GetFontBlock(&before);
  if (font_size != 0) label->SetFont(font_size, kLabelWeight, kLabelFace);
  label->SetTextColor(color, 1.0);
  label->Clear();
  label->DrawTextCentered(label->GetSurfaceWidth() / 2, label->GetSurfaceHeight() / 2,
                          text != nullptr ? text : "");
  if (font_size != 0) label->SetFont(before.size, before.weight, before.face);
  label->Redraw();
}

void CSlider::Show() {
  // The base call comes first because StartKnobLoop does nothing while the slider is hidden.
  CUIObject::Show();
  if (knob_ != nullptr) {
    StopObjectEvents(knob_->GetId());
    StartKnobLoop();
  }
}

void CSlider::Hide() {
  if (knob_ != nullptr) StopObjectEvents(knob_->GetId());
  CUIObject::Hide();
}

double CSlider::ClampToBar(double x) const {
  // std::clamp requires the lower bound not to exceed the upper, which the max guarantees. The bar
  // must exist.
  return std::clamp(x, bar_->GetLeft(), std::max(bar_->GetLeft(), bar_->GetRight()));
}

double CSlider::ValueAt(double x) const {
  const double width = bar_->GetWidth();
  return width > 0 ? (x - bar_->GetLeft()) / width : 0.0;
}

void CSlider::NotifyValue() {
  // The message points at value_ itself, so a receiver that reads it later sees the value of that
  // moment.
  SendMessage({owner_id_, OBJMSG_VALUE_CHANGED, reinterpret_cast<intptr_t>(&value_), 0});
}

int CSlider::OnMessage(const ObjectMessage& msg) {
  switch (msg.type) {
    case UIMSG_SLIDER_DRAG: {
      if (InputStateOf(msg) == nullptr || bar_ == nullptr || knob_ == nullptr) return 1;
      dragging_ = true;
      // The knob's own position plus the motion, held within the bar. With the bar from 100 to
      // 300, the knob at 150 and a motion of 10, x is 160, the value 0.3 and the notice 60, 0,
      // 200.
      const double x = ClampToBar(knob_->GetX() + InputStateOf(msg)->dx);
      value_ = ValueAt(x);
      Redraw();
      notice_[0] = x - bar_->GetLeft();
      notice_[1] = 0.0;
      notice_[2] = bar_->GetWidth();
      SendMessage({owner_id_, OBJMSG_SCROLL_POS, reinterpret_cast<intptr_t>(notice_), 0});
      return 1;
    }
    case UIMSG_SLIDER_STEP:
      if (static_cast<uint64_t>(msg.p1) != serial_) return 1;
      // A full step is taken while at least one remains, otherwise the value lands exactly on the
      // target. From 0 to 0.25 by 0.1 it goes 0.1, 0.2, 0.25, and the last branch schedules
      // nothing more.
      if (std::fabs(value_ - target_) >= step_) {
        value_ += value_ >= target_ ? -step_ : step_;
        Redraw();
        ++serial_;
        ScheduleStep();
        return 1;
      }
      value_ = target_;
      Redraw();
      if (done_.type != 0) {
        // The message is copied and cleared before sending, so a receiver that starts a new
        // animation from it keeps its own completion message.
        const ObjectMessage done = done_;
        done_ = {};
        SendMessage(done);
      }
      return 1;
    case UIMSG_SLIDER_DRAG_END:
      // Cleared before the owner is told, so SetValue is accepted again when it reacts.
      dragging_ = false;
      NotifyValue();
      return 1;
    case UIMSG_SLIDER_TRACK_PRESS:
      if (InputStateOf(msg) == nullptr || bar_ == nullptr) return 1;
      value_ = ValueAt(ClampToBar(InputStateOf(msg)->x));
      Redraw();
      NotifyValue();
      return 1;
    default:
      return CUIObject::OnMessage(msg);
  }
}
