// A message between its fields and its chunk list: body, codec layers, chunks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "net/proto/ksl_fragment.h"
#include "net/proto/ksl_message.h"
#include "net/proto/ksl_refusal.h"

class CKslBuffer;
class CPacketCodec;

// Builds the body, encodes it and cuts it into chunks of at most `maximum` bytes, all inside
// `chunks` (its content is replaced by the chunk list). false when encoding fails.
bool KslPackMessage(const MessageHead& head, const void* data, uint32_t len, CPacketCodec& codec,
                    uint32_t maximum, CKslBuffer& chunks);

// Reads a reassembled message [MessageEnvelope][chunk entries]: joins the chunks (each at most
// `maximum` bytes), decodes them and reads the body. `body` receives the decoded body and
// *data points into it. false when the message is short, has no entries, or fails to join,
// decode or parse; *why (when given) then tells kClearText or kDecode.
bool KslUnpackMessage(const uint8_t* message, size_t len, CPacketCodec& codec, uint32_t maximum,
                      MessageEnvelope* envelope, MessageHead* head, CKslBuffer& body,
                      const uint8_t** data, uint32_t* data_len, KslRefusal* why = nullptr);
