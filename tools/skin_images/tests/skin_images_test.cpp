// The drawn skin images: each decodes through the engine's road into the record its kind
// promises, and every drawing gives the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/util/engine_util.h"
#include "engine/media/image/decode_image.h"
#include "engine/media/reskey/res_key.h"
#include "platform/tests/support/temp_program_dir.h"
#include "platform/image/image_files.h"
#include "tools/skin_images/bmp_writer.h"
#include "tools/skin_images/loose_images.h"
#include "tools/skin_images/program_icon.h"
#include "tools/skin_images/replay_icon_images.h"
#include "tools/skin_images/skin_images.h"

namespace {

// What one file must decode to: its name, the exact set of record flags and the number of frames.
struct Expected {
  const char* file;
  uint32_t flags;
  uint16_t frames;
};

// In the order DrawSkinImages("test") returns them, because the test pairs the two lists by index.
// A new test image needs its row at the same place.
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
  // Stops here on a different count, so that the loop can't index past the table.
  ASSERT_EQ(images.size(), std::size(kTestSkin));
  for (size_t i = 0; i < images.size(); ++i) {
    const Expected& e = kTestSkin[i];
    SCOPED_TRACE(e.file);
    ASSERT_EQ(images[i].file, e.file);
    ImageRecord r;
    // The extension's hash tells DecodeImage which format to read; a result of 0 or less counts as
    // failure.
    ASSERT_GT(DecodeImage(images[i].bytes.data(), images[i].bytes.size(),
                          HashExtension(GetFileExtLower(e.file)), &r),
              0);
    // The whole flag word is compared, so an extra flag fails as much as a missing one.
    EXPECT_EQ(r.flags, e.flags);
    EXPECT_EQ(r.frame_count, e.frames);
    EXPECT_TRUE(IsImageRecordConsistent(r));
  }
}

// Draws each skin twice in the same run and compares the files pair by pair, byte for byte.
TEST(SkinImages, EveryDrawingGivesTheSameBytes) {
  for (const char* skin :
       {"test", "default", "frame", "characters", "loose", "program", "replay-icon"}) {
    const std::vector<SkinImage> a = DrawSkinImages(skin);
    const std::vector<SkinImage> b = DrawSkinImages(skin);
    // An empty list would pass the loop below without comparing anything.
    ASSERT_FALSE(a.empty()) << skin;
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].bytes, b[i].bytes) << a[i].file;
  }
  // A name with no drawings gives an empty list.
  EXPECT_TRUE(DrawSkinImages("nothing_drawn").empty());
}

TEST(SkinImages, TheFrameSkinsStripsHaveTheFramesTheirUsersStepThrough) {
  const struct {
    const char* name;
    uint16_t frames;
  } kStrips[] = {{"btnFrameClose", 4},    {"btnFrameMax", 4},
                 {"btnFrameFit", 4},      {"btnFrameMin", 4},
                 {"btnSet2", 4},          {"btnHelp2", 4},
                 {"btnShop2", 4},         {"箭头右", 2},
                 {"箭头左", 2},           {"PlayerBoardSmall", 6},
                 {"Frame_Top", 1},        {"bit_playerdetail", 1},
                 {"bit_Duan", 9},         {"btn_redcrossEx", 4},
                 {"btn_buycharacter", 4}, {"animation_autoplaying", 8}};
  const std::vector<SkinImage> images = DrawSkinImages("frame");
  for (const auto& strip : kStrips) {
    SCOPED_TRACE(strip.name);
    // Looked up by name, so the order of the drawings is free and pictures without a row here are
    // allowed.
    const auto image = std::find_if(images.begin(), images.end(), [&](const SkinImage& i) {
      return i.file == std::string(strip.name) + ".pps";
    });
    ASSERT_NE(image, images.end());
    ImageRecord r;
    ASSERT_GT(DecodeImage(image->bytes.data(), image->bytes.size(),
                          HashExtension(GetFileExtLower(image->file)), &r),
              0);
    EXPECT_EQ(r.frame_count, strip.frames);
    // Only the alpha bit is required; other flags may be set beside it.
    EXPECT_EQ(r.flags & IMGREC_ALPHA, IMGREC_ALPHA);
    EXPECT_TRUE(IsImageRecordConsistent(r));
  }
}

TEST(SkinImages, EachCharacterHasItsThreePicturesAtTheirSizes) {
  const std::vector<SkinImage> images = DrawSkinImages("characters");
  ASSERT_EQ(images.size(), 12u);
  for (const SkinImage& image : images) {
    SCOPED_TRACE(image.file);
    // The expected size is read from the file name, a folder, a slash, then width x height: after
    // the slash "30x40" gives 30 and 40, as stoi stops at the first character that is no digit.
    // The search for 'x' starts at the front of the name, so a folder name with an 'x' in it would
    // break the height.
    const size_t slash = image.file.find('/'), x = image.file.find('x');
    const int width = std::stoi(image.file.substr(slash + 1)),
              height = std::stoi(image.file.substr(x + 1));
    plat::Picture picture;
    ASSERT_TRUE(plat::DecodePng(image.bytes.data(), image.bytes.size(), &picture));
    EXPECT_EQ(picture.width, width);
    EXPECT_EQ(picture.height, height);
    EXPECT_TRUE(picture.alpha);
  }
}

TEST(SkinImages, WritesEveryImageIntoTheFolder) {
  testsupport::TempProgramDir dir;
  std::string error;
  // Typed as std::string so that the paths below can be joined with +.
  for (const std::string skin : {"test", "characters"}) {  // the characters' in folders
    ASSERT_TRUE(WriteSkinImages(skin, dir.Dir() + "drawn/" + skin, &error)) << error;
    // The files are compared with a fresh drawing, which relies on every drawing giving the same
    // bytes.
    for (const SkinImage& image : DrawSkinImages(skin)) {
      EXPECT_EQ(dir.Read("drawn/" + skin + "/" + image.file),
                std::string(image.bytes.begin(), image.bytes.end()));
    }
  }
  // A plain file now has the name of the parent folder, so the target folder can't be made; the
  // call must return false and leave a message.
  dir.Write("blocked", "a file where the folder would be");
  EXPECT_FALSE(WriteSkinImages("test", dir.Dir() + "blocked/test", &error));
  EXPECT_FALSE(error.empty());
}

// A 24-bit BMP as the platform's decoder reads it back: the same pixels (odd widths pad their
// rows), the headers a reader checks.
TEST(SkinImages, TheBmpWriterRoundTripsThroughTheDecoder) {
  // These widths cover every row padding: 3, 6, 9, 12 and 15 bytes of pixels need 1, 2, 3, 0 and 1
  // bytes more.
  for (const int width : {1, 2, 3, 4, 5}) {
    SCOPED_TRACE(width);
    plat::Picture picture;
    ASSERT_TRUE(plat::AllocatePicture(&picture, width, 3, 1, plat::PictureLayout::kBgra));
    for (size_t i = 0; i < picture.pixel_bytes; ++i) {
      // Alpha stays 255 because a 24-bit file can't carry it. The largest picture has 60 bytes and
      // i * 37 doesn't repeat within 256 steps, so each colour byte is different and a swapped
      // channel or row shows.
      picture.pixels[i] = i % 4 == 3 ? 255 : static_cast<uint8_t>(i * 37);
    }
    const std::vector<uint8_t> bmp = EncodeBmp24(picture);
    // Rows are rounded up to 4 bytes: width 3 has 9 bytes and a stride of 12, so its file is 54 +
    // 36 = 90 bytes. The 54 are the 14-byte file header and the 40-byte info header.
    const size_t stride = (width * 3 + 3) / 4 * 4;
    ASSERT_EQ(bmp.size(), 54 + stride * 3);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[28], 24);  // bits per pixel
    plat::Picture decoded;
    ASSERT_TRUE(plat::DecodeBmp(bmp.data(), bmp.size(), &decoded));
    EXPECT_EQ(decoded.width, width);
    EXPECT_EQ(decoded.height, 3);
    // Both sides are turned into BGRA first, so the decoder may keep its pixels in another layout.
    EXPECT_EQ(plat::FrameToBgra(decoded, 0), plat::FrameToBgra(picture, 0));
  }
  // A picture without pixels gives no bytes at all.
  EXPECT_TRUE(EncodeBmp24(plat::Picture{}).empty());
}

// The wait box's background: 311 x 68, a light edge around a dark-green panel.
TEST(SkinImages, TheWaitBoxBackgroundIsADarkGreenPanelWithALightEdge) {
  const std::vector<SkinImage> images = DrawLooseImages();
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].file, "CommDlgBK.bmp");
  plat::Picture picture;
  ASSERT_TRUE(plat::DecodeBmp(images[0].bytes.data(), images[0].bytes.size(), &picture));
  ASSERT_EQ(picture.width, kWaitBoxPanelWidth);
  ASSERT_EQ(picture.height, kWaitBoxPanelHeight);
  const std::vector<uint8_t> bgra = plat::FrameToBgra(picture, 0);
  // The four bytes b, g, r, a of pixel (x, y), in rows without padding.
  auto at = [&](int x, int y) { return &bgra[(static_cast<size_t>(y) * picture.width + x) * 4]; };
  // The top left corner, then the middle of the right edge and of the bottom edge; 310 and 67 are
  // the last column and row.
  for (const auto& [x, y] : {std::pair{0, 0}, {310, 34}, {155, 67}}) {
    const uint8_t* edge = at(x, y);
    // The three channels must average more than 180.
    EXPECT_GT(edge[0] + edge[1] + edge[2], 3 * 180) << x << "," << y;  // light
  }
  for (const auto& [x, y] : {std::pair{20, 10}, {155, 34}, {290, 60}}) {
    const uint8_t* inside = at(x, y);
    EXPECT_GT(inside[1], inside[0] + 30) << x << "," << y;  // green over blue
    EXPECT_GT(inside[1], inside[2] + 30) << x << "," << y;  // and red
    EXPECT_LT(inside[1], 160) << x << "," << y;             // dark
  }
}

// The program's images are its icon as resource 128: a PNG of the icon size with alpha, which
// the frame's tests look into.
TEST(SkinImages, TheProgramsIconIsAnAlphaPngOfTheIconSize) {
  const std::vector<SkinImage> images = DrawSkinImages("program");
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].file, "icon128.png");
  plat::Picture picture;
  ASSERT_TRUE(plat::DecodePng(images[0].bytes.data(), images[0].bytes.size(), &picture));
  EXPECT_EQ(picture.width, kProgramIconSize);
  EXPECT_EQ(picture.height, kProgramIconSize);
  EXPECT_EQ(picture.layout, plat::PictureLayout::kBgra);
  EXPECT_TRUE(picture.alpha);
}

// The replay icon: a page on a transparent ground with a green play button whose mark is white.
TEST(SkinImages, TheReplayIconIsAPageWithAGreenPlayButton) {
  const std::vector<SkinImage> images = DrawSkinImages("replay-icon");
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].file, "replayico.png");
  plat::Picture picture;
  ASSERT_TRUE(plat::DecodePng(images[0].bytes.data(), images[0].bytes.size(), &picture));
  ASSERT_EQ(picture.width, kReplayIconSize);
  ASSERT_EQ(picture.height, kReplayIconSize);
  ASSERT_EQ(picture.layout, plat::PictureLayout::kBgra);
  // Steps by kReplayIconSize and 4 bytes a pixel, so it is only right after the size and layout
  // checks above.
  const auto at = [&](int x, int y) {
    return &picture.pixels[(size_t(y) * kReplayIconSize + x) * 4];
  };
  // The sample points here are fixed to the drawing's layout and have to move with it.
  EXPECT_EQ(at(2, 24)[3], 0) << "left of the page";
  const uint8_t* page = at(14, 40);  // below the button
  EXPECT_EQ(page[3], 255);
  // If the lowest channel is above 230, all three are, which makes the pixel nearly white.
  EXPECT_GT(std::min({page[0], page[1], page[2]}), 230);
  const uint8_t* button = at(24, 19);  // inside the button, above its mark
  EXPECT_GT(button[1], button[0] + 60);
  EXPECT_GT(button[1], button[2] + 60);
  const uint8_t* mark = at(25, 28);
  EXPECT_GT(std::min({mark[0], mark[1], mark[2]}), 230);
}

}  // namespace
