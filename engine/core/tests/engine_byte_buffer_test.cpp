/*
 * Checks the byte buffer's storage, length and cursor together: Append writes at the cursor and
 * moves it, and the length grows only when the write passes the old end. Capacity starts at 32 and
 * doubles, keeping at least one spare byte behind the data.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/mem/byte_buffer.h"

namespace {

// Copies by length, so zero bytes inside the data survive the comparison.
std::string Data(CByteBuffer& b) {
  return std::string(reinterpret_cast<const char*>(b.GetData()), b.GetLength());
}

TEST(ByteBuffer, StartsWith32ZeroedBytes) {
  CByteBuffer b;
  EXPECT_EQ(b.GetLength(), 0u);
  EXPECT_EQ(b.GetCapacity(), 32u);
  EXPECT_EQ(b.GetCursor(), 0u);
  for (size_t i = 0; i < 32; ++i) ASSERT_EQ(b.GetData()[i], 0);
}

TEST(ByteBuffer, GrowsWhenAWriteReachesTheCapacity) {
  struct Case {
    size_t first, second, capacity;
  };
  // The length must stay below the capacity: 20+11=31 fits in 32, while 20+12=32 fills it and
  // doubles to 64. One write may need several doublings, as 110 bytes go from 32 to 128.
  for (const Case& c : {Case{20, 11, 32}, Case{20, 12, 64}, Case{0, 31, 32}, Case{0, 32, 64},
                        Case{10, 100, 128}, Case{0, 1000, 1024}}) {
    CByteBuffer b;
    const std::string one(c.first, 'a'), two(c.second, 'b');
    b.Append(one.data(), one.size());
    EXPECT_EQ(b.Append(two.data(), two.size()), c.first + c.second);
    EXPECT_EQ(b.GetCapacity(), c.capacity) << c.first << "+" << c.second;
    EXPECT_EQ(Data(b), one + two);
    EXPECT_EQ(b.GetData()[b.GetLength()], 0) << "a free byte follows the data";
  }
}

TEST(ByteBuffer, GetAtAllowsTheEndButNotBeyond) {
  CByteBuffer b;
  b.Append("abcd", 4);
  EXPECT_EQ(b.GetAt(0), b.GetData());
  EXPECT_EQ(b.GetAt(4), b.GetData() + 4);
  // Offset 4 is the end position and still valid for 4 bytes; 5 lies past it and gives null.
  EXPECT_EQ(b.GetAt(5), nullptr);
}

TEST(ByteBuffer, WritesAtTheCursorKeepLengthAndCursorConsistent) {
  CByteBuffer b;
  b.Append("0123456789", 10);
  b.SetCursor(4);
  EXPECT_EQ(b.Append("XY", 2), 10u) << "an overwrite inside the data keeps the length";
  EXPECT_EQ(b.GetCursor(), 6u);
  EXPECT_EQ(Data(b), "0123XY6789");

  // An overwrite that runs past the end and grows the storage keeps the cursor's place.
  b.SetCursor(8);
  const std::string tail(40, 't');
  EXPECT_EQ(b.Append(tail.data(), tail.size()), 48u);
  EXPECT_EQ(b.GetCursor(), 48u);
  EXPECT_EQ(b.GetCapacity(), 64u);
  EXPECT_EQ(Data(b), "0123XY67" + tail);
}

TEST(ByteBuffer, CursorMovesStayInsideTheData) {
  CByteBuffer b;
  b.Append("abcdef", 6);
  b.SetCursor(100);
  EXPECT_EQ(b.GetCursor(), 6u);
  b.SetCursor(2);
  b.Advance(3);
  EXPECT_EQ(b.GetCursor(), 5u);
  b.Advance(10);
  EXPECT_EQ(b.GetCursor(), 6u);
  // Adding SIZE_MAX to cursor 6 would wrap round to 5, so the clamp has to hold without relying on
  // that sum.
  b.Advance(SIZE_MAX);
  EXPECT_EQ(b.GetCursor(), 6u);
  b.Append("g", 1);
  EXPECT_EQ(Data(b), "abcdefg");
}

TEST(ByteBuffer, ResetZeroesAndGrowKeepsData) {
  CByteBuffer b;
  b.Append("hello", 5);
  b.Grow();
  EXPECT_EQ(b.GetCapacity(), 64u);
  EXPECT_EQ(Data(b), "hello");
  EXPECT_EQ(b.GetCursor(), 5u);
  b.Reset();
  EXPECT_EQ(b.GetLength(), 0u);
  EXPECT_EQ(b.GetCursor(), 0u);
  // Reset keeps the grown storage, and all 64 bytes are zeroed, not just the five that were used.
  EXPECT_EQ(b.GetCapacity(), 64u);
  for (size_t i = 0; i < 64; ++i) ASSERT_EQ(b.GetData()[i], 0);
}

}  // namespace
