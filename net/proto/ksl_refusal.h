// Why a connection refused what a peer sent, or refused the peer itself. Each reason is logged
// once per peer with its address, and travels in the local notice the owner receives.
#pragma once

#include <cstdint>

enum class KslRefusal : uint32_t {
  kNone = 0,
  kGreeting,            // the greeting differs from the expected one
  kGreetingDeadline,    // no whole greeting within the deadline
  kLengthWord,          // a length word the stream can still be cut at; its bytes are dropped
  kUnframeable,         // a length word of 0 or less, or past the largest fragment
  kFragmentDeadline,    // a fragment left partly received past the deadline
  kCrc,                 // CRC-32 mismatch
  kType,                // fragment type other than request or response
  kIdOrIndex,           // message id or fragment index 0
  kUnexpectedResponse,  // a response nobody waits for, or newer or further on than expected
  kMessageCap,          // a message past KSL_MAX_MESSAGE_SIZE
  kDecode,              // chunks that do not join, layers that do not decode, a short body
  kClearText,           // a message in clear while the cipher is on
  kPeerBytes,           // the peer's buffered bytes past its bound
  kTotalBytes,          // all peers' buffered bytes past the server's bound
  kPeerCount,           // more peers than the server takes
  kSendStalled,         // a send stalled with part of a message written
  kSocket,              // the socket reported an error
  kFragment,            // refused by a derived connection's fragment hook
};
inline constexpr uint32_t KSL_REFUSAL_COUNT = static_cast<uint32_t>(KslRefusal::kFragment) + 1;

// A short text for the log.
const char* KslRefusalText(KslRefusal reason);
