// The image sprite: its image, size, colour key and frame times.
#include <gtest/gtest.h>

#include "engine/core/canvas/image_sprite.h"
#include "engine/tests/support/scene_fixture.h"
#include "engine/tests/support/test_images.h"

namespace {

// Three 1 x 1 frames shown 10, 20 and 40 ms.
ImageRecord ThreeFrames() {
  // IMGREC_FRAME_TIMES goes together with the frame_times array, which needs one entry for each
  // frame.
  ImageRecord r = ArgbImage(1, 1, {0xFF000001, 0xFF000002, 0xFF000003}, IMGREC_ALPHA, 3);
  r.flags |= IMGREC_FRAME_TIMES;
  r.frame_times = std::make_unique<uint32_t[]>(3);
  r.frame_times[0] = 10;
  r.frame_times[1] = 20;
  r.frame_times[2] = 40;
  return r;
}

// The info only points to the record, so the record has to outlive the sprite that is given it;
// the tests declare it first for that reason.
ImageInfo InfoOf(ImageRecord& record, int w, int h) {
  ImageInfo info;
  info.record_id = 2;
  info.record = &record;
  info.width = w;
  info.height = h;
  return info;
}

// The time from one frame to another adds up the frames passed, the first included and the last
// not, and wraps round at the end. From 2 to 1 it is 40 + 10 = 50; from 0 to 7 it is two full
// rounds and frame 0, 2 * 70 + 10 = 150. An end of 3 is a full round, while equal ends give 0.
TEST(ImageSprite, FramesTime) {
  ImageRecord record = ThreeFrames();
  CImageSprite sprite;
  sprite.SetImage(InfoOf(record, 1, 1), 0);
  struct Case {
    int from, to;
    uint32_t ms;
  } cases[] = {
      {2, 1, 40 + 10}, {0, 3, 70},  {1, 1, 0},   {0, 2, 30},
      {2, 0, 40},      {0, 7, 150}, {-1, 0, 40}, {5, 4, 40 + 10},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sprite.GetFramesTime(c.from, c.to), c.ms) << c.from << " .. " << c.to;
  }
  EXPECT_EQ(sprite.GetTotalFrameTime(), 70u);
  // Frame 4 of 3 wraps to 1, and the call returns that frame's time.
  EXPECT_EQ(sprite.SetFrame(4), 20u);
  EXPECT_EQ(sprite.GetFrame(), 1);
  EXPECT_EQ(sprite.GetFrameCount(), 3);
  CImageSprite empty;
  EXPECT_EQ(empty.GetFramesTime(2, 1), 0u);
}

TEST(ImageSprite, ImageSizeAndColourKey) {
  ImageRecord record = ArgbImage(8, 6, std::vector<uint32_t>(48, 0xFF112233), IMGREC_ALPHA);
  CImageSprite sprite;
  EXPECT_EQ(sprite.GetKind(), CEntity::KIND_SPRITE);
  // The second argument decides whether the sprite takes the image's size; with 0 it keeps its
  // own, here still 0.
  sprite.SetImage(InfoOf(record, 8, 6), 0);
  EXPECT_EQ(sprite.GetWidth(), 0) << "no resize";
  sprite.SetImage(InfoOf(record, 8, 6), 1);
  EXPECT_EQ(sprite.GetWidth(), 8);
  EXPECT_EQ(sprite.GetHeight(), 6);
  sprite.SetColorKey(0x50FF0000);
  // The sprite passes its key on to its view, the same object that GetImage returns for drawing.
  EXPECT_EQ(sprite.GetView().GetViewColorKey(), 0x50FF0000);
  EXPECT_EQ(sprite.GetImage(), &sprite.GetView());
}

TEST_F(SceneTest, CreateSpriteMakesASpriteOfTheImagesSize) {
  ImageRecord record = ArgbImage(8, 6, std::vector<uint32_t>(48, 0xFF112233), IMGREC_ALPHA);
  CImageSprite* sprite = module_->CreateSprite(InfoOf(record, 8, 6), nullptr);
  EXPECT_EQ(sprite->GetId(), 1);
  EXPECT_EQ(sprite->GetWidth(), 8);
  EXPECT_EQ(sprite->GetHeight(), 6);
  EXPECT_EQ(module_->FindObject(1), sprite);
  sprite->SetPosition(100, 100);
  sprite->Show();
  sprite->Redraw();
  Frame();
  // The batch holds the address of the sprite's view, so this compares identity and not image
  // content.
  EXPECT_EQ(LastBatchImages(), (std::vector<const CDrawable*>{sprite->GetImage()}));
}

}  // namespace
