/*
 * Keeps a link's target and a hover sprite that starts hidden. Set makes the sprite and records
 * its id, OnEnter centres it and fades it in, OnLeave hides it, and the destructor destroys it.
 * Sprite and owner are looked up by id at each use, so either may already be gone.
 */
#include "engine/core/richtext/link_element.h"

#include "engine/core/canvas/image_sprite.h"
#include "engine/core/ui/button_cursor.h"
#include "engine/core/richtext/rich_text_box.h"

CLinkElement::~CLinkElement() {
  if (CImageSprite* picture = HoverPicture()) DestroyObject(picture, 0);
}

CImageSprite* CLinkElement::HoverPicture() {
  if (hover_id_ == 0) return nullptr;
  CEntity* picture = FindObjectById(hover_id_);
  return picture && picture->GetKind() == KIND_SPRITE ? static_cast<CImageSprite*>(picture)
                                                      : nullptr;
}

int CLinkElement::Set(const char* target, const char* hover_image, int owner_id) {
  target_ = target ? target : "";
  owner_id_ = owner_id;
  // Target and owner are stored by now, so a link without a hover image can still be pressed
  // although 0 is returned.
  if (hover_image == nullptr || *hover_image == 0) return 0;
  const ImageInfo info = GetImageInfo(nullptr, hover_image, 0);
  if (info.record == nullptr) return 0;
  CImageSprite* picture = CreateSprite(info);
  if (picture == nullptr) return 0;
  picture->Hide();
  hover_id_ = picture->GetId();
  return hover_id_;
}

void CLinkElement::OnPress() {
  if (target_.empty() || owner_id_ == 0) return;
  // Sent, not posted: the target is the element's own and lives only as long as it does.
  SendMessage({owner_id_, UIMSG_RICH_OPEN_LINK, reinterpret_cast<intptr_t>(target_.c_str()), 0});
}

void CLinkElement::OnEnter() {
  CImageSprite* picture = HoverPicture();
  CEntity* owner = owner_id_ ? FindObjectById(owner_id_) : nullptr;
  if (picture == nullptr || owner == nullptr) return;
  picture->SetZ(GetDrawZ() + 1);
  picture->SetAlpha(0);
  picture->Show();
  picture->SetPosition((owner->GetLeft() + owner->GetRight()) / 2,
                       (owner->GetTop() + owner->GetBottom()) / 2);
  picture->Redraw();
  // OnLeave hides the picture without ending its fade, so its events are stopped before a new fade
  // starts.
  StopObjectEvents(hover_id_);
  // From alpha 0 in steps of 0.1 every 30 ms, the fade takes about ten steps, or 300 ms.
  StartFade(picture, kHoverFadeStep, 1.0, kHoverFadeInterval, nullptr);
}

void CLinkElement::OnLeave() {
  if (CImageSprite* picture = HoverPicture()) {
    picture->Hide();
    picture->Redraw();
  }
}

void CLinkElement::OnHover() { ShowButtonCursor(*this, true); }
