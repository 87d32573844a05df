/*
 * Packs and unpacks byte blocks with single zlib calls. A zlib stream does not record its unpacked
 * size, so callers must keep that beside it and hand it to UncompressData, which allocates the
 * result, or UncompressInto, which fills the caller's block.
 */
#include "engine/core/mem/compress.h"

#include <zlib.h>

#include <cstring>
#include <limits>
#include <new>

std::unique_ptr<uint8_t[]> CompressData(size_t* out_length, const void* data, size_t length) {
  if (out_length) *out_length = 0;
  if (!out_length || (!data && length)) return nullptr;
  static const uint8_t kEmpty = 0;
  // Gives zlib a real address even when an empty input came as null.
  if (length == 0) data = &kEmpty;
  // compressBound is enough for any input, so one call decides.
  uLongf packed = compressBound(length);
  std::unique_ptr<uint8_t[]> work(new (std::nothrow) uint8_t[packed]);
  if (!work || compress(work.get(), &packed, static_cast<const Bytef*>(data), length) != Z_OK) {
    return nullptr;
  }
  // work has the worst-case size; the copy is cut to the packed length.
  std::unique_ptr<uint8_t[]> out(new (std::nothrow) uint8_t[packed]);
  if (!out) return nullptr;
  std::memcpy(out.get(), work.get(), packed);
  *out_length = packed;
  return out;
}

std::unique_ptr<uint8_t[]> UncompressData(size_t* length, const void* data, size_t data_length) {
  if (!length) return nullptr;
  const size_t expected = *length;
  *length = 0;
  if (expected > kMaxUncompressedLength || !data) return nullptr;
  // zlib is told only of expected bytes, so the extra one stays zero behind the data.
  std::unique_ptr<uint8_t[]> out(new (std::nothrow) uint8_t[expected + 1]());
  if (!out) return nullptr;
  uLongf actual = expected;
  int rc = uncompress(out.get(), &actual, static_cast<const Bytef*>(data), data_length);
  // A stream that is too short still returns Z_OK; only the length comparison rejects it.
  if (rc != Z_OK || actual != expected) return nullptr;
  *length = actual;
  return out;
}

bool UncompressInto(void* out, size_t out_length, const void* data, size_t data_length) {
  if (!out || !data || out_length > std::numeric_limits<uLongf>::max() ||
      data_length > std::numeric_limits<uLong>::max()) {
    return false;
  }
  // zlib answers Z_BUF_ERROR when the stream holds more than out_length bytes.
  uLongf actual = out_length;
  return uncompress(static_cast<Bytef*>(out), &actual, static_cast<const Bytef*>(data),
                    data_length) == Z_OK &&
         actual == out_length;
}
