/*
 * A two-state button whose sprite frame shows the state. Create binds the sprite's press back to
 * this object, where OnMessage turns it into Toggle. Toggle and SetCheck both post check_ or
 * uncheck_ for the new state, even without a picture.
 */
#include "engine/core/ui/check_button.h"

#include "engine/core/canvas/image_sprite.h"

int CCheckButton::Create(const ImageInfo& info, int state) {
  picture_ = CreateSprite(info);
  if (picture_ == nullptr) return 0;
  picture_->SetTopMost();
  picture_->EnableInput(1);
  picture_->Redraw();
  SetBody(picture_, LINK_STANDARD);
  picture_->BindEvent(OBJMSG_PRESS, GetId(), OBJMSG_PRESS, 0, 0);
  state_ = state;
  picture_->SetFrame(state);
  return state_;
}

void CCheckButton::Post(const ObjectMessage& msg) {
  // A zero target or type marks a message that was not set up.
  if (msg.target != 0 && msg.type != 0) PostMessage(msg);
}

void CCheckButton::SetCheck(int state) {
  state_ = state;
  if (picture_ != nullptr) picture_->SetFrame(state != 0 ? 1 : 0);
  Post(state != 0 ? check_ : uncheck_);
  if (picture_ != nullptr) picture_->Redraw();
}

void CCheckButton::Toggle() {
  // 1 - state_ only swaps 0 and 1, so another stored state, such as 2, ignores presses.
  if (state_ != 0 && state_ != 1) return;
  state_ = 1 - state_;
  if (picture_ != nullptr) {
    picture_->SetFrame(state_);
    picture_->Redraw();
  }
  Post(state_ != 0 ? check_ : uncheck_);
}

int CCheckButton::OnMessage(const ObjectMessage& msg) {
  if (msg.type == OBJMSG_PRESS) {
    Toggle();
    return 1;
  }
  return CUIObject::OnMessage(msg);
}
