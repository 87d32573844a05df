#include "net/conn/ksl_message_wire.h"

#include <span>

#include "net/base/ksl_log.h"
#include "net/proto/ksl_fragment.h"
#include "net/proto/ksl_framer.h"
#include "net/proto/ksl_message_pack.h"
#include "net/proto/ksl_packet_codec.h"

namespace {

size_t FragmentCount(size_t encoded, uint32_t max_fragment) {
  return (encoded + max_fragment - 1) / max_fragment;
}

// Numbers the message's fragments and hands each chunk and header to frame, in order.
bool NumberFragments(PeerChannel& peer, const CKslBuffer& encoded, const KslWireKind& kind,
                     uint32_t max_fragment, const CPeerFraming::FragmentSendFn& frame) {
  const std::span<const uint8_t> bytes(encoded.GetAt(0), encoded.GetSize());
  if (kind.response_to != 0) {
    return peer.Framing().SendEncodedResponse(bytes, max_fragment, kind.response_to, frame);
  }
  auto begin_wait = [&](const uint8_t* chunk, uint32_t n, const FragmentHeader& header) {
    if (header.fragment_index == 1 && header.response_expected != 0) {
      peer.BeginWait(header.message_id);  // before a fast response can arrive
    }
    return frame(chunk, n, header);
  };
  return peer.Framing().SendEncoded(bytes, max_fragment, kind.response_expected, begin_wait,
                                    kind.message_id);
}

}  // namespace

bool KslPackRecord(const MessageRecord& record, const KslCodecParams& params, uint32_t max_fragment,
                   CKslBuffer& encoded) {
  if (record.length < 0 || (record.length > 0 && !record.data) || max_fragment == 0) return false;
  const size_t body = KSL_BODY_DATA_OFFSET + static_cast<size_t>(record.length);
  if (body > KSL_MAX_MESSAGE_SIZE) {
    KslLogPrintf("message refused at send: %d data bytes, a receiver takes at most %zu",
                 record.length, KSL_MAX_MESSAGE_SIZE);
    return false;
  }
  CPacketCodec codec(params.Key(), params.key_bits, params.cipher_flags, params.compress_flags);
  if (!KslEncodeMessage(record.head, record.data.get(), static_cast<uint32_t>(record.length), codec,
                        encoded)) {
    return false;
  }
  // What the receiver reassembles: the envelope and the chunk entries.
  const size_t reassembled = sizeof(MessageEnvelope) + encoded.GetSize() +
                             4 * FragmentCount(encoded.GetSize(), max_fragment);
  if (reassembled > KSL_MAX_MESSAGE_SIZE) {
    KslLogPrintf("message refused at send: %zu bytes encoded, a receiver takes at most %zu",
                 reassembled, KSL_MAX_MESSAGE_SIZE);
    return false;
  }
  return true;
}

bool KslBuildMessageWire(PeerChannel& peer, const CKslBuffer& encoded, const KslWireKind& kind,
                         bool crc, uint32_t max_fragment, CKslBuffer& wire) {
  if (max_fragment == 0) return false;
  const size_t fragments = FragmentCount(encoded.GetSize(), max_fragment);
  if (!wire.Reserve(wire.GetSize() + encoded.GetSize() + fragments * KSL_FRAG_OVERHEAD)) {
    return false;
  }
  return NumberFragments(peer, encoded, kind, max_fragment,
                         [&](const uint8_t* chunk, uint32_t n, const FragmentHeader& header) {
                           return KslBuildFragment(chunk, n, header, crc, wire);
                         });
}

bool KslFrameMessage(PeerChannel& peer, const CKslBuffer& encoded, const KslWireKind& kind,
                     bool crc, uint32_t max_fragment, KslFrameList& frames) {
  frames.prefixes.Clear();
  frames.parts.clear();
  frames.bytes = 0;
  if (max_fragment == 0) return false;
  const size_t fragments = FragmentCount(encoded.GetSize(), max_fragment);
  // Reserved up front: the prefixes do not move while the parts point at them.
  if (!frames.prefixes.Reserve(fragments * KSL_FRAG_OVERHEAD)) return false;
  frames.parts.reserve(2 * fragments);
  return NumberFragments(
      peer, encoded, kind, max_fragment,
      [&](const uint8_t* chunk, uint32_t n, const FragmentHeader& header) {
        uint8_t* prefix = frames.prefixes.Extend(KSL_FRAG_OVERHEAD);
        if (prefix == nullptr || !KslBuildFragmentPrefix(chunk, n, header, crc, prefix)) {
          return false;
        }
        frames.parts.push_back({prefix, KSL_FRAG_OVERHEAD});
        frames.parts.push_back({const_cast<uint8_t*>(chunk), n});
        frames.bytes += KSL_FRAG_OVERHEAD + n;
        return true;
      });
}
