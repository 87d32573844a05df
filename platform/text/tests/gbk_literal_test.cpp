// Narrow literals must be compiled to GBK bytes (-fexec-charset=GBK).
#include <gtest/gtest.h>

#include <cstring>

// Two characters of two bytes each plus the terminator make five bytes; the size check must pass
// before memcmp reads that many.
TEST(GbkLiteral, NarrowLiteralIsGbk) {
  const char text[] = "错误";
  const unsigned char expected[] = {0xB4, 0xED, 0xCE, 0xF3, 0x00};
  ASSERT_EQ(sizeof(text), sizeof(expected));
  EXPECT_EQ(0, std::memcmp(text, expected, sizeof(expected)));
}

// The u8 prefix fixes the encoding regardless of the charset flag.
TEST(GbkLiteral, Utf8LiteralStaysUtf8) {
  const char8_t text[] = u8"错";
  const unsigned char expected[] = {0xE9, 0x94, 0x99, 0x00};
  ASSERT_EQ(sizeof(text), sizeof(expected));
  EXPECT_EQ(0, std::memcmp(text, expected, sizeof(expected)));
}
