// The card pictures cut from the rendered sheet: which cell each face frame comes from, the
// strips' names, sizes and frame counts, the key outside the rounded corners, the suits'
// colours, and the same bytes on every drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/util/engine_util.h"
#include "engine/media/image/decode_image.h"
#include "engine/media/reskey/res_key.h"
#include "engine/tests/support/pam_image.h"
#include "tools/skin_images/card_images.h"
#include "tools/skin_images/skin_images.h"

namespace {

TEST(CardImages, FramesComeFromTheirSuitsRowAndRanksColumn) {
  const struct {
    int frame, column, row;
  } kCells[] = {
      {0, 1, 1},    // diamonds 2
      {12, 0, 1},   // diamonds A
      {13, 1, 0},   // clubs 2
      {25, 0, 0},   // clubs A
      {26, 1, 2},   // hearts 2
      {36, 11, 2},  // hearts Q
      {50, 12, 3},  // spades K
      {51, 0, 3},   // spades A
      {52, 0, 4},   // black joker
      {53, 1, 4},   // red joker
      {54, 2, 4},   // back
  };
  for (const auto& c : kCells) {
    const SheetCell cell = CardSheetCell(c.frame);
    EXPECT_EQ(cell.column, c.column) << c.frame;
    EXPECT_EQ(cell.row, c.row) << c.frame;
  }
}

struct Decoded {
  ImageRecord record;
  // Pixel (x, y) of frame f as 0xRRGGBB, and its alpha.
  uint32_t Rgb(int f, int x, int y) const {
    const uint8_t* p = Px(f, x, y);
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
  }
  int Alpha(int f, int x, int y) const { return Px(f, x, y)[3]; }
  const uint8_t* Px(int f, int x, int y) const {
    const int w = record.frame_width, h = record.frame_height;
    return &record.pixels[((size_t(f) * h + y) * w + x) * 4];
  }
  // A pixel of frame f that is strongly red.
  bool HasRed(int f) const {
    for (int y = 0; y < record.frame_height; ++y) {
      for (int x = 0; x < record.frame_width; ++x) {
        const uint32_t c = Rgb(f, x, y);
        if ((c >> 16) > 180 && ((c >> 8) & 0xFF) < 90 && (c & 0xFF) < 90) return true;
      }
    }
    return false;
  }
};

Decoded Find(const std::vector<SkinImage>& images, const std::string& name) {
  Decoded d;
  const auto it = std::find_if(images.begin(), images.end(),
                               [&](const SkinImage& i) { return i.file == name + ".pps"; });
  EXPECT_NE(it, images.end()) << name;
  if (it == images.end()) return d;
  EXPECT_GT(DecodeImage(it->bytes.data(), it->bytes.size(),
                        HashExtension(GetFileExtLower(it->file)), &d.record),
            0);
  EXPECT_TRUE(IsImageRecordConsistent(d.record));
  return d;
}

TEST(CardImages, EverySizeHasItsFacesAndBackKeyedOutsideTheCorners) {
  const std::vector<SkinImage> images = DrawCardImages();
  for (const auto& i : images) ASSERT_FALSE(i.bytes.empty()) << i.file << " (no sheet?)";
  ASSERT_EQ(images.size(), 9u);
  const struct { int w, h; } kSizes[] = {{50, 68}, {71, 96}, {82, 110}, {98, 132}};
  for (const auto& s : kSizes) {
    const std::string size = std::to_string(s.w) + "x" + std::to_string(s.h);
    SCOPED_TRACE(size);
    const Decoded faces = Find(images, "牌正面" + size);
    const Decoded back = Find(images, "牌背面" + size);
    ASSERT_EQ(faces.record.frame_count, 54);
    ASSERT_EQ(back.record.frame_count, 1);
    for (const Decoded* d : {&faces, &back}) {
      EXPECT_EQ(d->record.frame_width, s.w);
      EXPECT_EQ(d->record.frame_height, s.h);
      EXPECT_EQ(d->record.color_key, 0xFF00FFu);
      EXPECT_EQ(d->record.flags & (IMGREC_ALPHA | IMGREC_TRANSPARENT_COLOR),
                IMGREC_ALPHA | IMGREC_TRANSPARENT_COLOR);
    }
    for (int f = 0; f < 54; ++f) {
      for (const auto& [x, y] : {std::pair{0, 0}, {s.w - 1, 0}, {0, s.h - 1}, {s.w - 1, s.h - 1}}) {
        EXPECT_EQ(faces.Rgb(f, x, y), 0xFF00FFu) << f << " corner " << x << "," << y;
        EXPECT_EQ(faces.Alpha(f, x, y), 0);
      }
      EXPECT_EQ(faces.Alpha(f, s.w / 2, s.h / 2), 255) << f;
      EXPECT_NE(faces.Rgb(f, s.w / 2, 3), 0xFF00FFu) << f << " top edge";
    }
    // Numbers: diamonds and hearts red, clubs and spades not; the back is mostly blue.
    for (int value = 1; value <= 8; ++value) {
      EXPECT_TRUE(faces.HasRed(0 * 13 + value - 1)) << "diamonds " << value;
      EXPECT_FALSE(faces.HasRed(1 * 13 + value - 1)) << "clubs " << value;
      EXPECT_TRUE(faces.HasRed(2 * 13 + value - 1)) << "hearts " << value;
      EXPECT_FALSE(faces.HasRed(3 * 13 + value - 1)) << "spades " << value;
    }
    const uint32_t mid = back.Rgb(0, s.w / 2, s.h / 2);
    EXPECT_GT(mid & 0xFF, (mid >> 16) & 0xFF) << std::hex << mid;
  }
  // For a person to look at: the 71x96 faces in frame order, 13 a row, then the back.
  const Decoded faces = Find(images, "牌正面71x96"), back = Find(images, "牌背面71x96");
  PamImage sheet{14 * 71, 4 * 96, std::vector<uint8_t>(size_t(14 * 71) * 4 * 96 * 4, 0)};
  for (int f = 0; f <= 54; ++f) {
    const int gx = f < 52 ? f % 13 : 13, gy = f < 52 ? f / 13 : f - 52;
    for (int y = 0; y < 96; ++y) {
      for (int x = 0; x < 71; ++x) {
        const uint32_t c = f < 54 ? faces.Rgb(f, x, y) : back.Rgb(0, x, y);
        uint8_t* p = &sheet.rgba[((size_t(gy) * 96 + y) * sheet.width + gx * 71 + x) * 4];
        p[0] = uint8_t(c >> 16), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c), p[3] = 255;
      }
    }
  }
  const std::filesystem::path path = ArtifactDir() / "card_faces_71x96.pam";
  ASSERT_TRUE(WritePam(path, sheet));
  std::printf("card faces: %s\n", path.c_str());
  const Decoded corners = Find(images, "牌角");
  EXPECT_EQ(corners.record.frame_count, 54);
  EXPECT_EQ(corners.record.frame_width, kCardCornerWidth);
  EXPECT_EQ(corners.record.frame_height, kCardCornerHeight);
  EXPECT_TRUE(corners.HasRed(26)) << "hearts 2";
  EXPECT_FALSE(corners.HasRed(13)) << "clubs 2";
}

TEST(CardImages, EveryDrawingGivesTheSameBytes) {
  const std::vector<SkinImage> a = DrawSkinImages("common");
  const std::vector<SkinImage> b = DrawSkinImages("common");
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].file, b[i].file);
    EXPECT_EQ(a[i].bytes, b[i].bytes) << a[i].file;
  }
}

}  // namespace
