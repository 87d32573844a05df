/*
 * Covers the engine object's general services: core settings, host events, creating and destroying
 * objects, action groups, the system note, resources and drop shadows. Most tests use a fixture
 * with a core, an object module and a receiver that records messages. Many facade calls only post
 * a command, which the module takes at its next update, so tests run a frame before checking the
 * result. The shadow pixel tests need no core and work on plain buffers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/canvas/canvas.h"
#include "engine/core/canvas/image_sprite.h"
#include "engine/core/gamecore/core_settings.h"
#include "engine/core/object/drop_shadow.h"
#include "engine/media/resource/resource_module.h"
#include "engine/media/resource/tests/resource_test_support.h"
#include "engine/tests/support/facade_fixture.h"
#include "engine/tests/support/test_images.h"

namespace {

using EngineObjectTest = FacadeTest;

// An engine object that was never added to a module must survive these calls. Reading a number
// gives -2 here, which differs from the -1 for a key the core does not know.
TEST_F(EngineObjectTest, SettingsWithoutACore) {
  CEngineObject loose;
  loose.SetIntValue(8, 5);
  loose.SetStringValue(22, "x");
  EXPECT_EQ(loose.GetIntValue(8), -2);
  EXPECT_EQ(loose.GetStringValue(22), nullptr);
  EXPECT_EQ(loose.GetObjectModule(), nullptr);
  EXPECT_EQ(loose.FindObjectByName("anything"), nullptr);
}

TEST_F(EngineObjectTest, SettingsOfTheCore) {
  EXPECT_EQ(facade_->GetIntValue(424242), -1);
  facade_->SetIntValue(424242, 9);
  EXPECT_EQ(core_.GetIntValue(424242), 9);
  // Two bytes outside ASCII must come back unchanged, so the string is not converted on the way.
  facade_->SetStringValue(424243, "\xC4\xE3");
  EXPECT_STREQ(facade_->GetStringValue(424243), "\xC4\xE3");
}

// An event is passed on only while target and message type are both set. The first call lacks a
// target and the last one a type, so the receiver ends up with a single message.
TEST_F(EngineObjectTest, HostEventsNeedBothHookSettings) {
  core_.SetIntValue(CORECFG_HOOK_TARGET, 0);
  core_.SetIntValue(CORECFG_HOOK_MESSAGE, 80000300);
  facade_->SendHostEvent(1, 2);
  EXPECT_TRUE(receiver_->received.empty());
  core_.SetIntValue(CORECFG_HOOK_TARGET, receiver_->GetId());
  facade_->PostHostEvent(3, 4);  // delivered at once, no frame needed
  ASSERT_EQ(receiver_->received.size(), 1u);
  EXPECT_EQ(receiver_->received[0].type, 80000300);
  EXPECT_EQ(receiver_->received[0].p1, 3);
  EXPECT_EQ(receiver_->received[0].p2, 4);
  core_.SetIntValue(CORECFG_HOOK_MESSAGE, 0);
  facade_->SendHostEvent(5, 6);
  EXPECT_EQ(receiver_->received.size(), 1u);
}

// Mode 0 removes the object within the call. Mode 1 hides it at once but leaves it findable until
// two updates have passed, so pointers to it stay usable for that time.
TEST_F(EngineObjectTest, DestroyNowOrAtTheNextTick) {
  TestObject* now = Add(0, 0, 1, 1);
  TestObject* later = Add(0, 0, 1, 1);
  // The ids are saved first, because the pointers must not be used once the objects are gone.
  const int now_id = now->GetId();
  const int later_id = later->GetId();
  facade_->DestroyObject(now, 0);
  EXPECT_EQ(facade_->FindObjectById(now_id), nullptr);
  facade_->DestroyObject(later, 1);
  EXPECT_FALSE(later->IsShown());
  EXPECT_EQ(facade_->FindObjectById(later_id), later);
  // The removal step runs at the next update and its removal is taken at the one after.
  Runs(1);
  EXPECT_EQ(facade_->FindObjectById(later_id), later);
  Runs(1);
  EXPECT_EQ(facade_->FindObjectById(later_id), nullptr);
  facade_->DestroyObject(nullptr, 0);
}

TEST_F(EngineObjectTest, ObjectsAreFoundByNameAndCreatedUnderTheCaller) {
  CCanvas* canvas = facade_->CreateCanvas(8, 4, kNoColorKey);
  ASSERT_NE(canvas, nullptr);
  canvas->SetName("board");
  EXPECT_EQ(facade_->FindObjectByName("board"), canvas);
  // Names are compared with case, so a different capital letter finds nothing.
  EXPECT_EQ(facade_->FindObjectByName("Board"), nullptr);
  EXPECT_EQ(canvas->GetSurfaceWidth(), 8);
  EXPECT_EQ(canvas->GetPixelAlpha(3, 3), 0);  // the key leaves it transparent
  EXPECT_NE(facade_->CreateEntity(), nullptr);
}

// Group and delay calls are queued, so the event count stays 0 until the first update. The delay
// of 60 ms sees elapsed times 0, 30 and 60, and its message arrives in run 3.
TEST_F(EngineObjectTest, GroupsAndStopsArePostedCommands) {
  const uint64_t group = facade_->BeginGroup();
  EXPECT_NE(group, 0u);
  const ObjectMessage done = Done(1);
  facade_->StartDelay(60, &done);
  EXPECT_NE(facade_->NextGroup(), group);
  facade_->EndGroup();
  EXPECT_EQ(module_->GetActiveEventCount(), 0);  // nothing taken before the next update
  Runs(1);
  EXPECT_EQ(module_->GetActiveEventCount(), 1);
  Runs(2);
  EXPECT_EQ(TakeArrivals(), "3:1");
}

TEST_F(EngineObjectTest, TheSystemNoteHasOneRefreshEvent) {
  facade_->ToggleSystemNote(1);
  // The second call must replace the refresh event of the first, or the count below would be 2.
  facade_->ToggleSystemNote(1);
  Runs(1);
  CEntity* note = facade_->FindObjectByName(CEngineObject::kSystemNoteName);
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(note->IsShown());
  EXPECT_EQ(note->GetLayer(), kTopMostLayer);
  EXPECT_EQ(module_->GetActiveEventCount(), 1);
  // The refresh draws red text onto the cleared canvas every second.
  auto* canvas = static_cast<CCanvas*>(note);
  // Forty frames pass the refresh interval of 1000 ms, so the text has been drawn at least once.
  Runs(40);
  int red = 0;
  for (int y = 0; y < 60; ++y) {
    // Counts pixels that are not transparent. The 60 rows take in the three lines of text, which
    // start at 0, 20 and 40.
    for (int x = 0; x < 100; ++x) red += canvas->GetPixelAlpha(x, y) != 0;
  }
  EXPECT_GT(red, 0);
  facade_->ToggleSystemNote(0);
  Runs(1);
  EXPECT_FALSE(note->IsShown());
  EXPECT_EQ(module_->GetActiveEventCount(), 0);
  // Hiding ends the refresh but keeps the object, so a later call finds the same note again.
  EXPECT_EQ(module_->FindObjectByName(CEngineObject::kSystemNoteName), note);
}

TEST_F(EngineObjectTest, ResourcesComeFromTheResourceModule) {
  auto* resources = new CResourceModule;
  ASSERT_EQ(core_.LoadModule(resources, 1, 0), LUMORA_RETURN_SUCCESS);
  const std::string image = MakePackageImage({{"hello.txt", "hi there"}});
  EXPECT_EQ(facade_->LoadResourcePackageMemory(image.data(), image.size()), 1);
  // A size of 0 is refused even though the pointer is valid.
  EXPECT_EQ(facade_->LoadResourcePackageMemory(image.data(), 0), 0);
  EXPECT_STREQ(facade_->GetResourceData("hello.text"), "hi there");
  EXPECT_EQ(facade_->GetResourceData("hello"), nullptr);  // the name is hashed as passed
  EXPECT_EQ(facade_->GetResourceData(nullptr), nullptr);
  EXPECT_EQ(facade_->LoadResourcePackage("no such package.lmr"), 0);
}

TEST(DropShadowPixelsTest, OneOpaquePixelSpreadsOverItsNeighbours) {
  ImageRecord record = ArgbImage(1, 1, {0xFF00FF00}, IMGREC_ALPHA);
  CImageView view;
  ImageInfo info;
  info.record = &record;
  info.width = 1;
  info.height = 1;
  view.SetImageInfo(info);
  const std::vector<uint8_t> pixels = MakeShadowPixels(view);
  // The shadow is one pixel larger than the image on each side, so 1 by 1 becomes 3 by 3, at four
  // bytes a pixel.
  ASSERT_EQ(pixels.size(), 3u * 3u * 4u);
  // Alpha 255 at the centre over 4 (corner), 6 (edge) and 9 pixels; colour stays black.
  const int expected[9] = {63, 42, 63, 42, 28, 42, 63, 42, 63};
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(pixels[size_t(i) * 4 + 3], expected[i]) << i;
    EXPECT_EQ(pixels[size_t(i) * 4], 0) << i;
  }
  FreeImageRecord(&record);
}

// The mean divides by the number of pixels really inside the window. Dividing by 9 everywhere
// would darken the edges, and the even plane of 90 would not come out unchanged.
TEST(DropShadowPixelsTest, BlurKeepsAnEvenPlaneAndMeansEachWindow) {
  std::vector<uint8_t> even(4 * 3 * 4, 90);
  BoxBlur3x3(even, 4, 3);
  EXPECT_EQ(even, std::vector<uint8_t>(4 * 3 * 4, 90));
  // One row: windows of two or three pixels.
  std::vector<uint8_t> row = {0, 0, 0, 10, 0, 0, 0, 20, 0, 0, 0, 31};
  BoxBlur3x3(row, 3, 1);
  EXPECT_EQ(row[3], 15);   // (10 + 20) / 2
  EXPECT_EQ(row[7], 20);   // (10 + 20 + 31) / 3
  EXPECT_EQ(row[11], 25);  // (20 + 31) / 2
}

// The 4 by 2 sprite centred on 50, 60 starts at 48, 59. The shadow is 6 by 4 and centred on 52,
// 62, so it starts at 49, 60 and sticks out to the right and below.
TEST_F(EngineObjectTest, TheShadowLiesBehindAndBelowTheSprite) {
  ImageRecord record = ArgbImage(4, 2, std::vector<uint32_t>(8, 0xFF000000), IMGREC_ALPHA);
  ImageInfo info;
  info.record = &record;
  info.width = 4;
  info.height = 2;
  CImageSprite* sprite = facade_->CreateSprite(info);
  sprite->SetPosition(50, 60);
  sprite->Show();
  CCanvas* shadow = facade_->CreateOutline(sprite);
  ASSERT_NE(shadow, nullptr);
  EXPECT_EQ(shadow->GetSurfaceWidth(), 6);
  EXPECT_EQ(shadow->GetSurfaceHeight(), 4);
  EXPECT_EQ(shadow->GetX(), 48 + 2 + 2);
  EXPECT_EQ(shadow->GetY(), 59 + 1 + 2);
  EXPECT_LT(shadow->GetZ(), sprite->GetZ());
  EXPECT_TRUE(shadow->IsShown());
  EXPECT_EQ(sprite->GetChildFlags(shadow->GetId()), LINK_STANDARD);
  // The window around 1, 1 covers nine pixels, of which four belong to the opaque sprite and five
  // to the empty border.
  EXPECT_EQ(shadow->GetPixelAlpha(1, 1), 255 * 4 / 9);
  sprite->MoveBy(10, 0);
  // The shadow is linked to the sprite as a child, so it follows the move of 10 from 52 to 62.
  EXPECT_EQ(shadow->GetX(), 62);

  // A stale image gives no shadow.
  record.id = 77;
  EXPECT_EQ(facade_->CreateShadow(sprite), nullptr);
  EXPECT_EQ(facade_->CreateShadow(nullptr), nullptr);
  // The sprite goes before the record is freed, because its image points at this local record.
  facade_->DestroyObject(sprite, 0);
  FreeImageRecord(&record);
}

}  // namespace
