/*
 * Turns an encoded image in memory into an ImageRecord. DecodeImage chooses the route by extension
 * hash: ".pps" goes through DecodePps to the engine's codec, while an extension listed in
 * kDecoders goes to the platform decoder, whose Picture is then moved into the record by
 * RecordFromPicture. An unlisted hash gives 0. On the platform route the record is written only
 * after the last step that can fail, so a failure leaves it as it was. Success there does not set
 * id, hot spot or load time, so these keep what the caller put in.
 */
#include "engine/media/image/decode_image.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>

#include "engine/media/image/pps_codec.h"
#include "engine/media/reskey/res_key.h"
#include "platform/image/image_files.h"

namespace {

using plat::ImageFileFormat;

struct Decoder {
  uint32_t extension_hash;
  ImageFileFormat format;
};

constexpr Decoder kDecoders[] = {
    {HashExtension(".bmp"), ImageFileFormat::kBmp},
    {HashExtension(".gif"), ImageFileFormat::kGif},
    {HashExtension(".jpg"), ImageFileFormat::kJpeg},
    {HashExtension(".jpeg"), ImageFileFormat::kJpeg},
    {HashExtension(".png"), ImageFileFormat::kPng},
    {HashExtension(".ico"), ImageFileFormat::kIco},
};

constexpr uint32_t kPpsExtension = HashExtension(".pps");
// An animation frame whose file gives it no time is shown this long.
constexpr uint32_t kDefaultFrameMs = 40;

std::optional<ImageFileFormat> FormatOf(uint32_t extension_hash) {
  for (const Decoder& d : kDecoders) {
    if (d.extension_hash == extension_hash) return d.format;
  }
  return std::nullopt;
}

// Pixels that show the transparent index or colour.
size_t CountTransparent(const ImageRecord& r) {
  // With a palette each byte is compared as an index, so index and alpha pairs must not come here;
  // the caller skips records with IMGREC_ALPHA. Without one, a pixel counts when its fourth byte,
  // the alpha, is 0, and color_key plays no part.
  const uint8_t* p = r.pixels.get();
  if (r.flags & IMGREC_PALETTE)
    return static_cast<size_t>(std::count(p, p + r.pixel_bytes, r.color_key));
  size_t count = 0;
  for (size_t i = 3; i < r.pixel_bytes; i += 4) count += p[i] == 0;
  return count;
}

bool RecordFromPicture(plat::Picture picture, ImageRecord* out) {
  const bool indexed = plat::IsIndexed(picture.layout);
  std::unique_ptr<uint32_t[]> times;
  if (picture.frame_count > 1) {
    times.reset(new (std::nothrow) uint32_t[picture.frame_count]);
    if (!times) return false;
    for (uint32_t f = 0; f < picture.frame_count; ++f) {
      // The delay list may be shorter than the frame count: three frames with delays {100, 0} get
      // 100, 40 and 40.
      const uint32_t ms = f < picture.frame_delays_ms.size() ? picture.frame_delays_ms[f] : 0;
      times[f] = ms != 0 ? ms : kDefaultFrameMs;
    }
  }
  out->frame_width = picture.width;
  out->frame_height = picture.height;
  out->frame_count = picture.frame_count;
  out->pixels = std::move(picture.pixels);
  out->pixel_bytes = static_cast<uint32_t>(picture.pixel_bytes);
  out->palette = std::move(picture.palette);
  out->palette_count = picture.palette_count;
  out->frame_times = std::move(times);
  out->flags = 0;
  if (picture.transparent) out->flags |= IMGREC_TRANSPARENT_COLOR;
  if (indexed) out->flags |= IMGREC_PALETTE;
  if (out->frame_times) out->flags |= IMGREC_FRAME_TIMES;
  if (picture.alpha || picture.layout == plat::PictureLayout::kIndexedAlpha) {
    out->flags |= IMGREC_ALPHA;
  }
  // Without a transparent entry an indexed image needs kNoPaletteKey, because 0 is itself a usable
  // index.
  out->color_key = picture.transparent ? picture.key : indexed ? kNoPaletteKey : 0;
  out->columns = 1;
  // A transparent index or colour that no pixel shows leaves the image opaque.
  if (!(out->flags & IMGREC_ALPHA) && (out->flags & IMGREC_TRANSPARENT_COLOR) &&
      CountTransparent(*out) == 0) {
    // Only the flag is dropped; color_key keeps its value.
    out->flags &= ~IMGREC_TRANSPARENT_COLOR;
  }
  return true;
}

}  // namespace

int DecodePps(const void* data, size_t length, ImageRecord* out) {
  if (data == nullptr || out == nullptr) return 0;
  uint32_t flags = 0;
  // Data too short for a header leaves flags at 0 and is turned down by DecodePpsImage.
  if (length >= sizeof(PpsHeader)) std::memcpy(&flags, static_cast<const uint8_t*>(data) + 4, 4);
  if (flags & IMGREC_PALETTE_BLOCK) return 0;
  return static_cast<int>(DecodePpsImage(static_cast<const uint8_t*>(data), length, out));
}

int DecodeImage(const void* data, size_t length, uint32_t extension_hash, ImageRecord* out) {
  if (out == nullptr) return 0;
  if (extension_hash == kPpsExtension) return DecodePps(data, length, out);
  const std::optional<ImageFileFormat> format = FormatOf(extension_hash);
  if (!format || data == nullptr) return 0;
  plat::Picture picture;
  if (!plat::DecodeImageFile(*format, static_cast<const uint8_t*>(data), length, &picture)) {
    return 0;
  }
  return RecordFromPicture(std::move(picture), out) ? 1 : 0;
}
