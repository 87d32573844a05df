// CImageSprite: an object that shows an image, one frame or an animation, that the paint
// module decoded from a resource. Frame numbers wrap into the image's frame count.
#pragma once

#include <cstdint>

#include "engine/core/entity/entity.h"
#include "engine/core/image/image_view.h"

class CImageSprite : public CEntity {
 public:
  int GetKind() const override { return KIND_SPRITE; }
  CDrawable* GetImage() override { return &view_; }

  // The view takes the info; with resize set the sprite takes the image's size. Redraws.
  virtual void SetImage(const ImageInfo& info, int resize);
  virtual void SetColorKey(uint32_t color) { view_.SetViewColorKey(static_cast<int>(color)); }

  int GetFrameCount() const { return view_.GetFrameCount(); }
  int GetFrame() const { return view_.GetFrame(); }
  uint32_t GetTotalFrameTime() const { return view_.GetTotalFrameTime(); }
  uint32_t GetFrameTime(int frame) const { return view_.GetFrameTime(frame); }
  // No redraw: callers redraw.
  uint32_t SetFrame(int frame) { return view_.SetFrame(frame); }
  void SelectFrameByTime(uint32_t elapsed, int start) { view_.SelectFrameByTime(elapsed, start); }
  uint32_t NextFrame() { return view_.NextFrame(); }
  // The time from the start of frame `from` to the start of frame `to`, going forward (a `to`
  // below `from` wraps once round the frame count); 0 when they are equal.
  uint32_t GetFramesTime(int from, int to) const;

  const CImageView& GetView() const { return view_; }

 private:
  CImageView view_;
};
