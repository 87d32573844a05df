/*
 * Turns one record into the bytes of its fragments in two steps that share one buffer. Packing
 * checks the size, encodes into strides that leave room for the prefixes, then checks the encoded
 * size. Sealing has the peer's framing number the fragments and fills in each prefix where it
 * lies. Both steps derive the stride from max_fragment, so they must be given the same value.
 */
#include "net/conn/ksl_message_wire.h"

#include "net/base/ksl_log.h"
#include "net/proto/ksl_fragment.h"
#include "net/proto/ksl_framer.h"
#include "net/proto/ksl_message_pack.h"
#include "net/proto/ksl_packet_codec.h"

namespace {

// The fragments of a packed wire: every one but the last holds a whole maximum.
size_t FragmentCount(size_t wire, uint32_t max_fragment) {
  // Rounds up: with a maximum of 1000 and 60 bytes of overhead, a wire of 2200 bytes gives 3259 /
  // 1060 = 3 fragments, the last one 80 bytes long.
  return (wire + max_fragment + KSL_FRAG_OVERHEAD - 1) / (max_fragment + KSL_FRAG_OVERHEAD);
}

}  // namespace

bool KslPackRecord(const MessageRecord& record, const KslCodecParams& params, uint32_t max_fragment,
                   CKslBuffer& wire) {
  // The sign is tested before the cast to size_t below, which would turn a negative length into a
  // huge one.
  if (record.length < 0 || (record.length > 0 && !record.data) || max_fragment == 0) return false;
  const size_t body = KSL_BODY_DATA_OFFSET + static_cast<size_t>(record.length);
  if (body > KSL_MAX_MESSAGE_SIZE) {
    KslLogPrintf("message refused at send: %d data bytes, a receiver takes at most %zu",
                 record.length, KSL_MAX_MESSAGE_SIZE);
    return false;
  }
  CPacketCodec codec(params.Key(), params.key_bits, params.cipher_flags, params.compress_flags);
  if (!KslEncodeMessage(record.head, record.data.get(), static_cast<uint32_t>(record.length), codec,
                        wire, KslWireLayout(max_fragment))) {
    return false;
  }
  // What the receiver reassembles: the envelope and the chunk entries.
  const size_t fragments = FragmentCount(wire.GetSize(), max_fragment);
  // Of each 60-byte prefix 4 bytes still count after reassembly: 2200 wire bytes in 3 fragments
  // give 2200 - 3 * 56 = 2032, plus the envelope.
  const size_t reassembled =
      sizeof(MessageEnvelope) + wire.GetSize() - fragments * (KSL_FRAG_OVERHEAD - 4);
  if (reassembled > KSL_MAX_MESSAGE_SIZE) {
    KslLogPrintf("message refused at send: %zu bytes encoded, a receiver takes at most %zu",
                 reassembled, KSL_MAX_MESSAGE_SIZE);
    return false;
  }
  return true;
}

bool KslSealMessageWire(PeerChannel& peer, CKslBuffer& wire, const KslWireKind& kind, bool crc,
                        uint32_t max_fragment) {
  if (max_fragment == 0 || wire.GetSize() <= KSL_FRAG_OVERHEAD) return false;
  const size_t encoded =
      wire.GetSize() - FragmentCount(wire.GetSize(), max_fragment) * KSL_FRAG_OVERHEAD;
  const uint8_t* first = wire.GetAt(KSL_FRAG_OVERHEAD);
  const size_t stride = max_fragment + KSL_FRAG_OVERHEAD;
  auto seal = [&](const uint8_t* /*chunk*/, uint32_t n, const FragmentHeader& header) {
    if (header.fragment_index == 1 && header.type == KSL_FRAG_REQUEST &&
        header.response_expected != 0) {
      peer.BeginWait(header.message_id);  // before a fast response can arrive
    }
    // Indexes start at 1: with a stride of 1060, fragment 3 begins at byte 2120.
    return KslSealFragment(wire.GetAt((header.fragment_index - 1) * stride), n, header, crc);
  };
  CPeerFraming& framing = peer.Framing();
  return kind.response_to != 0 ? framing.SendEncodedResponse(first, encoded, max_fragment, stride,
                                                             kind.response_to, seal)
                               : framing.SendEncoded(first, encoded, max_fragment, stride,
                                                     kind.response_expected, seal, kind.message_id);
}
