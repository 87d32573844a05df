/*
 * Checks the UTF-8 bytes a copy leaves behind and the GBK text read back from them.
 */
#include "platform/input/clipboard.h"

#include <gtest/gtest.h>

namespace {

TEST(ClipboardTest, GbkTextIsKeptAsUtf8AndReadBackAsGbk) {
  ASSERT_TRUE(plat::SetClipboardText("复制 ok"));
  EXPECT_EQ(plat::GetClipboardUtf8(), std::string("\xE5\xA4\x8D\xE5\x88\xB6 ok"));
  EXPECT_EQ(plat::GetClipboardText(), std::string("复制 ok"));
}

TEST(ClipboardTest, AnEmptyClipboardHoldsNoText) {
  ASSERT_TRUE(plat::SetClipboardText(""));
  // Storing "" succeeds, yet reads back as nullopt.
  EXPECT_FALSE(plat::GetClipboardText().has_value());
}

}  // namespace
