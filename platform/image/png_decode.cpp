// PNG files through libpng. libpng reports errors by a long jump back into ReadPng, so that
// function and everything it calls keep no object with a destructor; DecodePng owns every
// buffer.
#include <png.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/image/image_files.h"

namespace plat {
namespace {

struct MemorySource {
  const uint8_t* data;
  size_t length;
  size_t at;
};

void ReadFromMemory(png_structp png, png_bytep out, size_t count) {
  auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
  if (count > source->length - source->at) png_error(png, "truncated");
  std::memcpy(out, source->data + source->at, count);
  source->at += count;
}

// Whether every chunk before the image data fits in the file. libpng allocates and clears a
// buffer of a chunk's stated length before it reads the chunk and finds the file too short, so
// a few bytes could ask for gigabytes; such a file fails to decode either way.
bool HeaderChunksFit(const uint8_t* data, size_t length) {
  constexpr size_t kFraming = 12;  // length word, type, CRC
  for (size_t at = 8; length - at >= kFraming;) {
    const size_t stated = size_t{data[at]} << 24 | size_t{data[at + 1]} << 16 |
                          size_t{data[at + 2]} << 8 | data[at + 3];
    if (std::memcmp(data + at + 4, "IDAT", 4) == 0) return true;
    if (stated > length - at - kFraming) return false;
    at += kFraming + stated;
  }
  return true;
}

[[noreturn]] void JumpOnError(png_structp png, png_const_charp /*message*/) { png_longjmp(png, 1); }
void IgnoreWarning(png_structp /*png*/, png_const_charp /*message*/) {}

// What the chunks say the picture becomes; trivially destructible.
struct PngPlan {
  PictureLayout layout = PictureLayout::kBgra;
  bool alpha = false;
  bool transparent = false;
  uint32_t key = 0;
  int gray_bits = 0;      // a gray palette of 2^gray_bits entries, or
  int palette_count = 0;  // PLTE entries
  uint8_t palette[256 * 3] = {};
  uint8_t pair_alpha[256] = {};  // kIndexedAlpha: the alpha of each index
};

uint8_t HighByte(png_uint_16 value, int depth) {
  return static_cast<uint8_t>(depth == 16 ? value >> 8 : value);
}

void PlanPalette(png_structp png, png_infop info, PngPlan* plan) {
  png_colorp entries = nullptr;
  int count = 0;
  if (!png_get_PLTE(png, info, &entries, &count)) png_error(png, "no palette");
  plan->palette_count = std::clamp(count, 0, 256);
  std::memcpy(plan->palette, entries, size_t(plan->palette_count) * 3);
  plan->layout = PictureLayout::kIndexed;
  png_bytep trans = nullptr;
  int trans_count = 0;
  if (!png_get_tRNS(png, info, &trans, &trans_count, nullptr) || trans_count <= 0) return;
  trans_count = std::min(trans_count, 256);
  const int zeros = static_cast<int>(std::count(trans, trans + trans_count, 0));
  const int opaque = static_cast<int>(std::count(trans, trans + trans_count, 255));
  if (zeros == 1 && zeros + opaque == trans_count) {
    plan->transparent = true;
    plan->key = static_cast<uint32_t>(std::find(trans, trans + trans_count, 0) - trans);
    return;
  }
  plan->layout = PictureLayout::kIndexedAlpha;
  std::fill(std::begin(plan->pair_alpha), std::end(plan->pair_alpha), 255);
  std::memcpy(plan->pair_alpha, trans, size_t(trans_count));
}

// The plan from the header and the palette and transparency chunks, and the transforms that
// deliver rows in its layout.
void Plan(png_structp png, png_infop info, PngPlan* plan) {
  const int color = png_get_color_type(png, info);
  const int depth = png_get_bit_depth(png, info);
  png_color_16p trans = nullptr;
  const bool keyed = png_get_tRNS(png, info, nullptr, nullptr, &trans) != 0 && trans != nullptr;
  if (depth == 16) png_set_strip_16(png);
  if (depth < 8) png_set_packing(png);
  switch (color) {
    case PNG_COLOR_TYPE_PALETTE:
      PlanPalette(png, info, plan);
      break;
    case PNG_COLOR_TYPE_GRAY:
      plan->layout = PictureLayout::kIndexed;
      plan->gray_bits = std::min(depth, 8);
      if (keyed && HighByte(trans->gray, depth) < (1 << plan->gray_bits)) {
        plan->transparent = true;
        plan->key = HighByte(trans->gray, depth);
      }
      break;
    case PNG_COLOR_TYPE_RGB:
      png_set_bgr(png);
      if (keyed) {
        png_set_tRNS_to_alpha(png);  // alpha 0 exactly on the pixels of the colour
        plan->transparent = true;
        plan->key = HighByte(trans->red, depth) | HighByte(trans->green, depth) << 8 |
                    HighByte(trans->blue, depth) << 16;
      } else {
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
      }
      break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      png_set_gray_to_rgb(png);
      [[fallthrough]];
    case PNG_COLOR_TYPE_RGB_ALPHA:
      png_set_bgr(png);
      plan->alpha = true;
      break;
    default:
      png_error(png, "colour type");
  }
}

// Allocates the picture and reads every row into it (indexed rows at the start of their
// pixel row, which ExpandPairs widens). No object with a destructor lives in this frame.
bool ReadPng(png_structp png, png_infop info, PngPlan* plan, Picture* out,
             std::vector<png_bytep>* rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  Plan(png, info, plan);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  const size_t read_bytes = plan->layout == PictureLayout::kBgra ? 4 : 1;
  if (png_get_rowbytes(png, info) != size_t{width} * read_bytes) return false;
  if (!AllocatePicture(out, width, height, 1, plan->layout)) return false;
  const size_t stride = size_t{width} * BytesPerPixel(plan->layout);
  rows->resize(height);
  for (png_uint_32 y = 0; y < height; ++y) (*rows)[y] = out->pixels.get() + y * stride;
  png_read_image(png, rows->data());
  return true;
}

// Index rows, read into the first half of their pair rows, become {index, alpha} pairs,
// from the row's end so that no index is overwritten before it is read.
void ExpandPairs(const PngPlan& plan, Picture* out) {
  const size_t width = out->width;
  for (size_t y = 0; y < out->height; ++y) {
    uint8_t* row = out->pixels.get() + y * width * 2;
    for (size_t x = width; x-- > 0;) {
      const uint8_t index = row[x];
      row[2 * x] = index;
      row[2 * x + 1] = plan.pair_alpha[index];
    }
  }
}

bool Finish(const PngPlan& plan, Picture* out) {
  out->alpha = plan.alpha;
  out->transparent = plan.transparent;
  out->key = plan.key;
  if (plan.layout == PictureLayout::kBgra) return true;
  if (plan.layout == PictureLayout::kIndexedAlpha) ExpandPairs(plan, out);
  return plan.gray_bits ? SetGrayPalette(out, plan.gray_bits)
                        : SetPalette(out, plan.palette, size_t(plan.palette_count));
}

}  // namespace

bool DecodePng(const uint8_t* data, size_t length, Picture* out) {
  *out = Picture{};
  if (data == nullptr || length < 8 || png_sig_cmp(data, 0, 8) != 0) return false;
  if (!HeaderChunksFit(data, length)) return false;
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpOnError, IgnoreWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  MemorySource source{data, length, 0};
  png_set_read_fn(png, &source, ReadFromMemory);
  png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
  PngPlan plan;
  std::vector<png_bytep> rows;
  const bool read = ReadPng(png, info, &plan, out, &rows);
  png_destroy_read_struct(&png, &info, nullptr);
  if (read && Finish(plan, out)) return true;
  *out = Picture{};
  return false;
}

}  // namespace plat
