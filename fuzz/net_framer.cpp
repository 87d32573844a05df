// Received bytes are outside input. The first byte seeds the read sizes, the second the
// response expectation and the codec flags. Fed whole and in pieces, the stream must be cut
// alike: when the whole feed raises no protocol error, the pieces complete the same messages.
// Each completed message is also joined and decoded.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "net/base/ksl_buffer.h"
#include "net/base/ksl_log.h"
#include "net/proto/ksl_codec_flags.h"
#include "net/proto/ksl_framer.h"
#include "net/proto/ksl_message_pack.h"
#include "net/proto/ksl_packet_codec.h"

namespace {

const uint8_t kKey[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

class Collector : public CMessageSink, public CFragmentHandler {
 public:
  Collector(CPeerFraming& peer, uint32_t cipher, uint32_t compress)
      : peer_(peer), codec_(kKey, 128, cipher, compress) {}

  void OnRequestComplete(const uint8_t* message, size_t len) override { Take(message, len); }
  void OnResponseComplete(const uint8_t* message, size_t len) override {
    Take(message, len);
    peer_.ExpectResponse(0);
  }
  KslRefusal VerifyFragment(const uint8_t* fragment, uint32_t length) override {
    return KslCheckFragment(fragment, length, KSL_MAX_FRAGMENT);
  }
  KslRefusal ProcessFragment(const uint8_t* fragment, uint32_t length) override {
    return peer_.ProcessFragment(fragment, length, {3, 1}, *this) ? KslRefusal::kNone
                                                                  : peer_.TakeRefusal();
  }

  std::vector<std::vector<uint8_t>> messages;

 private:
  void Take(const uint8_t* message, size_t len) {
    messages.emplace_back(message, message + len);
    MessageEnvelope envelope;
    MessageHead head;
    CKslBuffer body;
    const uint8_t* data = nullptr;
    uint32_t data_len = 0;
    if (KslUnpackMessage(message, len, codec_, KSL_MAX_FRAGMENT, &envelope, &head, body, &data,
                         &data_len)) {
      volatile uint8_t sink = 0;
      for (uint32_t i = 0; i < data_len; ++i) sink = sink ^ data[i];
    }
  }

  CPeerFraming& peer_;
  CPacketCodec codec_;
};

struct Pass {
  bool error = false;
  std::vector<std::vector<uint8_t>> messages;
};

Pass Feed(const uint8_t* data, size_t size, uint8_t seed, uint8_t setup) {
  CPeerFraming peer;
  peer.ExpectResponse(setup & 3);
  Collector collector(peer, setup & 4 ? KSL_CODEC_AES : 0, setup & 8 ? KSL_CODEC_ZLIB : 0);
  CKslBuffer received;
  Pass pass;
  uint32_t state = seed;
  for (size_t at = 0; at < size;) {
    state = state * 1103515245u + 12345u;
    const size_t piece = seed == 0 ? size : std::min<size_t>((state >> 16) % 5000 + 1, size - at);
    received.Append(data + at, piece);
    at += piece;
    if (KslCutFragments(received, KSL_MAX_FRAGMENT, collector) != KslRefusal::kNone) {
      pass.error = true;
    }
  }
  pass.messages = std::move(collector.messages);
  return pass;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  KslLogInit(nullptr, KSL_LOG_CRLF);  // log lines are formatted but never written to a file
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t seed = data[0], setup = data[1];
  data += 2;
  size -= 2;
  const Pass whole = Feed(data, size, 0, setup);
  const Pass pieces = Feed(data, size, seed | 1, setup);
  if (!whole.error && (pieces.error || pieces.messages != whole.messages)) std::abort();
  return 0;
}
