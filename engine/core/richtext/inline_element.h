// CInlineElement: an object embedded in a rich text box, a UI object whose body is one
// picture: a still frame, a looping animation or a button of four frames (normal, hover,
// pressed, disabled) whose click sends its command text to the owner box as a link to open.
// The box copies it as its copy text.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/image/image_record.h"
#include "engine/core/ui/ui_object.h"

class CImageSprite;

class CInlineElement : public CUIObject {
 public:
  static constexpr const char* kUnknownCopyText = "[未知物体]";
  static constexpr const char* kPictureCopyText = "[图片]";
  static constexpr const char* kAnimationCopyText = "[动画]";
  static constexpr const char* kButtonCopyText = "[按钮]";

  int OnMessage(const ObjectMessage& msg) override;

  // The picture of the image at width x height (0: the image's own); the element's id, 0
  // when no picture could be made.
  virtual int CreatePicture(const ImageInfo& info, int width, int height);
  // The named image's frames in an endless loop.
  virtual int CreateAnimation(const char* image_name, int width, int height);
  // A button on the named image; a click sends the command text to the owner box.
  virtual int CreateButton(const char* image_name, int owner_id, int width, int height);
  // Asked to fit into the view; the engine element keeps its size.
  virtual void FitToView(int /*max_width*/, int /*max_height*/) {}
  virtual void SetCommandText(const char* text) { command_ = text ? text : ""; }
  const std::string& GetCommandText() const { return command_; }
  virtual void ShowAndRedraw();
  virtual void HideAndRedraw();
  using CUIObject::SetClipRect;
  virtual void SetClipRect(const RECT& rect);
  virtual void SetCopyText(const char* text) { copy_ = text ? text : ""; }
  virtual const char* GetCopyText() const { return copy_.c_str(); }
  // The body picture's id (0 before a create operation).
  virtual int GetClientId() const { return picture_id_; }
  int GetOwnerId() const { return owner_id_; }

 protected:
  CImageSprite* Picture();
  void ShowFrame(int frame);

 private:
  std::string copy_ = kUnknownCopyText;
  std::string command_;
  int owner_id_ = 0;
  int picture_id_ = 0;
};
