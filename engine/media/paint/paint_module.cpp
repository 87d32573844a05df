/*
 * Keeps decoded images in a cache and works out where sprites land on the surface. A lookup turns
 * a name into a key, searches cache_ and on a miss calls the derived module's LoadImageByKey,
 * which comes back through DecodeImage and AddImage. Cached records are built in blocks of
 * record_pool_, so Init has to run before an image can be added and the records must be released
 * before the pool. Views hold plain pointers to these records and are repaired by
 * RefreshObjectImage.
 */
#include "engine/media/paint/paint_module.h"

#include <cmath>
#include <new>
#include <string>

#include "engine/core/image/drawable.h"
#include "engine/core/image/image_view.h"
#include "engine/core/objmod/render_batch.h"
#include "engine/media/image/decode_image.h"
#include "engine/media/resource/resource_module.h"
#include "platform/window/main_window.h"

namespace {

// The key of a base name, false when the name is too long for its buffer.
bool ImageKeyName(std::string_view base_name, std::string* key_name) {
  if (base_name.size() > CPaintModule::kMaxImageNameLength) return false;
  key_name->assign(base_name);
  key_name->append(RES_CAT_IMAGE);
  return true;
}

}  // namespace

CPaintModule::CPaintModule() = default;

CPaintModule::~CPaintModule() = default;

int CPaintModule::Init() {
  if (plat::WindowBackend* window = plat::GetMainWindow()) {
    screen_depth_ = window->GetScreenDepth();
  }
  resources_ = static_cast<CResourceModule*>(GetModule(MODULE_ID_RESOURCE));
  // Without resources the pool is not created either, and AddImage then refuses each record.
  if (resources_ == nullptr) return 0;
  record_pool_ = std::make_unique<CMemPool>(sizeof(ImageRecord), kPoolRecords);
  return 1;
}

void CPaintModule::Shutdown() {
  // The map holds bare pointers, so the records are released one by one while the pool still
  // exists. This cannot wait for the base destructor, because FreeImage belongs to the derived
  // class.
  for (auto& [key, record] : cache_) FreeCachedRecord(record);
  cache_.clear();
  if (record_pool_) record_pool_->Reset();
  record_pool_.reset();
}

void CPaintModule::Update() {
  DispatchMessages();
  fps_.Step(GetLastTickTime());
}

int CPaintModule::OnMessage(int type, intptr_t param, intptr_t extra) {
  GetMessageTable().Dispatch(*this, type, param, extra);
  return 0;
}

void CPaintModule::DropMessage(const ModuleMessage& msg) { GetMessageTable().Drop(this, msg); }

ImageInfo CPaintModule::GetImageInfo(std::string_view base_name, int frame) {
  ImageInfo info;
  std::string key_name;
  if (!ImageKeyName(base_name, &key_name)) return info;
  ImageRecord* record = GetImage(key_name);
  if (record == nullptr) return info;
  info.record_id = static_cast<int>(record->id);
  info.record = record;
  info.width = record->frame_width;
  info.height = record->frame_height;
  // Wraps the frame, so 7 of 4 frames becomes 3; the zero test avoids a division by zero.
  info.frame = record->frame_count == 0 ? 0 : frame % record->frame_count;
  info.color_key = static_cast<int>(kNoColorKey);
  info.key = MakeResKey(key_name);
  return info;
}

ImageRecord* CPaintModule::FindCached(const ResKey& key) const {
  auto it = cache_.find(key);
  return it == cache_.end() ? nullptr : it->second;
}

ImageRecord* CPaintModule::GetImage(std::string_view resource_name) {
  const ResKey key = MakeResKey(resource_name);
  if (ImageRecord* record = FindCached(key)) return record;
  if (LoadImageByKey(key) == 0) return nullptr;
  return FindCached(key);
}

int CPaintModule::LoadImageByName(std::string_view resource_name) {
  return LoadImageByKey(MakeResKey(resource_name));
}

int CPaintModule::AddImageByName(const ImageInfo* info, std::string_view base_name) {
  std::string key_name;
  if (info == nullptr || info->record == nullptr || !ImageKeyName(base_name, &key_name)) return 0;
  ImageRecord copy;
  // AddImage consumes the record it gets, whether it succeeds or not, so it is given a copy and
  // the caller's record stays intact.
  CopyImageRecord(info->record, &copy, true);
  return AddImage(MakeResKey(key_name), &copy);
}

int CPaintModule::DecodeImage(const void* data, size_t length, uint32_t extension_hash,
                              ImageRecord* out) {
  return ::DecodeImage(data, length, extension_hash, out);
}

int CPaintModule::DecodePps(const void* data, size_t length, ImageRecord* out) {
  return ::DecodePps(data, length, out);
}

int CPaintModule::AddImage(const ResKey& key, ImageRecord* record) {
  // Counted before the checks below, so a refused record uses up an id as well. The serial starts
  // at 1, which makes the first id 2.
  ++image_serial_;
  record->id = static_cast<uint32_t>(image_serial_);
  record->load_time = GetLastTickTime();
  void* block = record_pool_ ? record_pool_->Alloc(sizeof(ImageRecord)) : nullptr;
  if (block == nullptr || cache_.contains(key)) {
    if (block != nullptr) record_pool_->Free(block);
    FreeImage(record);
    return 0;
  }
  // Built in place inside the pool block, so it must be destroyed by hand in FreeCachedRecord and
  // not with delete.
  cache_.emplace(key, new (block) ImageRecord(std::move(*record)));
  FreeImageRecord(record);  // what is left of the moved-from record
  return 1;
}

// Leaves the map entry alone: the caller must erase it, or the cache would keep a pointer to a
// freed block.
void CPaintModule::FreeCachedRecord(ImageRecord* record) {
  FreeImage(record);
  // The block keeps the zeroed fields: a view still pointing here reads id 0, not its id.
  record->~ImageRecord();
  if (record_pool_) record_pool_->Free(record);
}

void CPaintModule::RemoveImage(std::string_view base_name) {
  std::string key_name;
  if (!ImageKeyName(base_name, &key_name)) return;
  auto it = cache_.find(MakeResKey(key_name));
  if (it == cache_.end()) return;
  FreeCachedRecord(it->second);
  cache_.erase(it);
}

int CPaintModule::RefreshObjectImage(CImageView* view) {
  const int id = view->GetImageId();
  if (id == 0 || id == static_cast<int>(kCanvasRecordId)) return 0;
  const uint32_t now = GetLastTickTime();
  // Unsigned subtraction stays right when the tick counter wraps: from 4294967246 to 50 is 100 ms.
  if (now - view->GetRefreshTime() < kRefreshInterval) return 0;
  // Stamped before the attempt, so a failing load is also retried at most once per interval.
  view->SetRefreshTime(now);
  const ResKey key = view->GetResourceKey();
  if (ImageRecord* record = FindCached(key)) {
    view->SetImageRecord(record);
    return 0;
  }
  if (LoadImageByKey(key) == 0) return 0;
  view->SetImageRecord(FindCached(key));
  return 1;
}

BlitTransform CPaintModule::GetSpriteTransform(const DrawItem& item) const {
  const RenderState& s = item.state;
  BlitTransform t;
  t.angle = s.angle;
  // Puts the view centre in the middle of the surface: x 1100 with centre 1000 on a surface 800
  // wide gives 1100 - 1000 + 400 = 500. position_x keeps the unshifted 1100, as the clip offset is
  // taken from the difference.
  t.center_x = static_cast<int>(s.x - view_center_x_ + surface_width_ / 2);
  t.center_y = static_cast<int>(s.y - view_center_y_ + surface_height_ / 2);
  t.position_x = static_cast<int>(s.x);
  t.position_y = static_cast<int>(s.y);
  t.width = static_cast<int>(s.width);
  t.height = static_cast<int>(s.height);
  // Half the diagonal, cut to a whole number: 30 by 40 gives the root of 400 + 225, which is 25. A
  // size that is not positive gives 0.
  t.radius = s.width > 0 && s.height > 0
                 ? static_cast<int>(
                       std::sqrt((s.height / 2) * (s.height / 2) + (s.width / 2) * (s.width / 2)))
                 : 0;
  t.flags = s.flags;
  t.clip = s.clip;
  return t;
}

void CPaintModule::SetSurfaceSize(int width, int height) {
  surface_width_ = width;
  surface_height_ = height;
}
