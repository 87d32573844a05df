/*
 * Builds a fading text box out of one top-most canvas that OnCreate makes the widget's body.
 * SetText sizes the canvas, repaints background and border, then draws the text inside the margin.
 * AttachTo registers event bindings on the owner; OnMessage later receives the resulting show and
 * hide messages, and a show carries the owner's id in p1 so the box is placed before it fades in.
 * Without a canvas the text methods do nothing.
 */
#include "engine/core/ui/tooltip.h"

#include <algorithm>
#include <cstring>

#include "engine/core/canvas/canvas.h"

namespace {

constexpr int kFontSize = 12;
constexpr int kWeight = 400;
constexpr const char* kFace = "宋体";
constexpr uint32_t kBackColor = 0xFFFFFF;
constexpr uint32_t kBorderColor = 0xE7BFC8;

}  // namespace

int CToolTip::OnCreate() {
  canvas_ = CreateCanvas(10, 10, kBackColor);
  if (canvas_ == nullptr) return 0;
  canvas_->SetTopMost();
  canvas_->SetFont(kFontSize, kWeight, kFace);
  canvas_->SetTextColor(0, 1.0);
  SetBody(canvas_, LINK_STANDARD);
  return 0;
}

int CToolTip::FitToText(const char* text, int max_width) {
  if (canvas_ == nullptr) return kMargin;
  TextStyle style;
  canvas_->GetFontBlock(&style);
  // Half the font size per byte, so a two-byte GBK character counts as one full square: 10 bytes
  // at size 12 give 60 pixels. Longer texts are capped at max_width and wrap.
  const int64_t natural = int64_t(std::strlen(text)) * style.size / 2;
  const int width = static_cast<int>(std::min<int64_t>(max_width, natural));
  const int height = canvas_->MeasureText(text, width);
  canvas_->Reallocate(width + 2 * kMargin, height + 2 * kMargin);
  canvas_->SetSize(width + 2 * kMargin, height + 2 * kMargin);
  canvas_->SetMargins(kMargin, kMargin);
  return kMargin;
}

void CToolTip::FillBackground() {
  if (canvas_ == nullptr) return;
  canvas_->Clear();
  canvas_->DrawBorder(kBorderColor, 1);
}

void CToolTip::SetText(const char* text, int max_width) {
  if (canvas_ == nullptr) return;
  if (text == nullptr) text = "";
  const int margin = FitToText(text, max_width);
  FillBackground();
  canvas_->DrawText(margin, margin, text);
  canvas_->Redraw();
}

void CToolTip::AttachTo(CEntity* owner, const char* text, int max_width) {
  if (owner == nullptr) return;
  SetText(text, max_width);
  owner->BindEvent(OBJMSG_POINTER_ENTER, GetId(), OBJMSG_SHOW, owner->GetId(), 0);
  owner->BindEvent(OBJMSG_POINTER_LEAVE, GetId(), OBJMSG_HIDE, 0, 0);
}

void CToolTip::Show(double step, int auto_hide) {
  StopObjectEvents(GetId());
  // Alpha restarts at 0 only from hidden; a show repeated while visible fades on from the current
  // alpha.
  if (!IsShown()) {
    SetAlpha(0);
    CUIObject::Show();
  }
  BeginGroup();
  StartFade(this, step, 1.0, GetMinInterval(), nullptr);
  if (auto_hide) {
    NextGroup();
    StartShow(this, 0, nullptr);
  }
  EndGroup();
  Redraw();
}

void CToolTip::Hide() {
  StopObjectEvents(GetId());
  CUIObject::Hide();
  Redraw();
}

void CToolTip::PlaceNear(CEntity* owner) {
  if (owner == nullptr) return;
  // Half extents, because positions are centres: owner at 100 and a box 60 wide give x = 130, so
  // the box spans 100 to 160.
  const double w = GetWidth() / 2, h = GetHeight() / 2;
  double x = static_cast<int>(owner->GetX() + w);
  double y = static_cast<int>(owner->GetTop() - h);
  const int screen_width = GetScreenWidth();
  if (x + w > screen_width) x = screen_width - w;
  BringToFront();
  // Clamped after the right edge, so a box wider than the screen keeps its left edge visible.
  x = std::max(x, w);
  y = std::max(y, h);
  SetPosition(x, y);
  Redraw();
}

int CToolTip::OnMessage(const ObjectMessage& msg) {
  switch (msg.type) {
    case OBJMSG_SHOW:
      PlaceNear(FindObjectById(static_cast<int>(msg.p1)));
      Show(kShowFadeStep, 0);
      return 1;
    case OBJMSG_HIDE:
      Hide();
      return 1;
    default:
      return CUIObject::OnMessage(msg);
  }
}
