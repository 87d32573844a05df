// The skin settings beside the packages as the build left them: every colour key and every
// file key the frame reads is set in skins/skin.ini, each colour as three numbers, and each
// file it names is there and decodes.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "frame/app/skin_keys.h"
#include "frame/comm/comm_wait_dlg.h"
#include "frame/comm/wait_box_state.h"
#include "platform/ini/ini.h"
#include "platform/text/gbk.h"

namespace {

std::string SkinIni() {
  return plat::Utf8ToGbk((std::filesystem::path(VEMO_SKIN_DIR) / "skin.ini").string());
}

TEST(FrameSkinSettings, EveryColourIsSetAsThreeNumbers) {
  ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(VEMO_SKIN_DIR) / "skin.ini"));
  for (const SkinColorKey& colour : kAllSkinColors) {
    SCOPED_TRACE(colour.key);
    const std::string text =
        plat::GetPrivateProfileString(kSkinColorSection, colour.key, "", SkinIni());
    std::istringstream numbers(text);
    int r = -1, g = -1, b = -1;
    ASSERT_TRUE(numbers >> r >> g >> b) << "\"" << text << "\"";
    EXPECT_TRUE(r >= 0 && r < 256 && g >= 0 && g < 256 && b >= 0 && b < 256) << text;
    // The skin gives the defaults: the build's look is the one the code falls back to.
    EXPECT_EQ(ParseColorString(text, ~0u), colour.default_value);
  }
}

TEST(FrameSkinSettings, EveryFileIsBesideTheSettingsAndDecodes) {
  for (const char* key : kAllSkinFileKeys) {
    SCOPED_TRACE(key);
    const std::string name = plat::GetPrivateProfileString(kSkinBitmapSection, key, "", SkinIni());
    ASSERT_FALSE(name.empty());
    const std::filesystem::path file = std::filesystem::path(VEMO_SKIN_DIR) / plat::GbkToUtf8(name);
    ASSERT_TRUE(std::filesystem::is_regular_file(file)) << file;
    const std::shared_ptr<const WaitBoxPicture> picture =
        LoadWaitBoxPicture(plat::Utf8ToGbk(file.string()));
    ASSERT_NE(picture, nullptr);
    if (std::string(key) == kCommDialogBitmapKey) {  // the wait box's size
      EXPECT_EQ(picture->width, 311);
      EXPECT_EQ(picture->height, 68);
    }
  }
}

}  // namespace
