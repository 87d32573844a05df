// JPEG files through libjpeg-turbo, from memory. ReadJpeg holds the error jump's target.
#include "platform/image/image_files.h"
#include "platform/image/jpeg_errors.h"

namespace plat {
namespace {

// Progressive files may hold any number of scans, each a pass over the whole image; past this
// many the file is refused instead of taking minutes.
constexpr int kMaxScans = 500;

void LimitScans(j_common_ptr codec) {
  auto* reader = reinterpret_cast<j_decompress_ptr>(codec);
  if (reader->input_scan_number > kMaxScans) codec->err->error_exit(codec);
}

// What the header says, read before the pixels; trivially destructible.
struct JpegPlan {
  bool gray = false;
  bool cmyk = false;
  bool inverted = false;  // Adobe's CMYK: 255 is no ink
};

bool ReadJpeg(jpeg_decompress_struct* reader, JpegErrors* errors, const uint8_t* data,
              size_t length, JpegPlan* plan, Picture* out) {
  if (setjmp(errors->jump)) return false;
  jpeg_create_decompress(reader);
  reader->mem->max_memory_to_use = static_cast<long>(2 * kMaxPictureBytes);
  jpeg_mem_src(reader, data, static_cast<unsigned long>(length));
  jpeg_read_header(reader, TRUE);
  plan->gray = reader->num_components == 1;
  plan->cmyk = reader->jpeg_color_space == JCS_CMYK || reader->jpeg_color_space == JCS_YCCK;
  plan->inverted = plan->cmyk && reader->saw_Adobe_marker;
  reader->out_color_space = plan->gray ? JCS_GRAYSCALE : plan->cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  jpeg_calc_output_dimensions(reader);
  if (reader->output_components != (plan->gray ? 1 : 4)) return false;
  const PictureLayout layout = plan->gray ? PictureLayout::kIndexed : PictureLayout::kBgra;
  if (!AllocatePicture(out, reader->output_width, reader->output_height, 1, layout)) return false;
  jpeg_start_decompress(reader);
  const size_t stride = size_t{out->width} * BytesPerPixel(layout);
  while (reader->output_scanline < reader->output_height) {
    JSAMPROW row = out->pixels.get() + size_t{reader->output_scanline} * stride;
    if (jpeg_read_scanlines(reader, &row, 1) != 1) return false;
  }
  return true;
}

uint8_t Ink(uint8_t value, uint8_t black) { return static_cast<uint8_t>(value * black / 255); }

// C, M, Y, K bytes to blue, green, red, 255 in place.
void CmykToBgra(bool inverted, Picture* out) {
  uint8_t* p = out->pixels.get();
  for (size_t i = 0; i < out->pixel_bytes; i += 4) {
    uint8_t c = p[i], m = p[i + 1], y = p[i + 2], k = p[i + 3];
    if (!inverted) {
      c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
    }
    p[i] = Ink(y, k);
    p[i + 1] = Ink(m, k);
    p[i + 2] = Ink(c, k);
    p[i + 3] = 255;
  }
}

}  // namespace

bool DecodeJpeg(const uint8_t* data, size_t length, Picture* out) {
  *out = Picture{};
  if (data == nullptr || length == 0) return false;
  jpeg_decompress_struct reader{};
  JpegErrors errors;
  reader.err = UseJpegErrors(&errors);
  jpeg_progress_mgr progress{};
  progress.progress_monitor = LimitScans;
  reader.progress = &progress;
  JpegPlan plan;
  const bool read = ReadJpeg(&reader, &errors, data, length, &plan, out);
  jpeg_destroy_decompress(&reader);
  if (!read || (plan.gray && !SetGrayPalette(out, 8))) {
    *out = Picture{};
    return false;
  }
  if (plan.cmyk) CmykToBgra(plan.inverted, out);
  return true;
}

}  // namespace plat
