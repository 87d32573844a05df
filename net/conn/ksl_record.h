// Records a connection hands to its owner: the received message (head and an owned data
// block), the envelope that tells which connection and request it belongs to, and the pair
// posted with WM_KSL_MESSAGE, which the receiver owns from the moment the post succeeds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "net/proto/ksl_fragment.h"
#include "net/proto/ksl_message.h"
#include "net/proto/ksl_refusal.h"
#include "platform/msg/message.h"

// Local codes the library itself posts, carried in MessageHead::code.
inline constexpr uint32_t KSL_REQ_PEER_CLOSED = 1;  // the other end closed the connection
inline constexpr uint32_t KSL_REQ_SOCKET_ERROR =
    2;  // a socket error, or a fragment broke the protocol

// What a local record tells its owner beyond its code: the kind in MessageHead::reserved[0],
// the reason (KslRefusal) in reserved[1]. Owners that only read the code see link lost.
inline constexpr uint32_t KSL_NOTICE_FRAMED = 1;  // the stream is still framed: it goes on
// Reading has stopped: the owner closes the connection; a server has closed that peer itself.
inline constexpr uint32_t KSL_NOTICE_STOPPED = 2;

struct KslNotice {
  uint32_t kind = KSL_NOTICE_STOPPED;
  KslRefusal reason = KslRefusal::kSocket;
};

// Tokens run 1, 2, 3 ... over the whole process, one per open of a connection and one per peer
// a server takes; 0 is never handed out.
uint32_t KslNextToken();

// One message: its head and `length` bytes of data (no block when the length is 0).
struct MessageRecord {
  MessageHead head{};
  int32_t length = 0;
  std::unique_ptr<uint8_t[]> data;

  uint32_t Code() const { return head.code; }
  // A local record's notice kind and reason (0 and kNone for other records).
  uint32_t NoticeKind() const { return head.reserved[0]; }
  KslRefusal NoticeReason() const { return static_cast<KslRefusal>(head.reserved[1]); }
  std::span<const uint8_t> Bytes() const {
    return data ? std::span<const uint8_t>(data.get(), static_cast<size_t>(length))
                : std::span<const uint8_t>();
  }
};

// A record with the given code and a copy of the data.
MessageRecord KslMakeMessageRecord(uint32_t code, const void* data = nullptr, size_t len = 0);

// What WM_KSL_MESSAGE carries as its payload (plat::TakePayload<KslMessage>). The message's
// wParam is the envelope's token and its lParam the record's code.
struct KslMessage {
  MessageEnvelope envelope{};
  MessageRecord record;

  // The data block, counted against the receiving thread's queue bound.
  size_t HeapBytes() const { return record.Bytes().size(); }
};

// Copies the record; the destination gets its own data block (none for length 0). Returns
// the data length.
int32_t KslCopyMessageRecord(MessageRecord* dst, const MessageRecord& src);
// Frees the record's data block and clears the pointer; nothing for an absent record.
void KslFreeMessageData(MessageRecord* record);

// Posts WM_KSL_MESSAGE with the message to the window when one is set, else to the thread.
// Nonzero when posted; otherwise the message is freed here.
int KslPostMessage(plat::HWND window, plat::ThreadId thread, std::unique_ptr<KslMessage> message);

// The local record of an event: the code, no data, the notice's kind and reason.
std::unique_ptr<KslMessage> KslMakeNoticeMessage(uint32_t code, const KslNotice& notice,
                                                 int32_t socket, uint32_t token);

// Decodes a reassembled message ([MessageEnvelope][chunk entries]) with the given codec
// parameters. Null (the message is dropped) when the chunks do not join, the layers do not
// decode, or the body announces more data than it holds; *why then tells kDecode or kClearText.
std::unique_ptr<KslMessage> KslDecodeMessage(const uint8_t* data, size_t len,
                                             std::span<const uint8_t> key, int key_bits,
                                             uint32_t cipher_flags, uint32_t compress_flags,
                                             uint32_t max_fragment, KslRefusal* why = nullptr);
