// BMP and ICO files are outside bytes (skin resources): the decoders refuse or deliver a
// whole picture within the limits, and never read or write outside a buffer. Inputs that
// start with "BM" go to the BMP reader, all others to the ICO reader.
#include <cstddef>
#include <cstdint>

#include "fuzz/picture_checks.h"
#include "platform/image/image_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  plat::Picture picture;
  const bool bmp = size >= 2 && data[0] == 'B' && data[1] == 'M';
  CheckPicture(bmp ? plat::DecodeBmp(data, size, &picture) : plat::DecodeIco(data, size, &picture),
               picture);
  return 0;
}
