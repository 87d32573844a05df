// The chat skin and the chat faces: every face drawn animated and still from its emoji, the
// buttons with the frames their users step through, the index written from the face table.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/util/engine_util.h"
#include "engine/media/image/decode_image.h"
#include "engine/media/reskey/res_key.h"
#include "tools/skin_images/face_images.h"
#include "tools/skin_images/skin_images.h"

namespace {

// Finds the image by its exact file name, extension included, and decodes its bytes. The checks
// are EXPECT_ because gtest's ASSERT_ works only in functions returning void, so a failed check is
// recorded and the caller still gets a record.
ImageRecord Decode(const std::vector<SkinImage>& images, const std::string& file) {
  ImageRecord r;
  const auto image = std::find_if(images.begin(), images.end(),
                                  [&](const SkinImage& i) { return i.file == file; });
  EXPECT_NE(image, images.end()) << file;
  // Dereferencing end() below would be undefined, so a missing name returns the record undecoded.
  if (image == images.end()) return r;
  // The decoder is given the hash of the name's extension, so one helper serves the .pps, .gif and
  // .png images alike.
  EXPECT_GT(DecodeImage(image->bytes.data(), image->bytes.size(),
                        HashExtension(GetFileExtLower(file)), &r),
            0)
      << file;
  EXPECT_TRUE(IsImageRecordConsistent(r)) << file;
  return r;
}

TEST(ChatImages, EveryDrawingGivesTheSameBytes) {
  for (const char* skin : {"聊天框资源包", "lmface_ruru", "lmfaces_ruru"}) {
    const std::vector<SkinImage> a = DrawSkinImages(skin);
    const std::vector<SkinImage> b = DrawSkinImages(skin);
    // With no images the loop below would check nothing and pass.
    ASSERT_FALSE(a.empty()) << skin;
    for (size_t i = 0; i < a.size(); ++i) {
      // Two empty results would compare equal, so emptiness is checked separately.
      EXPECT_FALSE(a[i].bytes.empty()) << a[i].file;
      EXPECT_EQ(a[i].bytes, b[i].bytes) << a[i].file;
    }
  }
}

TEST(ChatImages, EveryFaceIsAnAnimationAndAStillOfItsEmoji) {
  const std::vector<SkinImage> animated = DrawSkinImages("lmface_ruru");
  const std::vector<SkinImage> still = DrawSkinImages("lmfaces_ruru");
  // The expected index text, built up face by face in the order of ChatFaces(); reordering that
  // table renumbers the faces.
  std::string index;
  int number = 1;
  for (const ChatFace& face : ChatFaces()) {
    SCOPED_TRACE(face.name);
    // Two bytes per GBK character, so the size is 4. ASSERT_ ends the test at the first bad name.
    ASSERT_EQ(std::string(face.name).size(), 4u) << "a face code is two GBK characters";
    const ImageRecord a = Decode(animated, std::string("lmf") + face.name + ".gif");
    EXPECT_EQ(a.frame_width, 32);
    EXPECT_EQ(a.frame_count, 4);
    EXPECT_TRUE(a.flags & IMGREC_FRAME_TIMES);
    const ImageRecord s = Decode(still, std::string("lmfs") + face.name + ".png");
    EXPECT_EQ(s.frame_width, 32);
    EXPECT_EQ(s.frame_height, 32);
    EXPECT_TRUE(s.flags & IMGREC_ALPHA);
    // Numbers start at 1 and "|" goes only between entries: faces A and B would give "A=1|B=2".
    index += (index.empty() ? "" : "|") + std::string(face.name) + "=" + std::to_string(number++);
  }
  const std::vector<SkinImage> chat = DrawSkinImages("聊天框资源包");
  const auto file = std::find_if(chat.begin(), chat.end(),
                                 [](const SkinImage& i) { return i.file == "表情索引.txt"; });
  ASSERT_NE(file, chat.end());
  // The whole file is compared, so even a trailing line break would fail.
  EXPECT_EQ(std::string(file->bytes.begin(), file->bytes.end()), index);
}

TEST(ChatImages, ButtonsAndStripsHaveTheFramesTheirUsersStepThrough) {
  const std::vector<SkinImage> chat = DrawSkinImages("聊天框资源包");
  const std::vector<SkinImage> animated = DrawSkinImages("lmface_ruru");
  // Each row points at one of the two vectors above, which must outlive the table. The
  // page-turning buttons are looked up among the animated faces' images.
  const struct {
    const std::vector<SkinImage>* images;
    const char* file;
    uint16_t frames;
  } kStrips[] = {
      {&chat, "btnFace.pps", 4},         {&chat, "vr清屏按钮.pps", 4},
      {&chat, "vr截屏按钮.pps", 4},      {&chat, "vr投诉按钮.pps", 4},
      {&chat, "vr保险箱按钮.pps", 4},    {&chat, "btnQuickChat.pps", 4},
      {&chat, "btnSendChat.pps", 4},     {&chat, "bit_SystemBar.pps", 3},
      {&chat, "UserListBlock.pps", 3},   {&chat, "vr系统通知.pps", 1},
      {&chat, "btnAdvertTab.pps", 4},    {&chat, "btnScoreTab.pps", 4},
      {&chat, "btnDepositTab.pps", 4},   {&chat, "bitHistoryTitle.pps", 1},
      {&chat, "jf_line.pps", 1},         {&chat, "SystemDivide.pps", 1},
      {&chat, "bit_LookOn.pps", 1},      {&chat, "滚动角.pps", 1},
      {&animated, "lmf向前翻页.gif", 4}, {&animated, "lmf向后翻页.gif", 4},
  };
  for (const auto& strip : kStrips) {
    // A missing strip is reported inside Decode, and the loop goes on to the remaining ones.
    EXPECT_EQ(Decode(*strip.images, strip.file).frame_count, strip.frames) << strip.file;
  }
}

}  // namespace
