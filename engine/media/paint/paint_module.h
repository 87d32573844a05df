// "PaintModule" (module 1003), the device-independent part: the image cache keyed by
// resource key, the road from a resource name to a decoded record, the render-batch and
// image-release messages, the frame-rate meter and the geometry of each sprite blit. The
// surfaces, the drawing and the presentation belong to a derived module (CGdiPaintModule).
//
// Image names: an image is asked for by its base name ("PlayerBoardSmall"); its key is
// MakeResKey(name + ".imge"). Cached records get ids 2, 3, 4, ... (0 is no image, 1 every
// canvas record); a removed image loaded again gets a new id, which is how views notice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string_view>

#include "engine/core/gamecore/engine_module.h"
#include "engine/core/gamecore/message_table.h"
#include "engine/core/image/image_record.h"
#include "engine/core/mem/mem_pool.h"
#include "engine/core/objmod/module_messages.h"
#include "engine/media/blit/blit.h"
#include "engine/media/paint/fps_meter.h"
#include "engine/media/reskey/res_key.h"

class CImageView;
class CDrawable;
class CResourceModule;
struct DrawItem;
struct RenderBatch;

class CPaintModule : public CEngineModule {
 public:
  static constexpr const char* kName = "PaintModule";
  // Longest base name: name and ".imge" fit a 260-byte buffer with its terminator.
  static constexpr size_t kMaxImageNameLength = 254;
  static constexpr int kMaxQueueLength = 999999;
  static constexpr uint32_t kRefreshInterval = 1000;  // ms between refreshes of a stale view
  static constexpr uint32_t kPoolRecords = 64;        // records in the pool's first chunk

  CPaintModule();
  ~CPaintModule() override;

  // CEngineModule.
  // Screen depth from the platform's main window (32 without one); fails without a loaded
  // "ResourceModule".
  int Init() override;
  void Shutdown() override;  // frees every cached image and the record pool
  void Update() override;    // messages, then one step of the frame-rate meter
  int GetId() const override { return MODULE_ID_PAINT; }
  const char* GetName() const override { return kName; }
  // The table's types; answers 0.
  int OnMessage(int type, intptr_t param, intptr_t extra) override;
  int GetMaxQueueLength() const override { return kMaxQueueLength; }
  void DropMessage(const ModuleMessage& msg) override;
  static const MessageTable<CPaintModule>& GetMessageTable();

  // Frames per second: the mean over the first 99 updates, then an exponential average of
  // weight 0.01; 0 before the first update.
  virtual double GetFps() const { return fps_.GetFps(); }

  virtual void Resize(int width, int height) = 0;
  // Draws the batch's dirty rectangles and deletes the batch.
  virtual void Present(RenderBatch* batch) = 0;
  virtual void DrawObject(const DrawItem& item, CDrawable* drawable) = 0;
  // MODMSG_PAINT_REPAINT: copies the finished picture to the window (target: a
  // plat::WindowBackend*, or 0 for the core's window). The base draws nothing.
  virtual void Repaint(intptr_t /*target*/) {}

  // The image of the base name (frame wrapped into its frame count); all zero when there is
  // none or the name is longer than kMaxImageNameLength.
  virtual ImageInfo GetImageInfo(std::string_view base_name, int frame);
  // The cached record of the resource name (with its suffix), decoded now when needed;
  // null when no resource or decoder serves it.
  virtual ImageRecord* GetImage(std::string_view resource_name);
  // Decodes one resource and caches it; 1 on success.
  virtual int LoadImageByKey(const ResKey& key) = 0;
  virtual int LoadImageByName(std::string_view resource_name);
  // Caches a deep copy of the info's record under the base name; the AddImage answer, 0
  // without a record or for a name that is too long.
  virtual int AddImageByName(const ImageInfo* info, std::string_view base_name);

  // Draws onto the background surface, under all objects.
  virtual void DrawImage(const ImageInfo* info, int x, int y, int width, int height,
                         double angle) = 0;
  // Fills the background with the colour (0x00BBGGRR); answers the surface pixel.
  virtual uint32_t Clear(uint32_t color) = 0;
  virtual BlitSurface GetSurface() = 0;
  int GetWidth() const { return surface_width_; }
  int GetHeight() const { return surface_height_; }
  int GetScreenDepth() const { return screen_depth_; }

  virtual int DecodeImage(const void* data, size_t length, uint32_t extension_hash,
                          ImageRecord* out);
  virtual int DecodePps(const void* data, size_t length, ImageRecord* out);
  virtual void CopyImage(ImageRecord* out, const ImageRecord* source) = 0;
  int GetImageSerial() const { return image_serial_; }
  // Enters the record under the key with the next id, taking its buffers: 1. When the key
  // is cached already the cache keeps its record, the new one's buffers are freed, and the
  // answer is 0.
  virtual int AddImage(const ResKey& key, ImageRecord* record);
  // Frees the cached image of the base name; the resource stays, so it decodes again.
  virtual void RemoveImage(std::string_view base_name);
  // Points a stale view (its id no longer its record's) at its image again, at most once a
  // second per view. 1 when the image had to be decoded anew; 0 otherwise (also when the
  // cached record was simply found again).
  virtual int RefreshObjectImage(CImageView* view);
  // Frees the record's buffers and zeroes it.
  virtual void FreeImage(ImageRecord* record) = 0;

  // The blit geometry of a batch item: its view position moved to the surface.
  BlitTransform GetSpriteTransform(const DrawItem& item) const;

  size_t GetCachedImageCount() const { return cache_.size(); }
  // The cached record of a key, or null.
  ImageRecord* FindCached(const ResKey& key) const;

 protected:
  CResourceModule* GetResourceModule() const { return resources_; }
  void SetSurfaceSize(int width, int height);
  void SetViewCenter(int x, int y) {
    view_center_x_ = x;
    view_center_y_ = y;
  }
  // For tests and derived modules that know better than the main window.
  void SetScreenDepth(int bits) { screen_depth_ = bits; }

 private:
  using Cache = std::map<ResKey, ImageRecord*, ResKeyOrder>;
  void FreeCachedRecord(ImageRecord* record);

  int screen_depth_ = 32;
  int surface_width_ = 0;
  int surface_height_ = 0;
  CResourceModule* resources_ = nullptr;
  FpsMeter fps_;
  int view_center_x_ = 0;
  int view_center_y_ = 0;
  int image_serial_ = 1;
  Cache cache_;
  std::unique_ptr<CMemPool> record_pool_;
};
