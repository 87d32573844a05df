/*
 * Turns messages into wire fragments and received bytes back into messages. On the way out, a
 * walker yields the pieces of a message and SendMessage numbers them and hands them to the send
 * callback. On the way in, KslCutFragments splits the received bytes and passes fragments to its
 * handler, while CPeerFraming gathers chunks in a request or a response buffer until the last one
 * arrives, then calls the sink. Requests are dropped when their sequence breaks; a response is
 * taken only against the id set by ExpectResponse, under response_lock_.
 */
#include "net/proto/ksl_framer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "net/proto/ksl_crc32.h"
#include "net/proto/ksl_message.h"

namespace {

constexpr size_t kCrcFlagOffset = KSL_FRAG_HEADER_OFFSET + offsetof(FragmentHeader, crc_flag);
constexpr size_t kCrcEnd = KSL_FRAG_HEADER_OFFSET + offsetof(FragmentHeader, crc) + 4;
constexpr uint32_t kShortFragmentLength = 24;  // passes the length test, holds no whole header
// By default a reassembly buffer larger than this is given back once its message is done, so
// that a peer that once sent a long message does not keep its storage.
constexpr size_t kIdleReassemblyBytes = 16 * 1024;

uint32_t ReadWord(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// Skips 0 when the counter wraps, because a message id of 0 is refused on receipt and stands for
// none in expected_id_ and request_id_. From 0xFFFFFFFF the first add gives 0 and the second gives
// 1.
uint32_t NextNonZero(std::atomic<uint32_t>& counter) {
  uint32_t v = counter.fetch_add(1) + 1;
  return v != 0 ? v : counter.fetch_add(1) + 1;
}

// CRC-32 of a received fragment taken with its CRC flag and field as 0.
uint32_t FragmentCrc(const uint8_t* fragment, size_t total) {
  // Works on a copy of the first 20 bytes, so the received data stays as it is. total must be at
  // least 20; the shortest length that passes KslIsFragmentLength, 24, gives 28.
  uint8_t front[kCrcEnd];
  std::memcpy(front, fragment, kCrcFlagOffset);
  std::memset(front + kCrcFlagOffset, 0, kCrcEnd - kCrcFlagOffset);
  CCrc32 crc;
  crc.Update(front, sizeof(front));
  crc.Update(fragment + kCrcEnd, total - kCrcEnd);
  return crc.Value();
}

// Grows a buffer that is filled piece by piece geometrically, so that a long message is not
// copied again for every fragment, but never past limit (unless needed is).
bool GrowFor(CKslBuffer& buffer, size_t needed, size_t limit = SIZE_MAX) {
  if (needed <= buffer.GetCapacity()) return true;
  const size_t doubled = std::min(buffer.GetCapacity() * 2, limit);
  return buffer.Reserve(std::max(doubled, needed));
}

}  // namespace

// ---- Building ----------------------------------------------------------------------------

bool KslBuildRaw(const void* data, uint32_t len, CKslBuffer& out) {
  if (data == nullptr && len > 0) return false;
  return out.Reserve(out.GetSize() + 4 + len) && out.Append(&len, 4) && out.Append(data, len);
}

// The chunk must already lie at fragment + 60, because the CRC covers it; this writes the 60 bytes
// in front. For n = 100 the length word is 156 and the CRC runs over 160 bytes.
bool KslSealFragment(uint8_t* fragment, uint32_t n, const FragmentHeader& header, bool crc) {
  if (fragment == nullptr || n == 0 || n > KSL_MAX_FRAGMENT) return false;
  const uint32_t length = n + KSL_FRAG_LENGTH_BASE;
  FragmentHeader h = header;
  if (crc) h.crc_flag = h.crc = 0;
  std::memcpy(fragment, &length, 4);
  std::memcpy(fragment + KSL_FRAG_HEADER_OFFSET, &h, sizeof(h));
  std::memcpy(fragment + KSL_FRAG_CHUNK_LENGTH_OFFSET, &n, 4);
  if (crc) {
    h.crc = CCrc32::Compute(fragment, size_t{length} + 4);  // its CRC fields are still 0
    h.crc_flag = 1;
    std::memcpy(fragment + KSL_FRAG_HEADER_OFFSET, &h, sizeof(h));
  }
  return true;
}

bool KslBuildFragment(const uint8_t* chunk, uint32_t n, const FragmentHeader& header, bool crc,
                      CKslBuffer& out) {
  if (chunk == nullptr || n == 0 || n > KSL_MAX_FRAGMENT) return false;
  if (!GrowFor(out, out.GetSize() + KSL_FRAG_OVERHEAD + n)) return false;
  uint8_t* fragment = out.Extend(KSL_FRAG_OVERHEAD + n);
  std::memcpy(fragment + KSL_FRAG_OVERHEAD, chunk, n);
  return KslSealFragment(fragment, n, header, crc);
}

// ---- Checking and cutting ----------------------------------------------------------------

bool KslIsFragmentLength(uint32_t length, uint32_t maximum) {
  // For a maximum of 4000 this takes 57 to 4056, and 24. The sum is made in 64 bits so that a
  // large maximum cannot wrap.
  return length == kShortFragmentLength ||
         (length > KSL_FRAG_LENGTH_BASE && length <= uint64_t{maximum} + KSL_FRAG_LENGTH_BASE);
}

// Asks only whether the next length word can be found by skipping this fragment. A length of 30 is
// framable though KslIsFragmentLength refuses it, so it costs its own 34 bytes and not the rest of
// the stream.
bool KslIsFramableLength(uint32_t length, uint32_t maximum) {
  return static_cast<int32_t>(length) > 0 &&
         length <= std::min<uint64_t>(maximum, KSL_MAX_FRAGMENT) + KSL_FRAG_LENGTH_BASE;
}

KslRefusal KslCheckFragment(const uint8_t* fragment, uint32_t length, uint32_t maximum) {
  if (!KslIsFragmentLength(length, maximum)) return KslRefusal::kLengthWord;
  if (ReadWord(fragment + kCrcFlagOffset) == 0) return KslRefusal::kNone;
  return FragmentCrc(fragment, size_t{length} + 4) == ReadWord(fragment + kCrcEnd - 4)
             ? KslRefusal::kNone
             : KslRefusal::kCrc;
}

bool KslVerifyFragment(const uint8_t* fragment, uint32_t length, uint32_t maximum) {
  return KslCheckFragment(fragment, length, maximum) == KslRefusal::kNone;
}

KslRefusal KslCutFragments(std::span<const uint8_t> received, uint32_t maximum,
                           CFragmentHandler& handler, size_t* used) {
  const size_t size = received.size();
  size_t offset = 0;
  KslRefusal refusal = KslRefusal::kNone;
  while (size - offset > 4) {
    const uint8_t* fragment = received.data() + offset;
    const uint32_t length = ReadWord(fragment);
    if (!KslIsFramableLength(length, maximum)) {
      *used = size;  // out of step: nothing after this can be framed
      return KslRefusal::kUnframeable;
    }
    // The fragment is incomplete: offset stays at its length word, so the caller can keep these
    // bytes until more arrive.
    if (size - offset < size_t{length} + 4) break;
    // Counted as used before the tests, so a refused fragment is not met again on the next call.
    // With fragments of 160 and 100 bytes and the first refused, used is 160 and the second waits.
    offset += size_t{length} + 4;
    if (!KslIsFragmentLength(length, maximum)) {
      refusal = KslRefusal::kLengthWord;  // its bytes are dropped, the next fragment is served
      break;
    }
    refusal = handler.VerifyFragment(fragment, length);
    if (refusal == KslRefusal::kNone) refusal = handler.ProcessFragment(fragment, length);
    if (refusal != KslRefusal::kNone) break;
  }
  *used = offset;
  return refusal;
}

KslRefusal KslCutFragments(CKslBuffer& received, uint32_t maximum, CFragmentHandler& handler) {
  size_t used = 0;
  const KslRefusal refusal = KslCutFragments(
      std::span<const uint8_t>(received.GetAt(0), received.GetSize()), maximum, handler, &used);
  if (refusal == KslRefusal::kUnframeable) {
    received.Clear();
  } else {
    received.Discard(used);
  }
  return refusal;
}

// Compares as much as has arrived, so a wrong byte gives -1 at once, while 10 matching bytes of 25
// give 0 to wait for more. On 1 only the greeting is removed, and bytes behind it stay.
int KslTakeGreeting(CKslBuffer& received, std::span<const uint8_t> expected) {
  const size_t have = std::min(received.GetSize(), expected.size());
  if (have > 0 && std::memcmp(received.GetAt(0), expected.data(), have) != 0) return -1;
  if (have < expected.size()) return 0;
  received.Discard(expected.size());
  return 1;
}

// ---- Per-peer state ----------------------------------------------------------------------

CPeerFraming::CPeerFraming() : idle_storage_(kIdleReassemblyBytes) {}

void CPeerFraming::GiveBackIfLarge(CKslBuffer& buffer) const {
  if (buffer.GetCapacity() > idle_storage_) buffer.Release();
}

uint32_t CPeerFraming::NextMessageId() { return NextNonZero(message_counter_); }
uint32_t CPeerFraming::NextSequence() { return NextNonZero(sequence_counter_); }

// Expects fragment_index 0 in header and raises it before each send, so three pieces leave with
// indices 1, 2, 3 and last_fragment 0, 0, 1. On a failure midway, fragments already handed to send
// are not taken back.
template <typename Next>
bool CPeerFraming::SendMessage(Next next, FragmentHeader header, const FragmentSendFn& send) {
  const uint8_t* chunk = nullptr;
  uint32_t n = 0;
  bool last = false;
  if (!next(&chunk, &n, &last)) return false;  // no entries: nothing to send
  for (;;) {
    header.sequence = NextSequence();
    header.fragment_index += 1;
    header.last_fragment = last ? 1 : 0;
    if (!send(chunk, n, header)) return false;
    if (last) return true;
    if (!next(&chunk, &n, &last)) return false;
  }
}

namespace {

// Walks a chunk list [u32 n][n bytes]...; an entry claiming more bytes than follow fails.
auto ChunkListWalk(const CKslBuffer& chunks) {
  // Holds chunks by reference, so the list must stay alive and unchanged until the message is
  // sent. As offset never passes size, the subtractions cannot wrap.
  return [&chunks, offset = size_t{0}](const uint8_t** chunk, uint32_t* n, bool* last) mutable {
    const size_t size = chunks.GetSize();
    if (size - offset <= 4) return false;
    *n = ReadWord(chunks.GetAt(offset));
    if (*n > size - offset - 4) return false;
    *chunk = chunks.GetAt(offset + 4);
    offset += size_t{*n} + 4;
    *last = size - offset <= 4;
    return true;
  };
}

// Walks an encoded message in pieces of `maximum` bytes, piece k at first + k * stride.
auto PieceWalk(const uint8_t* first, size_t size, uint32_t maximum, size_t stride) {
  // offset counts message bytes while at steps through storage, so pieces can lie apart. With 9000
  // bytes, maximum 4000 and stride 4060, they lie at 0, 4060 and 8120 with 4000, 4000 and 1000
  // bytes; the gaps of 60 are as long as what KslSealFragment writes before a chunk.
  return
      [=, offset = size_t{0}, at = first](const uint8_t** chunk, uint32_t* n, bool* last) mutable {
        if (maximum == 0 || offset >= size) return false;
        *n = static_cast<uint32_t>(std::min<size_t>(size - offset, maximum));
        *chunk = at;
        offset += *n;
        at += stride;
        *last = offset == size;
        return true;
      };
}

}  // namespace

// Runs before the walk finds out whether there is anything to send, so even an empty message uses
// up an id and, if a response is expected, replaces the earlier expectation.
FragmentHeader CPeerFraming::RequestHeader(bool response_expected, uint32_t* message_id) {
  FragmentHeader header{};
  header.type = KSL_FRAG_REQUEST;
  header.response_expected = response_expected ? 1 : 0;
  header.message_id = NextMessageId();
  if (message_id != nullptr) *message_id = header.message_id;
  // Before any fragment leaves, so that a fast response finds its expectation.
  if (response_expected) ExpectResponse(header.message_id);
  return header;
}

bool CPeerFraming::SendChunks(const CKslBuffer& chunks, bool response_expected,
                              const FragmentSendFn& send, uint32_t* message_id) {
  return SendMessage(ChunkListWalk(chunks), RequestHeader(response_expected, message_id), send);
}

bool CPeerFraming::SendEncoded(const uint8_t* first, size_t size, uint32_t maximum, size_t stride,
                               bool response_expected, const FragmentSendFn& send,
                               uint32_t* message_id) {
  return SendMessage(PieceWalk(first, size, maximum, stride),
                     RequestHeader(response_expected, message_id), send);
}

bool CPeerFraming::SendResponseChunks(const CKslBuffer& chunks, uint32_t message_id,
                                      const FragmentSendFn& send) {
  FragmentHeader header{};
  header.type = KSL_FRAG_RESPONSE;
  header.message_id = message_id;
  return message_id != 0 && SendMessage(ChunkListWalk(chunks), header, send);
}

bool CPeerFraming::SendEncodedResponse(const uint8_t* first, size_t size, uint32_t maximum,
                                       size_t stride, uint32_t message_id,
                                       const FragmentSendFn& send) {
  FragmentHeader header{};
  header.type = KSL_FRAG_RESPONSE;
  header.message_id = message_id;
  return message_id != 0 && SendMessage(PieceWalk(first, size, maximum, stride), header, send);
}

bool CPeerFraming::EncodeChunks(const CKslBuffer& chunks, bool response_expected, bool crc,
                                CKslBuffer& wire, uint32_t* message_id) {
  // The callback appends to wire instead of sending, so the fragments stand there back to back;
  // after a failure the earlier ones remain.
  return SendChunks(
      chunks, response_expected,
      [&](const uint8_t* chunk, uint32_t n, const FragmentHeader& header) {
        return KslBuildFragment(chunk, n, header, crc, wire);
      },
      message_id);
}

// Allows one awaited response at a time: a new id drops whatever was gathered for the one before,
// and 0 means none is awaited. ProcessResponse calls this with response_lock_ held, so the lock
// must let the same thread take it again.
void CPeerFraming::ExpectResponse(uint32_t message_id) {
  CKslAutoLock lock(response_lock_);
  response_buffer_.Clear();
  GiveBackIfLarge(response_buffer_);
  expected_id_ = message_id;
  response_last_ = 0;
}

void CPeerFraming::GetExpectedResponse(uint32_t* message_id, uint32_t* last_index) {
  CKslAutoLock lock(response_lock_);
  *message_id = expected_id_;
  *last_index = response_last_;
}

bool CPeerFraming::AppendFragment(CKslBuffer& buffer, const uint8_t* fragment,
                                  const FragmentHeader& header, const EnvelopeSource& source) {
  const uint32_t n = ReadWord(fragment + KSL_FRAG_CHUNK_LENGTH_OFFSET);
  const size_t kept = header.fragment_index == 1 ? 0 : buffer.GetSize();
  const size_t head = header.fragment_index == 1 ? sizeof(MessageEnvelope) : 0;
  // The buffer becomes the envelope followed by a chunk list: a first chunk of 100 bytes needs 24
  // + 4 + 100 = 128, and a second of 50 needs 182. The cap counts the envelope and length words
  // too and is tested before the buffer changes.
  const size_t needed = kept + head + 4 + n;
  if (needed > KSL_MAX_MESSAGE_SIZE) return false;
  if (header.fragment_index == 1) {
    const MessageEnvelope envelope{
        source.socket, header.message_id, header.response_expected, source.token, {0, 0}};
    buffer.Clear();
    if (!GrowFor(buffer, needed, KSL_MAX_MESSAGE_SIZE) ||
        !buffer.Append(&envelope, sizeof(envelope))) {
      return false;
    }
  } else if (!GrowFor(buffer, needed, KSL_MAX_MESSAGE_SIZE)) {
    return false;
  }
  return buffer.Append(fragment + KSL_FRAG_CHUNK_LENGTH_OFFSET, size_t{n} + 4);
}

void CPeerFraming::ResetRequest() {
  request_id_ = 0;
  request_last_ = 0;
  request_buffer_.Clear();
  GiveBackIfLarge(request_buffer_);
}

// Returns false so that a caller can note the reason and return in one step; a later reason
// replaces an earlier one until TakeRefusal clears it.
bool CPeerFraming::Refuse(KslRefusal reason) {
  refusal_ = reason;
  return false;
}

KslRefusal CPeerFraming::TakeRefusal() { return std::exchange(refusal_, KslRefusal::kNone); }

size_t CPeerFraming::BufferedBytes() {
  CKslAutoLock lock(response_lock_);
  return request_buffer_.GetCapacity() + response_buffer_.GetCapacity();
}

bool CPeerFraming::ProcessFragment(const uint8_t* fragment, uint32_t length,
                                   const EnvelopeSource& source, CMessageSink& sink) {
  if (length <= KSL_FRAG_LENGTH_BASE) return Refuse(KslRefusal::kLengthWord);  // no whole header
  if (ReadWord(fragment + KSL_FRAG_CHUNK_LENGTH_OFFSET) != length - KSL_FRAG_LENGTH_BASE) {
    return Refuse(KslRefusal::kLengthWord);
  }
  FragmentHeader header;
  std::memcpy(&header, fragment + KSL_FRAG_HEADER_OFFSET, sizeof(header));
  if (header.type != KSL_FRAG_REQUEST && header.type != KSL_FRAG_RESPONSE) {
    return Refuse(KslRefusal::kType);
  }
  if (header.message_id == 0 || header.fragment_index == 0) return Refuse(KslRefusal::kIdOrIndex);
  return header.type == KSL_FRAG_REQUEST ? ProcessRequest(fragment, header, source, sink)
                                         : ProcessResponse(fragment, header, source, sink);
}

// Gathers one message at a time, with request_id_ 0 between messages, and takes no lock, so one
// peer's requests must not be processed by two threads at once. If message 6 begins while 5 is
// incomplete, its first fragment is dropped along with 5, and its later ones then count as joined
// mid-message.
bool CPeerFraming::ProcessRequest(const uint8_t* fragment, const FragmentHeader& header,
                                  const EnvelopeSource& source, CMessageSink& sink) {
  if (request_id_ == 0) {
    if (header.fragment_index != 1) return true;  // joined mid-message: dropped
  } else if (header.message_id != request_id_ || header.fragment_index != request_last_ + 1) {
    ResetRequest();  // broken sequence: the partial message and this fragment are dropped
    return true;
  }
  if (!AppendFragment(request_buffer_, fragment, header, source)) {
    ResetRequest();
    return Refuse(KslRefusal::kMessageCap);
  }
  request_id_ = header.message_id;
  request_last_ = header.fragment_index;
  if (header.last_fragment) {
    // The sink's pointer leads into request_buffer_, which is cleared next, so the sink must be
    // done with the bytes before it returns.
    sink.OnRequestComplete(request_buffer_.GetAt(0), request_buffer_.GetSize());
    ResetRequest();
  }
  return true;
}

bool CPeerFraming::ProcessResponse(const uint8_t* fragment, const FragmentHeader& header,
                                   const EnvelopeSource& source, CMessageSink& sink) {
  // Held during the sink's calls too. With id 7 awaited and its fragment 2 taken last, id 6 and
  // repeats of fragments 1 and 2 are ignored, fragment 3 is appended, and fragment 4 or id 8 ends
  // the wait.
  CKslAutoLock lock(response_lock_);
  if (expected_id_ == 0) return Refuse(KslRefusal::kUnexpectedResponse);  // no request waits
  if (header.message_id < expected_id_) return true;  // late answer to an earlier one
  if (header.message_id == expected_id_ && header.fragment_index <= response_last_) {
    return true;  // a repeat
  }
  const bool unexpected =
      header.message_id > expected_id_ || header.fragment_index > response_last_ + 1;
  if (unexpected || !AppendFragment(response_buffer_, fragment, header, source)) {
    // Saved because ExpectResponse(0) clears expected_id_, and the sink is told which request
    // failed.
    const uint32_t refused = expected_id_;
    ExpectResponse(0);
    sink.OnResponseRefused(refused);
    return Refuse(unexpected ? KslRefusal::kUnexpectedResponse : KslRefusal::kMessageCap);
  }
  response_last_ = header.fragment_index;
  if (header.last_fragment) {
    // Buffer and expectation stay after completion, so late repeats are still recognised; the next
    // ExpectResponse clears them.
    sink.OnResponseComplete(response_buffer_.GetAt(0), response_buffer_.GetSize());
  }
  return true;
}
