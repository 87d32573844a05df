// CDialogBox: a canvas for the caller to draw on, optional "确定" and "取消" buttons, an
// optional countdown that cancels the box when it runs out, dragging by the canvas, and a
// fade-out close. It posts the OK or cancel message its creator gave it, then removes
// itself. It answers once: from the moment it starts closing its input is off and further
// clicks and ticks are ignored.
#pragma once

#include <cstdint>

#include "engine/core/ui/ui_object.h"

class CTextButton;

class CDialogBox : public CUIObject {
 public:
  static constexpr int kMaxCountdown = 99;
  static constexpr uint32_t kTickMs = 1000;
  static constexpr int kButtonWidth = 80;
  static constexpr int kButtonHeight = 30;
  static constexpr int kCountdownWidth = 40;
  static constexpr int kCountdownHeight = 20;

  int OnMessage(const ObjectMessage& msg) override;

  // Buttons for the messages given; a countdown from min(seconds, 99) when seconds > 0.
  // The caller places, sizes and fades the box in.
  virtual CCanvas* Create(int width, int height, const ObjectMessage* ok,
                          const ObjectMessage* cancel, int seconds);
  virtual CCanvas* GetCanvas() const { return canvas_; }
  virtual CTextButton* GetOkButton() const { return ok_button_; }
  virtual CTextButton* GetCancelButton() const { return cancel_button_; }
  virtual CTextButton* GetExtraButton() const { return nullptr; }
  virtual CCanvas* GetCountdownCanvas() const { return countdown_; }
  virtual void DrawCountdown();
  // Stops the box's timed events (the countdown, a fade-in), turns input off and fades the
  // box out, then removes it.
  virtual void Close();

  int GetCount() const { return count_; }
  bool IsClosing() const { return closing_; }

 private:
  CTextButton* MakeButton(const char* caption, int code, uint32_t fill_color);
  void StartTick();
  void Answer(const ObjectMessage& msg);

  CCanvas* canvas_ = nullptr;
  CTextButton* ok_button_ = nullptr;
  CTextButton* cancel_button_ = nullptr;
  CCanvas* countdown_ = nullptr;
  int count_ = 0;
  bool closing_ = false;
  ObjectMessage ok_;
  ObjectMessage cancel_;
};
