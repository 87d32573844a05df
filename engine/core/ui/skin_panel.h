// CSkinPanel: the base of the skinned dialogs above the engine. A frame canvas drawn from one
// skin image cut into nine slices (nine_slice.h), a title strip over its top edge, and a
// content area in the middle holding a second image, a fill colour, a canvas for the caller
// or any object the caller puts there. Sizes given to SetSize are the content's; the panel
// adds the image's borders around it.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/ui/nine_slice.h"
#include "engine/core/ui/ui_object.h"

class CSkinPanel : public CUIObject {
 public:
  static constexpr double kLift = 0.01;

  // The content's size; the panel's outer size follows from the frame image's borders.
  void SetSize(double content_width, double content_height) override;

  virtual void Create(const ImageInfo& frame, const ImageInfo& centre, int content_width,
                      int content_height);
  // With a fill colour in the centre instead of an image (the colour key: transparent).
  virtual void CreateWithKey(const ImageInfo& frame, uint32_t centre_color, int content_width,
                             int content_height);
  virtual void SetTitle(const char* text);
  // Cuts the image anew; a panel that exists keeps its outer size.
  virtual void SetFrameImage(const ImageInfo& frame);
  virtual void Resize(int content_width, int content_height) {
    SetSize(content_width, content_height);
  }
  virtual void DrawTitle();
  virtual void Compose();

  // The object in the content area; the one there before is destroyed (deferred).
  void SetContentObject(CEntity* object);
  // The centre in frame-canvas pixels.
  RECT GetContentRect() const { return dest_[5]; }
  // A canvas over the content area, made on first use.
  CCanvas* GetContentCanvas();

  CCanvas* GetFrameCanvas() const { return frame_canvas_; }
  CCanvas* GetTitleCanvas() const { return title_canvas_; }
  const NineRects& GetSourceRects() const { return source_; }
  const NineRects& GetDestRects() const { return dest_; }

 private:
  void Build(const ImageInfo& frame, int content_width, int content_height);
  // Centre of dest rectangle i in world coordinates.
  double CentreX(int i) const;
  double CentreY(int i) const;
  void FollowFrame(CEntity* object);

  std::string title_;
  ImageInfo frame_;
  ImageInfo centre_;
  uint32_t centre_color_ = kNoColorKey;
  CCanvas* title_canvas_ = nullptr;
  CCanvas* frame_canvas_ = nullptr;
  CEntity* content_ = nullptr;
  NineRects source_{};
  NineRects dest_{};
};
