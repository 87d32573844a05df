// CImageButton: a button over one frame of a four-frame skin image per state (0 normal,
// 1 hover, 2 pressed or checked, 3 disabled). It sends its click message when the pointer is
// released on it while it is enabled, or already on the press with kClickOnPress; a checked
// button keeps its pressed look while the pointer comes and goes.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/ui/ui_object.h"

class CImageSprite;

class CImageButton : public CUIObject {
 public:
  enum Flags : uint32_t {
    kChecked = 0x1,
    kClickOnPress = 0x2,
    kEnterClicks = 0x4,  // the Enter key clicks a focused button
  };
  enum Frame : int { kFrameNormal = 0, kFrameHover = 1, kFramePressed = 2, kFrameDisabled = 3 };
  // The sounds SetStateSound keeps: played on leave, enter and press; the fourth is kept
  // for the caller and never played.
  enum Sound : int { kSoundLeave = 0, kSoundEnter = 1, kSoundPress = 2, kSoundSpare = 3 };
  static constexpr int kSoundCount = 4;

  int GetKind() const override { return KIND_IMAGE_BUTTON; }
  int OnMessage(const ObjectMessage& msg) override;

  // The picture shows frame 0 of the image, top-most, with picture_flags added to its own
  // flags. click: copied when given.
  virtual void Create(const ImageInfo& info, const ObjectMessage* click, uint32_t flags,
                      uint32_t picture_flags);
  virtual void SetClickMessage(const ObjectMessage& click) { click_ = click; }
  const ObjectMessage& GetClickMessage() const { return click_; }
  virtual void SetImage(const ImageInfo& info, int resize);
  // A canvas over the picture for a caption, made on first use.
  virtual CCanvas* GetCaptionCanvas();
  virtual void SetStateSound(int index, const char* name);
  virtual int OnEnter();
  virtual int OnLeave();
  virtual int OnPress();
  virtual int OnClick();
  virtual void ShowPressed() { SetFrame(kFramePressed); }
  virtual void ShowNormal() { SetFrame(kFrameNormal); }
  virtual void SetFrame(int frame);  // and redraws
  virtual int GetFrame() const;
  // The click message, delivered at once.
  virtual void Click();
  virtual void DrawCaption(const char* text, uint32_t color, int font_size);
  virtual void SetClickOnPress() { flags_ |= kClickOnPress; }
  virtual void ClearClickOnPress() { flags_ &= ~kClickOnPress; }
  // On: the pressed look until cleared. Off: the hover look when the pointer is on it.
  virtual void SetChecked(int checked);
  virtual int IsChecked() const { return (flags_ & kChecked) != 0; }
  virtual int GetHandCursor() const { return hand_cursor_; }
  virtual void SetHandCursor(int on) { hand_cursor_ = on; }
  virtual void ShowHoverCursor();
  virtual void ShowNormalCursor();

  CImageSprite* GetPicture() const { return picture_; }
  const std::string& GetStateSound(int index) const;

 private:
  void PlayStateSound(int index);
  // The pointer of the event's input state lies on the picture.
  bool ReleasedOnPicture(const ObjectMessage& msg);

  CImageSprite* picture_ = nullptr;
  CCanvas* caption_ = nullptr;
  ObjectMessage click_;
  std::string sounds_[kSoundCount];
  uint32_t flags_ = 0;
  int hand_cursor_ = 0;
};
