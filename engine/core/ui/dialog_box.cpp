/*
 * Puts a canvas, up to two buttons and a countdown label under one object and turns their messages
 * into a single answer. The buttons and the timer address the box itself with internal codes, and
 * OnMessage swaps these for the caller's messages kept in ok_ and cancel_. Create arms the first
 * tick, and each tick that lowers the count arms the next. An answer ends in Close, which sets
 * closing_ first, so codes still in the queue are dropped.
 */
#include "engine/core/ui/dialog_box.h"

#include <algorithm>
#include <string>

#include "engine/core/canvas/canvas.h"
#include "engine/core/gamecore/core_settings.h"
#include "engine/core/ui/text_button.h"
#include "engine/core/ui/widget_messages.h"

namespace {

constexpr int kButtonFontSize = 18;
constexpr int kCountdownFontSize = 20;
constexpr const char* kFace = "宋体";
constexpr double kButtonLift = 0.001;
constexpr double kCountdownLift = 0.002;
constexpr int kCountdownGap = 5;
constexpr double kFadeOutStep = -0.1;
// The countdown follows the OK button and goes with it.
constexpr uint32_t kCountdownOnButton =
    LINK_MOVE | LINK_Z | LINK_SIZE | LINK_REDRAW | LINK_ROTATE | LINK_DELETE;

}  // namespace

// The click carries the box's id and an internal code, not the caller's message, so a press has to
// pass the closing_ test in OnMessage before the caller hears of it.
CTextButton* CDialogBox::MakeButton(const char* caption, int code, uint32_t fill_color) {
  auto* button = new CTextButton;
  AddObject(button);
  const ObjectMessage click{GetId(), code, 0, 0};
  button->Create(caption, kButtonWidth, kButtonHeight, kButtonFontSize, fill_color, 0, &click);
  button->SetZ(GetZ() + kButtonLift);
  AddChild(button, LINK_STANDARD_NO_SCALE);
  return button;
}

CCanvas* CDialogBox::Create(int width, int height, const ObjectMessage* ok,
                            const ObjectMessage* cancel, int seconds) {
  const auto fill_color = static_cast<uint32_t>(GetIntValue(CORECFG_DIALOG_BUTTON_KEY));
  canvas_ = CreateCanvas(width, height, kNoColorKey);
  if (canvas_ == nullptr) return nullptr;
  SetBody(canvas_, LINK_STANDARD);
  if (ok != nullptr) {
    ok_button_ = MakeButton("确定", OBJMSG_DIALOG_OK, fill_color);
    ok_ = *ok;
  }
  if (cancel != nullptr) {
    cancel_button_ = MakeButton("取消", OBJMSG_DIALOG_CANCEL, fill_color);
    cancel_ = *cancel;
  }
  canvas_->BindEvent(OBJMSG_DRAG, GetId(), OBJMSG_MOVE_BY, 0, 0);
  canvas_->EnableInput(1);
  if (seconds > 0) {
    count_ = std::min(seconds, kMaxCountdown);
    countdown_ = CreateCanvas(kCountdownWidth, kCountdownHeight, kNoColorKey);
    // The label is for display alone: StartTick stands outside this test, so the box still times
    // out when the canvas could not be made.
    if (countdown_ != nullptr) {
      countdown_->SetZ(GetZ() + kCountdownLift);
      countdown_->Show();
      countdown_->Redraw();
      if (ok_button_ != nullptr) {
        // Positions are centres: a button at 100 and 80 wide gives 100 + 40 + 20 + 5 = 165, which
        // puts the 40-wide label 5 pixels right of the button.
        const double x =
            ok_button_->GetX() + ok_button_->GetWidth() / 2 + kCountdownWidth / 2.0 + kCountdownGap;
        countdown_->SetPosition(x, ok_button_->GetY());
        ok_button_->AddChild(countdown_, kCountdownOnButton);
      } else {
        AddChild(countdown_, LINK_STANDARD_NO_SCALE);
      }
      DrawCountdown();
    }
    StartTick();
  }
  SetTopMost();
  BringToFront();
  Redraw();
  return canvas_;
}

// Arms one tick, not a repeating timer. From a count of 3 the label shows 3, 2, 1 and 0, and the
// fourth tick answers.
void CDialogBox::StartTick() {
  const ObjectMessage tick{GetId(), OBJMSG_DIALOG_TICK, 0, 0};
  StartDelayOn(this, kTickMs, &tick);
}

void CDialogBox::DrawCountdown() {
  if (countdown_ == nullptr) return;
  countdown_->SetFont(kCountdownFontSize, 400, kFace);
  countdown_->SetTextColor(0xFFFFFF, 1.0);
  countdown_->Clear();
  countdown_->DrawText(0, 0, std::to_string(count_).c_str());
  countdown_->Redraw();
}

void CDialogBox::Close() {
  if (closing_) return;
  closing_ = true;
  // Ends the countdown, and a fade-in still running that would hold the fade-out off.
  StopObjectEvents(GetId());
  if (canvas_ != nullptr) canvas_->EnableInput(0);
  for (CTextButton* button : {ok_button_, cancel_button_}) {
    if (button != nullptr && button->GetCanvas() != nullptr) button->GetCanvas()->EnableInput(0);
  }
  // The deletion forms the group after the fade, so the box lasts until it has faded. The object's
  // events must be stopped before this point, or the new fade would be stopped with them.
  BeginGroup();
  StartFade(this, kFadeOutStep, 0.0, GetMinInterval(), nullptr);
  NextGroup();
  DeleteLater(this, nullptr);
  EndGroup();
}

// Leaves the closing_ test to its callers; on a closing box it would post a second message,
// although Close returns early.
void CDialogBox::Answer(const ObjectMessage& msg) {
  PostMessage(msg);
  Close();
}

int CDialogBox::OnMessage(const ObjectMessage& msg) {
  switch (msg.type) {
    case OBJMSG_DRAG:
      if (msg.p2 != 0 && !closing_) {
        const auto* state = InputStateOf(msg);
        MoveBy(state->dx, state->dy);
        Redraw();
      }
      return 0;
    case OBJMSG_DIALOG_OK:
      if (!closing_) Answer(ok_);
      return 0;
    case OBJMSG_DIALOG_CANCEL:
      if (!closing_) Answer(cancel_);
      return 0;
    case OBJMSG_DIALOG_TICK:
      if (closing_) return 0;
      if (count_ > 0) {
        --count_;
        DrawCountdown();
        StartTick();
        return 0;
      }
      Answer(cancel_);
      return 1;
    default:
      return CUIObject::OnMessage(msg);
  }
}
