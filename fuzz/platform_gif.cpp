// GIF files are outside bytes (skin resources): the decoder refuses or delivers a whole
// picture within the limits, and never reads or writes outside a buffer.
#include <cstddef>
#include <cstdint>

#include "fuzz/picture_checks.h"
#include "platform/image/image_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  plat::Picture picture;
  CheckPicture(plat::DecodeGif(data, size, &picture), picture);
  return 0;
}
