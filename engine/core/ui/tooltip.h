// CToolTip: a white text box shown next to its owner while the pointer rests on the owner.
// AttachTo binds the owner's pointer enter and leave to the tooltip's show and hide; a
// show places the box with its left edge at the owner's centre and its bottom edge at the
// owner's top, kept on screen, and fades it in from nothing.
#pragma once

#include "engine/core/ui/ui_object.h"

class CToolTip : public CUIObject {
 public:
  static constexpr int kMargin = 3;
  static constexpr double kShowFadeStep = 0.2;

  int OnCreate() override;
  int OnMessage(const ObjectMessage& msg) override;

  virtual void SetText(const char* text, int max_width);
  virtual void AttachTo(CEntity* owner, const char* text, int max_width);
  // Fades in by step from alpha 0 when hidden; with auto_hide hidden again once faded in.
  using CUIObject::Show;
  virtual void Show(double step, int auto_hide);
  void Hide() override;
  virtual void FillBackground();
  virtual void PlaceNear(CEntity* owner);
  // Sizes the canvas for the wrapped text; answers the margin to draw it at.
  virtual int FitToText(const char* text, int max_width);
  virtual CCanvas* GetTextCanvas() const { return canvas_; }

 private:
  CCanvas* canvas_ = nullptr;
};
