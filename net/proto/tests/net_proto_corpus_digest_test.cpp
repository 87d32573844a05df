// The stored inputs of the codec and framer fuzz targets, decoded and re-encoded: a digest of
// every byte that comes out (and of every pass or refusal) must stay what it was, so a change
// to the codec's internals cannot change what goes on the wire or what a peer's bytes mean.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "net/base/ksl_buffer.h"
#include "net/proto/ksl_chunks.h"
#include "net/proto/ksl_codec_flags.h"
#include "net/proto/ksl_framer.h"
#include "net/proto/ksl_message.h"
#include "net/proto/ksl_message_pack.h"
#include "net/proto/ksl_packet_codec.h"
#include "net/tests/support/net_proto_test_util.h"

namespace {

// The fuzz targets' keys, so that the stored inputs decipher.
const uint8_t kCodecKey[16] = {16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
const uint8_t kFramerKey[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

// FNV-1a over everything fed, outcome words included.
class Digest {
 public:
  void Add(const uint8_t* data, size_t n) {
    for (size_t i = 0; i < n; ++i) value_ = (value_ ^ data[i]) * 0x100000001b3ull;
  }
  void Add(const CKslBuffer& b) { Add(b.GetAt(0), b.GetSize()); }
  void Word(uint64_t w) {
    for (int i = 0; i < 8; ++i) Add(reinterpret_cast<const uint8_t*>(&w) + i, 1);
  }
  uint64_t value() const { return value_; }

 private:
  uint64_t value_ = 0xcbf29ce484222325ull;
};

Bytes ReadSeed(const std::string& name) {
  std::ifstream in(std::string(VEMO_SOURCE_DIR) + "/fuzz/seeds/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void DigestUnpack(Digest& d, const uint8_t* message, size_t len, CPacketCodec& codec) {
  MessageEnvelope envelope{};
  MessageHead head{};
  CKslBuffer body;
  const uint8_t* data = nullptr;
  uint32_t data_len = 0;
  KslRefusal why = KslRefusal::kNone;
  const bool ok = KslUnpackMessage(message, len, codec, KSL_MAX_FRAGMENT, &envelope, &head, body,
                                   &data, &data_len, &why);
  d.Word(ok);
  d.Word(static_cast<uint64_t>(why));
  if (!ok) return;
  d.Add(reinterpret_cast<const uint8_t*>(&envelope), sizeof(envelope));
  d.Add(reinterpret_cast<const uint8_t*>(&head), sizeof(head));
  d.Add(data, data_len);
}

// First byte: codec flags; the rest is decoded as layers, joined as chunks, and packed as the
// data of a message whose chunks are then unpacked.
uint64_t CodecDigest(const Bytes& seed) {
  Digest d;
  const uint8_t setup = seed.at(0);
  const uint8_t* data = seed.data() + 1;
  const size_t size = seed.size() - 1;
  CPacketCodec codec(kCodecKey, 128, setup & 1 ? KSL_CODEC_AES : 0, setup & 2 ? KSL_CODEC_ZLIB : 0);

  CKslBuffer layers;
  layers.Append(data, size);
  d.Word(codec.Process(layers, KSL_CODEC_DECODE));
  d.Add(layers);

  CKslBuffer joined;
  d.Word(KslDecomposeChunks(data, size, joined, setup & 4 ? 100 : KSL_MAX_FRAGMENT));
  d.Add(joined);

  MessageHead head{};
  head.code = 222000;
  CKslBuffer chunks;
  d.Word(KslPackMessage(head, data, static_cast<uint32_t>(size), codec, KSL_MAX_FRAGMENT, chunks));
  d.Add(chunks);
  CKslBuffer message;
  const MessageEnvelope envelope{1, 1, 0, 1, {0, 0}};
  message.Append(&envelope, sizeof(envelope));
  message.Append(chunks.GetAt(0), chunks.GetSize());
  DigestUnpack(d, message.GetAt(0), message.GetSize(), codec);
  return d.value();
}

class Collector : public CMessageSink, public CFragmentHandler {
 public:
  Collector(CPeerFraming& peer, uint32_t cipher, uint32_t compress, Digest& digest)
      : peer_(peer), codec_(kFramerKey, 128, cipher, compress), digest_(digest) {}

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

 private:
  void Take(const uint8_t* message, size_t len) {
    digest_.Add(message, len);
    DigestUnpack(digest_, message, len, codec_);
  }

  CPeerFraming& peer_;
  CPacketCodec codec_;
  Digest& digest_;
};

// Second byte: response expectation and codec flags; the rest is the received stream.
uint64_t FramerDigest(const Bytes& seed) {
  Digest d;
  const uint8_t setup = seed.at(1);
  CPeerFraming peer;
  peer.ExpectResponse(setup & 3);
  Collector collector(peer, setup & 4 ? KSL_CODEC_AES : 0, setup & 8 ? KSL_CODEC_ZLIB : 0, d);
  CKslBuffer received;
  received.Append(seed.data() + 2, seed.size() - 2);
  d.Word(static_cast<uint64_t>(KslCutFragments(received, KSL_MAX_FRAGMENT, collector)));
  return d.value();
}

struct Stored {
  const char* name;
  uint64_t (*run)(const Bytes&);
  uint64_t digest;
};

const Stored kStored[] = {
    {"net_codec/plain", CodecDigest, 0xe8002db63efd07f7ull},
    {"net_codec/zlib", CodecDigest, 0x0decc239a0f6c699ull},
    {"net_codec/cipher", CodecDigest, 0x91f65dedc032d853ull},
    {"net_codec/both", CodecDigest, 0x31637e2e866d4c77ull},
    {"net_framer/request_plain", FramerDigest, 0xe88a970d6619eef4ull},
    {"net_framer/request_cipher", FramerDigest, 0xe31af429b4d99871ull},
    {"net_framer/request_both", FramerDigest, 0x38c69dce14ca13fdull},
    {"net_framer/response", FramerDigest, 0xe3600e0ffd8c918cull},
};

TEST(CorpusDigest, StoredInputsDecodeAndEncodeAsBefore) {
  for (const Stored& s : kStored) {
    const Bytes seed = ReadSeed(s.name);
    ASSERT_GE(seed.size(), 2u) << s.name;
    EXPECT_EQ(s.run(seed), s.digest) << s.name << ": 0x" << std::hex << s.run(seed);
  }
}

}  // namespace
