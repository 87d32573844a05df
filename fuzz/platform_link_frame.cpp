// Received link frames are outside input. A frame the decoder takes must lie inside the
// bytes and be written back byte for byte: the format has one spelling per frame.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "platform/link/link_frame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  plat::LinkFrame frame;
  if (plat::DecodeLinkFrame(bytes, &frame) != plat::LinkFrameError::kNone) return 0;
  if (!frame.data.empty() &&
      (frame.data.data() < data || frame.data.data() + frame.data.size() > data + size)) {
    std::abort();
  }
  const std::vector<uint8_t> again = plat::EncodeLinkFrame(frame);
  if (!std::equal(again.begin(), again.end(), bytes.begin(), bytes.end())) std::abort();
  return 0;
}
