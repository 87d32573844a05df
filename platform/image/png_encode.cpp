// PNG writing through libpng; as in reading, WritePng holds the long jump's target and keeps
// no object with a destructor.
#include <png.h>

#include <vector>

#include "platform/image/image_files.h"
#include "platform/image/memory_sink.h"

namespace plat {
namespace {

void WriteToMemory(png_structp png, png_bytep data, size_t count) {
  // The failure leaves through png_error and JumpOnError, so control resumes at the setjmp in
  // WritePng and not here.
  if (!AppendToSink(static_cast<MemorySink*>(png_get_io_ptr(png)), data, count)) {
    png_error(png, "out of memory");
  }
}
void NoFlush(png_structp /*png*/) {}
// libpng requires that an error handler does not return. The 1 becomes setjmp's result in
// WritePng, which then returns false.
[[noreturn]] void JumpOnError(png_structp png, png_const_charp /*message*/) { png_longjmp(png, 1); }
void IgnoreWarning(png_structp /*png*/, png_const_charp /*message*/) {}

// How the picture is written; trivially destructible.
struct PngLayout {
  int color_type = PNG_COLOR_TYPE_RGB;
  bool strip_filler = false;  // rows of 4 bytes of which the last is left out
  bool palette = false;
  bool keyed = false;  // a tRNS: the key index (palette) or colour (RGB)
};

bool WritePng(png_structp png, png_infop info, const Picture& picture, const PngLayout& layout,
              png_bytep* rows) {
  // Set before the first libpng call that can fail. The row pointers, sink and expanded pixels
  // belong to EncodePng, so a jump back here skips no destructor.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, picture.width, picture.height, 8, layout.color_type, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (layout.palette) {
    png_set_PLTE(png, info, reinterpret_cast<png_const_colorp>(picture.palette.get()),
                 picture.palette_count);
    if (layout.keyed) {
      png_byte trans[256];
      // Entries after the key may be left out because PNG takes them as opaque. Key 2 writes 255,
      // 255, 0. EncodePng sets keyed only for a key below palette_count, which keeps the index
      // inside trans.
      for (uint32_t i = 0; i <= picture.key; ++i) trans[i] = i == picture.key ? 0 : 255;
      png_set_tRNS(png, info, trans, static_cast<int>(picture.key + 1), nullptr);
    }
  } else if (layout.keyed) {
    png_color_16 color{};
    // The key is 0x00BBGGRR, so red is the low byte: 0x00302010 gives red 0x10, green 0x20, blue
    // 0x30.
    color.red = picture.key & 0xFF;
    color.green = picture.key >> 8 & 0xFF;
    color.blue = picture.key >> 16 & 0xFF;
    png_set_tRNS(png, info, nullptr, 0, &color);
  }
  png_write_info(png, info);
  // Row transforms are set after the header is written and before the first row. PNG stores red
  // first while these rows hold blue first; palette rows are plain indices and need no swap.
  if (!layout.palette) png_set_bgr(png);
  if (layout.strip_filler) png_set_filler(png, 0, PNG_FILLER_AFTER);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

std::vector<uint8_t> EncodePng(const Picture& picture) {
  if (!HoldsItsPixels(picture)) return {};
  PngLayout layout;
  const uint8_t* pixels = picture.pixels.get();
  std::vector<uint8_t> expanded;  // pairs as blue, green, red, alpha
  size_t stride = size_t{picture.width} * 4;
  switch (picture.layout) {
    case PictureLayout::kIndexed:
      layout.color_type = PNG_COLOR_TYPE_PALETTE;
      layout.palette = true;
      layout.keyed = picture.transparent && picture.key < picture.palette_count;
      stride = picture.width;
      break;
    case PictureLayout::kIndexedAlpha:
      // PNG has no pixel of index plus alpha, so the pairs are written as full colour. Only frame
      // 0 is converted, and for the other layouts the row list below likewise covers just the
      // first height rows.
      expanded = FrameToBgra(picture, 0);
      pixels = expanded.data();
      layout.color_type = PNG_COLOR_TYPE_RGB_ALPHA;
      break;
    case PictureLayout::kBgra:
      layout.color_type = picture.alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
      layout.strip_filler = !picture.alpha;
      // Without alpha of its own the picture loses its fourth byte, and the transparent colour is
      // carried by the tRNS chunk instead.
      layout.keyed = !picture.alpha && picture.transparent;
      break;
  }
  std::vector<png_bytep> rows(picture.height);
  for (size_t y = 0; y < rows.size(); ++y) rows[y] = const_cast<uint8_t*>(pixels) + y * stride;

  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpOnError, IgnoreWarning);
  if (png == nullptr) return {};
  png_infop info = png_create_info_struct(png);
  MemorySink sink;
  bool written = false;
  if (info != nullptr) {
    png_set_write_fn(png, &sink, WriteToMemory, NoFlush);
    written = WritePng(png, info, picture, layout, rows.data());
  }
  // Reached after success, a jump or a failed info allocation alike, so the libpng structs are
  // released on each of these paths.
  png_destroy_write_struct(&png, &info);
  return ReleaseSink(&sink, written);
}

}  // namespace plat
