/*
 * Rebuilds an ImageRecord from the bytes of a ".pps" file. DecodePpsImage checks the magic and
 * lets Decode fill a local record, which replaces the caller's only when the whole file has been
 * accepted. Decode checks the header totals, then walks palette, frames and hot spot in file order
 * through a Cursor that refuses to pass the end. DecodeFrame unpacks each frame straight into its
 * place in the pixel array. Frames must be decoded in order, since a delta frame is XORed with the
 * finished frame just before it.
 */
#include <cstring>
#include <new>

#include "engine/core/mem/compress.h"
#include "engine/media/image/pps_codec.h"
#include "engine/media/image/pps_planes.h"
#include "engine/media/image/pps_rle.h"
#include "platform/image/picture.h"

namespace {

// Reads forward through the file's own bytes.
class Cursor {
 public:
  Cursor(const uint8_t* data, uint64_t end) : data_(data), end_(end) {}
  // The next count bytes, or null when they pass the end.
  const uint8_t* Take(uint64_t count) {
    // Comparing with the bytes left, rather than adding count to at_, cannot overflow, since at_
    // never exceeds end_. A count of 0 succeeds even at the end and returns a non-null pointer, so
    // an empty part is not taken for an error.
    if (count > end_ - at_) return nullptr;
    const uint8_t* p = data_ + at_;
    at_ += count;
    return p;
  }
  bool AtEnd() const { return at_ == end_; }

 private:
  const uint8_t* data_;
  uint64_t end_;
  uint64_t at_ = 0;
};

template <typename T>
std::unique_ptr<T[]> NewArray(size_t count) {
  // The elements start at zero, and a failed allocation gives null instead of throwing. A count of
  // 0 still gives a non-null array, which Decode relies on for images without alpha.
  return std::unique_ptr<T[]>(new (std::nothrow) T[count]());
}

bool IsCodec(int type) {
  return type == PPS_CODEC_RAW || type == PPS_CODEC_RLE || type == PPS_CODEC_RLE_ZLIB ||
         type == PPS_CODEC_ZLIB || type == PPS_CODEC_BEST;
}

// Unpacks one plane to out_length bytes; unit matters only to the run-length decoder.
bool DecodePlane(const uint8_t* part, size_t length, bool zlib, size_t unit, uint8_t* out,
                 size_t out_length) {
  return zlib ? UncompressInto(out, out_length, part, length)
              : PpsDecodePart(part, length, unit, out, out_length);
}

struct FrameParts {
  PpsFrameHeader header;
  const uint8_t* part1;
  const uint8_t* part2;
};

// One frame into dest (frame_bytes), alpha_plane holding shape.pixels bytes of room.
bool DecodeFrame(const FrameParts& f, int type, const PpsShape& shape, uint8_t* dest,
                 const uint8_t* previous, uint8_t* alpha_plane) {
  const uint16_t flags = f.header.flags;
  // The frame must agree with the shape taken from the file header, as dest has room for exactly
  // frame_bytes.
  if (f.header.decoded_size != shape.frame_bytes() ||
      ((flags & PPS_FRAME_INDEXED) != 0) != shape.indexed) {
    return false;
  }
  if (type == PPS_CODEC_RAW) {
    if (f.header.part1 != shape.frame_bytes()) return false;
    std::memcpy(dest, f.part1, shape.frame_bytes());
  } else {
    if (((flags & PPS_FRAME_ALPHA_PART) != 0) != shape.alpha) return false;
    // Only PPS_CODEC_BEST lets each frame choose how its main plane is packed. PPS_CODEC_RLE_ZLIB
    // run-length codes the main plane and uses zlib just for the alpha plane.
    const bool main_zlib =
        type == PPS_CODEC_ZLIB || (type == PPS_CODEC_BEST && (flags & PPS_FRAME_ZLIB));
    if (!DecodePlane(f.part1, f.header.part1, main_zlib, shape.unit(), MainPlaneIn(shape, dest),
                     shape.main_bytes())) {
      return false;
    }
    if (shape.alpha && !DecodePlane(f.part2, f.header.part2, type != PPS_CODEC_RLE, 1, alpha_plane,
                                    shape.pixels)) {
      return false;
    }
    // The main plane was unpacked inside dest itself, so it is spread out in place and only alpha
    // needs a separate buffer.
    MergePlanes(shape, dest, shape.alpha ? alpha_plane : nullptr);
  }
  if ((flags & PPS_FLAG_DELTA) && previous != nullptr) {
    // Without a stored alpha plane a 32-bit frame's alpha is 255, not a difference.
    const bool keep_alpha = type != PPS_CODEC_RAW && !shape.indexed && !shape.alpha;
    // XOR undoes itself: a stored 0x07 over a previous 0x12 gives 0x15. Raw frames store all four
    // bytes of the difference, so their alpha is XORed too.
    for (size_t i = 0; i < shape.frame_bytes(); ++i) {
      if (!keep_alpha || i % 4 != 3) dest[i] ^= previous[i];
    }
  }
  return true;
}

// Needs at least a whole header in data. On false, r may be partly filled and must be thrown away.
bool Decode(const uint8_t* data, size_t length, ImageRecord* r) {
  PpsHeader h;
  std::memcpy(&h, data, sizeof h);
  const uint32_t flags = h.flags & kPpsImageFlags;
  PpsShape shape;
  shape.pixels = size_t{h.width} * h.height;
  shape.indexed = flags & (IMGREC_PALETTE | IMGREC_PALETTE_BLOCK);
  shape.alpha = flags & IMGREC_ALPHA;
  const uint64_t pixel_bytes = uint64_t{h.frame_count} * shape.frame_bytes();
  if (!IsCodec(h.type) || shape.pixels == 0 || h.frame_count == 0 || pixel_bytes != h.pixel_bytes ||
      pixel_bytes > plat::kMaxPictureBytes || h.total_size < sizeof h || h.total_size > length) {
    return false;
  }
  // The cursor ends at the header's total, not at length, so bytes after the total are ignored.
  Cursor in(data, h.total_size);
  in.Take(sizeof h);

  r->frame_width = h.width;
  r->frame_height = h.height;
  r->frame_count = h.frame_count;
  r->flags = flags;
  r->color_key = h.color_key;
  r->palette_count = h.palette_count;
  const bool block = flags & IMGREC_PALETTE_BLOCK;
  // The 32-byte block wins when both palette flags are set. Otherwise a palette takes three bytes
  // an entry, so 16 colours take 48.
  const size_t table = block                    ? kPpsBlockSize
                       : flags & IMGREC_PALETTE ? size_t{h.palette_count} * 3
                                                : 0;
  if ((flags & IMGREC_PALETTE) && !block && (h.palette_count == 0 || h.palette_count > 256)) {
    return false;
  }
  if (table > 0) {
    const uint8_t* bytes = in.Take(table);
    r->palette = NewArray<uint8_t>(table);
    if (bytes == nullptr || !r->palette) return false;
    std::memcpy(r->palette.get(), bytes, table);
  }
  if (block && !(flags & IMGREC_TRANSPARENT_COLOR)) r->color_key = kNoPaletteKey;
  if (flags & IMGREC_FRAME_TIMES) {
    r->frame_times = NewArray<uint32_t>(h.frame_count);
    if (!r->frame_times) return false;
  }
  r->pixels = NewArray<uint8_t>(pixel_bytes);
  std::unique_ptr<uint8_t[]> alpha_plane = NewArray<uint8_t>(shape.alpha ? shape.pixels : 0);
  if (!r->pixels || !alpha_plane) return false;
  r->pixel_bytes = static_cast<uint32_t>(pixel_bytes);

  for (uint32_t k = 0; k < h.frame_count; ++k) {
    FrameParts f;
    const uint8_t* frame_header = in.Take(sizeof f.header);
    if (frame_header == nullptr) return false;
    std::memcpy(&f.header, frame_header, sizeof f.header);
    f.part1 = in.Take(f.header.part1);
    // Taken even when the frame has no use for it, so that the cursor lands on the next frame
    // header.
    f.part2 = in.Take(f.header.part2);
    if (f.part1 == nullptr || f.part2 == nullptr) return false;
    uint8_t* dest = r->pixels.get() + size_t{k} * shape.frame_bytes();
    const uint8_t* previous = k > 0 ? dest - shape.frame_bytes() : nullptr;
    if (!DecodeFrame(f, h.type, shape, dest, previous, alpha_plane.get())) return false;
    if (r->frame_times) r->frame_times[k] = f.header.time;
  }
  if (flags & IMGREC_HOT_SPOT) {
    const uint8_t* trailer = in.Take(kPpsTrailerSize);
    if (trailer == nullptr) return false;
    uint32_t word;
    std::memcpy(&word, trailer, sizeof word);
    // x is in the high half and y in the low half, both signed: 0xFFFF0005 gives x = -1 and y = 5.
    r->hot_spot_x = static_cast<int16_t>(word >> 16);
    r->hot_spot_y = static_cast<int16_t>(word & 0xFFFF);
  }
  // Bytes left over before the declared total make the file invalid.
  return in.AtEnd();
}

}  // namespace

uint32_t DecodePpsImage(const uint8_t* data, size_t length, ImageRecord* out) {
  if (data == nullptr || out == nullptr || length < sizeof(PpsHeader) ||
      std::memcmp(data, kPpsMagic, sizeof kPpsMagic) != 0) {
    return 0;
  }
  ImageRecord decoded;
  if (!Decode(data, length, &decoded)) return 0;
  // The file does not supply these fields, so the caller's values are carried over before the
  // whole record is replaced.
  decoded.id = out->id;
  decoded.columns = out->columns;
  decoded.load_time = out->load_time;
  decoded.reserved = out->reserved;
  *out = std::move(decoded);
  return out->pixel_bytes;
}
