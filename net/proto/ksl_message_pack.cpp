#include "net/proto/ksl_message_pack.h"

#include <cstring>

#include "net/base/ksl_buffer.h"
#include "net/proto/ksl_chunks.h"
#include "net/proto/ksl_codec_flags.h"
#include "net/proto/ksl_packet_codec.h"

bool KslPackMessage(const MessageHead& head, const void* data, uint32_t len, CPacketCodec& codec,
                    uint32_t maximum, CKslBuffer& chunks) {
  return KslBuildMessageBody(head, data, len, chunks) && codec.Process(chunks, KSL_CODEC_ENCODE) &&
         KslComposeChunksInPlace(chunks, maximum) > 0;
}

bool KslUnpackMessage(const uint8_t* message, size_t len, CPacketCodec& codec, uint32_t maximum,
                      MessageEnvelope* envelope, MessageHead* head, CKslBuffer& body,
                      const uint8_t** data, uint32_t* data_len) {
  if (message == nullptr || len < sizeof(MessageEnvelope)) return false;
  std::memcpy(envelope, message, sizeof(MessageEnvelope));
  return KslDecomposeChunks(message + sizeof(MessageEnvelope), len - sizeof(MessageEnvelope), body,
                            maximum) > 0 &&
         codec.Process(body, KSL_CODEC_DECODE) &&
         KslParseMessageBody(body.GetAt(0), body.GetSize(), head, data, data_len);
}
