// GIF writing through giflib, into memory.
#include <gif_lib.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/image/image_files.h"
#include "platform/image/memory_sink.h"

namespace plat {
namespace {

// Returning 0 for a failed append makes giflib report a write error, which ends up in EncodeGif's
// `ok`.
int WriteToMemory(GifFileType* gif, const GifByteType* data, int count) {
  auto* sink = static_cast<MemorySink*>(gif->UserData);
  return AppendToSink(sink, data, static_cast<size_t>(count)) ? count : 0;
}

// giflib wants a power of two entries.
ColorMapObject* MakeMap(const Picture& picture) {
  // Five colours need 3 bits and give a map of 8 entries; the three left over stay black.
  const int bits = GifBitSize(picture.palette_count);
  ColorMapObject* map = GifMakeMapObject(1 << bits, nullptr);
  if (map == nullptr) return nullptr;
  for (int i = 0; i < picture.palette_count; ++i) {
    map->Colors[i] = {picture.palette[i * 3], picture.palette[i * 3 + 1],
                      picture.palette[i * 3 + 2]};
  }
  return map;
}

bool PutLoop(GifFileType* gif) {
  static const GifByteType kName[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  // Sub-block id 1, then a 16-bit loop count whose value 0 means without end.
  static const GifByteType kForever[] = {1, 0, 0};
  return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif, sizeof kName, kName) == GIF_OK &&
         EGifPutExtensionBlock(gif, sizeof kForever, kForever) == GIF_OK &&
         EGifPutExtensionTrailer(gif) == GIF_OK;
}

// The control extension has to come before the image descriptor, since it applies to the image
// that follows. A still picture without transparency goes without one.
bool PutFrame(GifFileType* gif, const Picture& picture, uint32_t f) {
  const bool animated = picture.frame_count > 1;
  if (animated || picture.transparent) {
    GraphicsControlBlock control{DISPOSE_DO_NOT, false, 0, NO_TRANSPARENT_COLOR};
    if (animated && f < picture.frame_delays_ms.size()) {
      // 95 ms is 9.5 hundredths and is written as 10. A frame with no entry in the list keeps
      // delay 0.
      control.DelayTime = static_cast<int>(std::lround(picture.frame_delays_ms[f] / 10.0));
    }
    if (picture.transparent) control.TransparentColor = static_cast<int>(picture.key);
    GifByteType extension[4];
    const size_t length = EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) !=
        GIF_OK) {
      return false;
    }
  }
  if (EGifPutImageDesc(gif, 0, 0, picture.width, picture.height, false, nullptr) != GIF_OK) {
    return false;
  }
  // giflib masks the line it is given in place, so it gets a copy.
  const uint8_t* frame = picture.pixels.get() + f * size_t{picture.width} * picture.height;
  std::vector<GifPixelType> row(picture.width);
  for (uint32_t y = 0; y < picture.height; ++y) {
    std::copy_n(frame + size_t{y} * picture.width, row.size(), row.data());
    if (EGifPutLine(gif, row.data(), picture.width) != GIF_OK) return false;
  }
  return true;
}

}  // namespace

std::vector<uint8_t> EncodeGif(const Picture& picture) {
  // Indices are single bytes, so a key above 255 could match no pixel and the picture is refused.
  if (picture.layout != PictureLayout::kIndexed || !HoldsItsPixels(picture) ||
      (picture.transparent && picture.key > 255)) {
    return {};
  }
  MemorySink sink;
  int error = 0;
  GifFileType* gif = EGifOpen(&sink, WriteToMemory, &error);
  if (gif == nullptr) return {};
  ColorMapObject* map = MakeMap(picture);
  // Selects GIF89a, the version that defines the extensions used here. It must precede
  // EGifPutScreenDesc, which writes the signature.
  EGifSetGifVersion(gif, true);
  bool ok =
      map != nullptr &&
      EGifPutScreenDesc(gif, picture.width, picture.height, map->BitsPerPixel, 0, map) == GIF_OK &&
      (picture.frame_count == 1 || PutLoop(gif));
  for (uint32_t f = 0; ok && f < picture.frame_count; ++f) ok = PutFrame(gif, picture, f);
  // giflib took its own copy in EGifPutScreenDesc, so this map can go before the file is closed.
  GifFreeMapObject(map);
  // Closing writes the trailer and frees the handle, so it comes before ReleaseSink and stands
  // left of && to run after a failure too.
  ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
  return ReleaseSink(&sink, ok);
}

}  // namespace plat
