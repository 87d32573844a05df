// The image an object shows: one ImageInfo (a part of one frame of a record) plus the frame
// selection and the pixel questions that hit testing asks. Without a record every query
// answers 0 (colour key: none) and frame changes do nothing.
#pragma once

#include <cstdint>

#include "engine/core/image/drawable.h"
#include "engine/core/image/image_record.h"

class CImageView : public CDrawable {
 public:
  int IsEmpty() const override { return 0; }
  // x, y in view pixels: the frame pixel (source x + x, source y + y).
  int IsOpaqueAt(int x, int y) const override;
  // 0 once the record's contents were replaced (its id changed).
  int IsValid() const override;

  void SetImageInfo(const ImageInfo& info) { info_ = info; }
  ImageRecord* GetImageRecord() const { return info_.record; }
  void SetImageRecord(ImageRecord* record) { info_.record = record; }
  void MarkChanged();
  void ClearChanged();
  uint32_t GetColorKey() const;
  ImageInfo GetImageInfo() const { return info_; }
  int GetSourceX() const { return info_.source_x; }
  int GetSourceY() const { return info_.source_y; }
  int GetWidth() const { return info_.width; }
  int GetHeight() const { return info_.height; }
  // Time of frame (frame wrapped into the frame count); 0 without times.
  uint32_t GetFrameTime(int frame) const;
  uint32_t GetTotalFrameTime() const;
  int GetFrame() const { return info_.frame; }
  int GetViewColorKey() const { return info_.color_key; }
  int GetHotSpotX() const;
  int GetHotSpotY() const;
  // Frame pixel (x, y) of the info's frame, without the source offset; 0 outside the frame.
  // Colour as red | green << 8 | blue << 16.
  uint32_t GetPixel(int x, int y) const;
  int GetAlpha(int x, int y) const;
  int GetFrameCount() const;
  ResKey GetResourceKey() const { return info_.key; }
  int GetImageId() const { return info_.record_id; }
  void SetSize(int width, int height);
  // Selects frame (wrapped); marks the record changed when the frame differs. Answers the
  // new frame's time; 0 and nothing changed with at most one frame.
  uint32_t SetFrame(int frame);
  // Selects the frame that is showing `elapsed` ms after `start` began, looping over the
  // total frame time.
  void SelectFrameByTime(uint32_t elapsed, int start);
  // The next frame (wrapping), without marking the record; answers its time.
  uint32_t NextFrame();
  void SetViewColorKey(int color) { info_.color_key = color; }

  // Stamped by the paint module when it last tried to refresh a stale info.
  uint32_t GetRefreshTime() const { return refresh_time_; }
  void SetRefreshTime(uint32_t ms) { refresh_time_ = ms; }

 private:
  // The bytes of frame pixel (x, y) of the info's frame, or null outside the frame or the
  // record's pixel bytes.
  const uint8_t* PixelAt(int x, int y) const;
  const uint8_t* PaletteEntry(uint8_t index) const;

  uint32_t refresh_time_ = 0;
  ImageInfo info_;
};
