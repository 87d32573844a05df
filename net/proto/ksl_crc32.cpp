/*
 * Keeps a running zlib CRC-32, so consecutive updates give the checksum of the joined blocks.
 */
#include "net/proto/ksl_crc32.h"

#include <zlib.h>

void CCrc32::Update(const void* data, size_t len) {
  // zlib answers a null buffer with the initial value, which would wipe crc_.
  if (data == nullptr || len == 0) return;
  crc_ = static_cast<uint32_t>(crc32_z(crc_, static_cast<const Bytef*>(data), len));
}

uint32_t CCrc32::Compute(const void* data, size_t len) {
  CCrc32 crc;
  crc.Update(data, len);
  return crc.Value();
}
