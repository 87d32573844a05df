#include "net/proto/ksl_message_pack.h"

#include <cstring>

#include "net/base/ksl_buffer.h"
#include "net/proto/ksl_chunks.h"
#include "net/proto/ksl_codec_flags.h"
#include "net/proto/ksl_packet_codec.h"

bool KslPackMessage(const MessageHead& head, const void* data, uint32_t len, CPacketCodec& codec,
                    uint32_t maximum, CKslBuffer& chunks) {
  if (!KslBuildMessageBody(head, data, len, chunks) || maximum == 0) return false;
  // Room for both layer headers, the cipher's extra block and the chunk lengths up front, so
  // that no step below reallocates (compression aside).
  const size_t encoded = chunks.GetSize() + 2 * sizeof(CodecLayerHeader) + CAesCipher::kBlockSize;
  const size_t entries = encoded / maximum + 1;
  return chunks.Reserve(encoded + entries * 4) && codec.Process(chunks, KSL_CODEC_ENCODE) &&
         KslComposeChunksInPlace(chunks, maximum) > 0;
}

bool KslUnpackMessage(const uint8_t* message, size_t len, CPacketCodec& codec, uint32_t maximum,
                      MessageEnvelope* envelope, MessageHead* head, CKslBuffer& body,
                      const uint8_t** data, uint32_t* data_len, KslRefusal* why) {
  KslRefusal ignored;
  KslRefusal& reason = why ? *why : ignored;
  reason = KslRefusal::kDecode;
  if (message == nullptr || len < sizeof(MessageEnvelope)) return false;
  std::memcpy(envelope, message, sizeof(MessageEnvelope));
  if (KslDecomposeChunks(message + sizeof(MessageEnvelope), len - sizeof(MessageEnvelope), body,
                         maximum) == 0) {
    return false;
  }
  // The cipher layer's flag word leads the encoded message: 0 is a message in clear.
  uint32_t cipher_flags = 1;
  if (body.GetSize() >= 4) std::memcpy(&cipher_flags, body.GetAt(0), 4);
  if (!codec.Process(body, KSL_CODEC_DECODE)) {
    if (cipher_flags == 0 && codec.RefusesClearText()) reason = KslRefusal::kClearText;
    return false;
  }
  if (!KslParseMessageBody(body.GetAt(0), body.GetSize(), head, data, data_len)) return false;
  reason = KslRefusal::kNone;
  return true;
}
