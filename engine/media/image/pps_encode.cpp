/*
 * Packs an ImageRecord into the bytes of a ".pps" file and saves such bytes. EncodePpsImage checks
 * the record, then has EncodeFrame pack each frame after the first twice, once plain and once as
 * its XOR with the frame before, and keeps the shorter. The total size goes into the header, so
 * all frames are encoded before the first byte is put out. The output order is header, palette or
 * block, frames, then hot spot, and the decoder reads them back in that same order.
 */
#include <cstring>
#include <limits>

#include "engine/core/mem/compress.h"
#include "engine/core/util/engine_util.h"
#include "engine/media/image/pps_codec.h"
#include "engine/media/image/pps_planes.h"
#include "engine/media/image/pps_rle.h"

namespace {

// One frame as it will be stored: part1 holds the main plane, or the whole frame for
// PPS_CODEC_RAW, and part2 the packed alpha plane, empty when there is none.
struct EncodedFrame {
  uint16_t flags = 0;
  std::vector<uint8_t> part1;
  std::vector<uint8_t> part2;

  size_t length() const { return part1.size() + part2.size(); }
};

bool Zlib(const uint8_t* data, size_t length, std::vector<uint8_t>* out) {
  size_t packed_length = 0;
  const std::unique_ptr<uint8_t[]> packed = CompressData(&packed_length, data, length);
  if (!packed) return false;
  out->assign(packed.get(), packed.get() + packed_length);
  return true;
}

bool IsCodec(int type) {
  return type == PPS_CODEC_RAW || type == PPS_CODEC_RLE || type == PPS_CODEC_RLE_ZLIB ||
         type == PPS_CODEC_ZLIB || type == PPS_CODEC_BEST;
}

bool EncodeFrame(const PpsShape& shape, const uint8_t* frame, int type, EncodedFrame* out) {
  // A raw frame with alpha gets PPS_FRAME_ALPHA_PART as well, though its alpha stays inside part1;
  // the decoder does not test that flag for raw frames.
  out->flags = (shape.indexed ? PPS_FRAME_INDEXED : 0) | (shape.alpha ? PPS_FRAME_ALPHA_PART : 0);
  if (type == PPS_CODEC_RAW) {
    out->part1.assign(frame, frame + shape.frame_bytes());
    return true;
  }
  const uint8_t* main = frame;
  std::vector<uint8_t> main_plane;
  std::vector<uint8_t> alpha_plane;
  // When the main plane is the whole frame it is packed from the caller's pixels without a copy. A
  // 32-bit frame without IMGREC_ALPHA is split too, but its alpha bytes are not stored.
  if (shape.frame_bytes() != shape.main_bytes()) {
    main_plane.resize(shape.main_bytes());
    if (shape.alpha) alpha_plane.resize(shape.pixels);
    SplitPlanes(shape, frame, main_plane.data(), shape.alpha ? alpha_plane.data() : nullptr);
    main = main_plane.data();
  }
  if (type == PPS_CODEC_ZLIB) {
    if (!Zlib(main, shape.main_bytes(), &out->part1)) return false;
  } else {
    out->part1 = RleEncode(main, shape.pixels, shape.unit());
  }
  if (type == PPS_CODEC_BEST) {
    std::vector<uint8_t> packed;
    if (!Zlib(main, shape.main_bytes(), &packed)) return false;
    // Zlib must be strictly shorter: at 120 bytes each the run-length form stays, at 119 against
    // 120 zlib wins. The flag set below tells the decoder which one it has.
    const bool zlib = packed.size() < out->part1.size();
    if (zlib) out->part1.swap(packed);
    out->flags |= zlib ? PPS_FRAME_ZLIB : PPS_FRAME_RLE;
  }
  if (!shape.alpha) return true;
  // Only plain PPS_CODEC_RLE run-length codes the alpha plane; the other types that reach this
  // point use zlib for it.
  if (type == PPS_CODEC_RLE) {
    out->part2 = RleEncode8(alpha_plane.data(), shape.pixels);
    return true;
  }
  return Zlib(alpha_plane.data(), shape.pixels, &out->part2);
}

// Appends the value's bytes as they lie in memory, so T must be a plain type whose layout is the
// file's layout; the decoder copies them back the same way.
template <typename T>
void Put(std::vector<uint8_t>& out, const T& value) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
  out.insert(out.end(), bytes, bytes + sizeof value);
}

}  // namespace

std::vector<uint8_t> EncodePpsImage(const ImageRecord& record, const uint8_t* extra_block,
                                    int type) {
  const uint32_t flags = record.flags & kPpsImageFlags;
  const bool block = flags & IMGREC_PALETTE_BLOCK;
  const bool palette = !block && (flags & IMGREC_PALETTE);
  PpsShape shape;
  shape.pixels = size_t{record.frame_width} * record.frame_height;
  shape.indexed = flags & (IMGREC_PALETTE | IMGREC_PALETTE_BLOCK);
  shape.alpha = flags & IMGREC_ALPHA;
  const uint64_t frames = record.frame_count;
  // More pixel bytes than the frames need are accepted and the rest ignored; fewer are refused,
  // since the loop below reads every frame in full.
  if (!IsCodec(type) || record.columns > 1 || shape.pixels == 0 || frames == 0 ||
      record.pixels == nullptr || record.pixel_bytes < frames * shape.frame_bytes() ||
      (palette &&
       (record.palette == nullptr || record.palette_count == 0 || record.palette_count > 256))) {
    return {};
  }
  // When this is false each frame header gets time 0.
  const bool timed = frames > 1 && (flags & IMGREC_FRAME_TIMES) && record.frame_times != nullptr;

  std::vector<EncodedFrame> encoded(frames);
  std::vector<uint8_t> delta(shape.frame_bytes());
  for (uint64_t k = 0; k < frames; ++k) {
    const uint8_t* frame = record.pixels.get() + k * shape.frame_bytes();
    if (!EncodeFrame(shape, frame, type, &encoded[k])) return {};
    if (k == 0) continue;
    // The difference is taken from the source pixels, whether the previous frame was stored plain
    // or as a delta, because the decoder will have rebuilt that frame by then.
    const uint8_t* previous = frame - shape.frame_bytes();
    for (size_t i = 0; i < delta.size(); ++i) delta[i] = frame[i] ^ previous[i];
    EncodedFrame as_delta;
    if (!EncodeFrame(shape, delta.data(), type, &as_delta)) return {};
    // Raw frames have the same length either way, so with PPS_CODEC_RAW no delta is ever kept.
    if (as_delta.length() < encoded[k].length()) {  // equal lengths keep the plain frame
      as_delta.flags |= PPS_FLAG_DELTA;
      encoded[k] = std::move(as_delta);
    }
  }

  const size_t table = block ? kPpsBlockSize : palette ? size_t{record.palette_count} * 3 : 0;
  // Summed in 64 bits, so that a total too large for the 32-bit header field is caught below
  // instead of wrapping.
  uint64_t total = sizeof(PpsHeader) + table + ((flags & IMGREC_HOT_SPOT) ? kPpsTrailerSize : 0);
  for (const EncodedFrame& f : encoded) total += sizeof(PpsFrameHeader) + f.length();
  if (total > std::numeric_limits<uint32_t>::max()) return {};

  PpsHeader header;
  std::memcpy(header.magic, kPpsMagic, sizeof kPpsMagic);
  header.type = static_cast<uint8_t>(type);
  header.flags = flags;
  header.frame_count = record.frame_count;
  header.width = record.frame_width;
  header.height = record.frame_height;
  header.color_key = record.color_key;
  header.pixel_bytes = static_cast<uint32_t>(frames * shape.frame_bytes());
  header.total_size = static_cast<uint32_t>(total);
  header.palette_count = record.palette_count;
  std::vector<uint8_t> out;
  out.reserve(total);
  Put(out, header);
  if (block) {
    const uint8_t zeros[kPpsBlockSize] = {};
    const uint8_t* bytes = extra_block ? extra_block : zeros;
    out.insert(out.end(), bytes, bytes + kPpsBlockSize);
  } else if (palette) {
    out.insert(out.end(), record.palette.get(), record.palette.get() + table);
  }
  for (uint64_t k = 0; k < frames; ++k) {
    const EncodedFrame& f = encoded[k];
    PpsFrameHeader frame_header;
    frame_header.flags = f.flags;
    frame_header.time = timed ? record.frame_times[k] : 0;
    frame_header.part1 = static_cast<uint32_t>(f.part1.size());
    frame_header.part2 = static_cast<uint32_t>(f.part2.size());
    frame_header.decoded_size = static_cast<uint32_t>(shape.frame_bytes());
    Put(out, frame_header);
    out.insert(out.end(), f.part1.begin(), f.part1.end());
    out.insert(out.end(), f.part2.begin(), f.part2.end());
  }
  // The hot spot comes last because the decoder looks for it after the final frame.
  if (flags & IMGREC_HOT_SPOT) Put(out, PpsTrailerWord(record.hot_spot_x, record.hot_spot_y));
  return out;
}

int SavePpsImage(const uint8_t* data, size_t length, std::string_view path) {
  if (data == nullptr || length < sizeof(PpsHeader) ||
      std::memcmp(data, kPpsMagic, sizeof kPpsMagic) != 0) {
    return 0;
  }
  PpsHeader header;
  std::memcpy(&header, data, sizeof header);
  if (header.total_size > length) return 0;
  // Only the declared size is written: a 500-byte buffer whose header says 480 gives a 480-byte
  // file.
  return SaveFileData(path, data, header.total_size);
}
