// The paint module the engine runs with: three 32-bit surfaces (background, composition,
// presentation) of the client size, drawn by the software blitter. Each of a frame's dirty
// rectangles in turn is restored from the background and the batch's objects are drawn over
// it, cut to it; the finished rectangles are copied to the presentation surface, converted
// to the display's format (24 and 16 bits; 32 bits is the presentation surface itself) and
// invalidated on the core's window. On the window's paint the rectangles shown since the
// last paint (the whole picture after a resize or an expose) go to its backend.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/media/paint/paint_module.h"
#include "platform/window/window_backend.h"

class CImageView;

class CGdiPaintModule : public CPaintModule {
 public:
  CGdiPaintModule();
  ~CGdiPaintModule() override;

  // The base Init, the run-log line "GDI PaintModule Load!" when it succeeds, and setting
  // 18 = 1 whatever the result.
  int Init() override;
  void Shutdown() override;  // the surfaces, then the image cache

  // Same size: nothing. Otherwise every surface anew, black with alpha 0.
  void Resize(int width, int height) override;
  void Present(RenderBatch* batch) override;
  // Draws a drawable that is valid, or that a refresh repaired, and not empty, over the
  // whole composition surface.
  void DrawObject(const DrawItem& item, CDrawable* drawable) override;
  // The same, cut to the surface rectangle `area`.
  void DrawObjectIn(const DrawItem& item, CDrawable* drawable, const RECT& area);
  void Repaint(intptr_t target) override {
    BlitToDC(reinterpret_cast<plat::WindowBackend*>(target));
  }
  int LoadImageByKey(const ResKey& key) override;
  void DrawImage(const ImageInfo* info, int x, int y, int width, int height, double angle) override;
  uint32_t Clear(uint32_t color) override;
  // The background surface, with the display's bytes per pixel.
  BlitSurface GetSurface() override;
  void CopyImage(ImageRecord* out, const ImageRecord* source) override;
  void FreeImage(ImageRecord* record) override;

  // Draws the sprite cut to the surface rectangle `area`.
  virtual void DrawSprite(const DrawItem& item, CImageView& view, const RECT& area);
  // Shows the picture: with a target all of it there; without, on the backend of the
  // core's window, the rectangles presented since the last time (all of it after a resize,
  // or when the window asks for more than those, as on an expose).
  virtual void BlitToDC(plat::WindowBackend* target);
  // The rectangles of the presentation surface into the screen format. Another depth than
  // 16, 24 or 32 converts nothing and reports MODMSG_ERR_SCREEN_DEPTH to the error address.
  virtual void ConvertToScreen(const std::vector<RECT>& rects);

  const uint32_t* GetBackgroundPixels() const { return background_.data(); }
  const uint32_t* GetCompositionPixels() const { return composition_.data(); }
  const uint32_t* GetPresentationPixels() const { return presentation_.data(); }
  // The converted picture as the backend gets it; no pixels for an unsupported depth.
  plat::FrameView GetScreenFrame() const;

 private:
  bool IsScreenDepthSupported() const;
  BlitSurface SurfaceOf(std::vector<uint32_t>& pixels) const;
  void FreeSurfaces();

  std::vector<uint32_t> background_;
  std::vector<uint32_t> composition_;
  std::vector<uint32_t> presentation_;
  std::vector<uint8_t> screen_;  // only for depths other than 32
  std::vector<RECT> unshown_;    // presented, not yet copied to the window
  bool show_all_ = true;
};
