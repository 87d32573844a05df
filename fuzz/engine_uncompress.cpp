// Recording bodies are outside bytes: the first four bytes give the expected length, the
// rest is the stream.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/core/mem/compress.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  uint32_t expected = 0;
  std::memcpy(&expected, data, 4);
  size_t length = expected % (1u << 20);
  auto out = UncompressData(&length, data + 4, size - 4);
  if (out && length) {
    volatile uint8_t sink = out[length - 1];
    (void)sink;
  }
  return 0;
}
