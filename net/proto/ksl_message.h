// The message body: [MessageHead][u32 data length D][D bytes], little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

class CKslBuffer;

struct MessageHead {
  uint32_t reserved0;
  uint32_t code;  // request, notification or reply code
  uint32_t reserved[4];
};
static_assert(sizeof(MessageHead) == 24);
static_assert(offsetof(MessageHead, code) == 4);

inline constexpr size_t KSL_BODY_DATA_OFFSET = sizeof(MessageHead) + 4;  // 28

// Largest message taken from outside: a reassembled message (envelope and chunk entries) and
// an inflated layer payload are refused beyond it.
inline constexpr size_t KSL_MAX_MESSAGE_SIZE = size_t{1} << 20;

// Replaces the buffer's content by the body of one message.
bool KslBuildMessageBody(const MessageHead& head, const void* data, uint32_t len, CKslBuffer& out);

// Reads a body: false when it is shorter than 28 bytes, its data length is negative, or fewer
// data bytes follow than it announces (bytes after the data are ignored). *data points into
// body.
bool KslParseMessageBody(const uint8_t* body, size_t size, MessageHead* head, const uint8_t** data,
                         uint32_t* len);
