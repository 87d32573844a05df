/*
 * Copies the caller's pixels into a one-frame picture, encodes it in memory and opens the file
 * only once there are bytes to write.
 */
#include "platform/tests/support/png_file.h"

#include <cstring>
#include <fstream>
#include <vector>

#include "platform/image/image_files.h"

namespace testsupport {

bool WritePngFile(const std::filesystem::path& path, const uint32_t* pixels, int width,
                  int height) {
  plat::Picture picture;
  picture.width = static_cast<uint16_t>(width);
  picture.height = static_cast<uint16_t>(height);
  picture.frame_count = 1;
  // On a little-endian machine 0xAARRGGBB lies in memory as B, G, R, A, so a plain copy fits this
  // layout.
  picture.layout = plat::PictureLayout::kBgra;
  picture.pixel_bytes = static_cast<size_t>(width) * height * 4;
  picture.pixels = std::make_unique<uint8_t[]>(picture.pixel_bytes);
  std::memcpy(picture.pixels.get(), pixels, picture.pixel_bytes);
  const std::vector<uint8_t> png = plat::EncodePng(picture);
  if (png.empty()) return false;
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  // A failed open also leaves the stream failed, so this one test covers both.
  return static_cast<bool>(out);
}

}  // namespace testsupport
