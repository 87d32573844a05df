// CScrollBar: a track, a thumb dragged along it, an optional grip picture on the thumb and
// two optional arrow buttons. It scrolls nothing itself: it keeps a position, a visible and a
// total size, draws the thumb for them and tells its owner of each position the pointer
// makes (OBJMSG_SCROLL_POS); arrow clicks go to the owner as OBJMSG_SCROLL_UP and its kin.
#pragma once

#include <cstdint>

#include "engine/core/ui/scroll_geometry.h"
#include "engine/core/ui/ui_object.h"

class CImageButton;
class CImageSprite;

class CScrollBar : public CUIObject {
 public:
  // The thumb's and the track's pointer events, bound to the scroll bar.
  enum : int32_t {
    UIMSG_SCROLL_ARROW_HOVER = 80000002,
    UIMSG_SCROLL_ARROW_LEAVE = 80000003,
    UIMSG_SCROLL_ARROW_PRESS = 80000004,
    UIMSG_SCROLL_ARROW_RELEASE = 80000005,
    UIMSG_SCROLL_THUMB_DRAG = 80000006,
    UIMSG_SCROLL_TRACK_CLICK = 80000007,
  };
  static constexpr double kDefaultMinThumbLength = 15.0;

  void SetSize(double width, double height) override;
  int OnMessage(const ObjectMessage& msg) override;

  // extra is kept for the caller and not used here.
  virtual void Create(int owner_id, int width, int height, int vertical, int32_t extra);
  virtual void SetGripImage(const ImageInfo& info);
  // Arrow buttons: up and down for a vertical bar, left and right for a horizontal one.
  virtual void SetUpButtonImage(const ImageInfo& info);
  virtual void SetDownButtonImage(const ImageInfo& info);
  virtual void SetLeftButtonImage(const ImageInfo& info);
  virtual void SetRightButtonImage(const ImageInfo& info);
  // Skins drawn stretched along the axis in place of the flat colours.
  virtual void SetBackImage(const ImageInfo& info);
  virtual void SetThumbImage(const ImageInfo& info);
  // The track's length along the axis plus the arrow buttons'.
  virtual int GetLength() const;
  virtual double GetThumbLength() const;
  virtual void SetLineStep(double step);
  // line_step -1 (or any value not above 0) keeps the step. Total 0 lays out nothing.
  virtual void SetRange(double position, double visible, double total, double line_step);
  virtual void NotifyOwner();
  // Paints the track and the thumb anew (skins or flat colours), then marks them dirty.
  void Redraw() override;
  virtual void SetMinThumbLength(double length) { min_thumb_ = length; }

  // The names the callers above the engine use.
  int GetTrackLength() const { return GetLength(); }
  void SetPageSize(double length) { SetMinThumbLength(length); }

  ScrollRange GetRange() const { return range_; }
  double GetLineStep() const { return line_step_; }
  int IsVertical() const { return vertical_; }
  CCanvas* GetThumb() const { return thumb_; }
  CCanvas* GetTrack() const { return track_; }
  CImageButton* GetFirstButton() const { return first_button_; }
  CImageButton* GetSecondButton() const { return second_button_; }
  int32_t GetExtra() const { return extra_; }
  int GetOwnerId() const { return owner_id_; }

 private:
  // Along the axis: the entity's start edge and length.
  double StartOf(const CEntity& e) const;
  double LengthOf(const CEntity& e) const;
  ScrollTrack Track() const;
  void SetThumbLength(double length);
  void PlaceThumb();
  void PlaceButtons();
  CImageButton* MakeButton(const ImageInfo& info, int code);
  void SetThumbState(int frame);
  void MoveTo(double position);

  CCanvas* thumb_ = nullptr;
  CCanvas* track_ = nullptr;
  CImageSprite* grip_ = nullptr;
  CImageButton* first_button_ = nullptr;   // up or left
  CImageButton* second_button_ = nullptr;  // down or right
  int vertical_ = 1;
  int owner_id_ = 0;
  int32_t extra_ = 0;
  ScrollRange range_;
  double notice_[3] = {0, 0, 0};  // what OBJMSG_SCROLL_POS points to
  double min_thumb_ = kDefaultMinThumbLength;
  double line_step_ = 0;
  ImageInfo thumb_skin_;
  ImageInfo track_skin_;
  int thumb_state_ = 0;
};
