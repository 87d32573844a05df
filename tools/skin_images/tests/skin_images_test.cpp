// The drawn skin images: each decodes through the engine's road into the record its kind
// promises, and every drawing gives the same bytes.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/util/engine_util.h"
#include "engine/media/image/decode_image.h"
#include "engine/media/reskey/res_key.h"
#include "platform/tests/support/temp_program_dir.h"
#include "tools/skin_images/skin_images.h"

namespace {

struct Expected {
  const char* file;
  uint32_t flags;
  uint16_t frames;
};

const Expected kTestSkin[] = {
    {"card.png", IMGREC_ALPHA, 1},
    {"chip.png", IMGREC_PALETTE | IMGREC_TRANSPARENT_COLOR, 1},
    {"spinner.gif", IMGREC_PALETTE | IMGREC_TRANSPARENT_COLOR | IMGREC_FRAME_TIMES, 4},
    {"felt.jpg", 0, 1},
    {"glow.pps", IMGREC_ALPHA | IMGREC_FRAME_TIMES | IMGREC_HOT_SPOT, 3},
    {"mark.pps", IMGREC_PALETTE | IMGREC_TRANSPARENT_COLOR, 1},
};

TEST(SkinImages, TheTestSkinsImagesDecodeAsTheirKinds) {
  const std::vector<SkinImage> images = DrawSkinImages("test");
  ASSERT_EQ(images.size(), std::size(kTestSkin));
  for (size_t i = 0; i < images.size(); ++i) {
    const Expected& e = kTestSkin[i];
    SCOPED_TRACE(e.file);
    ASSERT_EQ(images[i].file, e.file);
    ImageRecord r;
    ASSERT_GT(DecodeImage(images[i].bytes.data(), images[i].bytes.size(),
                          HashExtension(GetFileExtLower(e.file)), &r),
              0);
    EXPECT_EQ(r.flags, e.flags);
    EXPECT_EQ(r.frame_count, e.frames);
    EXPECT_TRUE(IsImageRecordConsistent(r));
  }
}

TEST(SkinImages, EveryDrawingGivesTheSameBytes) {
  for (const char* skin : {"test", "default"}) {
    const std::vector<SkinImage> a = DrawSkinImages(skin);
    const std::vector<SkinImage> b = DrawSkinImages(skin);
    ASSERT_FALSE(a.empty()) << skin;
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].bytes, b[i].bytes) << a[i].file;
  }
  EXPECT_TRUE(DrawSkinImages("nothing_drawn").empty());
}

TEST(SkinImages, WritesEveryImageIntoTheFolder) {
  testsupport::TempProgramDir dir;
  std::string error;
  ASSERT_TRUE(WriteSkinImages("test", dir.Dir() + "drawn/test", &error)) << error;
  for (const SkinImage& image : DrawSkinImages("test")) {
    EXPECT_EQ(dir.Read("drawn/test/" + image.file),
              std::string(image.bytes.begin(), image.bytes.end()));
  }
  dir.Write("blocked", "a file where the folder would be");
  EXPECT_FALSE(WriteSkinImages("test", dir.Dir() + "blocked/test", &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
