// A message between its fields and its chunk list: body, codec layers, chunks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "net/proto/ksl_fragment.h"
#include "net/proto/ksl_message.h"
#include "net/proto/ksl_packet_codec.h"
#include "net/proto/ksl_refusal.h"

class CKslBuffer;

// Builds the body and encodes it: `encoded` receives the message as the fragments carry it,
// in one piece ([cipher header][payload]; cut it with KslComposeChunks), or as the layout
// places it (KslWireLayout: the fragments' chunks, each behind room for its prefix). false
// when encoding fails.
bool KslEncodeMessage(const MessageHead& head, const void* data, uint32_t len, CPacketCodec& codec,
                      CKslBuffer& encoded, const KslEncodedLayout& layout = {});
// Chunks of `maximum` bytes, each behind the KSL_FRAG_OVERHEAD bytes of its fragment's prefix.
inline KslEncodedLayout KslWireLayout(uint32_t maximum) { return {maximum, KSL_FRAG_OVERHEAD}; }

// Builds the body, encodes it and cuts it into chunks of at most `maximum` bytes, all inside
// `chunks` (its content is replaced by the chunk list). false when encoding fails.
bool KslPackMessage(const MessageHead& head, const void* data, uint32_t len, CPacketCodec& codec,
                    uint32_t maximum, CKslBuffer& chunks);

// Hands out the block a message's data is written to: `n` bytes (none asked for 0); nullptr
// when storage runs out.
using KslDataSink = std::function<uint8_t*(uint32_t n)>;

// Reads a reassembled message [MessageEnvelope][chunk entries] (chunks of at most `maximum`
// bytes): the envelope, the head and *data_len data bytes, written to the block `take` hands
// out. A message in the game connection's form (cipher on, compression off) is deciphered
// from the chunks straight into that block; other forms are joined and decoded first. false
// when the message is short, has no entries, or fails to join, decode or parse (or take
// fails); *why (when given) then tells kClearText or kDecode.
bool KslUnpackMessageTo(const uint8_t* message, size_t len, CPacketCodec& codec, uint32_t maximum,
                        MessageEnvelope* envelope, MessageHead* head, const KslDataSink& take,
                        uint32_t* data_len, KslRefusal* why = nullptr);

// The same with the data in `body` (its content replaced) and *data pointing at it.
bool KslUnpackMessage(const uint8_t* message, size_t len, CPacketCodec& codec, uint32_t maximum,
                      MessageEnvelope* envelope, MessageHead* head, CKslBuffer& body,
                      const uint8_t** data, uint32_t* data_len, KslRefusal* why = nullptr);
