/*
 * Checks the compression helpers against zlib and against each other. Pack produces the streams;
 * they are read back by zlib itself, by UncompressData, which allocates its result, and by
 * UncompressInto, which fills the caller's memory. Both readers need the exact uncompressed length
 * beforehand and refuse a stream that yields more or fewer bytes.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/core/mem/compress.h"

namespace {

// Records a test failure on a null result but still returns an empty vector, so the caller goes on
// without reading through null.
std::vector<uint8_t> Pack(const std::vector<uint8_t>& data) {
  size_t length = 0;
  std::unique_ptr<uint8_t[]> packed = CompressData(&length, data.data(), data.size());
  EXPECT_NE(packed, nullptr);
  return packed ? std::vector<uint8_t>(packed.get(), packed.get() + length)
                : std::vector<uint8_t>{};
}

std::vector<uint8_t> RandomBytes(size_t n) {
  // The fixed seed gives the same bytes on each run, and a shorter request is a prefix of a longer
  // one.
  std::mt19937 rng(42);
  std::vector<uint8_t> v(n);
  for (auto& b : v) b = static_cast<uint8_t>(rng());
  return v;
}

TEST(Compress, RoundTripsTypicalAndHardInputs) {
  const std::string text(5000, 'r');
  const std::vector<std::vector<uint8_t>> inputs = {
      std::vector<uint8_t>(text.begin(), text.end()),
      RandomBytes(1),
      RandomBytes(10000),  // does not compress: the stream is longer than the input
      {},
  };
  for (const auto& input : inputs) {
    const std::vector<uint8_t> packed = Pack(input);
    ASSERT_FALSE(packed.empty());
    // zlib's own reading agrees with the stream.
    std::vector<uint8_t> check(input.size() + 1);
    // In and out value: the room available going in, the bytes written coming out. The one extra
    // byte keeps the buffer non-empty for empty input and would let a too long result show up in
    // the length.
    uLongf check_len = check.size();
    ASSERT_EQ(uncompress(check.data(), &check_len, packed.data(), packed.size()), Z_OK);
    EXPECT_EQ(check_len, input.size());

    // UncompressData reads the expected length from this variable and writes the resulting one
    // back.
    size_t length = input.size();
    std::unique_ptr<uint8_t[]> out = UncompressData(&length, packed.data(), packed.size());
    ASSERT_NE(out, nullptr) << input.size();
    ASSERT_EQ(length, input.size());
    EXPECT_TRUE(std::equal(input.begin(), input.end(), out.get()));
  }
  EXPECT_GT(Pack(RandomBytes(10000)).size(), 10000u);
  EXPECT_LT(Pack(std::vector<uint8_t>(5000, 'r')).size(), 100u);
}

TEST(Compress, UncompressRefusesAnythingButTheExactWholeStream) {
  const std::vector<uint8_t> input = RandomBytes(3000);
  const std::vector<uint8_t> packed = Pack(input);
  std::vector<uint8_t> damaged = packed;
  // XOR with a nonzero value is certain to change the byte, so the stream really differs from the
  // good one.
  damaged[damaged.size() / 2] ^= 0x55;
  struct Case {
    const char* what;
    size_t expected;
    std::vector<uint8_t> stream;
  };
  const Case cases[] = {
      {"expected too small", 2999, packed},
      {"expected too large", 3001, packed},
      {"damaged", 3000, damaged},
      {"truncated", 3000, std::vector<uint8_t>(packed.begin(), packed.end() - 10)},
      {"not a stream", 3000, std::vector<uint8_t>(100, 0x42)},
      {"empty stream", 3000, {}},
      {"above 64 MiB", kMaxUncompressedLength + 1, packed},
  };
  for (const Case& c : cases) {
    // Set again for each case, because a refused call leaves 0 here.
    size_t length = c.expected;
    EXPECT_EQ(UncompressData(&length, c.stream.data(), c.stream.size()), nullptr) << c.what;
    EXPECT_EQ(length, 0u) << c.what;
  }
  size_t length = 10;
  EXPECT_EQ(UncompressData(&length, nullptr, 0), nullptr);
  EXPECT_EQ(CompressData(&length, nullptr, 5), nullptr);
  EXPECT_EQ(length, 0u);
}

TEST(Compress, UncompressIntoFillsExactlyTheGivenBytes) {
  const std::vector<uint8_t> input = RandomBytes(3000);
  const std::vector<uint8_t> packed = Pack(input);
  std::vector<uint8_t> out(3000);
  ASSERT_TRUE(UncompressInto(out.data(), out.size(), packed.data(), packed.size()));
  EXPECT_EQ(out, input);
  std::vector<uint8_t> damaged = packed;
  damaged[damaged.size() / 2] ^= 0x55;
  EXPECT_FALSE(UncompressInto(out.data(), 2999, packed.data(), packed.size()));
  EXPECT_FALSE(UncompressInto(out.data(), 3000, packed.data(), packed.size() - 1));
  EXPECT_FALSE(UncompressInto(out.data(), 3000, damaged.data(), damaged.size()));
  // The stream is whole and valid, but its 3000 bytes leave one of the 3001 unfilled, which counts
  // as failure.
  std::vector<uint8_t> larger(3001);
  EXPECT_FALSE(UncompressInto(larger.data(), larger.size(), packed.data(), packed.size()));
  EXPECT_FALSE(UncompressInto(nullptr, 10, packed.data(), packed.size()));
}

}  // namespace
