/*
 * Checks the buffer through its public calls: growth in 1024-byte steps, order of the bytes after
 * mixed operations, and the handling of counts beyond the size or the capacity. Each test builds
 * its own buffers, so none depends on another.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "net/base/ksl_buffer.h"

namespace {

std::string Contents(const CKslBuffer& b) {
  // An empty buffer may have no storage, and a string can't be built from the null pointer GetAt
  // then returns.
  return b.GetSize() ? std::string(reinterpret_cast<const char*>(b.GetAt(0)), b.GetSize()) : "";
}

TEST(KslBuffer, NewBufferHasNoStorage) {
  CKslBuffer b;
  EXPECT_EQ(b.GetSize(), 0u);
  EXPECT_EQ(b.GetCapacity(), 0u);
  EXPECT_EQ(b.GetAt(0), nullptr);
  char out[4];
  // The capacity is 0, so a count of 4 is already above it.
  EXPECT_EQ(b.Read(out, 4), 0u);
  EXPECT_EQ(b.Discard(1), 0u);
}

TEST(KslBuffer, StorageGrowsInWholeKilobytes) {
  struct Case {
    size_t append;
    size_t capacity;
  };
  // Covers both sides of a boundary: 1024 still fits one step, 1025 needs two, and 5000 rounds up
  // to five.
  for (const Case& c : {Case{1, 1024}, Case{1024, 1024}, Case{1025, 2048}, Case{5000, 5120}}) {
    CKslBuffer b;
    std::string data(c.append, 'x');
    ASSERT_TRUE(b.Append(data.data(), data.size()));
    EXPECT_EQ(b.GetCapacity(), c.capacity) << c.append;
    EXPECT_EQ(b.GetSize(), c.append);
  }
}

TEST(KslBuffer, NeverShrinksAndClearKeepsCapacity) {
  CKslBuffer b;
  std::string big(3000, 'a');
  b.Append(big.data(), big.size());
  ASSERT_EQ(b.GetCapacity(), 3072u);
  b.Clear();
  EXPECT_EQ(b.GetSize(), 0u);
  EXPECT_EQ(b.GetCapacity(), 3072u);
  b.Reserve(10);
  EXPECT_EQ(b.GetCapacity(), 3072u);

  CKslBuffer fresh;
  fresh.Clear();  // a buffer without storage gets 1024 bytes
  EXPECT_EQ(fresh.GetCapacity(), 1024u);
}

TEST(KslBuffer, FitOnlyGrowsBeyondTheDataHeld) {
  CKslBuffer b;
  b.Append("abcd", 4);
  EXPECT_TRUE(b.Fit(3));  // below the size held: nothing
  EXPECT_EQ(b.GetCapacity(), 1024u);
  // 1500 exceeds both the 4 bytes held and the 1024 of storage, so the block is replaced and its
  // data copied.
  EXPECT_TRUE(b.Fit(1500));
  EXPECT_EQ(b.GetCapacity(), 2048u);
  EXPECT_EQ(Contents(b), "abcd");
}

TEST(KslBuffer, AppendPrependReadDiscardKeepOrder) {
  CKslBuffer b;
  b.Append("world", 5);
  b.Prepend("hello ", 6);
  EXPECT_EQ(Contents(b), "hello world");
  char out[16] = {};
  EXPECT_EQ(b.Read(out, 6), 6u);
  EXPECT_STREQ(out, "hello ");
  EXPECT_EQ(b.Discard(2), 2u);
  EXPECT_EQ(Contents(b), "rld");
  // Prepend across a storage growth keeps the old data behind the new.
  std::string front(2000, 'f');
  // 2003 bytes no longer fit 1024, so the storage grows to 2048 before the old bytes shift.
  b.Prepend(front.data(), front.size());
  EXPECT_EQ(Contents(b), front + "rld");
}

TEST(KslBuffer, ReadIsCutToTheDataAndRefusesCountsAboveCapacity) {
  CKslBuffer b;
  b.Append("1234", 4);
  char out[16] = {};
  // 10 is above the size but within the capacity of 1024, so it is cut to 4 instead of refused.
  EXPECT_EQ(b.Read(out, 10), 4u);
  EXPECT_EQ(std::string(out, 4), "1234");
  EXPECT_EQ(b.GetSize(), 0u);

  b.Append("5678", 4);
  const int negative = -1;
  // Converted to size_t, -1 becomes the largest value, which exceeds the capacity.
  EXPECT_EQ(b.Read(out, static_cast<size_t>(negative)), 0u);
  EXPECT_EQ(b.Discard(static_cast<size_t>(-5)), 0u);
  // The smallest refused count; 1024 would have drained the four bytes.
  EXPECT_EQ(b.Read(out, 1025), 0u);  // above the capacity
  EXPECT_EQ(Contents(b), "5678");
}

}  // namespace
