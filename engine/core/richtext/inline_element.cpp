/*
 * Gives the element a sprite as its body and drives that sprite from messages. CreateAnimation and
 * CreateButton both build on CreatePicture, which records the sprite's id; later steps look the
 * sprite up by that id, so a sprite that is gone is skipped. For a button, the events bound on the
 * picture are handled in OnMessage, which swaps the frame and, on a click, sends the command text
 * to the owner.
 */
#include "engine/core/richtext/inline_element.h"

#include "engine/core/canvas/image_sprite.h"
#include "engine/core/ui/button_cursor.h"
#include "engine/core/richtext/rich_text_box.h"

namespace {

// Frames of a button picture.
enum : int { kFrameNormal = 0, kFrameHover = 1, kFramePressed = 2, kFrameDisabled = 3 };

// CreateButton passes each code both as the event and as the message to deliver, so a code added
// here needs its own case in OnMessage.
constexpr int32_t kButtonEvents[] = {OBJMSG_POINTER_ENTER, OBJMSG_POINTER_LEAVE, OBJMSG_PRESS,
                                     OBJMSG_CLICK};

}  // namespace

CImageSprite* CInlineElement::Picture() {
  // Resolved anew on each call, with the kind checked before the cast, so no sprite pointer is
  // kept between messages.
  if (picture_id_ == 0) return nullptr;
  CEntity* body = FindObjectById(picture_id_);
  return body && body->GetKind() == KIND_SPRITE ? static_cast<CImageSprite*>(body) : nullptr;
}

void CInlineElement::ShowFrame(int frame) {
  if (CImageSprite* picture = Picture()) {
    picture->SetFrame(frame);
    picture->Redraw();
  }
}

int CInlineElement::CreatePicture(const ImageInfo& info, int width, int height) {
  if (info.record == nullptr) return 0;
  CImageSprite* picture = CreateSprite(info);
  if (picture == nullptr) return 0;
  // Each side falls back by itself: width 0 and height 20 on a 64 x 48 image give 64 x 20.
  picture->SetSize(width > 0 ? width : info.width, height > 0 ? height : info.height);
  picture->SetZ(CEntity::GetZ());  // the element's depth is its picture's
  picture->Redraw();
  SetBody(picture, LINK_STANDARD);
  picture_id_ = picture->GetId();
  copy_ = kPictureCopyText;
  return GetId();
}

int CInlineElement::CreateAnimation(const char* image_name, int width, int height) {
  const ImageInfo info = GetImageInfo(nullptr, image_name, 0);
  if (CreatePicture(info, width, height) == 0) return 0;
  StartFrameAnimation(Picture(), 0, -1, 0, kMinInterval, nullptr);  // by the frame times
  // Set after CreatePicture, which has already stored the plain picture's copy text.
  copy_ = kAnimationCopyText;
  return GetId();
}

int CInlineElement::CreateButton(const char* image_name, int owner_id, int width, int height) {
  // Stored before the picture is tried, so the owner stays set even when 0 is returned.
  owner_id_ = owner_id;
  const ImageInfo info = GetImageInfo(nullptr, image_name, 0);
  if (CreatePicture(info, width, height) == 0) return 0;
  CImageSprite* picture = Picture();
  for (int32_t code : kButtonEvents) picture->BindEvent(code, GetId(), code, 0, 0);
  copy_ = kButtonCopyText;
  return GetId();
}

void CInlineElement::ShowAndRedraw() {
  Show();
  Redraw();
}

void CInlineElement::HideAndRedraw() {
  Hide();
  Redraw();
}

void CInlineElement::SetClipRect(const RECT& rect) {
  CUIObject::SetClipRect(rect.left, rect.top, rect.right, rect.bottom);
  Redraw();
}

int CInlineElement::OnMessage(const ObjectMessage& msg) {
  switch (msg.type) {
    case ELEMMSG_FIT:
      FitToView(static_cast<int>(msg.p1), static_cast<int>(msg.p2));
      return 0;
    case OBJMSG_POINTER_ENTER:
      ShowButtonCursor(*this, true);
      ShowFrame(kFrameHover);
      return 0;
    case OBJMSG_POINTER_LEAVE:
      ShowButtonCursor(*this, false);
      ShowFrame(kFrameNormal);
      return 0;
    case OBJMSG_PRESS:
      ShowFrame(kFramePressed);
      return 0;
    case OBJMSG_CLICK:
      ShowFrame(kFrameHover);
      // Sent, not posted: the text is the element's own and lives only as long as it does.
      if (owner_id_ != 0) {
        SendMessage(
            {owner_id_, UIMSG_RICH_OPEN_LINK, reinterpret_cast<intptr_t>(command_.c_str()), 0});
      }
      return 0;
    case OBJMSG_ENABLED:
      ShowFrame(kFrameHover);
      return 0;
    case OBJMSG_DISABLED:
      ShowFrame(kFrameDisabled);
      return 0;
    default:
      return CUIObject::OnMessage(msg);
  }
}
