/*
 * Maps a refusal reason to the short text the log shows, through one switch over the enumeration.
 * The texts are string literals, so a caller may keep the pointer for as long as it likes and must
 * not free it.
 */
#include "net/proto/ksl_refusal.h"

const char* KslRefusalText(KslRefusal reason) {
  // Without a default label, a compiler that warns about unhandled enumerators can point at a
  // reason that was added without a text.
  switch (reason) {
    case KslRefusal::kNone:
      return "none";
    case KslRefusal::kGreeting:
      return "wrong greeting";
    case KslRefusal::kGreetingDeadline:
      return "no greeting within the deadline";
    case KslRefusal::kLengthWord:
      return "wrong length word, fragment dropped";
    case KslRefusal::kUnframeable:
      return "length word that cannot be framed";
    case KslRefusal::kFragmentDeadline:
      return "fragment not completed within the deadline";
    case KslRefusal::kCrc:
      return "CRC mismatch";
    case KslRefusal::kType:
      return "bad fragment type";
    case KslRefusal::kIdOrIndex:
      return "message id or fragment index 0";
    case KslRefusal::kUnexpectedResponse:
      return "unexpected response";
    case KslRefusal::kMessageCap:
      return "message past the cap";
    case KslRefusal::kDecode:
      return "message does not decode";
    case KslRefusal::kClearText:
      return "clear text while the cipher is on";
    case KslRefusal::kPeerBytes:
      return "peer's buffered bytes past the bound";
    case KslRefusal::kTotalBytes:
      return "server's buffered bytes past the bound";
    case KslRefusal::kPeerCount:
      return "peer count past the bound";
    case KslRefusal::kSendStalled:
      return "send stalled inside a message";
    case KslRefusal::kSocket:
      return "socket error";
    case KslRefusal::kFragment:
      return "fragment refused";
  }
  // Reached by a number outside the enumeration, such as KSL_REFUSAL_COUNT cast back to the type:
  // that is 19, one past kFragment.
  return "unknown";
}
