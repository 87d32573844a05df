/*
 * Converts between a message's fields and its flat body; building caps the data length at
 * INT32_MAX because parsing reads that word as signed and rejects negatives.
 */
#include "net/proto/ksl_message.h"

#include <cstring>

#include "net/base/ksl_buffer.h"

bool KslBuildMessageBody(const MessageHead& head, const void* data, uint32_t len, CKslBuffer& out) {
  out.Clear();
  if (len > INT32_MAX || (data == nullptr && len > 0)) return false;
  return out.Reserve(KSL_BODY_DATA_OFFSET + len) && out.Append(&head, sizeof(head)) &&
         out.Append(&len, 4) && out.Append(data, len);
}

bool KslParseMessageBody(const uint8_t* body, size_t size, MessageHead* head, const uint8_t** data,
                         uint32_t* len) {
  if (body == nullptr || size < KSL_BODY_DATA_OFFSET) return false;
  int32_t n;
  std::memcpy(&n, body + sizeof(MessageHead), 4);
  // The size check above keeps this subtraction from wrapping; a 30-byte body admits n up to 2.
  if (n < 0 || static_cast<size_t>(n) > size - KSL_BODY_DATA_OFFSET) return false;
  // Outputs are written only after every check has passed.
  std::memcpy(head, body, sizeof(MessageHead));
  *data = body + KSL_BODY_DATA_OFFSET;
  *len = static_cast<uint32_t>(n);
  return true;
}
