/*
 * Composes a panel from two sets of rectangles: source_ holds the slices cut from the frame image,
 * dest_ the places they are drawn to. SetFrameImage fills the first, SetSize derives the second
 * from it and a content size, and Compose resizes the canvases and repaints from both, so the
 * image has to be cut before a size is set. In dest_, index 0 is the outer rectangle, 2 the title
 * strip and 5 the content area; Compose draws the border slices in a loop and the centre apart.
 */
#include "engine/core/ui/skin_panel.h"

#include "engine/core/canvas/canvas.h"
#include "engine/core/image/image_view.h"

namespace {

constexpr const char* kTitleFace = "宋体";
constexpr int kTitleFontSize = 14;
constexpr int kTitleX = 7;
constexpr int kTitleY = 5;

// The part of the image inside the source rectangle, or an empty info for an empty one.
ImageInfo Slice(const ImageInfo& image, const RECT& r) {
  ImageInfo slice = image;
  // The rectangle replaces the image's source offset instead of being added to it, so it must
  // already be in the same coordinates as that offset.
  slice.source_x = r.left;
  slice.source_y = r.top;
  slice.width = RectWidth(r);
  slice.height = RectHeight(r);
  return slice;
}

}  // namespace

void CSkinPanel::Build(const ImageInfo& frame, int content_width, int content_height) {
  // No canvas exists yet on a first build, so these two calls only work out rectangles; the
  // Compose further down does the first painting.
  SetFrameImage(frame);
  SetSize(content_width, content_height);
  // The size is a placeholder, since Compose reallocates both canvases to their rectangles.
  frame_canvas_ = CreateCanvas(100, 100, kNoColorKey);
  title_canvas_ = CreateCanvas(0, 0, kNoColorKey);
  if (frame_canvas_ == nullptr || title_canvas_ == nullptr) return;
  frame_canvas_->SetTopMost();
  title_canvas_->SetTopMost();
  Compose();
  title_canvas_->SetZ(frame_canvas_->GetZ() + kLift);
  frame_canvas_->AddChild(title_canvas_, LINK_STANDARD);
  SetBody(frame_canvas_, LINK_STANDARD);
}

void CSkinPanel::Create(const ImageInfo& frame, const ImageInfo& centre, int content_width,
                        int content_height) {
  // Set before Build, whose Compose already paints the centre.
  centre_ = centre;
  Build(frame, content_width, content_height);
}

void CSkinPanel::CreateWithKey(const ImageInfo& frame, uint32_t centre_color, int content_width,
                               int content_height) {
  centre_color_ = centre_color;
  Build(frame, content_width, content_height);
}

void CSkinPanel::SetTitle(const char* text) {
  // The text is kept because Compose has to draw it again each time it reallocates the title
  // canvas; null becomes an empty title.
  title_ = text != nullptr ? text : "";
  DrawTitle();
}

void CSkinPanel::DrawTitle() {
  if (title_canvas_ == nullptr) return;
  title_canvas_->Clear();
  title_canvas_->SetFont(kTitleFontSize, 400, kTitleFace);
  title_canvas_->DrawText(kTitleX, kTitleY, title_.c_str());
  title_canvas_->Redraw();
}

void CSkinPanel::SetFrameImage(const ImageInfo& frame) {
  frame_ = frame;
  CImageView view;
  view.SetImageInfo(frame);
  source_ = CutNineSlices(frame.source_x, frame.source_y, frame.width, frame.height,
                          [&](int px, int py) { return view.GetAlpha(px, py) != 0; });
  if (frame_canvas_ == nullptr) return;
  // The outer size is read from the old layout before SetSize replaces it, then the new borders
  // are taken off. An outer width of 300 with new side borders of 10 each leaves a content width
  // of 280.
  const int outer_width = RectWidth(dest_[0]), outer_height = RectHeight(dest_[0]);
  const int borders_x = RectWidth(source_[1]) + RectWidth(source_[3]);
  const int borders_y = RectHeight(source_[1]) + RectHeight(source_[7]);
  SetSize(outer_width - borders_x, outer_height - borders_y);
}

void CSkinPanel::SetSize(double content_width, double content_height) {
  dest_ = LayNineSlices(source_, static_cast<int>(content_width), static_cast<int>(content_height));
  Compose();
}

double CSkinPanel::CentreX(int i) const {
  // World coordinates are the canvas corner plus the rectangle's middle. A canvas at 50 with a
  // slice from 10 to 110 gives 110; dividing by 2.0 keeps half pixels.
  return frame_canvas_->GetLeft() + (dest_[i].left + dest_[i].right) / 2.0;
}

double CSkinPanel::CentreY(int i) const {
  return frame_canvas_->GetTop() + (dest_[i].top + dest_[i].bottom) / 2.0;
}

void CSkinPanel::Compose() {
  if (frame_canvas_ == nullptr || title_canvas_ == nullptr) return;
  frame_canvas_->Reallocate(RectWidth(dest_[0]), RectHeight(dest_[0]));
  frame_canvas_->SetSize(RectWidth(dest_[0]), RectHeight(dest_[0]));
  title_canvas_->Reallocate(RectWidth(dest_[2]), RectHeight(dest_[2]));
  title_canvas_->SetSize(RectWidth(dest_[2]), RectHeight(dest_[2]));
  title_canvas_->SetPosition(CentreX(2), CentreY(2));
  if (content_ != nullptr) {
    // A canvas needs its pixel surface resized as well as its size on screen; other objects get
    // only the size.
    if (auto* canvas = dynamic_cast<CCanvas*>(content_)) {
      canvas->Reallocate(RectWidth(dest_[5]), RectHeight(dest_[5]));
    }
    content_->SetSize(RectWidth(dest_[5]), RectHeight(dest_[5]));
    content_->SetPosition(CentreX(5), CentreY(5));
  }
  DrawTitle();
  frame_canvas_->Clear();
  for (int i = 1; i <= 9; ++i) {
    // The centre is drawn separately below, and a slice empty in either the image or the layout
    // has nothing to copy.
    if (i == 5 || IsRectEmpty(source_[i]) || IsRectEmpty(dest_[i])) continue;
    const RECT& d = dest_[i];
    frame_canvas_->DrawImage(Slice(frame_, source_[i]), d.left, d.top, RectWidth(d), RectHeight(d),
                             0, 1.0);
  }
  const RECT& c = dest_[5];
  if (!IsRectEmpty(c)) {
    if (centre_.record != nullptr) {
      frame_canvas_->DrawImage(centre_, c.left, c.top, RectWidth(c), RectHeight(c), 0, 1.0);
    } else {
      frame_canvas_->SetFillColor(centre_color_);
      frame_canvas_->FillRect(c.left, c.top, c.right, c.bottom);
      // The fill colour is only borrowed for the centre; with the key back in place, the next
      // Clear does not flood the frame with it.
      frame_canvas_->SetFillColor(kNoColorKey);
    }
  }
  frame_canvas_->Redraw();
}

// Callers must have made sure the frame canvas exists. An object joining a panel already on screen
// has to be shown here.
void CSkinPanel::FollowFrame(CEntity* object) {
  object->SetZ(frame_canvas_->GetZ() + kLift);
  if (IsShown()) object->Show();
  frame_canvas_->AddChild(object, LINK_STANDARD);
  object->Redraw();
}

void CSkinPanel::SetContentObject(CEntity* object) {
  // Passing the present object again must not destroy it, hence the comparison; null just empties
  // the area.
  if (content_ != nullptr && content_ != object) DestroyObject(content_, 1);
  content_ = object;
  if (object != nullptr && frame_canvas_ != nullptr) FollowFrame(object);
}

CCanvas* CSkinPanel::GetContentCanvas() {
  // Content that is not a canvas gives null here and is left in place.
  if (content_ != nullptr) return dynamic_cast<CCanvas*>(content_);
  if (frame_canvas_ == nullptr) return nullptr;
  CCanvas* canvas = CreateCanvas(RectWidth(dest_[5]), RectHeight(dest_[5]), kNoColorKey);
  if (canvas == nullptr) return nullptr;
  canvas->SetTopMost();
  canvas->SetPosition(CentreX(5), CentreY(5));
  content_ = canvas;
  FollowFrame(canvas);
  return canvas;
}
