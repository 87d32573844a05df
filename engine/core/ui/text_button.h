// CTextButton: a flat caption button drawn on its own canvas (the dialog box's OK and cancel,
// the popup menu's items). DrawState draws the look of a state: 0 normal, 1 hover,
// 2 pressed, 3 disabled.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/ui/ui_object.h"

class CTextButton : public CUIObject {
 public:
  enum State : int { kNormal = 0, kHover = 1, kPressed = 2, kDisabled = 3 };

  int OnMessage(const ObjectMessage& msg) override;

  // The canvas is filled with fill_color, bordered, top-most and takes input. click: copied
  // when given.
  virtual CCanvas* Create(const char* text, int width, int height, int font_size,
                          uint32_t fill_color, uint32_t border_color, const ObjectMessage* click);
  virtual CCanvas* GetCanvas() const { return canvas_; }
  virtual int OnEnter();
  virtual int OnLeave();
  virtual int OnPress();
  virtual int OnClick();
  virtual void DrawState(int state);
  virtual void SetClickMessage(const ObjectMessage& click) { click_ = click; }
  virtual void SetTextColor(uint32_t color);
  virtual std::string GetText() const { return caption_; }
  virtual void SetText(const char* text);
  virtual int GetHandCursor() const { return hand_cursor_; }
  virtual void SetHandCursor(int on) { hand_cursor_ = on; }
  virtual void ShowHoverCursor();
  virtual void ShowNormalCursor();

  const ObjectMessage& GetClickMessage() const { return click_; }

 protected:
  const std::string& Caption() const { return caption_; }
  int FontSize() const { return font_size_; }
  uint32_t BorderColor() const { return border_color_; }

 private:
  CCanvas* canvas_ = nullptr;
  ObjectMessage click_;
  uint32_t fill_color_ = 0;
  uint32_t border_color_ = 0;
  std::string caption_;
  int font_size_ = 12;
  int hand_cursor_ = 0;
};
