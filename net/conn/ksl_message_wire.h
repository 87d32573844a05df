// One outgoing message between its record and its wire bytes, for a connection and a server
// alike: encoded in one piece, then numbered and framed into fragments for one peer.
#pragma once

#include <sys/uio.h>

#include <cstdint>
#include <vector>

#include "net/base/ksl_buffer.h"
#include "net/conn/ksl_codec_settings.h"
#include "net/conn/ksl_peer.h"
#include "net/conn/ksl_record.h"

// Encodes the record into `encoded`, the bytes its fragments carry. false when it does not
// encode, or (logged) when its receiver would refuse it: a body or a reassembled message past
// KSL_MAX_MESSAGE_SIZE, so a message too long fails at its send.
bool KslPackRecord(const MessageRecord& record, const KslCodecParams& params, uint32_t max_fragment,
                   CKslBuffer& encoded);

// Which message the fragments are: a request or notification when response_to is 0 (with
// response_expected the peer's wait for it begins before the first fragment is built), else
// the response to the peer's request response_to. *message_id (when given) receives the id of
// a request.
struct KslWireKind {
  uint32_t response_to = 0;
  bool response_expected = false;
  uint32_t* message_id = nullptr;
};

// Appends the fragments of one encoded message for the peer to wire.
bool KslBuildMessageWire(PeerChannel& peer, const CKslBuffer& encoded, const KslWireKind& kind,
                         bool crc, uint32_t max_fragment, CKslBuffer& wire);

// The fragments of one message as the socket takes them: each fragment's 60-byte prefix, then
// its chunk where it lies in the encoded message (which must outlive the list's use).
struct KslFrameList {
  CKslBuffer prefixes;
  std::vector<iovec> parts;  // prefix, chunk, prefix, chunk ...
  size_t bytes = 0;          // the message's wire length
};

// Frames one encoded message for the peer into frames (its content replaced).
bool KslFrameMessage(PeerChannel& peer, const CKslBuffer& encoded, const KslWireKind& kind,
                     bool crc, uint32_t max_fragment, KslFrameList& frames);
