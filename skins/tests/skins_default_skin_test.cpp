// The default skin as the build packed it: every image the core's scroll-bar settings name,
// with the frames the scroll bar and its arrow buttons show, and the button sounds.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/gamecore/core_settings.h"
#include "engine/core/gamecore/game_core.h"
#include "engine/media/paint/gdi_paint_module.h"
#include "engine/media/reskey/res_key.h"
#include "engine/media/resource/resource_module.h"
#include "platform/text/gbk.h"

namespace {

class DefaultSkin : public ::testing::Test {
 protected:
  // Each test gets its own core, with the resource module loaded first, then the paint module,
  // then the package. The fixture deletes nothing itself: UnloadAllModules in TearDown is its only
  // cleanup of the two modules made with new.
  void SetUp() override {
    core_.LoadDefaultSettings();
    resources_ = new CResourceModule;
    ASSERT_EQ(core_.LoadModule(resources_, 1, 1), LUMORA_RETURN_SUCCESS);
    paint_ = new CGdiPaintModule;
    ASSERT_EQ(core_.LoadModule(paint_, 1, 1), LUMORA_RETURN_SUCCESS);
    const std::filesystem::path package = std::filesystem::path(VEMO_SKIN_DIR) / "default.lmr";
    // The path is handed over in GBK, and the result is the number of resources taken in, so 0
    // fails as well.
    ASSERT_GT(resources_->LoadPackageFile(plat::Utf8ToGbk(package.string())), 0);
  }
  void TearDown() override { core_.UnloadAllModules(); }

  GameCore core_;
  CResourceModule* resources_ = nullptr;
  CGdiPaintModule* paint_ = nullptr;
};

TEST_F(DefaultSkin, TheScrollBarImagesOfTheCoreSettings) {
  struct Case {
    int key;
    int frames;
  };
  const Case cases[] = {
      {CORECFG_SCROLLBAR_VERT_BACK, 1},     {CORECFG_SCROLLBAR_VERT_BTN, 3},
      {CORECFG_SCROLLBAR_VERT_PATTERN, 1},  {CORECFG_SCROLLBAR_VERT_UP_BTN, 4},
      {CORECFG_SCROLLBAR_VERT_DOWN_BTN, 4}, {CORECFG_SCROLLBAR_HORZ_BACK, 1},
      {CORECFG_SCROLLBAR_HORZ_BTN, 3},      {CORECFG_SCROLLBAR_HORZ_PATTERN, 1},
      {CORECFG_SCROLLBAR_HORZ_LEFT_BTN, 4}, {CORECFG_SCROLLBAR_HORZ_RIGHT_BTN, 4},
  };
  for (const Case& c : cases) {
    const char* name = core_.GetStringValue(c.key);
    ASSERT_NE(name, nullptr) << c.key;
    const ImageInfo info = paint_->GetImageInfo(name, 0);
    ASSERT_NE(info.record, nullptr) << name;
    EXPECT_EQ(info.record->frame_count, c.frames) << name;
    // Relies on the vertical keys being numbered below CORECFG_SCROLLBAR_HORZ_BACK. The side
    // checked is the one across the bar: the width of a vertical image, the height of a horizontal
    // one.
    const bool vertical = c.key < CORECFG_SCROLLBAR_HORZ_BACK;
    EXPECT_EQ(vertical ? info.width : info.height, 16) << name << ": the bar's breadth";
  }
}

TEST_F(DefaultSkin, TheButtonSounds) {
  // Checks presence only: the key is made from the name with its extension, and the sounds are not
  // decoded.
  for (const char* name : {"SndTouchButton.sound", "SndHitButton.sound"}) {
    EXPECT_TRUE(resources_->Exists(MakeResKey(name))) << name;
  }
}

}  // namespace
