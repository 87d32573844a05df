/*
 * Tests the codec that wraps a message body in a compression layer and then a cipher layer, along
 * with the zlib helpers and the message functions above it. Expected bytes are put together by
 * hand from headers, bodies and a direct AES call, so the codec isn't measured against itself.
 * Refusal tests start from an encoding that decodes and change one thing at a time. Later tests
 * compare the faster routes, encoding from parts and unpacking straight from chunks, with the
 * result of the plain layers.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

#include "net/base/ksl_buffer.h"
#include "net/proto/ksl_codec_flags.h"
#include "net/proto/ksl_compress.h"
#include "net/proto/ksl_message.h"
#include "net/proto/ksl_message_pack.h"
#include "net/proto/ksl_packet_codec.h"
#include "net/tests/support/net_proto_test_util.h"

namespace {

// Copies the struct's bytes as they lie in memory. The header is five 32-bit words without
// padding, with the flags at offset 0, the plain length at 4 and the payload length at 16, which
// is where the tests read them back.
Bytes Header(uint32_t flags, uint32_t plain, uint32_t payload) {
  CodecLayerHeader h{flags, plain, {0, 0}, payload};
  const auto* p = reinterpret_cast<const uint8_t*>(&h);
  return Bytes(p, p + sizeof(h));
}

// The result is a 28-byte front followed by the data; the last 4 bytes of the front, at offset 24,
// hold the data length.
Bytes Body(uint32_t code, const Bytes& data) {
  MessageHead head{};
  head.code = code;
  CKslBuffer body;
  EXPECT_TRUE(KslBuildMessageBody(head, data.data(), static_cast<uint32_t>(data.size()), body));
  return Contents(body);
}

// Encode and Decode build a new codec for each call, so nothing but the encoded bytes and the key
// passes between them. The codec keeps a view of key_, which as a fixture member outlives these
// local codecs.
class Codec : public testing::Test {
 protected:
  Bytes Encode(const Bytes& plain, uint32_t cipher, uint32_t compress) {
    CPacketCodec codec(key_, 128, cipher, compress);
    CKslBuffer buf;
    Fill(buf, plain);
    EXPECT_TRUE(codec.Process(buf, KSL_CODEC_ENCODE));
    return Contents(buf);
  }
  // The output is filled even when decoding fails, but then its contents are unspecified, and
  // callers should look at the result first.
  bool Decode(const Bytes& encoded, uint32_t cipher, uint32_t compress, Bytes* out) {
    CPacketCodec codec(key_, 128, cipher, compress);
    CKslBuffer buf;
    Fill(buf, encoded);
    bool ok = codec.Process(buf, KSL_CODEC_DECODE);
    *out = Contents(buf);
    return ok;
  }
  // Goes to the AES class directly, which gives expected payloads that don't depend on the codec's
  // own cipher layer.
  Bytes Seal(const Bytes& plain) {
    CAesCipher aes;
    EXPECT_TRUE(aes.SetKey(key_, 128));
    Bytes out(CAesCipher::EcbLength(plain.size()));
    size_t len;
    EXPECT_TRUE(aes.EncryptEcb(plain.data(), plain.size(), out.data(), out.size(), &len));
    return out;
  }

  std::array<uint8_t, 16> key_ = RandomKey();
};

TEST_F(Codec, BothLayersOffWriteTwoHeaders) {
  const Bytes body = Body(7, Pattern(5));
  const uint32_t n = static_cast<uint32_t>(body.size());
  // The outer lengths count the inner header as input. A body of 28 + 5 = 33 bytes gives 33 in the
  // inner header, 53 in the outer one and 73 bytes in total.
  EXPECT_EQ(Encode(body, 0, 0), Cat({Header(0, n + 20, n + 20), Header(0, n, n), body}));
}

TEST_F(Codec, CipherLayerOfAnEmptyBody) {
  const Bytes body = Body(200001, {});
  ASSERT_EQ(body.size(), 28u);
  const Bytes encoded = Encode(body, KSL_CODEC_AES, 0);
  // The cipher layer's input is 20 + 28 = 48 bytes. That is a whole number of blocks, so ECB adds
  // another and the payload is 64.
  ASSERT_EQ(encoded.size(), 20u + 64u);
  EXPECT_EQ(Bytes(encoded.begin(), encoded.begin() + 20), Header(0x100, 48, 64));
  // The payload enciphers the compression header, the body and a zero fill.
  EXPECT_EQ(Bytes(encoded.begin() + 20, encoded.end()), Seal(Cat({Header(0, 28, 28), body})));
}

TEST_F(Codec, RoundTripsEveryLayerCombination) {
  for (uint32_t cipher : {0u, KSL_CODEC_AES}) {
    for (uint32_t compress : {0u, KSL_CODEC_ZLIB}) {
      for (size_t n : {0, 1, 100, 5000, 100000}) {
        SCOPED_TRACE(testing::Message() << cipher << "/" << compress << "/" << n);
        const Bytes body = Body(222001, Pattern(n, 5));
        const Bytes encoded = Encode(body, cipher, compress);
        // The header carries the cipher flag without a direction bit; the receiver adds its own
        // direction when it deciphers.
        EXPECT_EQ(WordAt(encoded.data(), 0), cipher);
        Bytes decoded;
        ASSERT_TRUE(Decode(encoded, cipher, compress, &decoded));
        // Equality of the whole vector also shows that the cipher's zero fill was cut off again by
        // the header's plain length.
        EXPECT_EQ(decoded, body);
      }
    }
  }
}

TEST_F(Codec, CompressionLayerIsASyncFlushedStream) {
  const Bytes body = Body(5, Bytes(3000, 'a'));
  const Bytes encoded = Encode(body, 0, KSL_CODEC_ZLIB);
  // With the cipher off the compression header lies readable at offset 20, and its payload length
  // 16 bytes further on, at 36.
  const uint32_t c = WordAt(encoded.data(), 36);
  EXPECT_EQ(Bytes(encoded.begin() + 20, encoded.begin() + 40),
            Header(KSL_CODEC_ZLIB, static_cast<uint32_t>(body.size()), c));
  ASSERT_EQ(encoded.size(), 40u + c);
  EXPECT_LT(c, body.size());
  // Never finished: the data ends with the empty stored block of a sync flush.
  EXPECT_EQ(ToHex(encoded.data() + encoded.size() - 4, 4), "0000ffff");

  // zlib itself reads it back, stopping short of a stream end.
  Bytes plain(body.size());
  z_stream zs{};
  ASSERT_EQ(inflateInit(&zs), Z_OK);
  zs.next_in = const_cast<uint8_t*>(encoded.data() + 40);
  zs.avail_in = c;
  zs.next_out = plain.data();
  zs.avail_out = static_cast<uInt>(plain.size());
  // Z_OK rather than Z_STREAM_END is the point: the output has exactly the body's size, yet the
  // stream was left open.
  EXPECT_EQ(inflate(&zs, Z_SYNC_FLUSH), Z_OK);
  inflateEnd(&zs);
  EXPECT_EQ(plain, body);
}

TEST_F(Codec, CompressionFailureSendsTheInputAsItIs) {
  CPacketCodec codec(key_, 128, 0, KSL_CODEC_ZLIB);
  CKslBuffer buf;
  ASSERT_TRUE(codec.CompressLayer(buf, KSL_CODEC_ENCODE));  // nothing to compress
  // The layer still succeeds and writes its header, with flags 0 so that the receiver won't try to
  // inflate the payload.
  EXPECT_EQ(Contents(buf), Header(0, 0, 0));
}

TEST_F(Codec, RefusesBadCipherLayers) {
  // 20 + 28 = 48 bytes, which seal to 64. These are the right values for the header, and the cases
  // below depart from them.
  const Bytes inner = Cat({Header(0, 28, 28), Body(1, {})});
  const Bytes sealed = Seal(inner);  // 64 bytes
  struct Case {
    const char* name;
    Bytes encoded;
  };
  const Case cases[] = {
      {"no header", Bytes(19, 0)},
      {"payload shorter than said", Cat({Header(0x100, 48, 65), sealed})},
      {"payload longer than said", Cat({Header(0x100, 48, 63), sealed})},
      {"plain longer than payload", Cat({Header(0x100, 65, 64), sealed})},
      {"in clear on a ciphered connection", Cat({Header(0, 48, 48), inner})},
      {"flags without the cipher bit", Cat({Header(0x400, 48, 64), sealed})},
      {"flags with both directions", Cat({Header(0x103, 48, 64), sealed})},
  };
  // The codec has its cipher on throughout. The case in clear has consistent lengths, so what
  // refuses it is the rule against clear text.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes out;
    EXPECT_FALSE(Decode(c.encoded, KSL_CODEC_AES, 0, &out));
  }
  Bytes out;
  // The same payload behind the correct header decodes, which ties the refusals above to the
  // changed headers.
  ASSERT_TRUE(Decode(Cat({Header(0x100, 48, 64), sealed}), KSL_CODEC_AES, 0, &out));
  EXPECT_EQ(out, Body(1, {}));
}

TEST_F(Codec, LayersWithFlagsZeroIgnoreTheirLengths) {
  const Bytes body = Body(9, Pattern(3));
  Bytes out;
  // With flags 0 a layer takes whatever follows its header as payload, so neither the 999 nor the
  // 0 matters here. This holds while the codec's cipher is off; otherwise the outer layer would be
  // refused.
  ASSERT_TRUE(Decode(Cat({Header(0, 1, 999), Header(0, 7, 0), body}), 0, 0, &out));
  EXPECT_EQ(out, body);
  // Two bare headers are the smallest input that passes, and give an empty body.
  ASSERT_TRUE(Decode(Cat({Header(0, 0, 0), Header(0, 0, 0)}), 0, 0, &out));
  EXPECT_TRUE(out.empty());
}

TEST_F(Codec, RefusesBadCompressionLayers) {
  const Bytes body = Body(3, Pattern(1000));
  std::vector<uint8_t> packed;
  ASSERT_TRUE(ZlibCompressToArray(packed, body.data(), body.size()));
  const uint32_t c = static_cast<uint32_t>(packed.size());
  const uint32_t n = static_cast<uint32_t>(body.size());
  Bytes corrupt = packed;
  // Damages two neighbouring bytes in the middle of the stream, well behind the zlib header, so
  // that inflating gets started before it fails.
  corrupt[c / 2] ^= 0x5A;
  corrupt[c / 2 + 1] ^= 0xA5;
  struct Case {
    const char* name;
    Bytes layer;
  };
  const Case cases[] = {
      {"no header", Bytes(12, 0)},
      {"payload length differs", Cat({Header(0x400, n, c + 1), packed})},
      {"inflates past its plain length", Cat({Header(0x400, n - 1, c), packed})},
      {"plain length over the cap", Cat({Header(0x400, KSL_MAX_MESSAGE_SIZE + 1, c), packed})},
      {"corrupt stream", Cat({Header(0x400, n, c), corrupt})},
      {"flags without the zlib bit", Cat({Header(0x100, n, c), packed})},
      {"empty payload", Header(0x400, n, 0)},
  };
  for (const Case& c2 : cases) {
    SCOPED_TRACE(c2.name);
    Bytes out;
    // The outer header is given the layer's true size, which leaves the inner layer as the cause
    // of the refusal.
    const uint32_t outer = static_cast<uint32_t>(c2.layer.size());
    EXPECT_FALSE(Decode(Cat({Header(0, outer, outer), c2.layer}), 0, KSL_CODEC_ZLIB, &out));
  }
  Bytes out;
  // This codec has compression off and still inflates the payload: on decoding, the received flags
  // decide whether the layer is compressed, not the codec's own setting.
  ASSERT_TRUE(Decode(Cat({Header(0, c + 20, c + 20), Header(0x400, n, c), packed}), 0, 0, &out));
  EXPECT_EQ(out, body);
}

TEST_F(Codec, RefusesUnknownDirections) {
  CPacketCodec codec(key_, 128, KSL_CODEC_AES, 0);
  // None of these is the encode or the decode value; 3 has the bits of both.
  for (uint32_t direction : {0u, 3u, 4u}) {
    CKslBuffer buf;
    Fill(buf, Body(1, {}));
    EXPECT_FALSE(codec.Process(buf, direction)) << direction;
  }
}

// zlib streams made by zlib itself, to reach the error codes the inflate loop must stop on.
Bytes ZlibStream(const Bytes& data, bool finish, const char* dictionary = nullptr) {
  z_stream zs{};
  EXPECT_EQ(deflateInit(&zs, Z_DEFAULT_COMPRESSION), Z_OK);
  // A dictionary has to be set before the first deflate call. The stream's header then announces
  // it, and inflate stops with Z_NEED_DICT until it is supplied.
  if (dictionary) {
    deflateSetDictionary(&zs, reinterpret_cast<const Bytef*>(dictionary),
                         static_cast<uInt>(std::strlen(dictionary)));
  }
  // deflateBound allows for a stream finished in one call; the extra bytes leave room for the
  // marker of a sync flush, so that the single deflate call below can take in all the data.
  Bytes out(deflateBound(&zs, data.size()) + 16);
  zs.next_in = const_cast<uint8_t*>(data.data());
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  deflate(&zs, finish ? Z_FINISH : Z_SYNC_FLUSH);
  // avail_out is the room left over, so subtracting it leaves the bytes written.
  out.resize(out.size() - zs.avail_out);
  deflateEnd(&zs);
  return out;
}

TEST(ZlibStreams, InflateOutcomes) {
  const Bytes data = Pattern(70000);  // more than one output window
  struct Case {
    const char* name;
    Bytes stream;
    bool ok;
  };
  // Starts from a finished stream, because only after a stream end does a further byte count as
  // left over.
  Bytes trailing = ZlibStream(data, true);
  trailing.push_back(0);
  Bytes truncated = ZlibStream(data, false);
  truncated.resize(truncated.size() / 2);
  const Case cases[] = {
      {"sync flushed", ZlibStream(data, false), true},
      {"finished", ZlibStream(data, true), true},
      {"bytes after the end", trailing, false},
      {"needs a dictionary", ZlibStream(data, false, "dictionary"), false},
      {"garbage", Bytes(100, 0xFF), false},
      {"empty", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> out;
    // SIZE_MAX lifts the limit on the output, so a failure here comes from the stream itself.
    EXPECT_EQ(ZlibDecompressToArray(out, c.stream.data(), c.stream.size(), SIZE_MAX), c.ok);
    if (c.ok) {
      EXPECT_EQ(out, data);
    }
  }
  // Cut short inside the data: what arrived inflates, running out of input is no error.
  std::vector<uint8_t> out;
  EXPECT_TRUE(ZlibDecompressToArray(out, truncated.data(), truncated.size(), SIZE_MAX));
  // A true result doesn't mean that the data is complete: here a shorter prefix comes out, and a
  // caller who needs the whole has to compare lengths.
  EXPECT_EQ(Bytes(data.begin(), data.begin() + out.size()), out);
}

TEST(ZlibStreams, LimitsAndEmptyInput) {
  const Bytes data(50000, 'z');
  std::vector<uint8_t> packed;
  ASSERT_TRUE(ZlibCompressToArray(packed, data.data(), data.size()));
  std::vector<uint8_t> out;
  // The limit is inclusive: exactly 50000 bytes pass, and with 49999 the same stream is refused.
  EXPECT_TRUE(ZlibDecompressToArray(out, packed.data(), packed.size(), data.size()));
  out.clear();
  EXPECT_FALSE(ZlibDecompressToArray(out, packed.data(), packed.size(), data.size() - 1));
  // Even on failure the output stays within the limit, which bounds the memory a small stream can
  // claim.
  EXPECT_LE(out.size(), data.size() - 1);

  std::vector<uint8_t> empty;
  // Empty input counts as a failure to compress and leaves the output empty.
  EXPECT_FALSE(ZlibCompressToArray(empty, nullptr, 0));
  EXPECT_TRUE(empty.empty());

  CCompressFilter filter;
  // The filter wants the zlib bit and a single direction. The first word lacks the bit, the second
  // has both directions, and the third is complete.
  EXPECT_FALSE(filter.Process(data.data(), data.size(), out, KSL_CODEC_ENCODE));
  EXPECT_FALSE(filter.Process(data.data(), data.size(), out, KSL_CODEC_ZLIB | 3));
  EXPECT_TRUE(filter.Process(data.data(), data.size(), out, KSL_CODEC_ZLIB | KSL_CODEC_ENCODE));
}

TEST(ZlibStreams, AdaptersAnswerOnlyTheirDirection) {
  const Bytes data = Pattern(10);
  CMemoryInStream in(data.data(), data.size());
  uint8_t piece[6];
  size_t got = 0;
  EXPECT_FALSE(in.Write(piece, 1));
  ASSERT_TRUE(in.Read(piece, 6, &got));
  EXPECT_EQ(got, 6u);
  ASSERT_TRUE(in.Read(piece, 6, &got));
  // Only 4 of the 10 bytes are left for the second read. A short read succeeds, and the end shows
  // as a success with 0 bytes, so a reading loop must watch the count.
  EXPECT_EQ(got, 4u);
  // The second read began at offset 6, so its fourth byte is data[9], the last.
  EXPECT_EQ(piece[3], data[9]);
  ASSERT_TRUE(in.Read(piece, 6, &got));
  EXPECT_EQ(got, 0u);

  std::vector<uint8_t> sink;
  CByteArrayOutStream out(sink, 8);
  EXPECT_FALSE(out.Read(piece, 1, &got));
  EXPECT_TRUE(out.Write(data.data(), 5));
  EXPECT_FALSE(out.Write(data.data(), 4));  // would pass the limit
  // 5 + 4 would be 9 and was refused whole; 5 + 3 reaches the limit of 8 exactly and passes, which
  // it could not if the refused write had stored a part.
  EXPECT_TRUE(out.Write(data.data(), 3));
  EXPECT_EQ(sink.size(), 8u);
}

TEST(MessageBody, ParseBounds) {
  const Bytes data = Pattern(6);
  const Bytes body = Body(0x1234, data);
  struct Case {
    const char* name;
    Bytes bytes;
    bool ok;
  };
  Bytes negative = Body(1, {});
  // Overwrites the data length at offset 24 with -1.
  negative[24] = negative[25] = negative[26] = negative[27] = 0xFF;
  // Bytes after the announced data are accepted because zero fill may follow it, whereas one byte
  // too few in the data or in the 28-byte front is refused.
  const Case cases[] = {
      {"whole", body, true},
      {"trailing fill", Cat({body, Bytes(10, 0)}), true},
      {"short data", Bytes(body.begin(), body.end() - 1), false},
      {"short head", Bytes(body.begin(), body.begin() + 27), false},
      {"negative length", negative, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MessageHead head{};
    const uint8_t* p = nullptr;
    uint32_t len = 0;
    EXPECT_EQ(KslParseMessageBody(c.bytes.data(), c.bytes.size(), &head, &p, &len), c.ok);
    if (c.ok) {
      EXPECT_EQ(head.code, 0x1234u);
      EXPECT_EQ(Bytes(p, p + len), data);
    }
  }
}

// The sealed path enciphers from where the data lies; it must give the layers' own bytes.
TEST_F(Codec, EncodingFromPartsGivesTheBytesOfTheLayers) {
  const Bytes front = Pattern(KSL_BODY_DATA_OFFSET, 5);
  for (uint32_t cipher : {0u, KSL_CODEC_AES}) {
    for (uint32_t compress : {0u, KSL_CODEC_ZLIB}) {
      // The lengths lie around one and two cipher blocks and around 4000, the piece size used
      // below, where off-by-one errors in the block and piece arithmetic would show.
      for (size_t len : {0, 1, 15, 16, 17, 20, 31, 32, 33, 100, 3999, 4000, 4001, 9000}) {
        SCOPED_TRACE(testing::Message() << cipher << " " << compress << " " << len);
        const Bytes data = Pattern(len, 9);
        CPacketCodec codec(key_, 128, cipher, compress);
        CKslBuffer out;
        ASSERT_TRUE(codec.EncodeParts(front, data.data(), data.size(), out));
        // The reference is the ordinary route through Process, with front and data joined into one
        // buffer first.
        const Bytes encoded = Encode(Cat({front, data}), cipher, compress);
        EXPECT_EQ(Contents(out), encoded);
        // Laid out in pieces behind gaps, blocks cut across pieces included: gaps that hold a
        // block and gaps that do not, pieces shorter than a block.
        for (const KslEncodedLayout layout :
             {KslWireLayout(4000), KslEncodedLayout{37, 5}, KslEncodedLayout{20, 16},
              KslEncodedLayout{8, 60}, KslEncodedLayout{4000, 16}}) {
          // The same output buffer is used again, so this also checks that its earlier content is
          // replaced rather than appended to.
          ASSERT_TRUE(codec.EncodeParts(front, data.data(), data.size(), out, layout));
          const Bytes laid = Contents(out);
          // Each piece costs one gap, a shorter last piece included. With pieces of 37 and gaps of
          // 5, 84 encoded bytes make 3 pieces and 84 + 15 = 99 bytes.
          ASSERT_EQ(laid.size(), layout.OutputSize(encoded.size()));
          Bytes pieces;
          for (size_t at = 0; at < encoded.size(); at += layout.piece) {
            const size_t n = std::min(layout.piece, encoded.size() - at);
            // Collects the pieces and skips the gaps, whose contents are unspecified. With the
            // layout of 37 and 5, encoded byte 37 lies at 37 + 5 * 2 = 47, behind the second gap.
            pieces.insert(pieces.end(), laid.begin() + layout.At(at),
                          laid.begin() + layout.At(at) + n);
          }
          EXPECT_EQ(pieces, encoded) << layout.piece;
        }
      }
    }
  }
  CPacketCodec codec(key_, 128, KSL_CODEC_AES, 0);
  CKslBuffer out;
  EXPECT_FALSE(codec.EncodeParts(front, nullptr, 1, out));
  // A front of 65 bytes is one past kMaxFront.
  EXPECT_FALSE(codec.EncodeParts(Pattern(CPacketCodec::kMaxFront + 1, 1), nullptr, 0, out));
}

// A chunk list of the encoded bytes in entries of the given sizes (the last takes the rest),
// behind an envelope: a reassembled message.
Bytes Reassembled(const Bytes& encoded, std::initializer_list<size_t> sizes) {
  const MessageEnvelope env{5, 17, 1, 3, {0, 0}};
  const auto* e = reinterpret_cast<const uint8_t*>(&env);
  Bytes out(e, e + sizeof(env));
  size_t at = 0;
  auto entry = [&](size_t n) {
    const auto word = static_cast<uint32_t>(n);
    const auto* w = reinterpret_cast<const uint8_t*>(&word);
    out.insert(out.end(), w, w + 4);
    out.insert(out.end(), encoded.begin() + at, encoded.begin() + at + n);
    at += n;
  };
  // Sizes beyond what is left are cut down, to 0 if need be, so a list made for a long message
  // also works for a short compressed one.
  for (size_t n : sizes) entry(std::min(n, encoded.size() - at));
  entry(encoded.size() - at);
  return out;
}

// Sealed messages are deciphered from their chunks where they lie, blocks split across
// entries of any size included; the result is the joined decode's.
TEST_F(Codec, UnpackingReadsTheChunksWhereTheyLie) {
  struct Case {
    size_t data;
    std::initializer_list<size_t> entries;
  };
  // The cipher header takes the first 20 bytes. An entry of 20 thus starts the payload at an
  // entry's edge, {21, 1, 1} splits the first block after one byte, and the seventeen entries of 1
  // scatter the header itself.
  const Case cases[] = {
      {0, {}},
      {1, {}},
      {15, {3, 0, 1}},
      {16, {20}},
      {100, {7, 13}},
      {100, {21, 1, 1}},
      {5000, {4000}},
      {9000, {4000, 4000}},
      {999, {100, 100, 100, 100, 100}},
      {64, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
  };
  for (uint32_t compress : {0u, KSL_CODEC_ZLIB}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.data << " " << compress);
      const Bytes data = Pattern(c.data, 4);
      MessageHead head{};
      head.code = 222011;
      CPacketCodec codec(key_, 128, KSL_CODEC_AES, compress);
      CKslBuffer encoded;
      ASSERT_TRUE(
          KslEncodeMessage(head, data.data(), static_cast<uint32_t>(data.size()), codec, encoded));
      const Bytes message = Reassembled(Contents(encoded), c.entries);
      MessageEnvelope got_env{};
      MessageHead got_head{};
      CKslBuffer body;
      const uint8_t* p = nullptr;
      uint32_t len = 0;
      ASSERT_TRUE(KslUnpackMessage(message.data(), message.size(), codec, 4000, &got_env, &got_head,
                                   body, &p, &len));
      EXPECT_EQ(got_head.code, 222011u);
      EXPECT_EQ(Bytes(p, p + len), data);
    }
  }
}

// Data lengths the body does not hold are refused on the direct path as on the joined one.
TEST_F(Codec, UnpackingRefusesDataLengthsPastTheBody) {
  const Bytes head(sizeof(MessageHead), 0);
  // The body holds 32 data bytes, so 33 is the nearest wrong value. The sealed input is 20 + 28 +
  // 32 = 80 bytes, which ECB extends to 96; a 33rd byte would exist in the zero fill, and the
  // check has to use the plain length rather than the payload's size.
  for (int32_t announced : {-1, 33, 1000, INT32_MAX}) {
    SCOPED_TRACE(announced);
    const auto* w = reinterpret_cast<const uint8_t*>(&announced);
    const Bytes front = Cat({head, Bytes(w, w + 4)});
    const Bytes data = Pattern(32, 2);
    CPacketCodec codec(key_, 128, KSL_CODEC_AES, 0);
    CKslBuffer encoded;
    ASSERT_TRUE(codec.EncodeParts(front, data.data(), data.size(), encoded));
    // The first list leaves the message in one entry. The second cuts at 30 and 35, both inside
    // the first cipher block, which covers bytes 20 to 35.
    for (std::initializer_list<size_t> entries : {std::initializer_list<size_t>{}, {30, 5}}) {
      const Bytes message = Reassembled(Contents(encoded), entries);
      MessageEnvelope env{};
      MessageHead got{};
      CKslBuffer body;
      const uint8_t* p = nullptr;
      uint32_t len = 0;
      // Starting from kNone shows that the reason was set by the call.
      KslRefusal why = KslRefusal::kNone;
      EXPECT_FALSE(KslUnpackMessage(message.data(), message.size(), codec, 4000, &env, &got, body,
                                    &p, &len, &why));
      EXPECT_EQ(why, KslRefusal::kDecode);
    }
  }
}

TEST_F(Codec, PackAndUnpackAMessage) {
  const Bytes data = Pattern(9000, 1);
  MessageHead head{};
  head.code = 222010;
  CPacketCodec codec(key_, 128, KSL_CODEC_AES, 0);
  CKslBuffer chunks;
  // Encodes the message and cuts the result into entries in one step; the same maximum has to be
  // given again when unpacking.
  ASSERT_TRUE(
      KslPackMessage(head, data.data(), static_cast<uint32_t>(data.size()), codec, 4000, chunks));
  // What reassembly produces: the envelope, then the chunk entries.
  const MessageEnvelope env{5, 17, 1, 3, {0, 0}};
  const auto* e = reinterpret_cast<const uint8_t*>(&env);
  const Bytes message = Cat({Bytes(e, e + sizeof(env)), Contents(chunks)});

  MessageEnvelope got_env{};
  MessageHead got_head{};
  CKslBuffer body;
  const uint8_t* p = nullptr;
  uint32_t len = 0;
  ASSERT_TRUE(KslUnpackMessage(message.data(), message.size(), codec, 4000, &got_env, &got_head,
                               body, &p, &len));
  // The envelope comes back as it stood in front of the entries: it is neither compressed nor
  // enciphered.
  EXPECT_EQ(got_env.message_id, 17u);
  EXPECT_EQ(got_env.token, 3u);
  EXPECT_EQ(got_head.code, 222010u);
  EXPECT_EQ(Bytes(p, p + len), data);

  // Short, without entries, with entries over the maximum, or under another key: refused.
  EXPECT_FALSE(
      KslUnpackMessage(message.data(), 23, codec, 4000, &got_env, &got_head, body, &p, &len));
  EXPECT_FALSE(
      KslUnpackMessage(message.data(), 24, codec, 4000, &got_env, &got_head, body, &p, &len));
  // 9000 data bytes fill the first entry to 4000, one more than this maximum allows.
  EXPECT_FALSE(KslUnpackMessage(message.data(), message.size(), codec, 3999, &got_env, &got_head,
                                body, &p, &len));
  // Kept in a variable of its own because the codec holds a view of the key, not a copy.
  // Deciphering with another key still yields bytes, but not a header and body that fit together.
  const auto other = RandomKey();
  CPacketCodec wrong(other, 128, KSL_CODEC_AES, 0);
  EXPECT_FALSE(KslUnpackMessage(message.data(), message.size(), wrong, 4000, &got_env, &got_head,
                                body, &p, &len));
}

}  // namespace
