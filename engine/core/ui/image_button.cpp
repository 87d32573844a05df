/*
 * Turns the pointer, key and enable messages of a sprite into frames, sounds and one click
 * message. Create binds the sprite's pointer events to the button's id, OnMessage sorts them, and
 * the virtual OnEnter, OnLeave, OnPress and OnClick do the work. flags_ decides whether the press
 * or the release sends the click, and its checked bit keeps enter and leave from changing the
 * frame. Most methods tolerate a picture that was never made.
 */
#include "engine/core/ui/image_button.h"

#include "engine/core/canvas/canvas.h"
#include "engine/core/canvas/image_sprite.h"
#include "engine/core/entity/input_state.h"
#include "engine/core/ui/button_cursor.h"

namespace {

constexpr const char* kCaptionFace = "宋体";
constexpr int kCaptionWeight = 400;
constexpr int kEnterKey = 13;

}  // namespace

void CImageButton::Create(const ImageInfo& info, const ObjectMessage* click, uint32_t flags,
                          uint32_t picture_flags) {
  picture_ = CreateSprite(info);
  // Without a picture neither the flags nor the click message are kept.
  if (picture_ == nullptr) return;
  picture_->SetFrame(kFrameNormal);
  picture_->SetTopMost();
  picture_->AddFlags(picture_flags);
  SetBody(picture_, LINK_STANDARD);
  // Each event is forwarded under its own code, so the cases in OnMessage match what the picture
  // reports.
  for (int code : {OBJMSG_POINTER_ENTER, OBJMSG_POINTER_LEAVE, OBJMSG_PRESS, OBJMSG_CLICK}) {
    picture_->BindEvent(code, GetId(), code, 0, 0);
  }
  if (flags & kEnterClicks) {
    SetFocusable(1);
    BindEventToSelf(OBJMSG_KEY_DOWN);
  }
  // Added to the existing bits, so a SetClickOnPress or SetChecked made before Create still
  // counts.
  flags_ |= flags;
  if (click != nullptr) click_ = *click;
}

void CImageButton::SetImage(const ImageInfo& info, int resize) {
  if (picture_ != nullptr) picture_->SetImage(info, resize);
}

// Returns null while there is no picture. The caption takes the picture's size, position and
// visibility at the first call, then follows it as a linked child.
CCanvas* CImageButton::GetCaptionCanvas() {
  if (caption_ != nullptr || picture_ == nullptr) return caption_;
  caption_ = CreateCanvas(static_cast<int>(picture_->GetWidth()),
                          static_cast<int>(picture_->GetHeight()), kNoColorKey);
  if (caption_ == nullptr) return nullptr;
  caption_->SetTopMost();
  caption_->SetPosition(picture_->GetX(), picture_->GetY());
  caption_->SetZ(picture_->GetZ() + 0.01);
  if (picture_->IsShown()) caption_->Show();
  picture_->AddChild(caption_, LINK_STANDARD);
  return caption_;
}

// An index outside 0 to 3 is ignored, and a null name silences that state.
void CImageButton::SetStateSound(int index, const char* name) {
  if (index < 0 || index >= kSoundCount) return;
  sounds_[index] = name != nullptr ? name : "";
}

const std::string& CImageButton::GetStateSound(int index) const {
  // Static, so the reference returned for a bad index stays valid after the call.
  static const std::string kNone;
  return index >= 0 && index < kSoundCount ? sounds_[index] : kNone;
}

// Doesn't check the index, unlike the public accessors; callers must pass a Sound constant.
void CImageButton::PlayStateSound(int index) {
  if (!sounds_[index].empty()) PlaySound(sounds_[index].c_str(), 1, nullptr);
}

int CImageButton::OnEnter() {
  // A disabled button that isn't checked answers 0 and a checked one 1, both without a change of
  // frame, sound or cursor.
  if (!IsInputEnabled() || IsChecked()) return IsChecked();
  SetFrame(kFrameHover);
  PlayStateSound(kSoundEnter);
  if (hand_cursor_) ShowHoverCursor();
  return 0;
}

int CImageButton::OnLeave() {
  if (!IsInputEnabled() || IsChecked()) return IsChecked();
  SetFrame(kFrameNormal);
  PlayStateSound(kSoundLeave);
  if (hand_cursor_) ShowNormalCursor();
  return 0;
}

int CImageButton::OnPress() {
  if (!IsInputEnabled()) return 0;
  SetFrame(kFramePressed);
  PlayStateSound(kSoundPress);
  if (flags_ & kClickOnPress) Click();
  return 0;
}

// The release sends the message just when the press did not, so a press and release give one click
// in either mode. The frame is set first because Click runs the receiver before it returns.
int CImageButton::OnClick() {
  SetFrame(kFrameHover);
  if (!(flags_ & kClickOnPress)) Click();
  return 0;
}

void CImageButton::SetFrame(int frame) {
  if (picture_ == nullptr) return;
  picture_->SetFrame(frame);
  picture_->Redraw();
}

int CImageButton::GetFrame() const { return picture_ != nullptr ? picture_->GetFrame() : 0; }

void CImageButton::Click() {
  // A type of 0 stands for no message, as in a button created without one.
  if (click_.type != 0) SendMessage(click_);
}

void CImageButton::DrawCaption(const char* text, uint32_t color, int font_size) {
  CCanvas* caption = GetCaptionCanvas();
  if (caption == nullptr || text == nullptr) return;
  caption->SetTextColor(color, 1.0);
  caption->SetFont(font_size, kCaptionWeight, kCaptionFace);
  caption->DrawTextCentered(caption->GetSurfaceWidth() / 2, caption->GetSurfaceHeight() / 2, text);
  caption->Redraw();
}

void CImageButton::SetChecked(int checked) {
  if (checked) {
    flags_ |= kChecked;
    SetFrame(kFramePressed);
    return;
  }
  flags_ &= ~kChecked;
  // Clearing the check sends no enter or leave event, so the current pointer position decides the
  // look.
  const InputState state = GetInputState(nullptr);
  SetFrame(HitTest(state.x, state.y) ? kFrameHover : kFrameNormal);
}

void CImageButton::ShowHoverCursor() { ShowButtonCursor(*this, true); }
void CImageButton::ShowNormalCursor() { ShowButtonCursor(*this, false); }

// Uses the pointer position stored with the event, not the current one. A message without an input
// state counts as released elsewhere.
bool CImageButton::ReleasedOnPicture(const ObjectMessage& msg) {
  const InputState* state = InputStateOf(msg);
  return state != nullptr && picture_ != nullptr && picture_->HitTest(state->x, state->y);
}

int CImageButton::OnMessage(const ObjectMessage& msg) {
  switch (msg.type) {
    case OBJMSG_POINTER_ENTER:
      OnEnter();
      return 0;
    case OBJMSG_POINTER_LEAVE:
      OnLeave();
      return 0;
    case OBJMSG_PRESS:
      OnPress();
      return 0;
    case OBJMSG_CLICK:
      // Pressing, sliding off and releasing gives no click. The Enter key below skips the hit
      // test, since it doesn't depend on the pointer.
      if (IsInputEnabled() && ReleasedOnPicture(msg)) OnClick();
      return 0;
    case OBJMSG_KEY_DOWN:
      if (InputStateOf(msg) != nullptr && InputStateOf(msg)->key_down == kEnterKey &&
          IsInputEnabled()) {
        OnClick();
      }
      return 0;
    case OBJMSG_ENABLED: {
      if (picture_ == nullptr) return 0;
      // The pointer may already rest on the picture when the button is enabled, so the hover look
      // is chosen here without waiting for an enter event.
      const bool hovered = GetInputState(nullptr).hovered_id == picture_->GetId();
      picture_->SetFrame(hovered ? kFrameHover : kFrameNormal);
      picture_->EnableInput(1);
      picture_->Redraw();
      return 0;
    }
    case OBJMSG_DISABLED:
      if (picture_ == nullptr) return 0;
      picture_->EnableInput(0);
      SetFrame(kFrameDisabled);
      return 0;
    default:
      return CUIObject::OnMessage(msg);
  }
}
