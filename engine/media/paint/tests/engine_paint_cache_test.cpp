// The paint module's image cache, lookups, stale-view refresh, sprite geometry and meter.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/gamecore/core_settings.h"
#include "engine/core/image/image_view.h"
#include "engine/core/objmod/render_batch.h"
#include "engine/media/paint/fps_meter.h"
#include "engine/tests/support/paint_fixture.h"

namespace {

// Gives each frame of a test image its own pixel value, so a test can tell from one pixel which
// frame it is reading.
class PaintCacheTest : public PaintFixture {
 protected:
  // A 32-bit record of frames stacked top to bottom, frame f all of colour f + 1.
  static ImageRecord FramedRecord(int w, int h, int frames) {
    ImageRecord r;
    r.frame_width = static_cast<uint16_t>(w);
    r.frame_height = static_cast<uint16_t>(h);
    r.frame_count = static_cast<uint16_t>(frames);
    r.pixel_bytes = static_cast<uint32_t>(w * h * frames * 4);
    r.pixels = std::make_unique<uint8_t[]>(r.pixel_bytes);
    for (uint32_t i = 0; i < r.pixel_bytes / 4; ++i) {
      // Frames are stacked, so dividing by the pixels of one frame gives the frame number: with 2
      // x 2 frames, pixels 8 to 11 belong to frame 2 and get the value 3.
      const uint32_t c = i / (w * h) + 1;
      std::memcpy(&r.pixels[i * 4], &c, 4);
    }
    return r;
  }
};

TEST_F(PaintCacheTest, AnImageIsDecodedOnceAndNumberedFromTwo) {
  AddImage("bg", 6, 4, 0xFF112233);
  AddImage("btn", 3, 2, 0xFF445566);
  const ImageInfo bg = paint_->GetImageInfo("bg", 0);
  ASSERT_NE(bg.record, nullptr);
  EXPECT_EQ(bg.record_id, 2);
  EXPECT_EQ(bg.width, 6);
  EXPECT_EQ(bg.height, 4);
  EXPECT_EQ(bg.color_key, static_cast<int>(kNoColorKey));
  EXPECT_EQ(bg.key, MakeResKey("bg.imge"));
  EXPECT_EQ(paint_->GetImageInfo("btn", 0).record_id, 3);
  const ImageInfo again = paint_->GetImageInfo("bg", 0);
  EXPECT_EQ(again.record, bg.record) << "served from the cache";
  EXPECT_EQ(again.record_id, 2);
  // The serial is the last id handed out, so it stays at 3 because the repeated lookup of "bg"
  // used up no new id.
  EXPECT_EQ(paint_->GetImageSerial(), 3);
  EXPECT_EQ(paint_->GetCachedImageCount(), 2u);
  EXPECT_EQ(resources_->GetEntry(MakeResKey("bg.imge")), nullptr)
      << "a memory entry's bytes are released after its decode";
}

TEST_F(PaintCacheTest, UnknownOrOverlongNamesGiveAnEmptyInfo) {
  AddImage(std::string(254, 'a'), 2, 2, 0xFF000000);
  EXPECT_NE(paint_->GetImageInfo(std::string(254, 'a'), 0).record, nullptr) << "254 bytes fit";
  // Frame 3 is asked for on purpose: the info must come back with frame 0, not with the requested
  // number. The name of 255 bytes is one past the longest that fits.
  for (const std::string& name : {std::string("missing"), std::string(255, 'a')}) {
    const ImageInfo info = paint_->GetImageInfo(name, 3);
    EXPECT_EQ(info.record, nullptr);
    EXPECT_EQ(info.record_id, 0);
    EXPECT_EQ(info.frame, 0);
    EXPECT_EQ(info.color_key, 0);
  }
  EXPECT_EQ(paint_->GetImage("missing.imge"), nullptr);
}

TEST_F(PaintCacheTest, FramesWrapIntoTheFrameCount) {
  ImageRecord record = FramedRecord(2, 2, 3);
  ImageInfo source;
  source.record = &record;
  ASSERT_EQ(paint_->AddImageByName(&source, "anim"), 1);
  FreeImageRecord(&record);  // the cache holds its own copy
  // The expected values follow the C++ remainder, which takes the sign of the dividend: 7 % 3 is
  // 1, but -4 % 3 is -1. A negative request is therefore not wrapped to a frame from the end.
  const struct {
    int frame, expected;
  } cases[] = {{0, 0}, {2, 2}, {3, 0}, {7, 1}, {-1, -1}, {-4, -1}};
  for (const auto& c : cases) {
    EXPECT_EQ(paint_->GetImageInfo("anim", c.frame).frame, c.expected) << c.frame;
  }
  const ImageInfo info = paint_->GetImageInfo("anim", 2);
  uint32_t pixel = 0;
  // The offset is frame 2 times 2 x 2 pixels times 4 bytes, which is byte 32, the first pixel of
  // the third frame.
  std::memcpy(&pixel, &info.record->pixels[2 * 2 * 2 * 4], 4);
  EXPECT_EQ(pixel, 3u) << "the copy has the pixels";
}

TEST_F(PaintCacheTest, AddingAKeyThatIsCachedKeepsTheCachedRecord) {
  AddImage("bg", 6, 4, 0xFF112233);
  ImageRecord* cached = paint_->GetImage("bg.imge");
  ASSERT_NE(cached, nullptr);
  // The size differs from the cached 6 x 4 image, so the width check below would show it if the
  // refused record had replaced the cached one.
  ImageRecord other = FramedRecord(9, 9, 1);
  EXPECT_EQ(paint_->AddImage(MakeResKey("bg.imge"), &other), 0);
  EXPECT_EQ(other.pixels, nullptr) << "the refused record's buffers are freed";
  EXPECT_EQ(paint_->GetImage("bg.imge"), cached);
  EXPECT_EQ(cached->frame_width, 6);
  EXPECT_EQ(cached->id, 2u);
}

TEST_F(PaintCacheTest, ARemovedImageDecodesAgainWithANewId) {
  // The image has to come from a file here, because a memory entry is released after its first
  // decode and could not be decoded a second time.
  AddImageFile("face", 4, 4, 0xFF00FF00);
  const ImageInfo first = paint_->GetImageInfo("face", 0);
  ASSERT_EQ(first.record_id, 2);
  paint_->RemoveImage("face");
  // Removing a name that was never cached must have no effect.
  paint_->RemoveImage("never-cached");
  EXPECT_EQ(paint_->GetCachedImageCount(), 0u);
  const ImageInfo second = paint_->GetImageInfo("face", 0);
  ASSERT_NE(second.record, nullptr);
  EXPECT_EQ(second.record_id, 3);
}

TEST_F(PaintCacheTest, AMemoryImageIsGoneOnceRemoved) {
  AddImage("once", 4, 4, 0xFF00FF00);
  ASSERT_NE(paint_->GetImageInfo("once", 0).record, nullptr);
  paint_->RemoveImage("once");
  EXPECT_EQ(paint_->GetImageInfo("once", 0).record, nullptr);
}

TEST_F(PaintCacheTest, AStaleViewIsRefreshedAtMostOnceASecond) {
  AddImageFile("face", 4, 4, 0xFF00FF00);
  Frame(1000);  // engine time 1000: a second after the views' first stamp (0)
  CImageView view;
  view.SetImageInfo(paint_->GetImageInfo("face", 0));
  ASSERT_TRUE(view.IsValid());
  paint_->RemoveImage("face");
  // The view still points at the record that was removed, and it notices this only by comparing
  // ids.
  EXPECT_FALSE(view.IsValid()) << "the freed record reads id 0";

  EXPECT_EQ(paint_->RefreshObjectImage(&view), 1);
  ASSERT_NE(view.GetImageRecord(), nullptr);
  // The new record has id 3 while the view goes on holding id 2, so the view still counts as stale
  // after a successful refresh. The later steps of this test depend on that.
  EXPECT_EQ(view.GetImageRecord()->id, 3u);
  EXPECT_EQ(view.GetImageId(), 2) << "the view's own id is not renewed";
  EXPECT_EQ(view.GetRefreshTime(), paint_->GetLastTickTime());

  paint_->RemoveImage("face");
  Frame(500);
  EXPECT_EQ(paint_->RefreshObjectImage(&view), 0) << "within the second";
  // An empty cache shows that the refused refresh did not decode the image behind the scenes.
  EXPECT_EQ(paint_->GetCachedImageCount(), 0u);
  // Together with the 500 before it, this makes the full 1000 since the last refresh, so the next
  // attempt is let through.
  Frame(500);
  EXPECT_EQ(paint_->RefreshObjectImage(&view), 1);

  // Nothing is removed this time. The view is looked up again only because its own id is out of
  // date, and the record is still in the cache.
  Frame(1000);
  EXPECT_EQ(paint_->RefreshObjectImage(&view), 0) << "found in the cache: repointed, answer 0";
  EXPECT_EQ(view.GetImageRecord(), paint_->GetImage("face.imge"));

  // A view that was never given an image has nothing to look up, so the answer is 0.
  CImageView none;
  EXPECT_EQ(paint_->RefreshObjectImage(&none), 0);
}

TEST_F(PaintCacheTest, SpriteTransformMovesViewPositionsToTheSurface) {
  // The odd width checks the rounding of the surface centre: 801 / 2 is 400 in whole numbers,
  // which cancels the batch's view centre of 400 exactly.
  paint_->Resize(801, 600);
  auto* batch = new RenderBatch(400, 300, nullptr);
  // The batch has no rectangles and no items. It is sent only so that the module knows the view
  // centre (400, 300) before the transform is asked for.
  core_.SendMessage(MODULE_ID_PAINT, MODMSG_PAINT_RENDER_BATCH, reinterpret_cast<intptr_t>(batch),
                    0);
  DrawItem item;
  item.state.x = 100.7;
  item.state.y = -50.5;
  item.state.width = 30;
  item.state.height = 40;
  item.state.angle = 12.5;
  item.state.flags = ENT_CLIPPED;
  item.state.clip = RECT{1, 2, 3, 4};
  const BlitTransform t = paint_->GetSpriteTransform(item);
  EXPECT_EQ(t.center_x, 100);  // 100.7 - 400 + 400
  EXPECT_EQ(t.center_y, -50);  // -50.5 - 300 + 300, toward zero
  EXPECT_EQ(t.position_x, 100);
  EXPECT_EQ(t.position_y, -50);
  EXPECT_EQ(t.width, 30);
  EXPECT_EQ(t.height, 40);
  // The radius is half the diagonal: the square root of 30 * 30 + 40 * 40 is 50, and half of that
  // is 25.
  EXPECT_EQ(t.radius, 25);
  EXPECT_DOUBLE_EQ(t.angle, 12.5);
  EXPECT_EQ(t.flags, static_cast<uint32_t>(ENT_CLIPPED));
  EXPECT_EQ(t.clip.right, 3);
  item.state.width = 0;
  // Without a width the radius is 0, although half of the remaining height would be 20.
  EXPECT_EQ(paint_->GetSpriteTransform(item).radius, 0);
}

TEST_F(PaintCacheTest, InitNeedsTheResourceModuleAndSetsTheGdiSetting) {
  EXPECT_EQ(core_.GetIntValue(CORECFG_GDI_PAINT), 1);
  EXPECT_NE(dir_.Read("GameRun.log").find("GDI PaintModule Load!"), std::string::npos);

  // This core has no resource module, so loading the paint module has to fail.
  GameCore bare;
  EXPECT_EQ(bare.LoadModule(new CGdiPaintModule, 1, 1), LUMORA_RETURN_MODULE_INITIAL_FAILD);
  EXPECT_EQ(bare.GetIntValue(CORECFG_GDI_PAINT), 1) << "set whatever Init answers";
}

TEST_F(PaintCacheTest, UnloadingFreesEveryCachedImage) {
  AddImage("a", 2, 2, 0xFF000000);
  AddImage("b", 2, 2, 0xFF000000);
  paint_->GetImage("a.imge");
  paint_->GetImage("b.imge");
  EXPECT_EQ(core_.UnloadModule(MODULE_ID_PAINT), LUMORA_RETURN_SUCCESS);  // leaks show in ASan
}

TEST(FpsMeter, AveragesTheFirst99RatesThenRunsExponentially) {
  FpsMeter meter;
  EXPECT_EQ(meter.GetFps(), 0.0);
  uint32_t now = 0;
  // The first step passes 10, not 0, so all 99 intervals are 10 ms long and each adds a rate of
  // 100, for a sum of 9900.
  for (int i = 0; i < 99; ++i) meter.Step(now += 10);
  EXPECT_DOUBLE_EQ(meter.GetFps(), 100.0);
  meter.Step(now += 20);
  // An interval of 20 ms is a rate of 50. The sum gives up a hundredth of itself, 99, before the
  // new rate is added: 9851 * 0.01 is 98.51.
  EXPECT_DOUBLE_EQ(meter.GetFps(), (9900.0 - 99.0 + 50.0) * 0.01);
  FpsMeter same;
  // The meter starts at time 0, so this step has an interval of zero, and a fixed rate stands in
  // for the division.
  same.Step(0);
  EXPECT_DOUBLE_EQ(same.GetFps(), 999.99) << "two updates at one tick time";
}

}  // namespace
