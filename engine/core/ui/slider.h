// CSlider: a horizontal value bar. A track picture, a bar canvas that shows the left part of
// the bar image in proportion to a value between 0 and 1, an optional knob at the end of the
// filled part that can be dragged, an optional centred label, and an animation that moves
// the value toward a target step by step. Its owner hears of every value the pointer makes.
#pragma once

#include <cstdint>

#include "engine/core/ui/ui_object.h"

class CImageSprite;

class CSlider : public CUIObject {
 public:
  // Bound to the slider itself.
  enum : int32_t {
    UIMSG_SLIDER_DRAG = 80000001,
    UIMSG_SLIDER_STEP = 80000002,  // p1: the step serial
    UIMSG_SLIDER_DRAG_END = 80000003,
    UIMSG_SLIDER_TRACK_PRESS = 80000004,
  };
  static constexpr double kDefaultStep = 0.01;
  static constexpr uint32_t kDefaultInterval = 100;  // ms

  void Show() override;  // and restarts the knob's frame loop
  void Hide() override;  // and stops the knob's actions
  // Clamps the value to 0 .. 1, paints the bar for it and puts the knob at its end.
  void Redraw() override;
  int OnMessage(const ObjectMessage& msg) override;

  virtual void Create(const ImageInfo& track, const ImageInfo& bar, double value);
  virtual void SetKnob(const ImageInfo& knob, int owner_id);
  // Ignored while the knob is dragged; above 1 is 1. Clears the done message.
  virtual void SetValue(double value);
  // Steps of |step| (0: the default) every interval toward the target, which is kept
  // within 0 .. 1; done is sent once it is reached. A newer call takes over.
  virtual void AnimateTo(double target, double step, uint32_t interval, const ObjectMessage* done);
  virtual CCanvas* GetLabelCanvas();
  // font_size 0 keeps the label's size.
  virtual void SetLabel(const char* text, uint32_t color, int font_size);
  virtual void EnableDragging(int on);
  virtual double GetValue() const { return value_; }
  virtual CCanvas* CreateLabelCanvas();

  CImageSprite* GetTrack() const { return track_; }
  CCanvas* GetBar() const { return bar_; }
  CImageSprite* GetKnob() const { return knob_; }
  bool IsDragging() const { return dragging_; }

 private:
  // The value of a pointer at x: its share of the bar, 0 for a bar of no width.
  double ValueAt(double x) const;
  double ClampToBar(double x) const;
  void ScheduleStep();
  void NotifyValue();
  void StartKnobLoop();

  ImageInfo bar_image_;
  CCanvas* label_ = nullptr;
  CCanvas* bar_ = nullptr;
  CImageSprite* track_ = nullptr;
  CImageSprite* knob_ = nullptr;
  ObjectMessage done_;
  uint64_t serial_ = 0;
  int owner_id_ = 0;
  bool dragging_ = false;
  double value_ = 0;
  double target_ = 0;
  double step_ = kDefaultStep;
  uint32_t interval_ = kDefaultInterval;
  double notice_[3] = {0, 0, 0};  // what OBJMSG_SCROLL_POS points to
};
