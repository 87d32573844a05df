// The fragment protocol as bytes in and bytes out: building fragments from a chunk list,
// checking and cutting the received stream, and reassembling requests and responses per peer.
// The connection owns the socket; it sends what is built here and feeds what it reads.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "net/base/ksl_buffer.h"
#include "net/base/ksl_lock.h"
#include "net/proto/ksl_fragment.h"
#include "net/proto/ksl_refusal.h"

// ---- Building ----------------------------------------------------------------------------

// Appends [u32 len][data], the form the greeting travels in.
bool KslBuildRaw(const void* data, uint32_t len, CKslBuffer& out);

// Appends one fragment [u32 L = n + 56][header][u32 n][chunk]. With crc the header's CRC flag
// and field are zeroed, the CRC-32 of the whole fragment is stored and the flag set. Refuses
// an empty chunk and one above KSL_MAX_FRAGMENT.
bool KslBuildFragment(const uint8_t* chunk, uint32_t n, const FragmentHeader& header, bool crc,
                      CKslBuffer& out);

// Makes the fragment of the chunk that already lies at fragment + KSL_FRAG_OVERHEAD by writing
// the 60 bytes in front of it, [u32 L][header][u32 n], as KslBuildFragment would (the CRC-32
// over the whole fragment in one pass). Same refusals.
bool KslSealFragment(uint8_t* fragment, uint32_t n, const FragmentHeader& header, bool crc);

// ---- Checking and cutting ----------------------------------------------------------------

// Lengths a receiver accepts: L = 24, or 57 <= L <= maximum + 56.
bool KslIsFragmentLength(uint32_t length, uint32_t maximum);
// Lengths the stream can still be cut at: 1 <= L <= maximum + 56. A length of 0 or less (as a
// signed word), or past the largest fragment, leaves nothing to cut the stream at.
bool KslIsFramableLength(uint32_t length, uint32_t maximum);

// fragment points at the length word L, with L + 4 bytes present. Accepts a length of
// KslIsFragmentLength and, when the CRC flag is set, only a CRC-32 over the L + 4 bytes (taken
// with the flag and field as 0) equal to the CRC field. The bytes are not changed.
bool KslVerifyFragment(const uint8_t* fragment, uint32_t length, uint32_t maximum);
// The same test with its reason: kNone, kLengthWord or kCrc.
KslRefusal KslCheckFragment(const uint8_t* fragment, uint32_t length, uint32_t maximum);

// What the cutting loop calls for each whole fragment, in order; kNone accepts.
class CFragmentHandler {
 public:
  virtual ~CFragmentHandler() = default;
  virtual KslRefusal VerifyFragment(const uint8_t* fragment, uint32_t length) = 0;
  virtual KslRefusal ProcessFragment(const uint8_t* fragment, uint32_t length) = 0;
};

// Cuts whole fragments off the front of the received bytes and hands each to the handler
// (verify, then process); an incomplete fragment stays for the next read. Returns kNone, or the
// reason of the first refusal: that fragment is dropped, the bytes after it stay. A length word
// outside KslIsFragmentLength that is still framable is kLengthWord once its bytes are there
// (the handler does not see it). kUnframeable: the stream is out of step for good, everything
// buffered is dropped, and the caller stops reading.
KslRefusal KslCutFragments(CKslBuffer& received, uint32_t maximum, CFragmentHandler& handler);
// The same over bytes the caller keeps: *used receives how many of them were cut (all of them
// on kUnframeable); they are not changed.
KslRefusal KslCutFragments(std::span<const uint8_t> received, uint32_t maximum,
                           CFragmentHandler& handler, size_t* used);

// Takes the peer's greeting [u32 G][G bytes] off the front of the received bytes: 1 when it is
// taken (what follows is fragments), 0 while more of it is needed, -1 when it differs.
int KslTakeGreeting(CKslBuffer& received, std::span<const uint8_t> expected);

// ---- Per-peer state ----------------------------------------------------------------------

// The connection's values written into the envelope of each reassembled message.
struct EnvelopeSource {
  int32_t socket;
  uint32_t token;
};

// Where complete messages go: [MessageEnvelope][chunk entries], valid during the call.
class CMessageSink {
 public:
  virtual ~CMessageSink() = default;
  virtual void OnRequestComplete(const uint8_t* message, size_t len) = 0;
  // Runs under the peer's response lock, which is re-entrant: the sink clears the expectation
  // (ExpectResponse(0)) once it has read the message.
  virtual void OnResponseComplete(const uint8_t* message, size_t len) = 0;
  // The response to message_id was refused and its expectation cleared: it will never
  // complete. Runs under the response lock.
  virtual void OnResponseRefused(uint32_t /*message_id*/) {}
};

class CPeerFraming {
 public:
  // Takes one fragment's chunk (n bytes) and its header, ready to be built and sent.
  using FragmentSendFn =
      std::function<bool(const uint8_t* chunk, uint32_t n, const FragmentHeader& header)>;

  CPeerFraming();
  CPeerFraming(const CPeerFraming&) = delete;
  CPeerFraming& operator=(const CPeerFraming&) = delete;

  // Send counters; the first values are 1 (0 is skipped when they wrap).
  uint32_t NextMessageId();
  uint32_t NextSequence();

  // Numbers the fragments of one request or notification (type 1, a new message id, sequence
  // numbers, indexes from 1, the last-fragment flag on the final one) and hands each to send in
  // order. With response_expected the expectation is set before the first fragment leaves.
  // false for a list without entries, an entry claiming more bytes than follow, or a failed
  // send. *message_id (when given) receives the id used.
  bool SendChunks(const CKslBuffer& chunks, bool response_expected, const FragmentSendFn& send,
                  uint32_t* message_id = nullptr);
  // The same for a response (type 2) to the peer's request message_id.
  bool SendResponseChunks(const CKslBuffer& chunks, uint32_t message_id,
                          const FragmentSendFn& send);
  // Both over an encoded message of `size` bytes cut as KslComposeChunks would (pieces of
  // `maximum` bytes, the last one shorter), chunk k lying at first + k * stride: stride
  // `maximum` for the message in one piece, more where room lies between the chunks.
  bool SendEncoded(const uint8_t* first, size_t size, uint32_t maximum, size_t stride,
                   bool response_expected, const FragmentSendFn& send,
                   uint32_t* message_id = nullptr);
  bool SendEncodedResponse(const uint8_t* first, size_t size, uint32_t maximum, size_t stride,
                           uint32_t message_id, const FragmentSendFn& send);
  // SendChunks into wire bytes: each fragment is built with KslBuildFragment and appended.
  bool EncodeChunks(const CKslBuffer& chunks, bool response_expected, bool crc, CKslBuffer& wire,
                    uint32_t* message_id = nullptr);

  // Under the response lock: empties the response reassembly and expects message_id (0 = none).
  void ExpectResponse(uint32_t message_id);
  void GetExpectedResponse(uint32_t* message_id, uint32_t* last_index);

  // One fragment that passed KslVerifyFragment. false on a protocol error: a fragment without a
  // whole header, a chunk length other than L - 56, a type other than 1 or 2, id or index 0,
  // a response when none is expected or one newer or further on than expected, or a message
  // passing KSL_MAX_MESSAGE_SIZE. Broken request sequences are dropped silently.
  bool ProcessFragment(const uint8_t* fragment, uint32_t length, const EnvelopeSource& source,
                       CMessageSink& sink);
  // The reason of the last refusal of ProcessFragment (kNone when there was none); clears it.
  KslRefusal TakeRefusal();
  // Storage held by the two reassembly buffers. Each grows geometrically up to
  // KSL_MAX_MESSAGE_SIZE; one larger than the idle storage (16 KiB unless set) is given back
  // once its message is done. An end with one peer keeps more, so that long messages do not
  // cost a fresh allocation (and its page faults) each.
  size_t BufferedBytes();
  void SetIdleStorage(size_t bytes) { idle_storage_ = bytes; }

  // Appends the fragment's [u32 n][n bytes] to a reassembly buffer; index 1 first empties it
  // and writes the envelope. false when the message would pass KSL_MAX_MESSAGE_SIZE (the
  // buffer is then left as it was) or storage runs out. Storage never grows past the cap.
  static bool AppendFragment(CKslBuffer& buffer, const uint8_t* fragment,
                             const FragmentHeader& header, const EnvelopeSource& source);

 private:
  // Numbers the chunks that next(&chunk, &n) yields (false when none is left) and sends each;
  // a chunk is the last when next answers `last`.
  template <typename Next>
  bool SendMessage(Next next, FragmentHeader header, const FragmentSendFn& send);
  FragmentHeader RequestHeader(bool response_expected, uint32_t* message_id);
  bool ProcessRequest(const uint8_t* fragment, const FragmentHeader& header,
                      const EnvelopeSource& source, CMessageSink& sink);
  bool ProcessResponse(const uint8_t* fragment, const FragmentHeader& header,
                       const EnvelopeSource& source, CMessageSink& sink);
  void ResetRequest();
  bool Refuse(KslRefusal reason);
  void GiveBackIfLarge(CKslBuffer& buffer) const;

  size_t idle_storage_;
  std::atomic<uint32_t> message_counter_{0};
  std::atomic<uint32_t> sequence_counter_{0};

  // Incoming requests and notifications: the receiving thread only.
  CKslBuffer request_buffer_;
  uint32_t request_id_ = 0;
  uint32_t request_last_ = 0;
  KslRefusal refusal_ = KslRefusal::kNone;  // receiving thread only

  // Incoming responses: shared with the sending thread, under response_lock_.
  CKslLock response_lock_;
  CKslBuffer response_buffer_;
  uint32_t expected_id_ = 0;
  uint32_t response_last_ = 0;
};
