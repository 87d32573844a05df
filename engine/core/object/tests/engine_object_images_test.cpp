/*
 * Takes an engine object through looking up, unloading, saving and drawing images, and through the
 * life of the system board. The fixture loads the object module into the core, adds the facade to
 * that module and then sets a small screen. Tests register an image under a name and fetch it as
 * an ImageInfo, whose record pointer is null when the lookup failed. Time passes only when a test
 * runs frames, so the fade and the hide of the board can be counted in runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/object/engine_object.h"
#include "engine/core/objmod/object_module.h"
#include "engine/core/util/engine_util.h"
#include "engine/media/image/pps_codec.h"
#include "engine/tests/support/paint_fixture.h"

namespace {

// The object module and an engine object over the resource and GDI paint modules.
class EngineObjectImagesTest : public PaintFixture {
 protected:
  EngineObjectImagesTest() {
    objects_ = new CObjectModule;
    EXPECT_EQ(core_.LoadModule(objects_, 1, 0), LUMORA_RETURN_SUCCESS);
    facade_ = new CEngineObject;
    objects_->AddObject(facade_, nullptr);
    // With 20 by 10 pixels the background has indices 0 to 199, which the drawing test relies on.
    paint_->Resize(20, 10);
    // The run log has to be open before a test looks up a missing image, since the test reads the
    // error line back from it.
    StartRunLog();
  }

  // Frames one action interval apart.
  void Runs(int n) {
    for (int i = 0; i < n; ++i) Frame(CEngineObject::kMinInterval);
  }

  CObjectModule* objects_ = nullptr;
  CEngineObject* facade_ = nullptr;
};

TEST_F(EngineObjectImagesTest, ImagesByNameAndTheLineForAMissingOne) {
  AddImage("bg", 6, 4, 0xFF102030);
  ImageInfo out;
  const ImageInfo info = facade_->GetImageInfo(&out, "bg", 0);
  ASSERT_NE(info.record, nullptr);
  EXPECT_EQ(out.record, info.record);
  EXPECT_EQ(info.width, 6);
  EXPECT_EQ(info.height, 4);

  const ImageInfo missing = facade_->GetImageInfo(&out, "nothing_here", 0);
  EXPECT_EQ(missing.record, nullptr);
  // The same ImageInfo held a width of 6 after the first lookup, so 0 shows that a failed lookup
  // clears it.
  EXPECT_EQ(out.width, 0);
  EXPECT_NE(dir_.Read(kRunLogName).find("res \"nothing_here\" does not exists!"),
            std::string::npos);
}

TEST_F(EngineObjectImagesTest, UnloadingWithTheResourceForgetsTheImage) {
  AddImageFile("keep", 2, 2, 0xFF000000);  // a file can be read again
  AddImage("drop", 2, 2, 0xFF000000);
  const int first_id = facade_->GetImageInfo(nullptr, "keep", 0).record_id;
  facade_->GetImageInfo(nullptr, "drop", 0);
  EXPECT_EQ(facade_->UnloadImage("keep", 0), 1);
  // The second argument 1 drops the resource along with the decoded image, so the later lookup
  // finds nothing. With 0, as for the other image, only the decoded copy goes.
  EXPECT_EQ(facade_->UnloadImage("drop", 1), 1);
  const ImageInfo again = facade_->GetImageInfo(nullptr, "keep", 0);
  ASSERT_NE(again.record, nullptr);
  EXPECT_NE(again.record_id, first_id);  // decoded anew
  EXPECT_EQ(facade_->GetImageInfo(nullptr, "drop", 0).record, nullptr);
}

// Writes an image to a file and decodes that file again. A missing image, an overlong path and a
// folder that does not exist each return 0, and the missing image leaves no file behind.
TEST_F(EngineObjectImagesTest, SavedImagesDecodeBack) {
  AddImage("card", 5, 3, 0x80FF0000);
  const std::string path = dir_.Dir() + "card.pps";
  ASSERT_EQ(facade_->SaveImageFile("card", path.c_str()), 1);
  const std::string bytes = dir_.Read("card.pps");
  ImageRecord decoded;
  EXPECT_NE(DecodePpsImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &decoded),
            0u);
  EXPECT_EQ(decoded.frame_width, 5);
  EXPECT_EQ(decoded.frame_height, 3);
  FreeImageRecord(&decoded);

  EXPECT_EQ(facade_->SaveImageFile("absent", (dir_.Dir() + "absent.pps").c_str()), 0);
  EXPECT_FALSE(dir_.Exists("absent.pps"));
  const std::string long_path = dir_.Dir() + std::string(260, 'p');
  EXPECT_EQ(facade_->SaveImageFile("card", long_path.c_str()), 0);
  EXPECT_EQ(facade_->SaveImageFile("card", (dir_.Dir() + "no/such/folder.pps").c_str()), 0);
}

TEST_F(EngineObjectImagesTest, DrawingOntoTheBackgroundFillsTheScreenForSizeZero) {
  EXPECT_EQ(facade_->GetScreenWidth(), 20);
  EXPECT_EQ(facade_->GetScreenHeight(), 10);
  // The argument carries red in its lowest byte, while the background pixels carry it in bits 16
  // to 23, hence 0xFF0000 below.
  facade_->ClearScreen(0x000000FF);  // red
  EXPECT_EQ(paint_->GetBackgroundPixels()[0] & 0xFFFFFF, 0xFF0000u);
  AddImage("blue", 2, 2, 0xFF0000FF);
  const ImageInfo blue = facade_->GetImageInfo(nullptr, "blue", 0);
  EXPECT_EQ(facade_->DrawImage(blue, 0, 0, 0, -1, 0), 1);
  // The image is only 2 by 2, so blue at index 9, the middle of the first row, and at 199, the
  // last pixel, shows that it was stretched over the screen.
  for (int i : {0, 9, 199}) EXPECT_EQ(paint_->GetBackgroundPixels()[i] & 0xFFFFFF, 0xFFu) << i;
}

TEST_F(EngineObjectImagesTest, TheSystemBoardIsOneObjectThatHidesItselfWhenTold) {
  paint_->Resize(800, 600);
  facade_->ShowSystemBoard("\xCF\xB5\xCD\xB3\xCF\xFB\xCF\xA2 hello", 0);
  CEntity* board = facade_->FindSystemBoard();
  ASSERT_NE(board, nullptr);
  // The fade needs eleven runs to reach 1.0 and one more to finish, so twelve are just enough.
  Runs(12);
  EXPECT_TRUE(board->IsShown());
  EXPECT_EQ(board->GetAlpha(), 1.0);
  // The text is 14 bytes long: 14 * 15 / 2 = 105, plus 20 for the margins, makes 125.
  EXPECT_EQ(board->GetWidth(), 14 * 15 / 2 + 20);
  EXPECT_EQ(board->GetX(), 400);
  EXPECT_EQ(board->GetY(), 300);
  Runs(100);
  EXPECT_TRUE(board->IsShown());  // seconds 0: never hidden

  facade_->ShowSystemBoard("again", 1);
  EXPECT_EQ(facade_->FindSystemBoard(), board);
  EXPECT_EQ(board->GetAlpha(), 0.0);
  EXPECT_EQ(board->GetWidth(), 5 * 15 / 2 + 20);
  Runs(30);
  EXPECT_TRUE(board->IsShown());
  Runs(5);
  EXPECT_FALSE(board->IsShown());  // after 1000 ms

  // A new call stops the hide of an earlier one.
  facade_->ShowSystemBoard(nullptr, 1);
  Runs(20);
  facade_->ShowSystemBoard(nullptr, 0);
  Runs(40);
  EXPECT_TRUE(board->IsShown());
  facade_->HideSystemBoard();
  EXPECT_FALSE(board->IsShown());
}

}  // namespace
