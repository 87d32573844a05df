// A request's way to the wire and back (codec layers, chunks, fragments with CRC-32, cutting,
// reassembly, decoding), against the two costs it cannot avoid: OpenSSL AES-128-ECB alone and
// zlib's crc32 alone over the same bytes. Compare Encode/N with CipherAndCrc/N and
// Decode/N with DecipherAndCrc/N; PairedCodec/N reports both ratios from interleaved runs.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <span>
#include <vector>

#include "net/base/ksl_buffer.h"
#include "net/proto/ksl_codec_flags.h"
#include "net/proto/ksl_framer.h"
#include "net/proto/ksl_message_pack.h"
#include "net/proto/ksl_packet_codec.h"
#include "platform/time/chrono.h"

namespace {

const uint8_t kKey[16] = {0x3c, 0x11, 0x9a, 0x42, 0x07, 0xe5, 0x6d, 0xb8,
                          0x21, 0xf0, 0x5e, 0x93, 0xc4, 0x0b, 0x77, 0xaa};

std::vector<uint8_t> Data(size_t n) {
  std::vector<uint8_t> out(n);
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(i * 131 + 7);
  return out;
}

// The bytes the cipher sees for a message of n data bytes: body and compression header.
size_t CipherInput(size_t n) { return n + 28 + 20; }

void RunEvp(EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher, int encrypt, const uint8_t* in, size_t n,
            uint8_t* out) {
  int len = 0;
  EVP_CipherInit_ex2(ctx, cipher, kKey, nullptr, encrypt, nullptr);
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  EVP_CipherUpdate(ctx, out, &len, in, static_cast<int>(n));
}

void Baseline(benchmark::State& state, int encrypt) {
  const size_t n = CipherInput(static_cast<size_t>(state.range(0)));
  const size_t blocks = n - n % 16 + 16;
  std::vector<uint8_t> in = Data(blocks), out(blocks);
  EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "AES-128-ECB", nullptr);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  for (auto _ : state) {
    RunEvp(ctx, cipher, encrypt, in.data(), blocks, out.data());
    benchmark::DoNotOptimize(crc32_z(0, out.data(), out.size()));
    benchmark::ClobberMemory();
  }
  EVP_CIPHER_CTX_free(ctx);
  EVP_CIPHER_free(cipher);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_CipherAndCrc(benchmark::State& state) { Baseline(state, 1); }
void BM_DecipherAndCrc(benchmark::State& state) { Baseline(state, 0); }

// Encodes the message straight into its fragments' places, then numbers and seals each
// fragment in place, as the connection does before its one send; `sent` receives the wire.
struct Encoder {
  CPeerFraming peer;
  CKslBuffer wire;
};

bool Encode(const std::vector<uint8_t>& data, Encoder& e, CKslBuffer* sent) {
  constexpr size_t kStride = KSL_MAX_FRAGMENT + KSL_FRAG_OVERHEAD;
  MessageHead head{};
  head.code = 222001;
  CPacketCodec codec(kKey, 128, KSL_CODEC_AES, 0);
  if (!KslEncodeMessage(head, data.data(), static_cast<uint32_t>(data.size()), codec, e.wire,
                        KslWireLayout(KSL_MAX_FRAGMENT))) {
    return false;
  }
  const size_t fragments = (e.wire.GetSize() + kStride - 1) / kStride;
  const bool sealed = e.peer.SendEncoded(
      e.wire.GetAt(KSL_FRAG_OVERHEAD), e.wire.GetSize() - fragments * KSL_FRAG_OVERHEAD,
      KSL_MAX_FRAGMENT, kStride, false,
      [&](const uint8_t*, uint32_t n, const FragmentHeader& header) {
        return KslSealFragment(e.wire.GetAt((header.fragment_index - 1) * kStride), n, header,
                               true);
      });
  benchmark::DoNotOptimize(e.wire.GetAt(0));
  return sealed && (sent == nullptr || sent->Append(e.wire.GetAt(0), e.wire.GetSize()));
}

void BM_Encode(benchmark::State& state) {
  const std::vector<uint8_t> data = Data(static_cast<size_t>(state.range(0)));
  Encoder encoder;
  for (auto _ : state) {
    if (!Encode(data, encoder, nullptr)) state.SkipWithError("encode failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// Reassembles and decodes, the data straight into a block its owner keeps (a fresh block per
// message, as the connection hands out, adds the allocator's cost, page faults above 64 KiB).
class Receiver : public CMessageSink, public CFragmentHandler {
 public:
  void OnRequestComplete(const uint8_t* message, size_t len) override {
    if (decode) Unpack(message, len);
  }
  void Unpack(const uint8_t* message, size_t len) {
    CPacketCodec codec(kKey, 128, KSL_CODEC_AES, 0);
    MessageEnvelope envelope;
    MessageHead head;
    uint32_t data_len = 0;
    ok = KslUnpackMessageTo(
        message, len, codec, KSL_MAX_FRAGMENT, &envelope, &head,
        [&](uint32_t n) {
          received.Clear();
          return received.Extend(n);
        },
        &data_len);
  }
  void OnResponseComplete(const uint8_t*, size_t) override {}
  KslRefusal VerifyFragment(const uint8_t* fragment, uint32_t length) override {
    return KslCheckFragment(fragment, length, KSL_MAX_FRAGMENT);
  }
  KslRefusal ProcessFragment(const uint8_t* fragment, uint32_t length) override {
    return peer.ProcessFragment(fragment, length, {3, 1}, *this) ? KslRefusal::kNone
                                                                 : peer.TakeRefusal();
  }

  bool Holds(const std::vector<uint8_t>& data) const {
    return ok && received.GetSize() == data.size() &&
           std::equal(data.begin(), data.end(), received.GetAt(0));
  }

  Receiver() { peer.SetIdleStorage(KSL_MAX_MESSAGE_SIZE); }  // as a connection's one peer

  CPeerFraming peer;
  CKslBuffer received;  // the owner's data block, reused as a long-lived owner would
  bool ok = false;
  bool decode = true;  // false: messages are reassembled, not decoded
};

// Cuts the wire bytes where they lie, as the connection cuts what recv put in its peer's
// buffer: no user-space copy of them, like the baseline reading its input in place (cutting
// leaves the bytes as they were, so every run sees the same wire).
void Receive(const CKslBuffer& wire, CFragmentHandler& handler) {
  size_t used = 0;
  KslCutFragments(std::span<const uint8_t>(wire.GetAt(0), wire.GetSize()), KSL_MAX_FRAGMENT,
                  handler, &used);
  benchmark::DoNotOptimize(used);
}

void BM_Decode(benchmark::State& state) {
  const std::vector<uint8_t> data = Data(static_cast<size_t>(state.range(0)));
  Encoder sender;
  CKslBuffer wire;
  Encode(data, sender, &wire);
  Receiver receiver;
  for (auto _ : state) {
    Receive(wire, receiver);
    benchmark::DoNotOptimize(receiver.received.GetAt(0));
  }
  if (!receiver.Holds(data)) state.SkipWithError("decoded data differs");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// Decode/N in its two stages, to set beside Crc32/N and Decipher/N: cutting the received bytes
// (the CRC checks, the reassembly), and decoding the
// reassembled message into the owner's block.
void BM_CutAndReassemble(benchmark::State& state) {
  const std::vector<uint8_t> data = Data(static_cast<size_t>(state.range(0)));
  Encoder sender;
  CKslBuffer wire;
  Encode(data, sender, &wire);
  Receiver receiver;
  receiver.decode = false;
  for (auto _ : state) Receive(wire, receiver);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_Unpack(benchmark::State& state) {
  const std::vector<uint8_t> data = Data(static_cast<size_t>(state.range(0)));
  Encoder sender;
  CKslBuffer wire;
  Encode(data, sender, &wire);
  struct Keeper : CMessageSink, CFragmentHandler {
    void OnRequestComplete(const uint8_t* m, size_t len) override { message.assign(m, m + len); }
    void OnResponseComplete(const uint8_t*, size_t) override {}
    KslRefusal VerifyFragment(const uint8_t*, uint32_t) override { return KslRefusal::kNone; }
    KslRefusal ProcessFragment(const uint8_t* fragment, uint32_t length) override {
      return peer.ProcessFragment(fragment, length, {3, 1}, *this) ? KslRefusal::kNone
                                                                   : peer.TakeRefusal();
    }
    CPeerFraming peer;
    std::vector<uint8_t> message;
  } keeper;
  KslCutFragments(wire, KSL_MAX_FRAGMENT, keeper);
  Receiver receiver;
  for (auto _ : state) {
    receiver.Unpack(keeper.message.data(), keeper.message.size());
    benchmark::DoNotOptimize(receiver.received.GetAt(0));
  }
  if (!receiver.Holds(data)) state.SkipWithError("decoded data differs");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_Crc32(benchmark::State& state) {
  const size_t n = CipherInput(static_cast<size_t>(state.range(0)));
  const std::vector<uint8_t> bytes = Data(n - n % 16 + 16);
  for (auto _ : state) benchmark::DoNotOptimize(crc32_z(0, bytes.data(), bytes.size()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_Decipher(benchmark::State& state) {
  const size_t n = CipherInput(static_cast<size_t>(state.range(0)));
  const size_t blocks = n - n % 16 + 16;
  std::vector<uint8_t> in = Data(blocks), out(blocks);
  EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "AES-128-ECB", nullptr);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EVP_CipherInit_ex2(ctx, cipher, kKey, nullptr, 0, nullptr);
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  for (auto _ : state) {
    int len = 0;
    EVP_CipherUpdate(ctx, out.data(), &len, in.data(), static_cast<int>(blocks));
    benchmark::ClobberMemory();
  }
  EVP_CIPHER_CTX_free(ctx);
  EVP_CIPHER_free(cipher);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// Encode and decode against the cipher (keyed once, as a long-lived context would be) and
// crc32 on the same bytes, timed in interleaved blocks; the median ratio per repetition.
// Beside it the ratio to a baseline with the protocol's CRC, one per fragment (each crc32 call
// has a fixed cost of its own), and to the wire's own work (wire_work: also the prefixes' bytes
// and a cipher call per chunk), so that what is left over is the codec's.
constexpr int kRepetitions = 41;
constexpr int kBlock = 20;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

template <typename F>
double Seconds(F&& run) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kBlock; ++i) run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_PairedCodec(benchmark::State& state) {
  const std::vector<uint8_t> data = Data(static_cast<size_t>(state.range(0)));
  const size_t n = CipherInput(data.size());
  const size_t blocks = n - n % 16 + 16;
  std::vector<uint8_t> in = Data(blocks), out(blocks);
  EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "AES-128-ECB", nullptr);
  EVP_CIPHER_CTX* enc = EVP_CIPHER_CTX_new();
  EVP_CIPHER_CTX* dec = EVP_CIPHER_CTX_new();
  EVP_CipherInit_ex2(enc, cipher, kKey, nullptr, 1, nullptr);
  EVP_CipherInit_ex2(dec, cipher, kKey, nullptr, 0, nullptr);
  EVP_CIPHER_CTX_set_padding(enc, 0);
  EVP_CIPHER_CTX_set_padding(dec, 0);
  auto seal = [&](EVP_CIPHER_CTX* ctx) {
    int len = 0;
    EVP_CipherUpdate(ctx, out.data(), &len, in.data(), static_cast<int>(blocks));
    benchmark::DoNotOptimize(crc32_z(0, out.data(), out.size()));
    benchmark::ClobberMemory();
  };
  // The same with the CRC the protocol asks for: one per fragment of the bytes.
  auto seal_fragments = [&](EVP_CIPHER_CTX* ctx) {
    int len = 0;
    EVP_CipherUpdate(ctx, out.data(), &len, in.data(), static_cast<int>(blocks));
    constexpr size_t kFragment = KSL_MAX_FRAGMENT + KSL_FRAG_OVERHEAD;
    for (size_t at = 0; at < out.size(); at += kFragment) {
      benchmark::DoNotOptimize(crc32_z(0, out.data() + at, std::min(kFragment, out.size() - at)));
    }
    benchmark::ClobberMemory();
  };

  // The wire's own work, which no codec of it avoids: the cipher in one call per fragment's
  // chunk, straight into the chunk's place behind room for its prefix, and one crc32 per
  // fragment over its wire bytes, prefix included.
  constexpr size_t kStride = KSL_MAX_FRAGMENT + KSL_FRAG_OVERHEAD;
  const size_t fragments = (blocks + KSL_MAX_FRAGMENT - 1) / KSL_MAX_FRAGMENT;
  std::vector<uint8_t> laid(blocks + fragments * KSL_FRAG_OVERHEAD);
  auto seal_wire = [&](EVP_CIPHER_CTX* ctx) {
    for (size_t at = 0; at < blocks; at += KSL_MAX_FRAGMENT) {
      int len = 0;
      const size_t chunk = std::min<size_t>(KSL_MAX_FRAGMENT, blocks - at);
      EVP_CipherUpdate(ctx, laid.data() + at / KSL_MAX_FRAGMENT * kStride + KSL_FRAG_OVERHEAD, &len,
                       in.data() + at, static_cast<int>(chunk));
    }
    for (size_t at = 0; at < laid.size(); at += kStride) {
      benchmark::DoNotOptimize(crc32_z(0, laid.data() + at, std::min(kStride, laid.size() - at)));
    }
    benchmark::ClobberMemory();
  };

  Encoder sender;
  CKslBuffer wire;
  Encode(data, sender, &wire);
  Receiver receiver;
  auto encode = [&] { Encode(data, sender, nullptr); };
  auto decode = [&] {
    Receive(wire, receiver);
    benchmark::DoNotOptimize(receiver.received.GetAt(0));
  };
  // Per repetition: encode, decode and the baselines in both directions, in turn (the order
  // reversed every other repetition).
  const std::function<void()> runs[] = {
      encode,
      decode,
      [&] { seal(enc); },
      [&] { seal(dec); },
      [&] { seal_fragments(enc); },
      [&] { seal_fragments(dec); },
      [&] { seal_wire(enc); },
      [&] { seal_wire(dec); },
  };
  constexpr int kRuns = 8;
  std::vector<double> ratios[6];
  for (auto _ : state) {
    for (int rep = 0; rep < kRepetitions; ++rep) {
      double t[kRuns];
      for (int k = 0; k < kRuns; ++k) {
        const int which = rep % 2 == 0 ? k : kRuns - 1 - k;
        t[which] = Seconds(runs[which]);
      }
      ratios[0].push_back(t[0] / t[2]);
      ratios[1].push_back(t[1] / t[3]);
      ratios[2].push_back(t[0] / t[4]);
      ratios[3].push_back(t[1] / t[5]);
      ratios[4].push_back(t[0] / t[6]);
      ratios[5].push_back(t[1] / t[7]);
    }
  }
  if (!receiver.Holds(data)) state.SkipWithError("decoded data differs");
  state.counters["encode/aes+crc"] = Median(ratios[0]);
  state.counters["decode/aes+crc"] = Median(ratios[1]);
  state.counters["encode/aes+fragment_crc"] = Median(ratios[2]);
  state.counters["decode/aes+fragment_crc"] = Median(ratios[3]);
  state.counters["encode/wire_work"] = Median(ratios[4]);
  state.counters["decode/wire_work"] = Median(ratios[5]);
  EVP_CIPHER_CTX_free(enc);
  EVP_CIPHER_CTX_free(dec);
  EVP_CIPHER_free(cipher);
}

}  // namespace

BENCHMARK(BM_CipherAndCrc)->Arg(8192)->Arg(102400);
BENCHMARK(BM_Encode)->Arg(8192)->Arg(102400);
BENCHMARK(BM_DecipherAndCrc)->Arg(8192)->Arg(102400);
BENCHMARK(BM_Decode)->Arg(8192)->Arg(102400);
BENCHMARK(BM_CutAndReassemble)->Arg(8192)->Arg(102400);
BENCHMARK(BM_Unpack)->Arg(8192)->Arg(102400);
BENCHMARK(BM_Crc32)->Arg(8192)->Arg(102400);
BENCHMARK(BM_Decipher)->Arg(8192)->Arg(102400);
BENCHMARK(BM_PairedCodec)->Arg(8192)->Arg(102400)->Iterations(1);
BENCHMARK_MAIN();
