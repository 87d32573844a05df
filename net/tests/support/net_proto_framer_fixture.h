// Fragments built by hand and a sink that records what reassembly completes.
#pragma once

#include <cstring>
#include <vector>

#include "net/proto/ksl_chunks.h"
#include "net/proto/ksl_crc32.h"
#include "net/proto/ksl_framer.h"
#include "net/tests/support/net_proto_test_util.h"

struct FragSpec {
  uint32_t id;
  uint32_t index;
  uint32_t last;
  uint32_t response_expected = 0;
};

// The chunk a fragment of the tests carries: a few bytes that name its id and index.
inline Bytes ChunkOf(uint32_t id, uint32_t index) {
  return {static_cast<uint8_t>(id), static_cast<uint8_t>(index), 0xC0, 0xDE};
}

// A fragment as it stands on the wire, written field by field.
inline Bytes WireFragment(uint32_t type, const FragSpec& f, const Bytes& chunk, bool crc = true) {
  const uint32_t n = static_cast<uint32_t>(chunk.size());
  uint32_t words[15] = {n + 56, type, 0, 0, 0, 0, 0, f.id, f.index, f.last, 0, f.response_expected,
                        0,      0,    n};
  Bytes out(60 + n);
  std::memcpy(out.data(), words, 60);
  std::memcpy(out.data() + 60, chunk.data(), n);
  if (crc) {
    const uint32_t value = CCrc32::Compute(out.data(), out.size());
    const uint32_t one = 1;
    std::memcpy(out.data() + 12, &one, 4);
    std::memcpy(out.data() + 16, &value, 4);
  }
  return out;
}

inline Bytes WireFragment(uint32_t type, const FragSpec& f) {
  return WireFragment(type, f, ChunkOf(f.id, f.index));
}

struct Completed {
  MessageEnvelope envelope;
  Bytes chunks;  // the chunk entries after the envelope
};

// Records complete messages; clears the expectation after a response as the connection does.
class RecordingSink : public CMessageSink {
 public:
  explicit RecordingSink(CPeerFraming& framing) : framing_(framing) {}

  void OnRequestComplete(const uint8_t* message, size_t len) override {
    requests.push_back(Take(message, len));
  }
  void OnResponseComplete(const uint8_t* message, size_t len) override {
    responses.push_back(Take(message, len));
    framing_.ExpectResponse(0);
  }

  std::vector<Completed> requests, responses;

 private:
  static Completed Take(const uint8_t* message, size_t len) {
    Completed c{};
    EXPECT_GE(len, sizeof(MessageEnvelope));
    std::memcpy(&c.envelope, message, sizeof(c.envelope));
    c.chunks.assign(message + sizeof(c.envelope), message + len);
    return c;
  }
  CPeerFraming& framing_;
};

// Chunk entries [n][chunk] of the fragments (id, index...), as reassembly joins them.
inline Bytes EntriesOf(uint32_t id, const std::vector<uint32_t>& indexes) {
  Bytes out;
  for (uint32_t index : indexes) {
    const Bytes chunk = ChunkOf(id, index);
    const uint32_t n = static_cast<uint32_t>(chunk.size());
    const auto* p = reinterpret_cast<const uint8_t*>(&n);
    out.insert(out.end(), p, p + 4);
    out.insert(out.end(), chunk.begin(), chunk.end());
  }
  return out;
}

// The cutting loop's callbacks over one peer, as the connection wires them.
class PeerHandler : public CFragmentHandler {
 public:
  PeerHandler(CPeerFraming& framing, CMessageSink& sink, EnvelopeSource source = {9, 4},
              uint32_t maximum = KSL_MAX_FRAGMENT)
      : framing_(framing), sink_(sink), source_(source), maximum_(maximum) {}
  KslRefusal VerifyFragment(const uint8_t* fragment, uint32_t length) override {
    return KslCheckFragment(fragment, length, maximum_);
  }
  KslRefusal ProcessFragment(const uint8_t* fragment, uint32_t length) override {
    return framing_.ProcessFragment(fragment, length, source_, sink_) ? KslRefusal::kNone
                                                                      : framing_.TakeRefusal();
  }

 private:
  CPeerFraming& framing_;
  CMessageSink& sink_;
  EnvelopeSource source_;
  uint32_t maximum_;
};
