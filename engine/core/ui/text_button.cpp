/*
 * Draws a push button as text on a single canvas and turns pointer events into a click message for
 * its owner. Create makes the canvas the button's body and binds its pointer events to come back
 * to this object as messages. OnMessage hands those to the handlers, which repaint the canvas
 * through DrawState, and a click that counts sends the message stored by Create. Until a canvas
 * exists, drawing does nothing.
 */
#include "engine/core/ui/text_button.h"

#include "engine/core/canvas/canvas.h"
#include "engine/core/entity/input_state.h"
#include "engine/core/ui/button_cursor.h"

namespace {

constexpr double kPressedShade = 0.5;
constexpr double kDisabledShade = 0.3;

// Masking off the top byte keeps the subtraction from going below zero: 0xFF0080 becomes 0x00FF7F.
uint32_t Inverse(uint32_t color) { return 0xFFFFFF - (color & 0xFFFFFF); }

}  // namespace

CCanvas* CTextButton::Create(const char* text, int width, int height, int font_size,
                             uint32_t fill_color, uint32_t border_color,
                             const ObjectMessage* click) {
  fill_color_ = fill_color;
  border_color_ = border_color;
  // A null text becomes an empty caption, since a std::string must not be built from null.
  caption_ = text != nullptr ? text : "";
  font_size_ = font_size;
  canvas_ = CreateCanvas(width, height, fill_color);
  if (canvas_ == nullptr) return nullptr;
  canvas_->DrawBorder(border_color, 1);
  canvas_->SetTopMost();
  canvas_->EnableInput(1);
  canvas_->Redraw();
  SetBody(canvas_, LINK_STANDARD);
  // Each event is sent back under its own code, so OnMessage can switch on the same constants.
  for (int code : {OBJMSG_POINTER_ENTER, OBJMSG_POINTER_LEAVE, OBJMSG_PRESS, OBJMSG_CLICK}) {
    canvas_->BindEvent(code, GetId(), code, 0, 0);
  }
  // A null click leaves click_ as it was; a type of 0 there means that OnClick sends nothing.
  if (click != nullptr) click_ = *click;
  DrawState(kNormal);
  return canvas_;
}

void CTextButton::DrawState(int state) {
  if (canvas_ == nullptr) return;
  // Starts from a clean fill, because Tint works on what is already drawn and would otherwise
  // darken further with each repaint.
  canvas_->Clear();
  const auto caption = [&] { canvas_->DrawTextFit(caption_.c_str(), font_size_, 0, 0); };
  switch (state) {
    case kNormal:
      canvas_->DrawBorder(border_color_, 1);
      caption();
      break;
    case kHover:
      canvas_->DrawBorder(Inverse(border_color_), 1);
      caption();
      break;
    case kPressed:
      caption();
      // The order matters: the tint darkens fill and caption, and the border drawn after it keeps
      // its full inverse colour. In the disabled state the tint comes last, so the border is
      // dimmed too.
      canvas_->Tint(0, kPressedShade);
      canvas_->DrawBorder(Inverse(border_color_), 1);
      break;
    case kDisabled:
      caption();
      canvas_->DrawBorder(border_color_, 1);
      canvas_->Tint(0, kDisabledShade);
      break;
    default:
      break;
  }
  canvas_->Redraw();
}

int CTextButton::OnEnter() {
  // A disabled button keeps its disabled look when the pointer passes over it.
  if (!IsInputEnabled()) return 0;
  DrawState(kHover);
  if (hand_cursor_) ShowHoverCursor();
  return 0;
}

int CTextButton::OnLeave() {
  if (!IsInputEnabled()) return 0;
  DrawState(kNormal);
  if (hand_cursor_) ShowNormalCursor();
  return 0;
}

int CTextButton::OnPress() {
  if (IsInputEnabled()) DrawState(kPressed);
  return 0;
}

int CTextButton::OnClick() {
  // Drawn before the message goes out, so whatever the receiver does to the button's look is not
  // painted over here.
  DrawState(kHover);
  if (click_.type != 0) SendMessage(click_);
  return 0;
}

void CTextButton::SetTextColor(uint32_t color) {
  // The colour is kept by the canvas and not by the button, so a call before Create leaves no
  // trace.
  if (canvas_ != nullptr) canvas_->SetTextColor(color, 1.0);
  DrawState(kNormal);
}

void CTextButton::SetText(const char* text) {
  caption_ = text != nullptr ? text : "";
  DrawState(kNormal);
}

void CTextButton::ShowHoverCursor() { ShowButtonCursor(*this, true); }
void CTextButton::ShowNormalCursor() { ShowButtonCursor(*this, false); }

int CTextButton::OnMessage(const ObjectMessage& msg) {
  const auto* state = InputStateOf(msg);
  switch (msg.type) {
    case OBJMSG_POINTER_ENTER:
      return OnEnter();
    case OBJMSG_POINTER_LEAVE:
      return OnLeave();
    case OBJMSG_PRESS:
      return OnPress();
    case OBJMSG_CLICK:
      // The pointer must still be on the canvas when the click arrives, and the message must carry
      // an input state to check that with.
      if (state != nullptr && canvas_ != nullptr && IsInputEnabled() &&
          canvas_->HitTest(state->x, state->y)) {
        OnClick();
      }
      return 0;
    case OBJMSG_ENABLED:
      if (canvas_ == nullptr) return 0;
      canvas_->EnableInput(1);
      // The pointer may already be resting on the button, so the look is taken from the current
      // hovered id instead of waiting for an enter event.
      DrawState(GetInputState(nullptr).hovered_id == canvas_->GetId() ? kHover : kNormal);
      return 0;
    case OBJMSG_DISABLED:
      if (canvas_ == nullptr) return 0;
      // Input goes off first, so that a later leave event is ignored by OnLeave and the disabled
      // look stays.
      canvas_->EnableInput(0);
      DrawState(kDisabled);
      return 0;
    default:
      return CUIObject::OnMessage(msg);
  }
}
