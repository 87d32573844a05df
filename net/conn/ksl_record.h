// Records a connection hands to its owner: the received message (head and an owned data
// block), the envelope that tells which connection and request it belongs to, and the pair
// posted with WM_KSL_MESSAGE, which the receiver owns from the moment the post succeeds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "net/proto/ksl_fragment.h"
#include "net/proto/ksl_message.h"

// Local codes the library itself posts, carried in MessageHead::code.
inline constexpr uint32_t KSL_REQ_PEER_CLOSED = 1;  // the other end closed the connection
inline constexpr uint32_t KSL_REQ_SOCKET_ERROR =
    2;  // a socket error, or a fragment broke the protocol

// One message: its head and `length` bytes of data (no block when the length is 0).
struct MessageRecord {
  MessageHead head{};
  int32_t length = 0;
  std::unique_ptr<uint8_t[]> data;

  uint32_t Code() const { return head.code; }
  std::span<const uint8_t> Bytes() const {
    return data ? std::span<const uint8_t>(data.get(), static_cast<size_t>(length))
                : std::span<const uint8_t>();
  }
};

// A record with the given code and a copy of the data.
MessageRecord KslMakeMessageRecord(uint32_t code, const void* data = nullptr, size_t len = 0);

// What WM_KSL_MESSAGE carries as its payload (plat::TakePayload<KslMessage>). The message's
// wParam is the envelope's token and its lParam the record's code.
struct KslMessage {
  MessageEnvelope envelope{};
  MessageRecord record;

  // The data block, counted against the receiving thread's queue bound.
  size_t HeapBytes() const { return record.Bytes().size(); }
};

// Copies the record; the destination gets its own data block (none for length 0). Returns
// the data length.
int32_t KslCopyMessageRecord(MessageRecord* dst, const MessageRecord& src);
// Frees the record's data block and clears the pointer; nothing for an absent record.
void KslFreeMessageData(MessageRecord* record);

// Decodes a reassembled message ([MessageEnvelope][chunk entries]) with the given codec
// parameters. Null (the message is dropped) when the chunks do not join, the layers do not
// decode, or the body announces more data than it holds.
std::unique_ptr<KslMessage> KslDecodeMessage(const uint8_t* data, size_t len,
                                             std::span<const uint8_t> key, int key_bits,
                                             uint32_t cipher_flags, uint32_t compress_flags,
                                             uint32_t max_fragment);
