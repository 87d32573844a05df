// The facade's services of the paint module: images by name, drawing onto the background,
// the screen's size and the frame rate.
#include <string>

#include "engine/core/gamecore/game_core.h"
#include "engine/core/object/engine_object.h"
#include "engine/core/util/engine_util.h"
#include "engine/media/image/pps_codec.h"
#include "engine/media/paint/paint_module.h"
#include "engine/media/resource/resource_module.h"

namespace {
// Counted in bytes without the closing zero: a path of 259 is accepted, one of 260 refused.
constexpr size_t kMaxSavePath = 259;
}  // namespace

CPaintModule* CEngineObject::GetPaintModule() const {
  return GetCore() != nullptr ? dynamic_cast<CPaintModule*>(GetCore()->GetModule(MODULE_ID_PAINT))
                              : nullptr;
}

// Static and given the core, so code without an engine object can ask too; that is why it repeats
// the lookup of GetPaintModule.
double CEngineObject::GetFrameRate(const GameCore* core) {
  auto* paint =
      core != nullptr ? dynamic_cast<CPaintModule*>(core->GetModule(MODULE_ID_PAINT)) : nullptr;
  return paint != nullptr ? paint->GetFps() : 0;
}

int CEngineObject::GetScreenWidth() {
  CPaintModule* paint = GetPaintModule();
  return paint != nullptr ? paint->GetWidth() : 0;
}

int CEngineObject::GetScreenHeight() {
  CPaintModule* paint = GetPaintModule();
  return paint != nullptr ? paint->GetHeight() : 0;
}

ImageInfo CEngineObject::GetImageInfo(ImageInfo* out, const char* name, int frame) {
  CPaintModule* paint = GetPaintModule();
  ImageInfo info;
  if (paint != nullptr && name != nullptr) info = paint->GetImageInfo(name, frame);
  // A null record is the sign of a missing image. The info is then reset, so no other field of a
  // failed lookup reaches the caller, and a null name is logged as empty text because %s needs a
  // string.
  if (info.record == nullptr) {
    WriteRunLog("res \"%s\" does not exists!", name != nullptr ? name : "");
    info = ImageInfo{};
  }
  if (out != nullptr) *out = info;
  return info;
}

// Answers 1 whenever there is a paint module and a name, even if no such image was found.
int CEngineObject::UnloadImage(const char* name, int with_resource) {
  CPaintModule* paint = GetPaintModule();
  if (paint == nullptr || name == nullptr) return 0;
  if (with_resource) {
    // The resource is removed by the key in the image's info, so the lookup comes before
    // RemoveImage. A missing image costs a log line here, and its resource is left alone.
    const ImageInfo info = GetImageInfo(nullptr, name, 0);
    CResourceModule* resources = GetResourceModule();
    if (info.record != nullptr && resources != nullptr) resources->Remove(info.key);
  }
  paint->RemoveImage(name);
  return 1;
}

int CEngineObject::SaveImageFile(const char* name, const char* path) {
  // Checked first, so a path that cannot be used causes neither a lookup nor any encoding.
  if (path == nullptr || std::char_traits<char>::length(path) > kMaxSavePath) return 0;
  const ImageInfo info = GetImageInfo(nullptr, name, 0);
  if (info.record == nullptr) return 0;
  const uint8_t options[kPpsBlockSize] = {};
  const std::vector<uint8_t> encoded = EncodePpsImage(*info.record, options, PPS_CODEC_BEST);
  // An empty result means the encoding failed, and no file is then written.
  if (encoded.empty()) return 0;
  return SavePpsImage(encoded.data(), encoded.size(), path);
}

int CEngineObject::DrawImage(const ImageInfo& info, int x, int y, int width, int height,
                             double angle) {
  CPaintModule* paint = GetPaintModule();
  if (paint == nullptr) return 0;
  // Each side is replaced on its own: on an 800 x 600 screen, a width of 0 and a height of 50 draw
  // 800 x 50.
  if (width < 1) width = paint->GetWidth();
  if (height < 1) height = paint->GetHeight();
  paint->DrawImage(&info, x, y, width, height, angle);
  return 1;
}

uint32_t CEngineObject::ClearScreen(uint32_t color) {
  CPaintModule* paint = GetPaintModule();
  return paint != nullptr ? paint->Clear(color) : 0;
}
