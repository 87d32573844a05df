// CCheckButton: a two-frame image (0 unchecked, 1 checked) that toggles on each press and
// posts its check or uncheck message.
#pragma once

#include "engine/core/ui/ui_object.h"

class CImageSprite;

class CCheckButton : public CUIObject {
 public:
  int GetKind() const override { return KIND_CHECK_BUTTON; }
  int OnMessage(const ObjectMessage& msg) override;

  virtual int Create(const ImageInfo& info, int state);
  virtual int GetCheck() const { return state_; }
  // Posts the check (non-zero) or uncheck message even when the state stays.
  virtual void SetCheck(int state);
  virtual void SetCheckMessage(const ObjectMessage& msg) { check_ = msg; }
  virtual void SetUncheckMessage(const ObjectMessage& msg) { uncheck_ = msg; }
  // 1 → 0 and 0 → 1 with their messages; any other state stays.
  virtual void Toggle();

 private:
  void Post(const ObjectMessage& msg);

  CImageSprite* picture_ = nullptr;
  int state_ = 0;
  ObjectMessage check_;
  ObjectMessage uncheck_;
};
