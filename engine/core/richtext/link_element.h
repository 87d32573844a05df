// CLinkElement: the invisible object behind a run of link text in a rich text box. It keeps
// the link's target and an optional hover picture that fades in over the owner box while
// the pointer is on the link; a press sends the target to the owner box to open.
#pragma once

#include <string>

#include "engine/core/ui/ui_object.h"

class CImageSprite;

class CLinkElement : public CUIObject {
 public:
  static constexpr double kHoverFadeStep = 0.1;
  static constexpr uint32_t kHoverFadeInterval = 30;  // ms

  ~CLinkElement() override;

  // Target and owner; a hover image name that is not empty makes the hover picture. The
  // picture's id, 0 when none.
  virtual int Set(const char* target, const char* hover_image, int owner_id);
  // Sends UIMSG_RICH_OPEN_LINK with the target to the owner (nothing for an empty target).
  virtual void OnPress();
  // The hover picture fades in over the centre of the owner.
  virtual void OnEnter();
  virtual void OnLeave();
  virtual void OnHover();

  const std::string& GetTarget() const { return target_; }
  int GetOwnerId() const { return owner_id_; }
  int GetHoverPictureId() const { return hover_id_; }

 private:
  CImageSprite* HoverPicture();

  std::string target_;
  int hover_id_ = 0;
  int owner_id_ = 0;
};
