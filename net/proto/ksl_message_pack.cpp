#include "net/proto/ksl_message_pack.h"

#include <cstring>

#include "net/base/ksl_buffer.h"
#include "net/proto/ksl_chunks.h"
#include "net/proto/ksl_codec_flags.h"
#include "net/proto/ksl_packet_codec.h"

bool KslEncodeMessage(const MessageHead& head, const void* data, uint32_t len, CPacketCodec& codec,
                      CKslBuffer& encoded, const KslEncodedLayout& layout) {
  if (len > INT32_MAX) return false;
  uint8_t front[KSL_BODY_DATA_OFFSET];
  std::memcpy(front, &head, sizeof(head));
  std::memcpy(front + sizeof(head), &len, 4);
  return codec.EncodeParts(front, static_cast<const uint8_t*>(data), len, encoded, layout);
}

bool KslPackMessage(const MessageHead& head, const void* data, uint32_t len, CPacketCodec& codec,
                    uint32_t maximum, CKslBuffer& chunks) {
  if (maximum == 0) return false;
  // Room for the chunk lengths up front, so that cutting does not reallocate.
  const size_t encoded =
      KSL_BODY_DATA_OFFSET + size_t{len} + 2 * sizeof(CodecLayerHeader) + CAesCipher::kBlockSize;
  const size_t entries = encoded / maximum + 1;
  chunks.Clear();
  return chunks.Reserve(encoded + entries * 4) &&
         KslEncodeMessage(head, data, len, codec, chunks) &&
         KslComposeChunksInPlace(chunks, maximum) > 0;
}

namespace {

enum class Sealed { kDone, kFailed, kOtherForm };

// A message in the game connection's form: a cipher layer of whole blocks around a compression
// layer that is off. Its first three blocks give the inner header, the head and the data
// length; the data's blocks are deciphered from the chunks straight into the block `take`
// hands out, and the zero fill is left alone. kOtherForm: the layers run on a joined copy.
Sealed UnpackSealed(const CChunkView& view, const CPacketCodec& codec, MessageHead* head,
                    const KslDataSink& take, uint32_t* data_len) {
  constexpr size_t kBlock = CAesCipher::kBlockSize;
  constexpr size_t kOuter = sizeof(CodecLayerHeader);
  constexpr size_t kHeaders = sizeof(CodecLayerHeader) + KSL_BODY_DATA_OFFSET;  // 3 blocks
  CodecLayerHeader outer;
  if (view.Size() < kOuter) return Sealed::kOtherForm;
  view.Copy(0, kOuter, reinterpret_cast<uint8_t*>(&outer));
  const size_t e = view.Size() - kOuter;
  if (outer.flags == 0 || e != outer.payload_length || outer.plain_length > e || e % kBlock != 0 ||
      outer.plain_length < kHeaders) {
    return Sealed::kOtherForm;
  }
  KslBlockCipher aes = codec.Decipherer(outer.flags);
  auto decipher = [&aes](const uint8_t* in, size_t n, uint8_t* out) { return aes.Run(in, n, out); };
  uint8_t headers[kHeaders];
  if (!view.ForBlocks(kOuter, kHeaders, headers, decipher)) return Sealed::kFailed;
  CodecLayerHeader inner;
  std::memcpy(&inner, headers, sizeof(inner));
  if (inner.flags != 0) return Sealed::kOtherForm;
  int32_t n;
  std::memcpy(head, headers + sizeof(inner), sizeof(*head));
  std::memcpy(&n, headers + sizeof(inner) + sizeof(*head), 4);
  // The data must lie inside the plain length, as the body's parse demands.
  if (n < 0 || static_cast<size_t>(n) > outer.plain_length - kHeaders) return Sealed::kFailed;
  const auto len = static_cast<uint32_t>(n);
  uint8_t* data = len > 0 ? take(len) : nullptr;
  if (len > 0 && data == nullptr) return Sealed::kFailed;
  aes = codec.Decipherer(outer.flags);  // again: take is the owner's and may run ciphers
  const size_t whole = len / kBlock * kBlock;
  const size_t at = kOuter + kHeaders;
  if (whole > 0 && !view.ForBlocks(at, whole, data, decipher)) return Sealed::kFailed;
  if (len > whole) {
    uint8_t last[kBlock];
    if (!view.ForBlocks(at + whole, kBlock, last, decipher)) return Sealed::kFailed;
    std::memcpy(data + whole, last, len - whole);
  }
  *data_len = len;
  return Sealed::kDone;
}

}  // namespace

bool KslUnpackMessageTo(const uint8_t* message, size_t len, CPacketCodec& codec, uint32_t maximum,
                        MessageEnvelope* envelope, MessageHead* head, const KslDataSink& take,
                        uint32_t* data_len, KslRefusal* why) {
  KslRefusal ignored;
  KslRefusal& reason = why ? *why : ignored;
  reason = KslRefusal::kDecode;
  if (message == nullptr || len < sizeof(MessageEnvelope)) return false;
  std::memcpy(envelope, message, sizeof(MessageEnvelope));
  const uint8_t* chunks = message + sizeof(MessageEnvelope);
  const size_t chunks_len = len - sizeof(MessageEnvelope);
  thread_local CChunkView view;  // keeps its piece table between messages
  if (!view.Parse(chunks, chunks_len, maximum) || view.Entries() == 0) return false;
  switch (UnpackSealed(view, codec, head, take, data_len)) {
    case Sealed::kDone:
      reason = KslRefusal::kNone;
      return true;
    case Sealed::kFailed:
      return false;
    case Sealed::kOtherForm:
      break;
  }
  CKslBuffer body;
  if (KslDecomposeChunks(chunks, chunks_len, body, maximum) == 0) return false;
  // The cipher layer's flag word leads the encoded message: 0 is a message in clear.
  uint32_t cipher_flags = 1;
  if (body.GetSize() >= 4) std::memcpy(&cipher_flags, body.GetAt(0), 4);
  if (!codec.Process(body, KSL_CODEC_DECODE)) {
    if (cipher_flags == 0 && codec.RefusesClearText()) reason = KslRefusal::kClearText;
    return false;
  }
  const uint8_t* data = nullptr;
  if (!KslParseMessageBody(body.GetAt(0), body.GetSize(), head, &data, data_len)) return false;
  if (*data_len > 0) {
    uint8_t* out = take(*data_len);
    if (out == nullptr) return false;
    std::memcpy(out, data, *data_len);
  }
  reason = KslRefusal::kNone;
  return true;
}

bool KslUnpackMessage(const uint8_t* message, size_t len, CPacketCodec& codec, uint32_t maximum,
                      MessageEnvelope* envelope, MessageHead* head, CKslBuffer& body,
                      const uint8_t** data, uint32_t* data_len, KslRefusal* why) {
  body.Clear();
  *data_len = 0;
  const bool ok = KslUnpackMessageTo(
      message, len, codec, maximum, envelope, head, [&](uint32_t n) { return body.Extend(n); },
      data_len, why);
  *data = body.GetAt(0);
  return ok;
}
