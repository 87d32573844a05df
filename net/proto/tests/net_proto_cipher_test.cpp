/*
 * Tests the CRC-32, the AES cipher on single blocks and in ECB mode, and the cipher filter that is
 * steered by a flag word. Published vectors fix the block results; the ECB tests then build on the
 * block calls to check padding and lengths. Output lengths follow a two-step pattern: a call with
 * a null output and no room reports the size, and a second call with that much room writes.
 * Refusals are checked by filling outputs and lengths with marker values and finding them
 * unchanged.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "net/proto/ksl_aes.h"
#include "net/proto/ksl_codec_flags.h"
#include "net/proto/ksl_crc32.h"
#include "net/tests/support/net_proto_test_util.h"

namespace {

// 0xCBF43926 is the customary check value of CRC-32 for the nine digits. A null pointer gives the
// value of empty input whatever length comes with it.
TEST(Crc32, StandardCheckValueAndEmptyInput) {
  EXPECT_EQ(CCrc32::Compute("123456789", 9), 0xCBF43926u);
  EXPECT_EQ(CCrc32::Compute("", 0), 0u);
  EXPECT_EQ(CCrc32::Compute(nullptr, 5), 0u);
}

TEST(Crc32, PiecewiseMatchesOneBlock) {
  const Bytes data = Pattern(300);
  CCrc32 crc;
  crc.Update(data.data(), 100);
  // An empty update between two pieces must leave the running value alone.
  crc.Update(nullptr, 0);
  crc.Update(data.data() + 100, 200);
  EXPECT_EQ(crc.Value(), CCrc32::Compute(data.data(), data.size()));
}

// Key, plain text and cipher text are hex strings of whole bytes; the texts hold one or more
// 16-byte blocks, and key_bits must agree with the key's length.
struct BlockVector {
  const char* name;
  const char* key;
  int key_bits;
  const char* plain;
  const char* cipher;
};

// FIPS-197 appendix C and the ECB examples of SP 800-38A (F.1.1, F.1.3, F.1.5).
const BlockVector kVectors[] = {
    {"fips197_c1", "000102030405060708090a0b0c0d0e0f", 128, "00112233445566778899aabbccddeeff",
     "69c4e0d86a7b0430d8cdb78070b4c55a"},
    {"fips197_c2", "000102030405060708090a0b0c0d0e0f1011121314151617", 192,
     "00112233445566778899aabbccddeeff", "dda97ca4864cdfe06eaf70a0ec0d7191"},
    {"fips197_c3", "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", 256,
     "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
    {"sp800_38a_ecb128", "2b7e151628aed2a6abf7158809cf4f3c", 128,
     "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
     "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710",
     "3ad77bb40d7a3660a89ecaf32466ef97f5d3d58503b9699de785895a96fdbaaf"
     "43b1cd7f598ece23881b00e3ed0306887b0c785e27e8ad3f8223207104725dd4"},
    {"sp800_38a_ecb192", "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b", 192,
     "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
     "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710",
     "bd334f1d6e45f25ff712a214571fa5cc974104846d0ad3ad7734ecb3ecee4eef"
     "ef7afd2270e2e60adce0ba2face6444e9a4b41ba738d6c72fb16691603c18e0e"},
    {"sp800_38a_ecb256", "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4", 256,
     "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
     "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710",
     "f3eed1bdb5d2a03c064b5a7e3db181f8591ccb10d410ed26dc5ba74a31362870"
     "b6ed21b99ca6f4f9f153e7b1beafed1d23304b7a39f9f3ff067d8d8f9e24ecc7"},
};

class AesVectors : public testing::TestWithParam<BlockVector> {};

TEST_P(AesVectors, BlocksAndEcbMatchTheStandard) {
  const BlockVector& v = GetParam();
  const Bytes key = FromHex(v.key);
  const Bytes plain = FromHex(v.plain);
  const Bytes expected = FromHex(v.cipher);
  CAesCipher aes;
  ASSERT_TRUE(aes.SetKey(key, v.key_bits));

  // ECB enciphers blocks independently of one another, so each can be checked alone at its own
  // offset, in both directions.
  for (size_t at = 0; at < plain.size(); at += 16) {
    uint8_t out[16], back[16];
    ASSERT_TRUE(aes.EncryptBlock(plain.data() + at, out));
    EXPECT_EQ(ToHex(out, 16), ToHex(expected.data() + at, 16)) << "block at " << at;
    ASSERT_TRUE(aes.DecryptBlock(out, back));
    EXPECT_EQ(ToHex(back, 16), ToHex(plain.data() + at, 16));
  }

  // ECB over the whole buffer gives the same blocks, then the block of 16 zero bytes.
  Bytes ecb(CAesCipher::EcbLength(plain.size()));
  size_t len = 0;
  ASSERT_TRUE(aes.EncryptEcb(plain.data(), plain.size(), ecb.data(), ecb.size(), &len));
  // The vectors are whole blocks, and whole-block input grows by one block: 64 bytes become 80.
  ASSERT_EQ(len, plain.size() + 16);
  EXPECT_EQ(ToHex(ecb.data(), plain.size()), v.cipher);
  uint8_t zeros[16] = {}, zero_block[16];
  ASSERT_TRUE(aes.EncryptBlock(zeros, zero_block));
  EXPECT_EQ(ToHex(ecb.data() + plain.size(), 16), ToHex(zero_block, 16));
}

// The name becomes part of the test's name, where GoogleTest accepts letters, digits and
// underscores and wants no duplicates. A new vector's name has to keep to that.
INSTANTIATE_TEST_SUITE_P(Standard, AesVectors, testing::ValuesIn(kVectors),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// The output length is (n / 16 + 1) * 16, so it grows even when no padding is needed: 15 gives 16,
// but 16 gives 32. The cipher text therefore doesn't tell how long the plain text was, and that
// length has to travel separately.
TEST(AesEcb, ExtraBlockRule) {
  const auto key = RandomKey();
  CAesCipher aes;
  ASSERT_TRUE(aes.SetKey(key, 128));
  uint8_t zeros[16] = {}, zero_block[16];
  ASSERT_TRUE(aes.EncryptBlock(zeros, zero_block));

  struct Case {
    size_t in, out;
  };
  for (Case c : {Case{0, 16}, Case{1, 16}, Case{15, 16}, Case{16, 32}, Case{17, 32}, Case{31, 32},
                 Case{32, 48}}) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(CAesCipher::EcbLength(c.in), c.out);
    const Bytes plain = Pattern(c.in, 7);
    size_t len = 0;
    ASSERT_TRUE(aes.EncryptEcb(plain.data(), plain.size(), nullptr, 0, &len));
    EXPECT_EQ(len, c.out);  // length query
    Bytes out(c.out, 0xAA);
    ASSERT_TRUE(aes.EncryptEcb(plain.data(), plain.size(), out.data(), out.size(), &len));
    // The last block enciphers the tail padded with zero bytes (all zeros without a tail).
    uint8_t tail[16] = {}, tail_block[16];
    // For 17 bytes the tail is the single byte at offset 16. Whole-block input has no tail and
    // skips the copy, which leaves the block at zeros.
    if (c.in % 16 != 0) std::memcpy(tail, plain.data() + (c.in - c.in % 16), c.in % 16);
    ASSERT_TRUE(aes.EncryptBlock(tail, tail_block));
    EXPECT_EQ(ToHex(out.data() + c.out - 16, 16), ToHex(tail_block, 16));
    if (c.in % 16 == 0) {
      EXPECT_EQ(ToHex(tail_block, 16), ToHex(zero_block, 16));
    }

    // The marker bytes ensure that the zeros checked below were written by the decryption and were
    // not there before.
    Bytes back(CAesCipher::EcbLength(out.size()), 0xAA);
    ASSERT_TRUE(aes.DecryptEcb(out.data(), out.size(), back.data(), back.size(), &len));
    // Decryption applies the same length rule to the cipher text: 17 plain bytes give 32 sealed
    // and then 48 opened. A caller must give room for that extra block and cut the result to the
    // plain length itself.
    EXPECT_EQ(len, c.out + 16);
    EXPECT_EQ(Bytes(back.begin(), back.begin() + c.in), plain);
    // Zero fill after the plain bytes, and a zeroed extra block for whole-block input.
    for (size_t i = c.in; i < back.size(); ++i) ASSERT_EQ(back[i], 0) << i;
  }
}

TEST(AesEcb, InPlaceAndPartialTailOnDecrypt) {
  const auto key = RandomKey();
  CAesCipher aes;
  ASSERT_TRUE(aes.SetKey(key, 128));
  Bytes buf = Pattern(40);
  // The buffer needs its final 48 bytes before the call, since the padded last block is written
  // past the 40 bytes of input.
  buf.resize(CAesCipher::EcbLength(40));
  // Copied now because encrypting in place overwrites the original.
  const Bytes plain(buf.begin(), buf.begin() + 40);
  size_t len = 0;
  ASSERT_TRUE(aes.EncryptEcb(buf.data(), 40, buf.data(), buf.size(), &len));
  Bytes separate(48);
  ASSERT_TRUE(aes.EncryptEcb(plain.data(), 40, separate.data(), separate.size(), &len));
  EXPECT_EQ(buf, separate);

  // A partial trailing block (never produced by the encoder) is zero-filled, then deciphered.
  Bytes odd = Pattern(20, 3), out(32);
  // 20 bytes are one block and 4 bytes over; the second block is those 4 and 12 zeros, and 32
  // bytes of output are enough.
  ASSERT_TRUE(aes.DecryptEcb(odd.data(), odd.size(), out.data(), out.size(), &len));
  uint8_t last[16] = {}, expect[16];
  std::memcpy(last, odd.data() + 16, 4);
  ASSERT_TRUE(aes.DecryptBlock(last, expect));
  EXPECT_EQ(ToHex(out.data() + 16, 16), ToHex(expect, 16));
}

TEST(AesEcb, RefusesWithoutKeyOrRoom) {
  CAesCipher aes;
  Bytes in(16), out(32, 0xAA);
  size_t len = 0;
  // The room is sufficient here, so the missing key alone causes these two refusals.
  EXPECT_FALSE(aes.EncryptEcb(in.data(), in.size(), out.data(), out.size(), &len));
  EXPECT_FALSE(aes.EncryptBlock(in.data(), out.data()));
  const auto key = RandomKey();
  ASSERT_TRUE(aes.SetKey(key, 128));
  len = 99;
  // 16 bytes of input need 32 of output, and 31 is one short. The marker 99 shows that a refusal
  // doesn't report the length either.
  EXPECT_FALSE(aes.EncryptEcb(in.data(), in.size(), out.data(), 31, &len));
  EXPECT_FALSE(aes.DecryptEcb(in.data(), in.size(), out.data(), 31, &len));
  EXPECT_EQ(len, 99u);
  // Checked after the last call, so it covers the refusals without a key as well as those without
  // room.
  EXPECT_EQ(out, Bytes(32, 0xAA));
}

// The accepted lengths are those that round up to 4, 6 or 8 words of 32 bits: 97 to 128, 161 to
// 192 and 225 to 256. So 129 needs 5 words and is refused, while 161 needs 6 and passes.
TEST(AesKey, LengthRanges) {
  // 32 bytes satisfy the longest accepted key, so for values up to 256 a refusal is due to the bit
  // count and not to the key's size.
  const Bytes key = Pattern(32);
  struct Case {
    int bits;
    int words;  // 0: refused
  };
  for (Case c : {Case{-1, 0}, Case{0, 0}, Case{96, 0}, Case{97, 4}, Case{128, 4}, Case{129, 0},
                 Case{160, 0}, Case{161, 6}, Case{192, 6}, Case{193, 0}, Case{224, 0}, Case{225, 8},
                 Case{256, 8}, Case{257, 0}}) {
    SCOPED_TRACE(c.bits);
    CAesCipher aes;
    EXPECT_EQ(aes.SetKey(key, c.bits), c.words != 0);
    EXPECT_EQ(aes.KeyWords(), c.words);
  }
  // A key shorter than its length asks for is refused, and clears an earlier key.
  CAesCipher aes;
  ASSERT_TRUE(aes.SetKey(key, 128));
  // 128 bits need 16 bytes and the span offers 15.
  EXPECT_FALSE(aes.SetKey(std::span<const uint8_t>(key.data(), 15), 128));
  uint8_t block[16] = {};
  // Fails because the refused call dropped the earlier key; a caller can't go on with the old one
  // after a failed change.
  EXPECT_FALSE(aes.EncryptBlock(block, block));
}

// A usable word has the cipher bit 0x100 and exactly one of the direction bits 1 and 2. The bit
// without a direction, a direction without the bit, and both directions together are refused.
TEST(CipherFilter, FlagWords) {
  const auto key = RandomKey();
  const Bytes plain = Pattern(17);
  CCipherFilter filter;
  struct Case {
    uint32_t flags;
    bool ok;
  };
  for (Case c : {Case{0x101, true}, Case{0x102, true}, Case{0x100, false}, Case{0x001, false},
                 Case{0x002, false}, Case{0x103, false}, Case{0x401, false}, Case{0, false}}) {
    SCOPED_TRACE(c.flags);
    Bytes out(32, 0xAA);
    size_t len = 77;
    // A length query is subject to the same flag check: on refusal it leaves the marker 77,
    // otherwise 17 bytes report 32.
    EXPECT_EQ(filter.Process(key, 128, plain.data(), plain.size(), nullptr, 0, &len, c.flags),
              c.ok);
    EXPECT_EQ(len, c.ok ? 32u : 77u);
    len = 77;
    EXPECT_EQ(
        filter.Process(key, 128, plain.data(), plain.size(), out.data(), out.size(), &len, c.flags),
        c.ok);
    if (!c.ok) {
      EXPECT_EQ(len, 77u);
      EXPECT_EQ(out, Bytes(32, 0xAA));  // nothing written
    }
  }
}

TEST(CipherFilter, RoundTripAndRefusals) {
  const auto key = RandomKey();
  CCipherFilter filter;
  for (size_t n : {0, 1, 16, 17, 1000}) {
    SCOPED_TRACE(n);
    const Bytes plain = Pattern(n, 11);
    size_t len = 0;
    // The query supplies the size to allocate, and the same arguments must then be used for the
    // call that writes. For 1000 bytes this gives 1008 sealed and 1024 opened.
    ASSERT_TRUE(filter.Process(key, 128, plain.data(), n, nullptr, 0, &len, 0x101));
    Bytes sealed(len);
    ASSERT_TRUE(
        filter.Process(key, 128, plain.data(), n, sealed.data(), sealed.size(), &len, 0x101));
    ASSERT_TRUE(filter.Process(key, 128, sealed.data(), sealed.size(), nullptr, 0, &len, 0x102));
    Bytes opened(len);
    ASSERT_TRUE(filter.Process(key, 128, sealed.data(), sealed.size(), opened.data(), opened.size(),
                               &len, 0x102));
    // Only the first n bytes are compared, since the opened data carries zero fill after them.
    EXPECT_EQ(Bytes(opened.begin(), opened.begin() + n), plain);
  }
  // Too little room, a key too short for its length, an unusable length: nothing written.
  const Bytes plain = Pattern(16);
  // One output serves the three refusals, so the single check at the end catches a write by any of
  // them.
  Bytes out(32, 0xAA);
  size_t len = 0;
  EXPECT_FALSE(filter.Process(key, 128, plain.data(), 16, out.data(), 31, &len, 0x101));
  EXPECT_FALSE(filter.Process(std::span<const uint8_t>(key.data(), 8), 128, plain.data(), 16,
                              out.data(), out.size(), &len, 0x101));
  EXPECT_FALSE(filter.Process(key, 64, plain.data(), 16, out.data(), out.size(), &len, 0x101));
  EXPECT_EQ(out, Bytes(32, 0xAA));
}

}  // namespace
