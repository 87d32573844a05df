// CSplitterBar: the engine object "SplitterBar", the narrow bar between the table view and
// the side panel, with an arrow in its middle whose click collapses the side panel or shows
// it again at its default width. The arrow points the way the next click moves the bar:
// right while the panel is shown, left while it is hidden; it lights up under the pointer.
#pragma once

#include <cstdint>

#include "engine/core/ui/ui_object.h"

class CCanvas;

// To the bar, from its arrow.
inline constexpr int32_t UIMSG_SPLIT_HOVER = 80000002;
inline constexpr int32_t UIMSG_SPLIT_LEAVE = 80000003;
inline constexpr int32_t UIMSG_SPLIT_CLICK = 80000004;

class CSplitterBar : public CUIObject {
 public:
  // The arrow area when the skin lacks the arrow image.
  static constexpr int kDefaultArrowWidth = 6;
  static constexpr int kDefaultArrowHeight = 85;

  // Sizes the bar to width x height centred at (x, y), then redraws it.
  virtual void Layout(int width, int height, int x, int y);
  // The background, and frame 0 of the arrow for the current state.
  virtual void Redraw();
  // Stores the state; nothing is redrawn or laid out.
  virtual void SetCollapsed(int collapsed) { collapsed_ = collapsed; }
  virtual CCanvas* GetArrowCanvas() const { return arrow_; }
  virtual int IsExpanded() const { return collapsed_ == 0; }

  int OnCreate() override;
  int OnMessage(const ObjectMessage& msg) override;

 private:
  const char* ArrowImage() const;
  void DrawArrow(int frame);

  int collapsed_ = 0;
  CCanvas* arrow_ = nullptr;
  CCanvas* background_ = nullptr;
};
