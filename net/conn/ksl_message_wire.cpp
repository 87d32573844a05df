#include "net/conn/ksl_message_wire.h"

#include "net/base/ksl_log.h"
#include "net/proto/ksl_fragment.h"
#include "net/proto/ksl_framer.h"
#include "net/proto/ksl_message_pack.h"
#include "net/proto/ksl_packet_codec.h"

bool KslPackRecord(const MessageRecord& record, const KslCodecParams& params, uint32_t max_fragment,
                   CKslBuffer& chunks) {
  if (record.length < 0 || (record.length > 0 && !record.data)) return false;
  const size_t body = KSL_BODY_DATA_OFFSET + static_cast<size_t>(record.length);
  if (body > KSL_MAX_MESSAGE_SIZE) {
    KslLogPrintf("message refused at send: %d data bytes, a receiver takes at most %zu",
                 record.length, KSL_MAX_MESSAGE_SIZE);
    return false;
  }
  CPacketCodec codec(params.Key(), params.key_bits, params.cipher_flags, params.compress_flags);
  if (!KslPackMessage(record.head, record.data.get(), static_cast<uint32_t>(record.length), codec,
                      max_fragment, chunks)) {
    return false;
  }
  const size_t reassembled = sizeof(MessageEnvelope) + chunks.GetSize();
  if (reassembled > KSL_MAX_MESSAGE_SIZE) {
    KslLogPrintf("message refused at send: %zu bytes encoded, a receiver takes at most %zu",
                 reassembled, KSL_MAX_MESSAGE_SIZE);
    return false;
  }
  return true;
}

bool KslBuildMessageWire(PeerChannel& peer, const CKslBuffer& chunks, uint32_t response_to,
                         bool response_expected, bool crc, uint32_t max_fragment, CKslBuffer& wire,
                         uint32_t* message_id) {
  const size_t fragments = chunks.GetSize() / max_fragment + 1;
  if (!wire.Reserve(wire.GetSize() + chunks.GetSize() + fragments * KSL_FRAG_LENGTH_BASE)) {
    return false;
  }
  auto build = [&](const uint8_t* chunk, uint32_t n, const FragmentHeader& header) {
    if (header.fragment_index == 1 && header.type == KSL_FRAG_REQUEST &&
        header.response_expected != 0) {
      peer.BeginWait(header.message_id);  // before a fast response can arrive
    }
    return KslBuildFragment(chunk, n, header, crc, wire);
  };
  return response_to != 0 ? peer.Framing().SendResponseChunks(chunks, response_to, build)
                          : peer.Framing().SendChunks(chunks, response_expected, build, message_id);
}
