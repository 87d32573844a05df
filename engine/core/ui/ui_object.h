// CUIObject: the base of the widgets and of the panels, boards and views above the engine.
// A UI object is usually an invisible entity with one visible child, its body (a picture or
// a canvas), which the object module draws and hit-tests. Child management, input and flag
// changes asked of the UI object go to the body; geometry and state questions are answered
// by the body where the body's link carries them (LINK_MOVE for the position, LINK_SIZE for
// the size, ...). Everything else (moving, sizing, showing, messages) acts on the UI object
// itself and reaches the body through the link.
#pragma once

#include <cstdint>

#include "engine/core/object/engine_object.h"

// Sent by Enable to the object itself; widgets change their look on them.
enum : int32_t {
  OBJMSG_ENABLED = 19840355,
  OBJMSG_DISABLED = 19840356,
};

class CUIObject : public CEngineObject {
 public:
  int GetKind() const override { return KIND_UI_OBJECT; }

  int AddChild(CEntity* child, uint32_t link_flags) override;
  uint32_t GetChildFlags(int id) const override;
  void SetChildFlags(int id, uint32_t link_flags) override;
  void RemoveChild(int id) override;
  void RemoveAllChildren() override;
  void EnableInput(int enable) override;
  void EnableDrag(int enable) override;
  void SetFlags(uint32_t flags) override;
  void AddFlags(uint32_t flags) override;
  void RemoveFlags(uint32_t flags) override;
  void SetLayer(unsigned layer) override;
  void SetTopMost() override;
  int HitTest(double x, double y) override;
  int IsShown() const override;
  int IsInputEnabled() const override;
  int HasFocus() const override;
  double GetX() const override;
  double GetY() const override;
  double GetZ() const override;
  double GetDrawZ() const override;
  double GetWidth() const override;
  double GetHeight() const override;
  double GetAlpha() const override;
  double GetAngle() const override;
  RECT GetClipRect() const override;
  uint32_t GetFlags() const override;
  unsigned GetLayer() const override;
  double GetLeft() const override;
  double GetTop() const override;
  double GetRight() const override;
  double GetBottom() const override;

  // Makes the entity the body, linked with the flags plus LINK_BODY; an earlier body is
  // unlinked and forgotten. The UI object itself is skipped by hit testing from then on.
  // Widgets pass LINK_STANDARD.
  virtual void SetBody(CEntity* body, uint32_t link_flags);
  // Input on or off (the body's when there is one), a redraw, then OBJMSG_ENABLED or
  // OBJMSG_DISABLED to the object's own handler, whose answer it returns.
  virtual int Enable(int enable);
  // The body, or the object itself without one.
  virtual CEntity* GetBody();

 private:
  // The body while it is still linked as the body (it may have been removed on its own).
  CEntity* Body() const;
  // The body when its link carries every one of the bits.
  CEntity* BodyLinkedWith(uint32_t bits) const;

  CEntity* body_ = nullptr;
  int body_id_ = 0;
};
