/*
 * Composes frames in memory and hands the finished picture to a window backend. Present rebuilds
 * the dirty rectangles in composition_ from background_ and the batch's items, copies them to
 * presentation_, converts them for the display and invalidates them on the window; a later
 * BlitToDC shows them. The two halves share unshown_ and show_all_, which say how much the window
 * is still owed. Resize must have set a positive size before a frame can be composed, and empty
 * vectors mark the state without surfaces.
 */
#include "engine/media/paint/gdi_paint_module.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/gamecore/core_settings.h"
#include "engine/core/gamecore/game_core.h"
#include "engine/core/image/image_view.h"
#include "engine/core/objmod/render_batch.h"
#include "engine/core/util/engine_util.h"
#include "engine/media/paint/screen_format.h"
#include "engine/media/resource/resource_module.h"
#include "platform/msg/message_core.h"
#include "platform/window/main_window.h"

namespace {

// Past this many rectangles waiting for the window, the next paint shows all of it.
constexpr size_t kMaxUnshownRects = 256;

bool RectContains(const RECT& outer, const RECT& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// Cuts the blit to the surface rectangle `area` through its clip rectangle, which the
// blitter moves by position - centre; false when the sprite cannot reach the area. Every
// member draws inside the square of the half diagonal around the centre.
bool ClipToArea(BlitTransform* t, const RECT& area) {
  // The two half sides together are at least as long as the half diagonal, so no square root is
  // needed: 30 by 20 gives 15 + 10 + 2 = 27 against about 18. abs keeps the bounds in order for a
  // negative size.
  const int reach = std::abs(t->width) / 2 + std::abs(t->height) / 2 + 2;
  const RECT bounds{t->center_x - reach, t->center_y - reach, t->center_x + reach,
                    t->center_y + reach};
  if (!RectsMeet(bounds, area)) return false;
  const int dx = t->position_x - t->center_x;
  const int dy = t->position_y - t->center_y;
  // Shifted back by the same offset the blitter adds: with centre 400 and position 1000, dx is
  // 600, so an area edge at 100 becomes -500 and lands on 100 again.
  const RECT area_clip{area.left - dx, area.top - dy, area.right - dx, area.bottom - dy};
  // An item with a clip of its own keeps the part inside the area; one without gets the area
  // alone, which is why the flag is set afterwards in both cases.
  t->clip = (t->flags & ENT_CLIPPED) ? IntersectRect(t->clip, area_clip) : area_clip;
  t->flags |= ENT_CLIPPED;
  return !IsRectEmpty(t->clip);
}

}  // namespace

CGdiPaintModule::CGdiPaintModule() = default;

CGdiPaintModule::~CGdiPaintModule() = default;

int CGdiPaintModule::Init() {
  const int result = CPaintModule::Init();
  if (result != 0) WriteRunLog("GDI PaintModule Load!");
  if (GetCore() != nullptr) GetCore()->SetIntValue(CORECFG_GDI_PAINT, 1);
  return result;
}

void CGdiPaintModule::Shutdown() {
  FreeSurfaces();
  CPaintModule::Shutdown();
}

// Empty vectors are the sign that there is nothing to draw on: Present and DrawImage test
// background_, GetScreenFrame tests presentation_.
void CGdiPaintModule::FreeSurfaces() {
  background_ = {};
  composition_ = {};
  presentation_ = {};
  screen_ = {};
  unshown_.clear();
}

bool CGdiPaintModule::IsScreenDepthSupported() const {
  return GetScreenDepth() == 32 || GetScreenDepth() == 24 || GetScreenDepth() == 16;
}

void CGdiPaintModule::Resize(int width, int height) {
  if (width == GetWidth() && height == GetHeight()) return;
  SetSurfaceSize(width, height);
  FreeSurfaces();
  show_all_ = true;
  // A zero or negative size is still recorded but leaves the surfaces empty, so Present returns
  // before composing.
  if (width <= 0 || height <= 0) return;
  const size_t pixels = static_cast<size_t>(width) * height;
  background_.assign(pixels, 0);
  composition_.assign(pixels, 0);
  presentation_.assign(pixels, 0);
  const int bytes = GetScreenDepth() / 8;
  // At 32 bits the presentation surface is shown directly, so screen_ stays empty. At 24 bits an
  // 800 by 600 picture takes 480000 * 3 = 1440000 bytes.
  if (bytes != 4 && bytes > 0) screen_.assign(pixels * bytes, 0);
}

void CGdiPaintModule::Present(RenderBatch* batch) {
  // Takes ownership before anything else, so the early return below deletes the batch too.
  std::unique_ptr<RenderBatch> owned(batch);
  SetViewCenter(batch->view_center_x, batch->view_center_y);
  const int width = GetWidth();
  const bool has_surfaces = !background_.empty();
  for (RECT& rect : batch->rects) {
    ClampRectToSurface(&rect, std::max(width, 0), std::max(GetHeight(), 0));
  }
  if (!has_surfaces) return;
  // One rectangle at a time, its background first and every item cut to it: a pixel is
  // composed once even where rectangles overlap, and nothing outside them is drawn again
  // over the last frame's picture.
  for (const RECT& rect : batch->rects) {
    if (IsRectEmpty(rect)) continue;
    CopyRect32(background_.data(), composition_.data(), width, rect);
    for (const DrawItem* item = batch->first; item != nullptr; item = item->next) {
      DrawObjectIn(*item, item->image, rect);
    }
  }
  // Copied after the last rectangle is composed, so the presentation surface does not receive a
  // half-drawn frame.
  for (const RECT& rect : batch->rects) {
    CopyRect32(composition_.data(), presentation_.data(), width, rect);
  }
  ConvertToScreen(batch->rects);
  const plat::HWND hwnd = GetCore() != nullptr ? GetCore()->GetHostWnd() : plat::kNoWindow;
  for (const RECT& rect : batch->rects) {
    if (IsRectEmpty(rect)) continue;
    // While show_all_ is set the next window paint sends the whole picture, so single rectangles
    // need not be remembered.
    if (!show_all_) unshown_.push_back(rect);
    if (hwnd != plat::kNoWindow) plat::InvalidateRect(hwnd, &rect);
  }
  if (unshown_.size() > kMaxUnshownRects) {
    show_all_ = true;
    unshown_.clear();
  }
}

void CGdiPaintModule::DrawObject(const DrawItem& item, CDrawable* drawable) {
  DrawObjectIn(item, drawable, {0, 0, GetWidth(), GetHeight()});
}

void CGdiPaintModule::DrawObjectIn(const DrawItem& item, CDrawable* drawable, const RECT& area) {
  if (drawable == nullptr) return;
  auto* view = dynamic_cast<CImageView*>(drawable);
  if (view == nullptr) return;
  if (!view->IsValid() && RefreshObjectImage(view) == 0) return;
  if (view->IsEmpty()) return;
  DrawSprite(item, *view, area);
}

void CGdiPaintModule::DrawSprite(const DrawItem& item, CImageView& view, const RECT& area) {
  const ImageInfo info = view.GetImageInfo();
  const ImageRecord* record = view.GetImageRecord();
  if (record == nullptr) return;
  BlitTransform transform = GetSpriteTransform(item);
  if (!ClipToArea(&transform, area)) return;
  // The frames of an image lie below one another in its record: frame 3 of height 64 starts 192
  // rows below source_y.
  BlitImageFrame(SurfaceOf(composition_), transform, *record, info.source_x,
                 info.source_y + record->frame_height * info.frame, info.width, info.height,
                 item.state.alpha, static_cast<uint32_t>(info.color_key));
}

// Draws into the background, unclipped and without the view centre, so the image stays under later
// frames until it is overdrawn or cleared. It reaches the screen when a batch's rectangle covers
// it. x and y are the top left corner: x 10 and width 64 give centre 42.
void CGdiPaintModule::DrawImage(const ImageInfo* info, int x, int y, int width, int height,
                                double angle) {
  if (info == nullptr || info->record == nullptr || background_.empty()) return;
  BlitTransform transform;
  transform.width = width;
  transform.height = height;
  transform.center_x = x + width / 2;
  transform.center_y = y + height / 2;
  transform.angle = angle;
  const ImageRecord& record = *info->record;
  BlitImageFrame(GetSurface(), transform, record, info->source_x,
                 info->source_y + record.frame_height * info->frame, info->width, info->height, 1.0,
                 static_cast<uint32_t>(info->color_key));
}

uint32_t CGdiPaintModule::Clear(uint32_t color) {
  // Swaps red and blue and makes the pixel opaque: 0x00112233 becomes 0xFF332211.
  const uint32_t pixel =
      0xFF000000u | (color & 0xFF) << 16 | (color & 0xFF00) | ((color >> 16) & 0xFF);
  std::fill(background_.begin(), background_.end(), pixel);
  return pixel;
}

// The result points into the vector, so it must not be kept across a Resize or Shutdown. Its depth
// is the display's byte count, although the pixels here are 32 bits wide.
BlitSurface CGdiPaintModule::SurfaceOf(std::vector<uint32_t>& pixels) const {
  BlitSurface surface;
  if (!pixels.empty()) {
    surface.pixels = pixels.data();
    surface.width = GetWidth();
    surface.height = GetHeight();
  }
  surface.depth = GetScreenDepth() / 8;
  surface.color_key = kNoColorKey;
  return surface;
}

BlitSurface CGdiPaintModule::GetSurface() { return SurfaceOf(background_); }

void CGdiPaintModule::CopyImage(ImageRecord* out, const ImageRecord* source) {
  CopyImageRecord(source, out, true);
}

void CGdiPaintModule::FreeImage(ImageRecord* record) { FreeImageRecord(record); }

int CGdiPaintModule::LoadImageByKey(const ResKey& key) {
  CResourceModule* resources = GetResourceModule();
  if (resources == nullptr || resources->Exists(key) == 0) return 0;
  ResourceEntry* entry = resources->GetEntry(key);
  if (entry == nullptr) return 0;
  ImageRecord record;
  const int decoded = DecodeImage(entry->data.get(), entry->length, entry->extension_hash, &record);
  // The raw bytes are not kept twice: a file-backed entry reads them again when asked.
  entry->data.reset();
  if (decoded == 0) {
    // Releases whatever a failed decode may have left in the record.
    FreeImage(&record);
    return 0;
  }
  // A placeholder: AddImage assigns the real id and takes over the buffers.
  record.id = 0;
  record.columns = 1;
  AddImage(key, &record);
  return 1;
}

void CGdiPaintModule::ConvertToScreen(const std::vector<RECT>& rects) {
  const int width = GetWidth();
  switch (GetScreenDepth()) {
    case 32:
      return;  // the presentation surface is the screen's picture
    case 24:
      for (const RECT& r : rects) ConvertRectTo24(presentation_.data(), screen_.data(), width, r);
      return;
    case 16:
      for (const RECT& r : rects) ConvertRectTo16(presentation_.data(), screen_.data(), width, r);
      return;
    default:
      SendMessage(MODULE_ID_ERROR_SINK, MODMSG_ERR_SCREEN_DEPTH, 0, 0);
  }
}

// The view borrows presentation_ or screen_ and holds until the next Resize or Shutdown. Rows
// follow each other without padding: 800 pixels at 24 bits give a stride of 2400.
plat::FrameView CGdiPaintModule::GetScreenFrame() const {
  plat::FrameView frame;
  if (!IsScreenDepthSupported() || presentation_.empty()) return frame;
  const int bytes = GetScreenDepth() / 8;
  frame.pixels =
      bytes == 4 ? reinterpret_cast<const uint8_t*>(presentation_.data()) : screen_.data();
  frame.width = GetWidth();
  frame.height = GetHeight();
  frame.stride = static_cast<size_t>(GetWidth()) * bytes;
  frame.bytes_per_pixel = bytes;
  return frame;
}

void CGdiPaintModule::BlitToDC(plat::WindowBackend* target) {
  const plat::FrameView frame = GetScreenFrame();
  if (frame.pixels == nullptr) return;
  if (target != nullptr) {
    // An explicit target gets the whole picture, and unshown_ and show_all_ stay as they are
    // because the window has still not received its rectangles.
    target->Present(frame, nullptr, 0);
    return;
  }
  const plat::HWND hwnd = GetCore() != nullptr ? GetCore()->GetHostWnd() : plat::kNoWindow;
  plat::WindowBackend* window = plat::FindWindowBackend(hwnd);
  if (window == nullptr) window = plat::GetMainWindow();
  // Without a window the pending rectangles are kept for a later call.
  if (window == nullptr) return;
  std::vector<RECT> rects;
  if (!show_all_ && !unshown_.empty()) {
    RECT bound;
    for (const RECT& r : unshown_) bound = UnionRect(bound, r);
    RECT update;
    // The window may ask for more than was presented (an expose): then all of it.
    if (!plat::GetUpdateRect(hwnd, &update) || RectContains(bound, update)) rects.swap(unshown_);
  }
  // An empty list stands for the whole picture. That is the case after a resize, when nothing new
  // was presented, and when the update reaches past the bound, such as 0 to 100 against rectangles
  // spanning 0 to 60.
  window->Present(frame, rects.data(), rects.size());
  // If the rectangles were not swapped out, the whole picture has just covered them, so they are
  // dropped here.
  unshown_.clear();
  show_all_ = false;
}
