// One outgoing message between its record and its wire bytes, for a connection and a server
// alike: encoded into a chunk list, then numbered and built into fragments for one peer.
#pragma once

#include <cstdint>

#include "net/base/ksl_buffer.h"
#include "net/conn/ksl_codec_settings.h"
#include "net/conn/ksl_peer.h"
#include "net/conn/ksl_record.h"

// Encodes the record into the chunk list of one message. false when it does not encode, or
// (logged) when its receiver would refuse it: a body or a reassembled message past
// KSL_MAX_MESSAGE_SIZE, so a message too long fails at its send.
bool KslPackRecord(const MessageRecord& record, const KslCodecParams& params, uint32_t max_fragment,
                   CKslBuffer& chunks);

// Appends the fragments of one message for the peer to wire: a request or notification when
// response_to is 0 (with response_expected the peer's wait for it begins before the first
// fragment is built), else the response to the peer's request response_to. *message_id (when
// given) receives the id of a request.
bool KslBuildMessageWire(PeerChannel& peer, const CKslBuffer& chunks, uint32_t response_to,
                         bool response_expected, bool crc, uint32_t max_fragment, CKslBuffer& wire,
                         uint32_t* message_id);
