// WriteJpeg holds the error jump's target.
#include "platform/image/screen_shot.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/fs/path.h"
#include "platform/image/jpeg_errors.h"
#include "platform/log/platform_log.h"

namespace plat {
namespace {

// All rows in one sample array from the compressor's image pool, the buffer's bottom row
// last, so that the picture comes out upright.
bool WriteJpeg(jpeg_compress_struct* writer, JpegErrors* errors, FILE* file, const uint8_t* rgb,
               int width, int height, int quality) {
  // Armed before jpeg_create_compress so that its errors land here too. The writer is left for
  // WriteJpegFile to destroy in both outcomes.
  if (setjmp(errors->jump)) return false;
  jpeg_create_compress(writer);
  jpeg_stdio_dest(writer, file);
  writer->image_width = static_cast<JDIMENSION>(width);
  writer->image_height = static_cast<JDIMENSION>(height);
  writer->input_components = 3;
  writer->in_color_space = JCS_RGB;
  jpeg_set_defaults(writer);
  jpeg_set_quality(writer, std::clamp(quality, 1, 100), TRUE);
  jpeg_start_compress(writer, TRUE);
  const size_t stride = static_cast<size_t>(width) * 3;
  // Pool memory is released with the compressor, so an error jump does not leak the rows.
  JSAMPARRAY rows = (*writer->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(writer),
                                                 JPOOL_IMAGE, static_cast<JDIMENSION>(stride),
                                                 static_cast<JDIMENSION>(height));
  for (int j = 0; j < height; ++j) {
    // With height 3, buffer row 0 goes to rows[2] and row 2 to rows[0].
    std::copy_n(rgb + stride * j, stride, rows[height - 1 - j]);
  }
  // One call may accept fewer rows than offered; the library advances next_scanline, and the loop
  // offers the rest.
  while (writer->next_scanline < writer->image_height) {
    jpeg_write_scanlines(writer, rows + writer->next_scanline,
                         writer->image_height - writer->next_scanline);
  }
  jpeg_finish_compress(writer);
  return true;
}

}  // namespace

uint8_t WidenChannel5(uint32_t c) {
  // Callers pass a shifted word with higher channels still in it; the mask drops them. 31 needs
  // its own case because 8 x 31 + 8 is 256, which would wrap to 0 in a byte.
  c &= 31;
  if (c == 0) return 0;
  if (c == 31) return 255;
  return static_cast<uint8_t>(8 * c + 8);
}

bool DesktopBitsToRgb(const DesktopBits& bits, std::vector<uint8_t>* out) {
  out->clear();
  const bool depth_known = bits.bits_per_pixel == 32 || bits.bits_per_pixel == 16;
  // Also refuses rows shorter than the width needs and a buffer shorter than its rows. Longer rows
  // are accepted, and their surplus bytes are skipped by stepping with bytes_per_row.
  if (!depth_known || bits.width <= 0 || bits.height <= 0 ||
      bits.bytes_per_row < DesktopRowBytes(bits.width, bits.bits_per_pixel) ||
      bits.bits.size() < bits.bytes_per_row * bits.height) {
    return false;
  }
  out->resize(static_cast<size_t>(bits.width) * bits.height * 3);
  uint8_t* to = out->data();
  for (int y = 0; y < bits.height; ++y) {
    const uint8_t* row = bits.bits.data() + bits.bytes_per_row * y;
    for (int x = 0; x < bits.width; ++x, to += 3) {
      if (bits.bits_per_pixel == 32) {
        to[0] = row[x * 4 + 2];
        to[1] = row[x * 4 + 1];
        to[2] = row[x * 4];
      } else {
        // Low byte first, five bits a channel with red on top: bytes 0x1F, 0x7C make 0x7C1F, which
        // becomes 255, 0, 255.
        const uint32_t word = row[x * 2] | row[x * 2 + 1] << 8;
        to[0] = WidenChannel5(word >> 10);
        to[1] = WidenChannel5(word >> 5);
        to[2] = WidenChannel5(word);
      }
    }
  }
  return true;
}

JpegFileResult WriteJpegFile(std::string_view gbk_path, const uint8_t* rgb, int width, int height,
                             int quality) {
  // Checked before opening, because "wb" would already have emptied an existing file.
  if (rgb == nullptr || width <= 0 || height <= 0) return JpegFileResult::kNoPixels;
  const std::string path(gbk_path);
  FILE* file = OpenFile(path, "wb");
  if (file == nullptr) {
    PlatformLog("JpegFile : Can't open %s", path.c_str());
    return JpegFileResult::kCannotOpen;
  }
  // Zeroed so that jpeg_destroy_compress finds a null memory manager, and does nothing, if
  // creation fails early.
  jpeg_compress_struct writer{};
  JpegErrors errors;
  writer.err = UseJpegErrors(&errors);
  bool written = WriteJpeg(&writer, &errors, file, rgb, width, height, quality);
  jpeg_destroy_compress(&writer);
  // fclose stands first so that it runs even after a failed compression. It flushes the last
  // buffered bytes, so its own failure counts as a failed write.
  written = std::fclose(file) == 0 && written;
  if (!written) {
    PlatformLog("JpegFile : writing %s failed", path.c_str());
    const std::string partial = FindExisting(path);
    if (!partial.empty()) std::remove(partial.c_str());
    return JpegFileResult::kFailed;
  }
  return JpegFileResult::kWritten;
}

JpegFileResult SaveScreenShotJpeg(std::string_view gbk_path, int quality) {
  DesktopBits bits;
  std::vector<uint8_t> rgb;
  // The rows stay bottom-up here because WriteJpeg turns them over.
  if (!CaptureDesktop(&bits) || !DesktopBitsToRgb(bits, &rgb)) return JpegFileResult::kNoPixels;
  return WriteJpegFile(gbk_path, rgb.data(), bits.width, bits.height, quality);
}

}  // namespace plat
