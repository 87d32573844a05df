// One outgoing message between its record and its wire bytes, for a connection and a server
// alike: encoded straight into the places its fragments give it, then numbered and sealed into
// fragments for one peer.
#pragma once

#include <cstdint>

#include "net/base/ksl_buffer.h"
#include "net/conn/ksl_codec_settings.h"
#include "net/conn/ksl_peer.h"
#include "net/conn/ksl_record.h"

// Encodes the record into `wire` (its content replaced) as its fragments will carry it: each
// chunk in place behind room for its fragment's 60-byte prefix. false when it does not encode,
// or (logged) when its receiver would refuse it: a body or a reassembled message past
// KSL_MAX_MESSAGE_SIZE, so a message too long fails at its send.
bool KslPackRecord(const MessageRecord& record, const KslCodecParams& params, uint32_t max_fragment,
                   CKslBuffer& wire);

// Which message the fragments are: a request or notification when response_to is 0 (with
// response_expected the peer's wait for it begins before the first fragment is sealed), else
// the response to the peer's request response_to. *message_id (when given) receives the id of
// a request.
struct KslWireKind {
  uint32_t response_to = 0;
  bool response_expected = false;
  uint32_t* message_id = nullptr;
};

// Numbers the fragments of a wire that KslPackRecord made for the peer and writes their
// prefixes in place: the wire is then the message's bytes on the socket.
bool KslSealMessageWire(PeerChannel& peer, CKslBuffer& wire, const KslWireKind& kind, bool crc,
                        uint32_t max_fragment);
