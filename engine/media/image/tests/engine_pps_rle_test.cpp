/*
 * Checks the run-length code of image planes both ways against fixed bytes, then gives the decoder
 * malformed parts. A block header holds a count of units above two low bits: bit 0 marks a
 * literal, bit 1 a second header byte, low byte first. The first test encodes and decodes its
 * rows, the second expects a refusal for each of its rows.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/media/image/pps_rle.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Parentheses choose count and value; braces would be read as a list of elements.
Bytes Repeat(size_t n, uint8_t v) { return Bytes(n, v); }

// No two neighbours are equal, so the encoder finds no run.
Bytes Alternating(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i % 2);
  return b;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

struct Case {
  const char* what;
  size_t unit;
  Bytes plane;
  Bytes code;
};

// 0x92, 0x01 reads as 0x0192 = 402: 402 >> 2 is 100 units, and low bits of 2 mean a long run. The
// count has 14 bits, so 20000 is split into 16383 + 3617.
TEST(PpsRle, BlocksAreTheseBytes) {
  const Case cases[] = {
      {"runs and a literal", 1, {7, 7, 7, 2, 5, 5}, {0x0C, 0x07, 0x05, 0x02, 0x08, 0x05}},
      {"one run value after another", 1, {5, 5, 6, 6}, {0x08, 5, 0x08, 6}},
      {"a plane of one unit", 1, {9}, {0x05, 9}},
      {"a run of 100", 1, Repeat(100, 4), {0x92, 0x01, 4}},
      {"a run of 20000", 1, Repeat(20000, 4), {0xFE, 0xFF, 4, 0x86, 0x38, 4}},
      {"a run of 16384 leaves a run of one", 1, Repeat(16384, 4), {0xFE, 0xFF, 4, 0x04, 4}},
      {"a literal of 70", 1, Alternating(70), Concat({{0x1B, 0x01}, Alternating(70)})},
      {"3-byte units", 3, {1, 2, 3, 1, 2, 3, 4, 5, 6}, {0x08, 1, 2, 3, 0x05, 4, 5, 6}},
      {"3-byte units equal in part only", 3, {1, 2, 3, 1, 2, 4}, {0x09, 1, 2, 3, 1, 2, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t units = c.plane.size() / c.unit;
    EXPECT_EQ(RleEncode(c.plane.data(), units, c.unit), c.code);
    Bytes decoded(c.plane.size());
    ASSERT_TRUE(
        PpsDecodePart(c.code.data(), c.code.size(), c.unit, decoded.data(), decoded.size()));
    EXPECT_EQ(decoded, c.plane);
  }
}

// Here the plane gives only the output size: 0x18 is a run of 6 for 5 units, 0x0C a run of 3 for
// 4.
TEST(PpsRle, PartsThatDoNotFillTheirPlaneExactlyAreRefused) {
  const Case cases[] = {
      {"a run past the plane", 1, Bytes(5), {0x18, 7}},
      {"a literal past the plane", 1, Bytes(1), {0x09, 1, 2}},
      {"a literal past the part", 1, Bytes(3), {0x0D, 1, 2}},
      {"a run without its unit", 3, Bytes(6), {0x08, 1, 2}},
      {"a long block without its count", 1, Bytes(64), {0x02}},
      {"a plane left unfilled", 1, Bytes(4), {0x0C, 7}},
      {"an empty part", 1, Bytes(1), {}},
  };
  for (const Case& c : cases) {
    Bytes out = c.plane;
    EXPECT_FALSE(PpsDecodePart(c.code.data(), c.code.size(), c.unit, out.data(), out.size()))
        << c.what;
  }
}

}  // namespace
