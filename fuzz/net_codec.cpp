// An encoded message is outside input. The first byte picks the codec flags. Decoding must
// never read or write out of bounds; chunk joining and body parsing run on the same bytes;
// and whatever the input, encoding it as message data and decoding it again gives it back.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "net/base/ksl_buffer.h"
#include "net/base/ksl_log.h"
#include "net/proto/ksl_chunks.h"
#include "net/proto/ksl_codec_flags.h"
#include "net/proto/ksl_message.h"
#include "net/proto/ksl_message_pack.h"
#include "net/proto/ksl_packet_codec.h"

namespace {

const uint8_t kKey[16] = {16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};

void DecodeAsLayers(CPacketCodec& codec, const uint8_t* data, size_t size) {
  CKslBuffer buffer;
  buffer.Append(data, size);
  if (codec.Process(buffer, KSL_CODEC_DECODE)) {
    MessageHead head;
    const uint8_t* body_data = nullptr;
    uint32_t len = 0;
    KslParseMessageBody(buffer.GetAt(0), buffer.GetSize(), &head, &body_data, &len);
  }
}

void RoundTrip(CPacketCodec& codec, const uint8_t* data, size_t size) {
  MessageHead head{};
  head.code = 222000;
  CKslBuffer chunks;
  if (!KslPackMessage(head, data, static_cast<uint32_t>(size), codec, KSL_MAX_FRAGMENT, chunks)) {
    std::abort();
  }
  CKslBuffer message;
  const MessageEnvelope envelope{1, 1, 0, 1, {0, 0}};
  message.Append(&envelope, sizeof(envelope));
  message.Append(chunks.GetAt(0), chunks.GetSize());
  MessageEnvelope got_envelope;
  MessageHead got_head;
  CKslBuffer body;
  const uint8_t* got = nullptr;
  uint32_t len = 0;
  if (!KslUnpackMessage(message.GetAt(0), message.GetSize(), codec, KSL_MAX_FRAGMENT, &got_envelope,
                        &got_head, body, &got, &len) ||
      got_head.code != head.code || len != size || (size > 0 && std::memcmp(got, data, size))) {
    std::abort();
  }
  // Laid out in pieces behind gaps, the encoded bytes are the same: gaps narrower than a cipher
  // block and gaps that hold one.
  CKslBuffer encoded, laid;
  if (!KslEncodeMessage(head, data, static_cast<uint32_t>(size), codec, encoded)) std::abort();
  for (const KslEncodedLayout layout : {KslEncodedLayout{37, 5}, KslEncodedLayout{37, 16}}) {
    if (!KslEncodeMessage(head, data, static_cast<uint32_t>(size), codec, laid, layout) ||
        laid.GetSize() != layout.OutputSize(encoded.GetSize())) {
      std::abort();
    }
    for (size_t at = 0; at < encoded.GetSize(); at += layout.piece) {
      const size_t n = std::min(layout.piece, encoded.GetSize() - at);
      if (std::memcmp(laid.GetAt(layout.At(at)), encoded.GetAt(at), n) != 0) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  KslLogInit(nullptr, KSL_LOG_CRLF);  // log lines are formatted but never written to a file
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t setup = data[0];
  data += 1;
  size -= 1;
  CPacketCodec codec(kKey, 128, setup & 1 ? KSL_CODEC_AES : 0, setup & 2 ? KSL_CODEC_ZLIB : 0);
  DecodeAsLayers(codec, data, size);
  CKslBuffer joined;
  KslDecomposeChunks(data, size, joined, setup & 4 ? 100 : KSL_MAX_FRAGMENT);
  RoundTrip(codec, data, size);
  return 0;
}
