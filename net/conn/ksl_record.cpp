/*
 * Builds, copies, decodes and posts the messages a connection hands to its owner. A KslMessage
 * travels as a unique_ptr from decoding or from a notice to the post, so a step that fails frees
 * it on return. A record's length and data block are set together, and a length of 0 goes with no
 * block.
 */
#include "net/conn/ksl_record.h"

#include <atomic>
#include <cstring>
#include <new>

#include "net/base/ksl_buffer.h"
#include "net/proto/ksl_message_pack.h"
#include "net/proto/ksl_packet_codec.h"
#include "platform/msg/message_core.h"

namespace {

// The old block is freed before the copy, so data must not point into the same record. It may be
// null when len is 0.
void FillData(MessageRecord* record, const void* data, size_t len) {
  record->length = static_cast<int32_t>(len);
  record->data.reset();
  if (len == 0) return;
  record->data = std::make_unique<uint8_t[]>(len);
  std::memcpy(record->data.get(), data, len);
}

std::atomic<uint32_t> g_token_counter{0};

}  // namespace

uint32_t KslNextToken() {
  uint32_t token = g_token_counter.fetch_add(1) + 1;
  // Adding 1 to a counter of 0xFFFFFFFF wraps to 0, which is skipped: the second fetch_add then
  // gives 1.
  return token != 0 ? token : g_token_counter.fetch_add(1) + 1;
}

int KslPostMessage(plat::HWND window, plat::ThreadId thread, std::unique_ptr<KslMessage> message) {
  if (!message) return 0;
  // Read out before the post, since after it the message belongs to the receiver.
  const plat::WPARAM token = message->envelope.token;
  const plat::LPARAM code = message->record.Code();
  if (window != plat::kNoWindow) {
    // A window that refuses the post is final; the thread is not tried as well.
    return plat::PostMessage(window, plat::WM_KSL_MESSAGE, message, token, code) ? 1 : 0;
  }
  if (thread != 0) {
    return plat::PostThreadMessage(thread, plat::WM_KSL_MESSAGE, message, token, code) ? 1 : 0;
  }
  return 0;  // nobody to hand it to: freed here
}

std::unique_ptr<KslMessage> KslMakeNoticeMessage(uint32_t code, const KslNotice& notice,
                                                 int32_t socket, uint32_t token) {
  auto event = std::make_unique<KslMessage>();
  event->envelope = MessageEnvelope{socket, 0, 0, token, {0, 0}};
  event->record.head.code = code;
  event->record.head.reserved[0] = notice.kind;
  event->record.head.reserved[1] = static_cast<uint32_t>(notice.reason);
  return event;
}

MessageRecord KslMakeMessageRecord(uint32_t code, const void* data, size_t len) {
  MessageRecord record;
  record.head.code = code;
  // Null data counts as empty whatever len says, so the record does not announce bytes it lacks.
  FillData(&record, data, data ? len : 0);
  return record;
}

int32_t KslCopyMessageRecord(MessageRecord* dst, const MessageRecord& src) {
  if (!dst) return 0;
  // Copying a record onto itself would free the block in FillData before reading it.
  if (dst == &src) return src.length;
  dst->head = src.head;
  std::span<const uint8_t> bytes = src.Bytes();
  FillData(dst, bytes.data(), bytes.size());
  return dst->length;
}

void KslFreeMessageData(MessageRecord* record) {
  // Head and length stay as they were; Bytes() turns empty because it tests the block, not the
  // length.
  if (record) record->data.reset();
}

std::unique_ptr<KslMessage> KslDecodeMessage(const uint8_t* data, size_t len,
                                             std::span<const uint8_t> key, int key_bits,
                                             uint32_t cipher_flags, uint32_t compress_flags,
                                             uint32_t max_fragment, KslRefusal* why) {
  CPacketCodec codec(key, key_bits, cipher_flags, compress_flags);
  auto message = std::make_unique<KslMessage>();
  MessageRecord& record = message->record;
  // The data is decoded straight into the record's own block.
  auto take = [&](uint32_t n) -> uint8_t* {
    // The record keeps its length as int32_t, so a larger size is refused before anything is
    // allocated. The nothrow new makes a failed allocation a null pointer too, not an exception.
    if (n > INT32_MAX) return nullptr;
    record.data.reset(new (std::nothrow) uint8_t[n]);
    return record.data.get();
  };
  uint32_t payload_len = 0;
  if (!KslUnpackMessageTo(data, len, codec, max_fragment, &message->envelope, &record.head, take,
                          &payload_len, why)) {
    return nullptr;
  }
  record.length = static_cast<int32_t>(payload_len);
  return message;
}
