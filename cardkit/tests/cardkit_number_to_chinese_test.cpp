// Chinese numerals of the round headers, against GBK literals.
#include <gtest/gtest.h>

#include "cardkit/number_to_chinese.h"

TEST(NumberToChineseTest, ValueTable) {
  struct Case {
    int n;
    const char* text;
  };
  for (const Case& c : {Case{-1, "N"},
                        {0, "零"},
                        {1, "一"},
                        {9, "九"},
                        {10, "十"},
                        {11, "十一"},
                        {15, "十五"},
                        {19, "十九"},
                        {20, "二十"},
                        {21, "N"},
                        {-20, "N"}}) {
    EXPECT_EQ(NumberToChinese(c.n), c.text) << c.n;
  }
  // The literals are GBK bytes: "十" is CA AE.
  EXPECT_EQ(NumberToChinese(10), "\xCA\xAE");
}
